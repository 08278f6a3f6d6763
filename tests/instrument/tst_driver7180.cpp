/*
 * Drives a Driver7180 on a DriverTestStation, where a simulated analyser receives the driver's
 * commands over the link. Each test checks the lines sent, the RecordingScanner calls and the
 * analyser state that results. Tests call sent() between steps so that each comparison sees only
 * the lines of the step that follows. sentTimed() pairs each line with its TickCount. Durations
 * are compared exactly, so any wait the driver adds or drops changes the expected numbers.
 * Measuring a step twice shows that unchanged settings are not sent again.
 */
#include "tests/instrument/drivertestsupport.h"

#include <QSignalSpy>
#include <QTest>

// Start-up, basic set-up, bias off and the read-back queries, as the lines that reach the
// simulated analyser through the real link.
class TestDriver7180 : public QObject
{
    Q_OBJECT
private slots:
    void initInstrumentShowsTheModelAndOpensTheLink_data();
    void initInstrumentShowsTheModelAndOpensTheLink();
    void basicSetupSendsTheSwitchesInOrder_data();
    void basicSetupSendsTheSwitchesInOrder();
    void basicSetupRestsTheScanner();
    void basicSetupMakesTheNextStepSendEverything();
    void prepareInstrument();
    void biasOffMakesTheNextStepSwitchTheBiasAgain();
    void queriesReadBackWhatTheAnalyserUses();
    void queryBiasOfZeroForgetsTheBiasState();
    void longCommandIsNeverCut();
};

// Each row gives the ControlKind, whether a scanner is set, the model texts in the order they are
// emitted, the scanner calls and the extra set-up time. The box kinds 1 and 5 add a second text
// naming the box, a "start" call and 1000 ms. Kinds 0 and 4 show only the model text with the kind
// appended. The last row uses kind 1 without a scanner: the box text, the start call and the wait
// all disappear.
void TestDriver7180::initInstrumentShowsTheModelAndOpensTheLink_data()
{
    QTest::addColumn<int>("control");
    QTest::addColumn<bool>("withScanner");
    QTest::addColumn<QStringList>("models");
    QTest::addColumn<QStringList>("scannerCalls");
    QTest::addColumn<int>("scannerWaitMs");
    QTest::newRow("parallel port")
        << 0 << true << QStringList{" 7180B/7185B/0"} << QStringList{} << 0;
    QTest::newRow("SCAN-371B") << 1 << true << QStringList{" 7180B/7185B/1", " SCAN-371B"}
                               << QStringList{"start"} << 1000;
    QTest::newRow("SCAN-517") << 5 << true << QStringList{" 7180B/7185B/5", " SCAN-517"}
                              << QStringList{"start"} << 1000;
    QTest::newRow("start input only")
        << 4 << true << QStringList{" 7180B/7185B/4"} << QStringList{} << 0;
    QTest::newRow("no scanner installed")
        << 1 << false << QStringList{" 7180B/7185B/1"} << QStringList{} << 0;
}

void TestDriver7180::initInstrumentShowsTheModelAndOpensTheLink()
{
    QFETCH(int, control);
    QFETCH(bool, withScanner);
    QFETCH(int, scannerWaitMs);
    DriverTestStation s(LinkTestStation::fixture("[]", 9));
    QVERIFY(s.isReady());
    SystemSettings().ControlKind = control;
    // The link settings checked after init must carry this address, so InitInstrument takes it
    // from SystemSettings.
    SystemSettings().GpibAddress = 9;
    SystemSettings().Interface = QStringLiteral("SIMULATOR");
    RecordingScanner scanner;
    if (withScanner)
        s.driver.setScanner(&scanner);
    QSignalSpy model(&s.driver, &Driver7180::modelTextChanged);

    // The start of the exact duration check: 5500 ms of controller set-up plus the row's scanner
    // wait.
    const qint64 start = TickCount();
    s.driver.InitInstrument();
    QStringList models;
    for (const QList<QVariant> &signal : model)
        models << signal.first().toString();
    QTEST(models, "models");
    QTEST(scanner.calls, "scannerCalls");
    // The controller set-up takes 5.5 s; a scanner box one second more.
    QCOMPARE(TickCount() - start, 5500 + scannerWaitMs);
    QCOMPARE(s.t.link.settings().gpibAddress, 9);
    QVERIFY(s.t.link.isOpen());
    // A query after init proves the opened link answers.
    s.driver.QueryFrequency();
    QCOMPARE(s.driver.FrequencyReading, QStringLiteral("1.00000E+3"));
    // Init never prompts the operator.
    QVERIFY(s.t.station.op.asked.isEmpty());
}

void TestDriver7180::basicSetupSendsTheSwitchesInOrder_data()
{
    // A terminal flag of 1 gives TERM 4 and any other value gives TERM 2; a display or ALC flag of
    // 0 switches that function on.
    QTest::addColumn<int>("terminal");
    QTest::addColumn<int>("display");
    QTest::addColumn<int>("alc");
    QTest::addColumn<QString>("term");
    QTest::addColumn<QStringList>("screen");
    QTest::addColumn<QString>("alcLine");
    QTest::newRow("four terminals, display off, ALC off")
        << 1 << 1 << 1 << "TERM 4" << QStringList{"DISP OFF", "SETUP OFF"} << "IMP:ALC OFF";
    QTest::newRow("two terminals, display on, ALC on")
        << 0 << 0 << 0 << "TERM 2" << QStringList{"DISP ON", "SETUP ON"} << "IMP:ALC ON";
    QTest::newRow("terminal switch other than 1 is two terminals")
        << 2 << 0 << 1 << "TERM 2" << QStringList{"DISP ON", "SETUP ON"} << "IMP:ALC OFF";
}

void TestDriver7180::basicSetupSendsTheSwitchesInOrder()
{
    QFETCH(int, terminal);
    QFETCH(int, display);
    QFETCH(int, alc);
    QFETCH(QString, term);
    QFETCH(QStringList, screen);
    QFETCH(QString, alcLine);
    DriverTestStation s;
    QVERIFY(s.isReady());
    SystemSettings().Terminalflag = terminal;
    SystemSettings().cvdisplay = display;
    SystemSettings().ALCflag = alc;

    // Starting from InternalBias shows that BasicSetup resets the bias state whatever it was
    // before.
    s.driver.BiasSource = Driver7180::InternalBias;
    s.driver.BasicSetup();
    const auto lines = s.sentTimed();
    QStringList texts;
    for (const auto &line : lines)
        texts << line.second;
    // Twelve lines in all: the indexes 9, 10 and 11 are BIAS OFF, BIAS INT and the ALC line, which
    // the timing checks use.
    const QStringList expected
        = QStringList{"IMP", "IMP:TEST:AC", term, "GLOBAL OFF"} + screen
          + QStringList{
              "IMP", "IMP:TEST:AC", "IMP:RANGE AUTO", "IMP:BIAS OFF", "IMP:BIAS INT", alcLine};
    QCOMPARE(texts, expected);
    // Half a second after the bias goes off, and again after the internal source.
    QCOMPARE(lines.at(10).first - lines.at(9).first, 550);
    QCOMPARE(lines.at(11).first - lines.at(10).first, 550);
    // The last command selected the internal source, yet the driver records the bias as off, so
    // the next step sends the bias commands again.
    QCOMPARE(s.driver.BiasSource, int(Driver7180::BiasOffSource));

    SimAnalyser &analyser = s.t.sim().analyser();
    QVERIFY(analyser.rejected().isEmpty());
    QCOMPARE(analyser.fourTerminal(), terminal == 1);
    QCOMPARE(analyser.displayOn(), display == 0);
    QCOMPARE(analyser.alcOn(), alc == 0);
    QVERIFY(!analyser.impedance().biasOn);
    QVERIFY(!analyser.impedance().externalBias);
}

void TestDriver7180::basicSetupRestsTheScanner()
{
    DriverTestStation s;
    QVERIFY(s.isReady());
    RecordingScanner scanner;
    s.driver.setScanner(&scanner);
    s.driver.BasicSetup();
    QCOMPARE(scanner.calls,
             (QStringList{
                 "rest 0", "connect 1 0", "connect 2 0", "connect 3 0", "connect 4 0", "rest 0"}));
}

void TestDriver7180::basicSetupMakesTheNextStepSendEverything()
{
    // The set-up switches the bias off and the source to internal: a step that had them
    // on must switch them on again, though it was measured just before.
    DriverTestStation s;
    QVERIFY(s.isReady());
    // Field 5 is a DC bias of 100 mA and field 6 switches the internal source on.
    setNormalStep(s.program, 1, {{5, "100 mAdc"}, {6, "INT ON"}});
    s.measure(1);
    const QStringList first = s.sent();
    QVERIFY(first.contains("IMP:BIAS ON"));
    // The same step measured again sends only the trigger, because every setting matches what was
    // last sent.
    s.measure(1);
    QCOMPARE(s.sent(), QStringList{"IMP:TRIG"});

    s.driver.BasicSetup();
    // Discards the set-up lines.
    s.sent();
    s.measure(1);
    QCOMPARE(s.sent(), first);
    QVERIFY(s.t.sim().analyser().impedance().biasOn);
}

void TestDriver7180::prepareInstrument()
{
    DriverTestStation s;
    QVERIFY(s.isReady());
    RecordingScanner scanner;
    s.driver.setScanner(&scanner);
    setNormalStep(s.program, 1);
    s.measure(1);
    s.sent();
    scanner.calls.clear();
    s.driver.SweepActive = true;
    // Every entry gets a marker, so the checks below can see which entries PrepareInstrument
    // empties: entries 0 to 5 must.
    for (int entry = 0; entry < TSentSettings::EntryCount; ++entry)
        s.driver.sentSettings().setEntry(entry, QStringLiteral("x%1").arg(entry));

    s.driver.PrepareInstrument();
    const QStringList lines = s.sent();
    QCOMPARE(lines.size(), 13);
    QCOMPARE(lines.first(), QStringLiteral("IMP"));
    QCOMPARE(lines.at(11), QStringLiteral("IMP:ALC OFF"));
    QCOMPARE(lines.last(), QStringLiteral("IMP"));
    QVERIFY(!s.driver.SweepActive);
    for (int entry = 0; entry <= 5; ++entry)
        QVERIFY(s.driver.sentSettings().entry(entry).isEmpty());
    QCOMPARE(scanner.calls.last(), QStringLiteral("reset counter"));
}

void TestDriver7180::biasOffMakesTheNextStepSwitchTheBiasAgain()
{
    DriverTestStation s;
    QVERIFY(s.isReady());
    setNormalStep(s.program, 1, {{5, "100 mAdc"}, {6, "INT ON"}});
    s.measure(1);
    s.sent();
    QCOMPARE(s.driver.BiasSource, int(Driver7180::InternalBias));

    s.driver.BiasOff();
    QCOMPARE(s.sent(), QStringList{"IMP:BIAS OFF"});
    QCOMPARE(s.driver.BiasSource, int(Driver7180::BiasOffSource));
    // BiasOff empties entry 5, so the next step can no longer skip the bias.
    QVERIFY(s.driver.sentSettings().entry(5).isEmpty());
    QVERIFY(!s.t.sim().analyser().impedance().biasOn);

    s.measure(1);
    // The bias status is queried before the bias is switched on again, although the step is
    // unchanged.
    QCOMPARE(s.sent(), (QStringList{"IMP:BIAS-STAT?", "IMP:BIAS ON", "IMP:TRIG"}));
    QVERIFY(s.t.sim().analyser().impedance().biasOn);
}

void TestDriver7180::queriesReadBackWhatTheAnalyserUses()
{
    DriverTestStation s;
    QVERIFY(s.isReady());
    setNormalStep(s.program, 1, {{3, "10 KHz"}, {4, "100 mVac"}, {5, "100 mAdc"}, {6, "INT ON"}});
    s.measure(1);
    s.sent();

    // Times one whole QueryFrequency, so it can be compared with a bare send and read below.
    qint64 start = TickCount();
    s.driver.QueryFrequency();
    const qint64 queryMs = TickCount() - start;
    s.driver.QueryLevel();
    s.driver.QueryBias();
    QCOMPARE(s.sent(), (QStringList{"IMP:FREQ?", "IMP:LEV?", "IMP:BIAS?"}));
    QCOMPARE(s.driver.FrequencyReading, QStringLiteral("10.0000E+3"));
    QCOMPARE(s.driver.LevelReading, QStringLiteral("100.000E-3"));
    QCOMPARE(s.driver.BiasReading, QStringLiteral("0.100"));
    // The bias is on: the cache keeps its state.
    QCOMPARE(s.driver.sentSettings().entry(5), QStringLiteral("INT ON"));

    // Two waits of 50 ms around the read, on top of the link's own time.
    start = TickCount();
    s.t.link.SendCommand(QStringLiteral("IMP:FREQ?;"));
    s.t.link.ReadReply();
    QCOMPARE(queryMs - (TickCount() - start), 100);
}

void TestDriver7180::queryBiasOfZeroForgetsTheBiasState()
{
    DriverTestStation s;
    QVERIFY(s.isReady());
    setNormalStep(s.program, 1, {{5, "100 mAdc"}, {6, "INT OFF"}});
    s.measure(1);
    QCOMPARE(s.driver.sentSettings().entry(5), QStringLiteral("INT OFF"));
    s.driver.QueryBias();
    QCOMPARE(s.driver.BiasReading, QStringLiteral("0.000"));
    // A bias reading of zero empties entry 5, even though the step had set it to INT OFF.
    QVERIFY(s.driver.sentSettings().entry(5).isEmpty());
}

void TestDriver7180::longCommandIsNeverCut()
{
    DriverTestStation s;
    QVERIFY(s.isReady());
    // Cut after 30 characters the command would lose its unit: "1.0000000000000000000" alone
    // reads as 1 Hz. The step is refused instead, and no line goes out longer than 30.
    setNormalStep(s.program, 1, {{3, "1.0000000000000000000000 KHz"}});
    s.measure(1);
    const QStringList lines = s.sent();
    // The whole frequency command is dropped, not a shortened one.
    QVERIFY2(lines.filter(QStringLiteral("FREQ")).isEmpty(), qPrintable(lines.join('|')));
    QVERIFY(s.driver.StepFail);
    for (const QString &line : lines)
        QVERIFY2(line.size() <= 30, qPrintable(line));
    // The longest text that fits is sent whole.
    setNormalStep(s.program, 2, {{3, "1.000000000000000 KHz"}});
    s.measure(2);
    // The blank before the unit is removed: "IMP:FREQ " (9) plus 17 digit characters plus "KHz"
    // (3) makes 29 characters. The refused text would have made 36.
    QVERIFY(s.sent().contains(QStringLiteral("IMP:FREQ 1.000000000000000KHz")));
}

QTEST_GUILESS_MAIN(TestDriver7180)
#include "tst_driver7180.moc"

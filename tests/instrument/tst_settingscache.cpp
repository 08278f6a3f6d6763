/*
 * Tests the driver's cache of the settings last sent to the simulated impedance analyser. Each
 * test builds a DriverTestStation, writes steps with setNormalStep or setTransformerStep and calls
 * measure for one step. It then reads the command lines sent since the previous read with sent()
 * or sentTimed() and compares them with a full, partial or empty send. The simulator's impedance
 * and transformer state confirm what the analyser took. The last test uses TSentSettings directly
 * to show how remembering a normal or transformer step maps program fields onto cache entries.
 */
#include "tests/instrument/drivertestsupport.h"

#include "base/mainstate.h"
#include "config/adapterreflist.h"
#include "language/translations.h"
#include "testprogram/choicelists.h"
#include "testprogram/stepeditor.h"
#include "testprogram/testfilecommands.h"

#include <QTest>

// Only the settings that differ from the step measured before reach the analyser; edits
// of the program make the next step send everything again.
class TestSettingsCache : public QObject
{
    Q_OBJECT
private slots:
    void firstStepSendsEverySetting();
    void identicalStepSendsOnlyTheTrigger();
    void programEditsMakeEverythingSentAgain_data();
    void programEditsMakeEverythingSentAgain();
    void changedSettingIsSentAlone_data();
    void changedSettingIsSentAlone();
    void analyserTakesTheValueTexts_data();
    void analyserTakesTheValueTexts();
    void biasSources();
    void resistanceStepThenInductance();
    void resistanceStepKeepsTheAcSettingsItDidNotSend();
    void derivedStepSendsNothingAndKeepsTheCache();
    void transformerWindingIsSentWhenItOrTheQuantityChanges();
    void modeChangesSendTheModeAgain();
    void rememberMarksTheOtherMode();
};

namespace {
// Every command a default normal step sends when nothing is cached, in order: mode, test type,
// frequency, level, bias status query, bias value, bias state, function, equivalent circuit, speed
// and trigger.
const QStringList defaultStepLines{"IMP",
                                   "IMP:TEST:AC",
                                   "IMP:FREQ 1KHz",
                                   "IMP:LEVEL 50E-03V",
                                   "IMP:BIAS-STAT?",
                                   "IMP:BIAS 0.000",
                                   "IMP:BIAS OFF",
                                   "IMP:FUNC:L",
                                   "IMP:EQU-CCT SER",
                                   "IMP:SPEED MED",
                                   "IMP:TRIG"};
} // namespace

// With an empty cache, step 1 must send the whole defaultStepLines list. sentTimed pairs each line
// with its send time so the gaps between commands can be checked.
void TestSettingsCache::firstStepSendsEverySetting()
{
    DriverTestStation s;
    QVERIFY(s.isReady());
    setNormalStep(s.program, 1);
    s.measure(1);
    const auto lines = s.sentTimed();
    QStringList texts;
    for (const auto &line : lines)
        texts << line.second;
    QCOMPARE(texts, defaultStepLines);
    // The analyser settles 120 ms after a frequency change.
    QCOMPARE(lines.at(3).first - lines.at(2).first, 170);
    // Between the test-type and frequency commands only the 50 ms line spacing applies. That
    // spacing plus the 120 ms settling gives the 170 ms checked above.
    QCOMPARE(lines.at(2).first - lines.at(1).first, 50);
    // The simulator refused nothing, the default step reads 1.00000 mH and no operator question
    // was asked.
    QVERIFY(s.t.sim().analyser().rejected().isEmpty());
    QCOMPARE(s.driver.StepResult.MajorDisplay, QStringLiteral("1.00000 mH"));
    QVERIFY(s.t.station.op.asked.isEmpty());
}

// Step 2 differs from step 1 only in fields 17, 19 and 21. None of these is an analyser setting,
// so only the trigger goes out.
void TestSettingsCache::identicalStepSendsOnlyTheTrigger()
{
    DriverTestStation s;
    QVERIFY(s.isReady());
    setNormalStep(s.program, 1);
    setNormalStep(s.program, 2, {{17, "3"}, {19, "4"}, {21, "other contacts"}});
    s.measure(1);
    // Discards step 1's full send, so the next read holds only step 2's lines.
    s.sent();
    s.measure(2);
    QCOMPARE(s.sent(), QStringList{"IMP:TRIG"});
    // A new pass measures step 1 again without sending its settings.
    s.measure(1);
    QCOMPARE(s.sent(), QStringList{"IMP:TRIG"});
}

// Each row names one way of changing the program. The last row stands for the single-TEST and
// sweep-start cases, which reach the driver through markSettingsStale.
void TestSettingsCache::programEditsMakeEverythingSentAgain_data()
{
    QTest::addColumn<QString>("edit");
    QTest::newRow("change") << "change";
    QTest::newRow("insert") << "insert";
    QTest::newRow("delete") << "delete";
    QTest::newRow("open") << "open";
    QTest::newRow("single TEST or sweep start") << "stale";
}

void TestSettingsCache::programEditsMakeEverythingSentAgain()
{
    QFETCH(QString, edit);
    DriverTestStation s;
    QVERIFY(s.isReady());
    // Loads translation tables, message texts, default folders and choice lists so the step editor
    // and file commands can run. The tables are freed at the end of the test.
    CreateTranslationTables();
    LoadMessageTexts();
    SystemSettings().setDefaultFolders();
    TChoiceLists lists;
    LoadChoiceLists(lists, s.t.station.path(QStringLiteral("fd7180")), 0, QStringLiteral("UK"));
    MainState state;
    TStepEditor editor(s.program, state);
    TTestFileCommands commands(editor, state);
    editor.setChoiceLists(lists);
    editor.newTestProgram();
    ResetAdapterList();
    AdapterRefList().clearName();
    // Connects the driver to the editor and file commands, so their edits make the next
    // measurement send everything.
    s.driver.followProgramEdits(editor, commands);
    const QString ratioDiff = s.t.station.path(QStringLiteral("Ziz/RatioDiff.ziz"));
    // For the open row a file is opened first. The later reopen of the same file is then the edit
    // under test, and the scripted file-dialog answer picks RatioDiff.ziz.
    if (edit == QLatin1String("open")) {
        s.t.station.op.fileAnswers = {{true, ratioDiff, 1}};
        commands.openCommand();
        QCOMPARE(s.program.TestFileName, QStringLiteral("RatioDiff.ziz"));
    }
    // The delete row adds a second step first. Deleting it leaves one step, so step 1 can still be
    // measured.
    if (edit == QLatin1String("delete"))
        editor.insertStep();
    const int step = s.program.CurrentStep;
    // Clears the operator interaction recorded during setup.
    s.t.station.op.clear();

    // The first measure fills the cache, and the second proves the cache works by sending only the
    // trigger. A full send after the edit can then come only from the edit.
    s.measure(step);
    const QStringList first = s.sent();
    QCOMPARE(first.last(), QStringLiteral("IMP:TRIG"));
    QVERIFY(first.size() > 5);
    s.measure(step);
    QCOMPARE(s.sent(), QStringList{"IMP:TRIG"});

    if (edit == QLatin1String("change")) {
        editor.changeStep();
    } else if (edit == QLatin1String("insert")) {
        editor.insertStep();
    } else if (edit == QLatin1String("delete")) {
        // Answers yes to the deletion question.
        s.t.station.op.messageAnswers = {mrYes};
        editor.deleteStep();
        QCOMPARE(s.program.StepCount, 1);
    } else if (edit == QLatin1String("open")) {
        s.t.station.op.fileAnswers = {{true, ratioDiff, 1}};
        commands.openCommand();
    } else {
        s.driver.markSettingsStale();
    }
    // The deleted step was the copy of step 1.
    s.measure(edit == QLatin1String("delete") ? 1 : step);
    // After each edit the step must send exactly the lines of its first, uncached measurement.
    QCOMPARE(s.sent(), first);
    FreeTranslationTables();
}

// field is the program field changed in step 2, text its new value and lines the exact commands
// expected. By the row names, field 3 is the frequency, 4 the level, 5 the bias value, 6 the bias
// state, 7 the major quantity, 11 the minor quantity, 15 the circuit and 16 the speed.
void TestSettingsCache::changedSettingIsSentAlone_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    // Levels are sent in the analyser's form. 100 mVac becomes 100E-03V and 10 mAac becomes
    // 10E-03A, while 1 Vac goes as 1V.
    QTest::newRow("level 100 mV") << 4 << "100 mVac"
                                  << QStringList{"IMP:LEVEL 100E-03V", "IMP:TRIG"};
    QTest::newRow("level 1 V") << 4 << "1 Vac" << QStringList{"IMP:LEVEL 1V", "IMP:TRIG"};
    QTest::newRow("level 10 mA") << 4 << "10 mAac" << QStringList{"IMP:LEVEL 10E-03A", "IMP:TRIG"};
    QTest::newRow("bias 100 mA") << 5 << "100 mAdc" << QStringList{"IMP:BIAS 0.100", "IMP:TRIG"};
    QTest::newRow("bias 1 A") << 5 << "1 Adc" << QStringList{"IMP:BIAS 1.000", "IMP:TRIG"};
    QTest::newRow("frequency") << 3 << "10 KHz" << QStringList{"IMP:FREQ 10KHz", "IMP:TRIG"};
    QTest::newRow("speed Max") << 16 << "Max" << QStringList{"IMP:SPEED MAX", "IMP:TRIG"};
    QTest::newRow("speed Fast") << 16 << "Fast" << QStringList{"IMP:SPEED FAST", "IMP:TRIG"};
    // This is sent although step 1 already produced IMP:SPEED MED, so the cache compares field
    // texts, not the commands made from them.
    QTest::newRow("speed Med") << 16 << "Med" << QStringList{"IMP:SPEED MED", "IMP:TRIG"};
    QTest::newRow("speed Slow") << 16 << "Slow" << QStringList{"IMP:SPEED SLOW", "IMP:TRIG"};
    // Changing the major quantity sends the test type again along with the function.
    QTest::newRow("capacitance") << 7 << "C"
                                 << QStringList{"IMP:TEST:AC", "IMP:FUNC:C", "IMP:TRIG"};
    QTest::newRow("minor R") << 11 << "R" << QStringList{"IMP:FUNC:R", "IMP:TRIG"};
    QTest::newRow("minor OFF sends nothing") << 11 << "OFF" << QStringList{"IMP:TRIG"};
    // A choice without a command of its own sends nothing, not the bare "IMP:" node.
    QTest::newRow("minor Angle sends nothing") << 11 << "Angle" << QStringList{"IMP:TRIG"};
    QTest::newRow("parallel") << 15 << "Parallel" << QStringList{"IMP:EQU-CCT PAR", "IMP:TRIG"};
    // Going from step 1's bias state to INT OFF asks the bias status before switching the bias
    // off.
    QTest::newRow("bias switched off another way")
        << 6 << "INT OFF" << QStringList{"IMP:BIAS-STAT?", "IMP:BIAS OFF", "IMP:TRIG"};
}

void TestSettingsCache::changedSettingIsSentAlone()
{
    QFETCH(int, field);
    QFETCH(QString, text);
    DriverTestStation s;
    QVERIFY(s.isReady());
    // Both steps use minor Q, so in every row step 2 differs from step 1 only in the row's own
    // field, the minor rows included.
    setNormalStep(s.program, 1, {{11, "Q"}});
    setNormalStep(s.program, 2, {{11, "Q"}, {field, text}});
    s.measure(1);
    s.sent();
    s.measure(2);
    QTEST(s.sent(), "lines");
    QVERIFY(s.t.sim().analyser().rejected().isEmpty());
    // The partial send must still yield a numeric major reply.
    QVERIFY(IsNumberText(s.driver.StepResult.MajorReply));
    QVERIFY(s.t.station.op.asked.isEmpty());
}

// value is what the simulated analyser must parse from the sent text. current is checked only for
// level rows, where a mA level must be taken as a current.
void TestSettingsCache::analyserTakesTheValueTexts_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("current");
    QTest::newRow("level 100 mV") << 4 << "100 mVac" << 0.1 << false;
    QTest::newRow("level 2 V") << 4 << "2 Vac" << 2.0 << false;
    QTest::newRow("level 10 mA") << 4 << "10 mAac" << 0.01 << true;
    QTest::newRow("bias 100 mA") << 5 << "100 mAdc" << 0.1 << false;
    QTest::newRow("bias 1 A") << 5 << "1 Adc" << 1.0 << false;
}

void TestSettingsCache::analyserTakesTheValueTexts()
{
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(double, value);
    DriverTestStation s;
    QVERIFY(s.isReady());
    setNormalStep(s.program, 1, {{field, text}});
    s.measure(1);
    // Reads the simulator's impedance settings to confirm the analyser understood the text, not
    // just that a line went out.
    const SimImpedanceSettings &imp = s.t.sim().analyser().impedance();
    if (field == 4) {
        QCOMPARE(imp.level, value);
        QTEST(imp.levelIsCurrent, "current");
    } else {
        QCOMPARE(imp.biasValue, value);
    }
    QVERIFY(s.t.sim().analyser().rejected().isEmpty());
}

// Steps 2 to 5 all use a 100 mA bias but walk through the bias sources and states. Each measure is
// checked against the lines sent, the driver's BiasSource and ExternalBias, and the simulator's
// bias state.
void TestSettingsCache::biasSources()
{
    DriverTestStation s;
    QVERIFY(s.isReady());
    setNormalStep(s.program, 1);
    setNormalStep(s.program, 2, {{5, "100 mAdc"}, {6, "INT ON"}});
    setNormalStep(s.program, 3, {{5, "100 mAdc"}, {6, "EXT OFF"}});
    setNormalStep(s.program, 4, {{5, "100 mAdc"}, {6, "EXT ON"}});
    setNormalStep(s.program, 5, {{5, "100 mAdc"}, {6, "INT ON"}});
    s.measure(1);
    s.sent();
    // imp refers into the simulator, so later checks see the state left by each new measure.
    const SimImpedanceSettings &imp = s.t.sim().analyser().impedance();

    s.measure(2);
    // Coming from step 1, the internal source needs only the status query, the value and ON.
    QCOMPARE(s.sent(),
             (QStringList{"IMP:BIAS-STAT?", "IMP:BIAS 0.100", "IMP:BIAS ON", "IMP:TRIG"}));
    QCOMPARE(s.driver.BiasSource, int(Driver7180::InternalBias));
    QVERIFY(!s.driver.ExternalBias);
    QVERIFY(imp.biasOn);
    QVERIFY(!imp.externalBias);
    QCOMPARE(imp.biasValue, 0.1);

    // The analyser reports the internal source ("1, 0"): the external one is selected.
    s.measure(3);
    const auto lines = s.sentTimed();
    QStringList texts;
    for (const auto &line : lines)
        texts << line.second;
    QCOMPARE(texts,
             (QStringList{"IMP:BIAS 0",
                          "IMP:BIAS-STAT?",
                          "IMP:BIAS EEXT",
                          "IMP:BIAS 0.100",
                          "IMP:BIAS OFF",
                          "IMP:TRIG"}));
    QCOMPARE(s.driver.BiasSource, int(Driver7180::ExternalBiasSource));
    QVERIFY(s.driver.ExternalBias);
    QVERIFY(imp.externalBias);
    QVERIFY(!imp.biasOn);
    // 100 ms after the zero bias the status is asked; 200 ms after the source the value.
    QCOMPARE(lines.at(1).first - lines.at(0).first, 150);
    QCOMPARE(lines.at(3).first - lines.at(2).first, 250);

    // Already external ("0, 1"): no source command; the value follows the zero bias.
    s.measure(4);
    QCOMPARE(
        s.sent(),
        (QStringList{"IMP:BIAS 0", "IMP:BIAS-STAT?", "IMP:BIAS 0.100", "IMP:BIAS ON", "IMP:TRIG"}));
    QVERIFY(imp.biasOn);
    QCOMPARE(imp.biasValue, 0.1);

    // Back to the internal source, which the status shows not selected ("1, 1").
    s.measure(5);
    // The 100 mA value is unchanged from step 4 and is not sent again; only the source and ON go
    // out.
    QCOMPARE(s.sent(), (QStringList{"IMP:BIAS-STAT?", "IMP:BIAS INT", "IMP:BIAS ON", "IMP:TRIG"}));
    QCOMPARE(s.driver.BiasSource, int(Driver7180::InternalBias));
    QVERIFY(!s.driver.ExternalBias);
    QVERIFY(!imp.externalBias);
    QVERIFY(imp.biasOn);
}

// A DC resistance step sends only its test type. The step after it must restore the AC test and
// the function.
void TestSettingsCache::resistanceStepThenInductance()
{
    DriverTestStation s;
    QVERIFY(s.isReady());
    setNormalStep(s.program, 1);
    setNormalStep(s.program, 2, {{7, "RDC"}, {8, "1"}, {9, "3"}, {10, "Ohm"}});
    setNormalStep(s.program, 3);
    s.measure(1);
    s.sent();

    s.measure(2);
    QCOMPARE(s.sent(), (QStringList{"IMP:TEST:RDC", "IMP:TRIG"}));
    // The simulated resistance is 2.00000 Ohm, inside the step's 1 to 3 Ohm limits, so the major
    // result passes.
    QCOMPARE(s.driver.StepResult.MajorReply, QStringLiteral("2.00000"));
    QCOMPARE(s.driver.StepResult.MinorReply, QStringLiteral("99999999"));
    QCOMPARE(s.driver.StepResult.MajorDisplay, QStringLiteral("2.00000 Ohm"));
    QVERIFY(!s.driver.StepResult.MajorFail);
    // Cache entry 6 holds field 7, the major quantity, so the cache now records RDC.
    QCOMPARE(s.driver.sentSettings().entry(6), QStringLiteral("RDC"));

    s.measure(3);
    // Frequency and the other AC settings equal step 1's and stay cached; only the test type and
    // function changed.
    QCOMPARE(s.sent(), (QStringList{"IMP:TEST:AC", "IMP:FUNC:L", "IMP:TRIG"}));
    QCOMPARE(s.driver.StepResult.MajorDisplay, QStringLiteral("1.00000 mH"));

    // Another resistance step after it switches the test again.
    s.measure(2);
    QCOMPARE(s.sent(), (QStringList{"IMP:TEST:RDC", "IMP:TRIG"}));
}

void TestSettingsCache::resistanceStepKeepsTheAcSettingsItDidNotSend()
{
    // The resistance step's own frequency never reaches the analyser, so the step after
    // it that asks for that frequency must send it.
    DriverTestStation s;
    QVERIFY(s.isReady());
    setNormalStep(s.program, 1, {{3, "10 KHz"}});
    setNormalStep(s.program, 2, {{7, "RDC"}});
    setNormalStep(s.program, 3);
    s.measure(1);
    s.measure(2);
    s.sent();
    // After the resistance step the analyser still runs at step 1's 10 kHz.
    QCOMPARE(s.t.sim().analyser().impedance().frequency, 10000.0);
    s.measure(3);
    QCOMPARE(s.sent(), (QStringList{"IMP:TEST:AC", "IMP:FREQ 1KHz", "IMP:FUNC:L", "IMP:TRIG"}));
    QCOMPARE(s.t.sim().analyser().impedance().frequency, 1000.0);
}

// A DELTA step is computed from earlier results. It sends nothing and must leave the cache as step
// 1 left it, so step 3 sends only the frequency that differs from step 1.
void TestSettingsCache::derivedStepSendsNothingAndKeepsTheCache()
{
    DriverTestStation s;
    QVERIFY(s.isReady());
    setNormalStep(s.program, 1, {{3, "10 KHz"}});
    setNormalStep(s.program, 2, {{7, "DELTA"}, {10, "%"}});
    setNormalStep(s.program, 3);
    s.measure(1);
    s.sent();
    s.measure(2);
    QVERIFY(s.sent().isEmpty());
    s.measure(3);
    QCOMPARE(s.sent(), (QStringList{"IMP:FREQ 1KHz", "IMP:TRIG"}));
}

// Field 5 picks the transformer quantity and field 8 the primary winding. Step 2 changes only
// field 16, which sends no command, and step 6 changes only the form in field 6.
void TestSettingsCache::transformerWindingIsSentWhenItOrTheQuantityChanges()
{
    DriverTestStation s(transformerFixture());
    QVERIFY(s.isReady());
    setTransformerStep(s.program, 1, {{5, "NS"}, {8, "100"}});
    setTransformerStep(s.program, 2, {{5, "NS"}, {8, "100"}, {16, "same again"}});
    setTransformerStep(s.program, 3, {{5, "NS"}, {8, "200"}});
    setTransformerStep(s.program, 4, {{5, "RATIO"}, {8, "200"}});
    setTransformerStep(s.program, 5, {{5, "NS"}, {8, "200"}});
    setTransformerStep(s.program, 6, {{5, "NS"}, {6, "NP/NS"}, {8, "200"}});

    s.measure(1);
    QCOMPARE(s.sent(),
             (QStringList{"TRAN",
                          "TRAN:FREQ 1KHz",
                          "TRAN:LEVEL 50E-03V",
                          "TRAN:TEST:RATIO",
                          "TRAN:FUNC:NS",
                          "TRAN:SPEED MED",
                          "TRAN:FUNC:NS 100",
                          "TRAN:TRIG"}));
    const SimTransformerSettings &tran = s.t.sim().analyser().transformer();
    // The winding text 100 reaches the simulator as 100 primary turns. The measured secondary is
    // about 10 turns and is kept in turns for the checks below.
    QCOMPARE(tran.primaryTurns, 100.0);
    QCOMPARE(tran.function, SimTransformerSettings::SecondaryTurns);
    const double turns = s.driver.StepResult.MeasuredValue;
    QVERIFY2(qAbs(turns - 10) < 0.2, qPrintable(s.driver.StepResult.MajorReply));
    QCOMPARE(s.driver.MeasuredKind, int(Driver7180::TransformerStep));

    s.measure(2);
    QCOMPARE(s.sent(), QStringList{"TRAN:TRIG"});

    s.measure(3);
    QCOMPARE(s.sent(), (QStringList{"TRAN:FUNC:NS 200", "TRAN:TRIG"}));
    QCOMPARE(tran.primaryTurns, 200.0);
    // Doubling the primary to 200 doubles the measured secondary turns.
    QVERIFY(qAbs(s.driver.StepResult.MeasuredValue - 2 * turns) < 1e-3);

    s.measure(4);
    QCOMPARE(s.sent(), (QStringList{"TRAN:TEST:RATIO", "TRAN:FUNC:NS/NP", "TRAN:TRIG"}));
    QCOMPARE(tran.function, SimTransformerSettings::NsOverNp);
    // With 200 primary turns the secondary reads 2 × turns, so NS/NP is 2 × turns / 200 = turns /
    // 100.
    QVERIFY(qAbs(s.driver.StepResult.MeasuredValue - turns / 100) < 1e-5);

    // Same winding as before, but the quantity changed: the winding goes again.
    s.measure(5);
    QCOMPARE(s.sent(),
             (QStringList{"TRAN:TEST:RATIO", "TRAN:FUNC:NS", "TRAN:FUNC:NS 200", "TRAN:TRIG"}));

    // Only the form changed: the winding function is kept, the winding not resent.
    s.measure(6);
    QCOMPARE(s.sent(), (QStringList{"TRAN:FUNC:NS", "TRAN:TRIG"}));
    QVERIFY(s.t.sim().analyser().rejected().isEmpty());
}

// Going from a transformer step back to a normal one sends the mode, test type and function again.
// Frequency, level and the other normal entries still match the cache. Back in transformer mode,
// only the mode and trigger go out.
void TestSettingsCache::modeChangesSendTheModeAgain()
{
    DriverTestStation s(transformerFixture());
    QVERIFY(s.isReady());
    setNormalStep(s.program, 1);
    setTransformerStep(s.program, 2);
    s.measure(1);
    s.measure(2);
    s.sent();
    QCOMPARE(s.t.sim().analyser().mode(), SimAnalyser::Transformer);

    s.measure(1);
    QCOMPARE(s.sent(), (QStringList{"IMP", "IMP:TEST:AC", "IMP:FUNC:L", "IMP:TRIG"}));
    QCOMPARE(s.driver.MeasuredKind, int(Driver7180::NormalStep));
    s.measure(2);
    QCOMPARE(s.sent(), (QStringList{"TRAN", "TRAN:TRIG"}));
    QCOMPARE(s.driver.MeasuredKind, int(Driver7180::TransformerStep));
}

// Drives TSentSettings alone. Entries 0 to 29 mirror normal fields 1 to 30, entry 31 marks the
// mode, and transformer fields 3 to 20 sit at entries 32 to 49.
void TestSettingsCache::rememberMarksTheOtherMode()
{
    TTestProgram program;
    setNormalStep(program, 1);
    setTransformerStep(program, 2);
    TSentSettings cache;
    // A new cache is invalid until ResetSentSettings is called.
    QVERIFY(!cache.isValid());
    cache.ResetSentSettings();
    QVERIFY(cache.isValid());

    cache.RememberNormalStep(program, 1);
    for (int field = 1; field <= 30; ++field)
        QCOMPARE(cache.entry(field - 1), program.GetField(field, 1));
    QCOMPARE(cache.entry(31), QStringLiteral("XXXX"));

    cache.RememberTransformerStep(program, 2);
    for (int field = 3; field <= 20; ++field)
        QCOMPARE(cache.entry(31 + field - 2), program.GetField(field, 2));
    QCOMPARE(cache.entry(31), QStringLiteral("Transformer"));
    // Remembering a transformer step writes XXXX over normal entries 1 and 6. As the mode-change
    // test shows, the next normal step then sends those settings again.
    QCOMPARE(cache.entry(1), QStringLiteral("XXXX"));
    QCOMPARE(cache.entry(6), QStringLiteral("XXXX"));
    QCOMPARE(cache.entry(2), QStringLiteral("1 KHz")); // the normal entries stay

    cache.invalidate();
    QVERIFY(!cache.isValid());
    // After invalidate, a reset gives a valid cache with every entry empty.
    cache.ResetSentSettings();
    for (int entry = 0; entry < TSentSettings::EntryCount; ++entry)
        QVERIFY(cache.entry(entry).isEmpty());
}

// Runs the tests without a GUI application. The moc include supplies the meta-object code for the
// class declared in this file.
QTEST_GUILESS_MAIN(TestSettingsCache)
#include "tst_settingscache.moc"

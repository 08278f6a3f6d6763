#include "tests/sim/simtestsupport.h"

// The simulated analyser: its command set, settings, queries, answers and timing.
class TestSimAnalyser : public QObject
{
    Q_OBJECT
private slots:
    void understandsEveryStationCommand_data();
    void understandsEveryStationCommand();
    void rejectsMalformedCommands_data();
    void rejectsMalformedCommands();
    void keepsSettingsAndAnswersQueries_data();
    void keepsSettingsAndAnswersQueries();
    void basicSetUpIsKept();
    void biasStatusTellsSourceInFourthCharacter();
    void trimResultComesFromFixtureFile();
    void answersTriggersInReplyFormat_data();
    void answersTriggersInReplyFormat();
    void measurementTimeFollowsSpeedAndFrequency();
    void noiseIsSeededAndFollowsSpeed();
    void faultStrikesByTriggerCount();
};

namespace {
QByteArray fixture(const QByteArray &extra = {})
{
    return R"({ "noise": { "scale": 0 }, "terminals": [1, 2, 3, 4], )" + extra + R"(
        "components": [
          { "type": "inductor", "channels": [1, 2], "inductance": 0.001, "resistance": 2 },
          { "type": "transformer", "primary": [5, 6], "secondary": [7, 8],
            "inductance": 0.01, "resistance": 0, "primaryTurns": 100, "secondaryTurns": 10 } ] })";
}

QByteArray measure(SimStation &station, const QByteArray &trigger)
{
    return ask(station, trigger, 10, 100000);
}
} // namespace

void TestSimAnalyser::understandsEveryStationCommand_data()
{
    QTest::addColumn<QByteArray>("command");
    // Every text the driver, the step measurement and the trim send, as they reach the bus.
    const QByteArrayList commands{"IMP",
                                  "IMP:TEST:AC",
                                  "TERM 4",
                                  "TERM 2",
                                  "GLOBAL OFF",
                                  "DISP OFF",
                                  "SETUP OFF",
                                  "DISP ON",
                                  "SETUP ON",
                                  "IMP:RANGE AUTO",
                                  "IMP:BIAS OFF",
                                  "IMP:BIAS INT",
                                  "IMP:ALC OFF",
                                  "IMP:ALC ON",
                                  "IMP:FREQ 1KHz",
                                  "IMP:FREQ 120Hz",
                                  "IMP:FREQ 1.5MHz",
                                  "IMP:LEVEL 50E-03V",
                                  "IMP:LEVEL 1V",
                                  "IMP:LEVEL 1A",
                                  "IMP:LEVEL 20E-03A",
                                  "IMP:BIAS 0.100",
                                  "IMP:BIAS 1.000",
                                  "IMP:BIAS 0",
                                  "IMP:BIAS ON",
                                  "IMP:BIAS EEXT",
                                  "IMP:BIAS-STAT?",
                                  "IMP:FUNC:L",
                                  "IMP:FUNC:C",
                                  "IMP:FUNC:Z",
                                  "IMP:FUNC:Q",
                                  "IMP:FUNC:R",
                                  "IMP:FUNC:D",
                                  "IMP:EQU-CCT SER",
                                  "IMP:EQU-CCT PAR",
                                  "IMP:SPEED MAX",
                                  "IMP:SPEED FAST",
                                  "IMP:SPEED MED",
                                  "IMP:SPEED SLOW",
                                  "IMP:TEST:RDC",
                                  "IMP:TRIG",
                                  "IMP:LEV?",
                                  "IMP:BIAS?",
                                  "IMP:FREQ?",
                                  "TRAN",
                                  "TRAN:FREQ 10KHz",
                                  "TRAN:LEVEL 100E-03V",
                                  "TRAN:TEST:RATIO",
                                  "TRAN:FUNC:NS/NP",
                                  "TRAN:FUNC:NP/NS",
                                  "TRAN:FUNC:NS",
                                  "TRAN:FUNC:NS 250",
                                  "TRAN:SPEED FAST",
                                  "TRAN:TRIG",
                                  "CAL",
                                  "CAL:SELF-CAL",
                                  "CAL:SC-TRIM-P 1",
                                  "CAL:OC-TRIM-P 4",
                                  "CAL:SC-TRIM-P 4",
                                  "CAL:HF-CAL",
                                  "CAL:OC-TRIM-P 1",
                                  "CAL:OC-TRIM-PS 4",
                                  "CAL:SC-TRIM-S 4",
                                  "STAT:OPER:ENAB 1",
                                  "STAT:OPER:CON?",
                                  "cal:res?"};
    for (const QByteArray &command : commands)
        QTest::newRow(command.constData()) << command;
}

void TestSimAnalyser::understandsEveryStationCommand()
{
    QFETCH(QByteArray, command);
    auto station = makeStation(fixture());
    QVERIFY(station);
    setUpController(*station);
    sendLines(*station, {command}, 10);
    QVERIFY(station->analyser().rejected().isEmpty());
}

void TestSimAnalyser::rejectsMalformedCommands_data()
{
    QTest::addColumn<QByteArray>("command");
    QTest::newRow("unknown header") << QByteArray("IMP:FOO");
    QTest::newRow("frequency without a number") << QByteArray("IMP:FREQ fast");
    QTest::newRow("frequency in volts") << QByteArray("IMP:FREQ 1V");
    QTest::newRow("level without unit") << QByteArray("IMP:LEVEL 5");
    QTest::newRow("unknown speed") << QByteArray("IMP:SPEED TURBO");
    QTest::newRow("three terminals") << QByteArray("TERM 3");
    QTest::newRow("negative turns") << QByteArray("TRAN:FUNC:NS -5");
    QTest::newRow("impedance node alone") << QByteArray("IMP:");
    QTest::newRow("transformer node alone") << QByteArray("TRAN:");
}

void TestSimAnalyser::rejectsMalformedCommands()
{
    QFETCH(QByteArray, command);
    auto station = makeStation(fixture());
    QVERIFY(station);
    setUpController(*station);
    const SimImpedanceSettings before = station->analyser().impedance();
    sendLines(*station, {command}, 10);
    QCOMPARE(station->analyser().rejected(), QByteArrayList{command});
    // Nothing changed.
    QCOMPARE(station->analyser().impedance().frequency, before.frequency);
    QCOMPARE(station->analyser().impedance().level, before.level);
    QVERIFY(station->analyser().impedance().speed == before.speed);
}

void TestSimAnalyser::keepsSettingsAndAnswersQueries_data()
{
    QTest::addColumn<QByteArrayList>("commands");
    QTest::addColumn<QByteArray>("query");
    QTest::addColumn<QByteArray>("answer");
    QTest::newRow("frequency 10 kHz")
        << QByteArrayList{"IMP:FREQ 10KHz"} << QByteArray("IMP:FREQ?") << QByteArray("10.0000E+3");
    QTest::newRow("frequency 1 MHz")
        << QByteArrayList{"imp:freq 1MHz"} << QByteArray("IMP:FREQ?") << QByteArray("1.00000E+6");
    QTest::newRow("frequency below the range")
        << QByteArrayList{"IMP:FREQ 5Hz"} << QByteArray("IMP:FREQ?") << QByteArray("20.0000");
    QTest::newRow("level 100 mV") << QByteArrayList{"IMP:LEVEL 100E-03V"} << QByteArray("IMP:LEV?")
                                  << QByteArray("100.000E-3");
    QTest::newRow("level 1 A") << QByteArrayList{"IMP:LEVEL 1A"} << QByteArray("IMP:LEV?")
                               << QByteArray("1.00000");
    QTest::newRow("bias 100 mA on") << QByteArrayList{"IMP:BIAS 0.100", "IMP:BIAS ON"}
                                    << QByteArray("IMP:BIAS?") << QByteArray("100.000E-3");
    QTest::newRow("bias set but off")
        << QByteArrayList{"IMP:BIAS 0.100", "IMP:BIAS ON", "IMP:BIAS OFF"}
        << QByteArray("IMP:BIAS?") << QByteArray("0.00000");
    QTest::newRow("transformer frequency apart")
        << QByteArrayList{"TRAN:FREQ 20KHz"} << QByteArray("IMP:FREQ?")
        << QByteArray("1.00000E+3");
    QTest::newRow("operation condition")
        << QByteArrayList{"STAT:OPER:ENAB 1"} << QByteArray("STAT:OPER:CON?") << QByteArray("0");
}

void TestSimAnalyser::keepsSettingsAndAnswersQueries()
{
    QFETCH(QByteArrayList, commands);
    QFETCH(QByteArray, query);
    QFETCH(QByteArray, answer);
    auto station = makeStation(fixture());
    QVERIFY(station);
    setUpController(*station);
    sendLines(*station, commands, 10);
    QCOMPARE(ask(*station, query, 20, 20), answer + '\n');
}

void TestSimAnalyser::basicSetUpIsKept()
{
    auto station = makeStation(fixture());
    QVERIFY(station);
    setUpController(*station);
    QVERIFY(!station->analyser().fourTerminal());
    QVERIFY(station->analyser().displayOn());
    sendLines(*station, {"TERM 4", "DISP OFF", "IMP:ALC ON", "TRAN"}, 10);
    QVERIFY(station->analyser().fourTerminal());
    QVERIFY(!station->analyser().displayOn());
    QVERIFY(station->analyser().alcOn());
    QCOMPARE(station->analyser().mode(), SimAnalyser::Transformer);
    sendLines(*station, {"TERM 2", "DISP ON", "IMP:ALC OFF", "IMP"}, 20);
    QVERIFY(!station->analyser().fourTerminal());
    QVERIFY(station->analyser().displayOn());
    QVERIFY(!station->analyser().alcOn());
    QCOMPARE(station->analyser().mode(), SimAnalyser::Impedance);
}

void TestSimAnalyser::biasStatusTellsSourceInFourthCharacter()
{
    auto station = makeStation(fixture());
    QVERIFY(station);
    setUpController(*station);
    QCOMPARE(ask(*station, "IMP:BIAS-STAT?", 10, 10).at(3), '0');
    sendLines(*station, {"IMP:BIAS EEXT", "IMP:BIAS ON"}, 20);
    QCOMPARE(ask(*station, "IMP:BIAS-STAT?", 30, 30), QByteArray("1, 1\n"));
    sendLines(*station, {"IMP:BIAS INT"}, 40);
    QCOMPARE(ask(*station, "IMP:BIAS-STAT?", 50, 50), QByteArray("1, 0\n"));
}

void TestSimAnalyser::trimResultComesFromFixtureFile()
{
    auto passing = makeStation(fixture());
    auto failing = makeStation(fixture(R"("analyser": { "trimResult": 0 },)"));
    QVERIFY(passing && failing);
    for (SimStation *station : {passing.get(), failing.get()}) {
        setUpController(*station);
        sendLines(*station, {"CAL", "CAL:OC-TRIM-P 4"}, 10);
    }
    QCOMPARE(ask(*passing, "cal:res?", 20, 20), QByteArray("1\n"));
    QCOMPARE(ask(*failing, "cal:res?", 20, 20), QByteArray("0\n"));
}

void TestSimAnalyser::answersTriggersInReplyFormat_data()
{
    QTest::addColumn<QByteArrayList>("commands");
    QTest::addColumn<QByteArray>("trigger");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QByteArray>("analyser");
    // 1 mH with 2 ohm at 1 kHz: reactance 6.28319 ohm.
    QTest::newRow("L and Q") << QByteArrayList{} << QByteArray("IMP:TRIG")
                             << QByteArray("1.00000E-3, 3.1416") << QByteArray();
    QTest::newRow("L and R") << QByteArrayList{"IMP:FUNC:R"} << QByteArray("IMP:TRIG")
                             << QByteArray("1.00000E-3, 2.00000") << QByteArray();
    QTest::newRow("L and D without exponent")
        << QByteArrayList{"IMP:FUNC:D"} << QByteArray("IMP:TRIG")
        << QByteArray("1.00000E-3, 0.318310") << QByteArray();
    QTest::newRow("Z with its angle")
        << QByteArrayList{"IMP:FUNC:Z", "IMP:FUNC:R"} << QByteArray("IMP:TRIG")
        << QByteArray("6.59382, 72.343") << QByteArray();
    QTest::newRow("DC resistance alone") << QByteArrayList{"IMP:TEST:RDC"}
                                         << QByteArray("IMP:TRIG") << QByteArray("2.00000")
                                         << QByteArray();
    QTest::newRow("transformer ratio alone")
        << QByteArrayList{} << QByteArray("TRAN:TRIG") << QByteArray("0.100000") << QByteArray();
    // Some firmware writes every exponent with two digits.
    const QByteArray twoDigits = R"("analyser": { "exponentDigits": 2 },)";
    QTest::newRow("two-digit exponent") << QByteArrayList{} << QByteArray("IMP:TRIG")
                                        << QByteArray("1.00000E-03, 3.1416") << twoDigits;
    QTest::newRow("two digits, no exponent") << QByteArrayList{"IMP:TEST:RDC"}
                                             << QByteArray("IMP:TRIG")
                                             << QByteArray("2.00000") << twoDigits;
    QTest::newRow("two digits in a query") << QByteArrayList{"IMP:FREQ 10KHz"}
                                           << QByteArray("IMP:FREQ?")
                                           << QByteArray("10.0000E+03") << twoDigits;
}

void TestSimAnalyser::answersTriggersInReplyFormat()
{
    QFETCH(QByteArrayList, commands);
    QFETCH(QByteArray, trigger);
    QFETCH(QByteArray, answer);
    QFETCH(QByteArray, analyser);
    auto station = makeStation(fixture(analyser));
    QVERIFY(station);
    // The transformer is read with the terminals on its windings.
    if (trigger == "TRAN:TRIG") {
        for (int terminal = 1; terminal <= 4; ++terminal)
            station->fixture().setTerminalChannel(terminal, terminal + 4);
    }
    setUpController(*station);
    sendLines(*station, commands, 5);
    QCOMPARE(measure(*station, trigger), answer + '\n');
}

void TestSimAnalyser::measurementTimeFollowsSpeedAndFrequency()
{
    // At 1 kHz: MAX 10 ms, FAST 40 ms, MED 200 ms, SLOW 800 ms.
    const QList<QPair<QByteArray, int>> speeds{
        {"MAX", 10}, {"FAST", 40}, {"MED", 200}, {"SLOW", 800}};
    for (const auto &[speed, ms] : speeds) {
        auto station = makeStation(fixture());
        setUpController(*station);
        sendLines(*station, {"IMP:SPEED " + speed, "IMP:TRIG", "++read eoi"}, 1000);
        QCOMPARE(station->nextOutputDue(), 1000 + ms);
    }
    // Lower frequencies take more signal periods: slower, but within the read time-out.
    auto station = makeStation(fixture());
    setUpController(*station);
    sendLines(*station, {"IMP:SPEED SLOW", "IMP:FREQ 20Hz", "IMP:TRIG", "++read eoi"}, 1000);
    QVERIFY(station->nextOutputDue() > 1000 + 800);
    QVERIFY(station->nextOutputDue() < 1000 + 3000);
}

void TestSimAnalyser::noiseIsSeededAndFollowsSpeed()
{
    const auto readings = [](const QByteArray &seed, const QByteArray &speed) {
        auto station = makeStation(R"({ "noise": { "seed": )" + seed + R"(, "scale": 1 },
            "components": [ { "type": "resistor", "channels": [1, 2], "resistance": 1000 } ] })");
        setUpController(*station);
        sendLines(*station, {"IMP:FUNC:Z", "IMP:SPEED " + speed}, 0);
        QList<double> values;
        for (int i = 0; i < 20; ++i) {
            const QByteArray answer = ask(*station, "IMP:TRIG", i * 1000, i * 1000 + 900);
            values.append(answer.left(answer.indexOf(',')).toDouble());
        }
        return values;
    };
    const auto spread = [](const QList<double> &values) {
        const auto [low, high] = std::minmax_element(values.begin(), values.end());
        return *high - *low;
    };
    const QList<double> first = readings("11", "MED");
    QCOMPARE(readings("11", "MED"), first);
    QVERIFY(readings("12", "MED") != first);
    QVERIFY(spread(first) > 0);
    // All readings stay close to the part's value; faster speeds scatter more.
    for (double value : first)
        QVERIFY(qAbs(value - 1000) < 1);
    QVERIFY(spread(readings("11", "MAX")) > 5 * spread(readings("11", "SLOW")));
}

void TestSimAnalyser::faultStrikesByTriggerCount()
{
    auto station = makeStation(fixture(R"("faults": [ { "trigger": 2, "kind": "slow",
                                                           "delayMs": 700 } ],)"));
    QVERIFY(station);
    setUpController(*station);
    sendLines(*station, {"IMP:TRIG", "++read eoi"}, 1000);
    QCOMPARE(station->nextOutputDue(), 1200);
    station->takeOutput(1200);
    sendLines(*station, {"IMP:TRIG", "++read eoi"}, 2000);
    QCOMPARE(station->nextOutputDue(), 2900);
    station->takeOutput(2900);
    sendLines(*station, {"IMP:TRIG", "++read eoi"}, 4000);
    QCOMPARE(station->nextOutputDue(), 4200);
}

QTEST_GUILESS_MAIN(TestSimAnalyser)
#include "tst_simanalyser.moc"

#include "tests/sim/simtestsupport.h"

// The simulator's fixture file.
class TestSimConfig : public QObject
{
    Q_OBJECT
private slots:
    void shippedFixtureLoads();
    void badFilesNameTheFileAndTheProblem_data();
    void badFilesNameTheFileAndTheProblem();
    void faultsAreRead();
    void missingFileIsNamed();
};

void TestSimConfig::shippedFixtureLoads()
{
    SimConfig config;
    QString error;
    QVERIFY2(SimConfig::load(QStringLiteral(":/station/Database/simulator.json"), &config, &error),
             qPrintable(error));
    QCOMPARE(config.gpibAddress, 6);
    QVERIFY(config.faults.isEmpty());
    QSet<int> kinds;
    for (const SimComponent &part : config.fixture.components())
        kinds.insert(part.kind);
    // An inductor, a capacitor, a resistor and a transformer a demo program can measure.
    for (SimComponent::Kind kind : {SimComponent::Inductor,
                                    SimComponent::Capacitor,
                                    SimComponent::Resistor,
                                    SimComponent::Transformer})
        QVERIFY2(kinds.contains(kind), SimComponentKindName(kind));

    // Without a scanner, a new step (L at 1 kHz, 50 mV) and a transformer step both read
    // something sensible on the fixed terminals.
    SimStation station(config);
    setUpController(station);
    sendLines(station, {"IMP:LEVEL 50E-03V"}, 0);
    const QByteArray normal = ask(station, "IMP:TRIG", 10, 1000);
    QVERIFY2(normal.startsWith("10.00") || normal.startsWith("9.99"), normal.constData());
    const QByteArray ratio = ask(station, "TRAN:TRIG", 2000, 3000);
    QVERIFY2(ratio.startsWith("0.0999") || ratio.startsWith("0.1000"), ratio.constData());
}

void TestSimConfig::badFilesNameTheFileAndTheProblem_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("problem");
    QTest::newRow("not JSON") << QByteArray("{ \"components\": [ ")
                              << "not valid JSON at character";
    QTest::newRow("not an object") << QByteArray("[1, 2]") << "holds no JSON object";
    QTest::newRow("unknown part") << QByteArray(R"({"components": [{"type": "diode"}]})")
                                  << "component 1 has the unknown type \"diode\"";
    QTest::newRow("one channel")
        << QByteArray(R"({"components": [{"type": "resistor", "name": "R7", "channels": [3]}]})")
        << "component 1 (\"R7\") needs \"channels\" as two channel numbers";
    QTest::newRow("inductor without inductance")
        << QByteArray(R"({"components": [{"type": "inductor", "channels": [1, 2]}]})")
        << "needs \"inductance\"";
    QTest::newRow("negative resistance") << QByteArray(
        R"({"components": [{"type": "resistor", "channels": [1, 2], "resistance": -5}]})")
                                         << "has \"resistance\" that is not a non-negative number";
    QTest::newRow("text for a number") << QByteArray(
        R"({"components": [{"type": "capacitor", "channels": [1, 2], "capacitance": "1u"}]})")
                                       << "has \"capacitance\" that is not a positive number";
    QTest::newRow("address out of range")
        << QByteArray(R"({"analyser": {"gpibAddress": 31}})")
        << "\"gpibAddress\" that is not a whole number from 0 to 30";
    QTest::newRow("three-digit exponents")
        << QByteArray(R"({"analyser": {"exponentDigits": 3}})")
        << "\"exponentDigits\" that is not a whole number from 1 to 2";
    QTest::newRow("three terminals")
        << QByteArray(R"({"terminals": [1, 2, 3]})") << "\"terminals\" needs four channel numbers";
    QTest::newRow("terminal beyond any channel")
        << QByteArray(R"({"terminals": [1e40, 6, 7, 8]})")
        << "\"terminals\" needs whole channel numbers from 0 to 999";
    QTest::newRow("unknown fault")
        << QByteArray(R"({"faults": [{"command": "IMP:TRIG", "kind": "fire"}]})")
        << "fault 1 has the unknown kind \"fire\"";
    QTest::newRow("drift of an unknown value")
        << QByteArray(R"({"components": [{"type": "resistor", "name": "R2", "channels": [1, 2],
                         "resistance": 5, "drift": {"temperature": 1}}]})")
        << "component 1 (\"R2\") has \"drift\" of the unknown value \"temperature\"";
    QTest::newRow("drift by a text") << QByteArray(
        R"({"components": [{"type": "resistor", "channels": [1, 2], "resistance": 5,
                            "drift": {"resistance": "1m"}}]})")
                                     << "has \"drift\" of \"resistance\" that is not a number";
    QTest::newRow("drift not an object") << QByteArray(
        R"({"components": [{"type": "resistor", "channels": [1, 2], "resistance": 5,
                            "drift": 0.1}]})")
                                         << "has \"drift\" that is not an object of amounts";
    QTest::newRow("fault without target") << QByteArray(R"({"faults": [{"kind": "slow"}]})")
                                          << "fault 1 needs either \"command\" or \"trigger\"";
}

void TestSimConfig::badFilesNameTheFileAndTheProblem()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, problem);
    SimConfig config;
    config.gpibAddress = 9;
    QString error;
    QVERIFY(!SimConfig::parse(
        json, QStringLiteral("/station/Database/simulator.json"), &config, &error));
    QVERIFY2(error.startsWith(QLatin1String("/station/Database/simulator.json: ")),
             qPrintable(error));
    QVERIFY2(error.contains(problem), qPrintable(error));
    // What the caller had stays as it was.
    QCOMPARE(config.gpibAddress, 9);
}

void TestSimConfig::faultsAreRead()
{
    SimConfig config;
    QString error;
    QVERIFY2(SimConfig::parse(R"({"faults": [
                 {"command": "imp:trig", "occurrence": 3, "kind": "split", "gapMs": 35},
                 {"trigger": 2, "kind": "garbage", "text": "??"}]})",
                              QStringLiteral("f.json"),
                              &config,
                              &error),
             qPrintable(error));
    SimFaults faults = config.faults;
    QVERIFY(faults.strike("IMP:TRIG", true).isEmpty());
    const QList<SimFault> second = faults.strike("IMP:TRIG", true);
    QCOMPARE(second.size(), 1);
    QCOMPARE(second.first().kind, SimFault::Garbage);
    QCOMPARE(second.first().text, QByteArray("??"));
    const QList<SimFault> third = faults.strike("IMP:TRIG", true);
    QCOMPARE(third.size(), 1);
    QCOMPARE(third.first().kind, SimFault::Split);
    QCOMPARE(third.first().gapMs, 35);
    QVERIFY(faults.strike("IMP:TRIG", true).isEmpty());
}

void TestSimConfig::missingFileIsNamed()
{
    SimConfig config;
    QString error;
    QVERIFY(!SimConfig::load(QStringLiteral("/nonexistent/simulator.json"), &config, &error));
    QVERIFY2(error.startsWith(QLatin1String("/nonexistent/simulator.json cannot be read")),
             qPrintable(error));
}

QTEST_GUILESS_MAIN(TestSimConfig)
#include "tst_simconfig.moc"

#include "tests/sim/simtestsupport.h"

#include <cmath>

// The fixture's physics as the simulated analyser measures it.
class TestSimFixture : public QObject
{
    Q_OBJECT
private slots:
    void inductanceRisesTowardSelfResonance();
    void inductanceFallsWithBiasPastSaturation();
    void largeTestCurrentSaturatesToo();
    void transformerStepMeasuresTurnsRatio_data();
    void transformerStepMeasuresTurnsRatio();
    void ratioDropsWhereWindingResistanceDominates();
    void openCircuitIsOverRange_data();
    void openCircuitIsOverRange();
    void partsMeasureTheirValues_data();
    void partsMeasureTheirValues();
    void parallelEquivalentFollowsFromSeries();
    void terminalsFollowTheScannerSeam();
    void driftingPartsChangeWithEachMeasurement_data();
    void driftingPartsChangeWithEachMeasurement();
    void partDriftsOnlyWhenItIsMeasured();
};

namespace {
const QByteArray fixture = R"({ "noise": { "scale": 0 }, "terminals": [1, 2, 0, 0],
    "components": [
      { "type": "inductor", "name": "L1", "channels": [1, 2], "inductance": 0.001,
        "resistance": 0.8, "capacitance": 25e-12, "saturationCurrent": 0.5 },
      { "type": "capacitor", "channels": [3, 4], "capacitance": 1e-7, "resistance": 0.05 },
      { "type": "resistor", "channels": [5, 6], "resistance": 1000 },
      { "type": "transformer", "primary": [7, 8], "secondary": [9, 10], "inductance": 0.01,
        "resistance": 1.5, "primaryTurns": 100, "secondaryTurns": 10,
        "secondaryResistance": 0.05 },
      { "type": "short", "channels": [11, 12] },
      { "type": "open", "channels": [13, 14] } ] })";

// Measures once with the given settings and terminal channels; returns the two numbers.
QPair<double, double> measure(const QByteArrayList &settings,
                              const QList<int> &terminals = {1, 2, 0, 0},
                              const QByteArray &trigger = "IMP:TRIG",
                              QByteArray *text = nullptr)
{
    auto station = makeStation(fixture);
    for (int t = 0; t < terminals.size(); ++t)
        station->fixture().setTerminalChannel(t + 1, terminals[t]);
    setUpController(*station);
    sendLines(*station, settings, 0);
    const QByteArray answer = ask(*station, trigger, 10, 100000).trimmed();
    if (text)
        *text = answer;
    const qsizetype comma = answer.indexOf(',');
    if (comma < 0)
        return {answer.toDouble(), 0};
    return {answer.left(comma).toDouble(), answer.mid(comma + 1).toDouble()};
}

const QByteArray driftingFixture = R"({ "noise": { "scale": 0 }, "components": [
      { "type": "inductor", "channels": [1, 2], "inductance": 0.001, "resistance": 2,
        "drift": { "inductance": 1e-6, "resistance": -0.01 } },
      { "type": "capacitor", "channels": [3, 4], "capacitance": 1e-7,
        "drift": { "capacitance": -1e-9 } },
      { "type": "resistor", "channels": [5, 6], "resistance": 1000,
        "drift": { "resistance": 0.5 } },
      { "type": "inductor", "channels": [7, 8], "inductance": 1e-3,
        "drift": { "inductance": -6e-4 } },
      { "type": "resistor", "channels": [9, 10], "resistance": 100 } ] })";

// The first number of `count` measurements in a row on one station of `json`.
QList<double> readings(const QByteArray &json,
                       const QByteArrayList &settings,
                       const QList<int> &terminals,
                       int count)
{
    auto station = makeStation(json);
    if (!station)
        return {};
    setUpController(*station);
    sendLines(*station, settings, 0);
    QList<double> numbers;
    for (int i = 0; i < count; ++i) {
        for (int t = 0; t < terminals.size(); ++t)
            station->fixture().setTerminalChannel(t + 1, terminals[t]);
        const qint64 now = 10 + 2000 * i;
        numbers << ask(*station, "IMP:TRIG", now, now + 1900).split(',').value(0).toDouble();
    }
    return numbers;
}

double inductance(const QByteArray &frequency, const QByteArray &bias = "0")
{
    return measure(
               {"IMP:FREQ " + frequency, "IMP:LEVEL 10E-03V", "IMP:BIAS " + bias, "IMP:BIAS ON"})
        .first;
}
} // namespace

void TestSimFixture::inductanceRisesTowardSelfResonance()
{
    // 1 mH with 25 pF of winding capacitance resonates near 1 MHz.
    const double at1k = inductance("1KHz");
    QVERIFY(qAbs(at1k - 1e-3) < 1e-6);
    double previous = at1k;
    for (const QByteArray f : {"100KHz", "300KHz", "600KHz", "900KHz"}) {
        const double l = inductance(f);
        QVERIFY2(l > previous, f.constData());
        previous = l;
    }
    // The apparent inductance follows L / (1 - (f / fr)^2).
    const double fr = 1 / (2 * M_PI * std::sqrt(1e-3 * 25e-12));
    const double expected = 1e-3 / (1 - std::pow(600e3 / fr, 2));
    QVERIFY(qAbs(inductance("600KHz") / expected - 1) < 1e-3);
    // Past the resonance the part looks like a capacitor.
    QVERIFY(inductance("2MHz") < 0);
}

void TestSimFixture::inductanceFallsWithBiasPastSaturation()
{
    const double unbiased = inductance("1KHz", "0");
    QVERIFY(qAbs(inductance("1KHz", "0.100") / unbiased - 1) < 0.01);
    const double atSaturation = inductance("1KHz", "0.500");
    QVERIFY(atSaturation < 0.6 * unbiased && atSaturation > 0.4 * unbiased);
    QVERIFY(inductance("1KHz", "1.000") < 0.1 * unbiased);

    // The bias acts only while it is switched on.
    const double off = measure({"IMP:BIAS 1.000", "IMP:BIAS OFF", "IMP:LEVEL 10E-03V"}).first;
    QVERIFY(qAbs(off / unbiased - 1) < 0.01);
}

void TestSimFixture::largeTestCurrentSaturatesToo()
{
    const double small = measure({"IMP:LEVEL 10E-03A"}).first;
    const double large = measure({"IMP:LEVEL 500E-03A"}).first;
    QVERIFY(large < 0.5 * small);
}

void TestSimFixture::transformerStepMeasuresTurnsRatio_data()
{
    QTest::addColumn<QByteArrayList>("settings");
    QTest::addColumn<QList<int>>("terminals");
    QTest::addColumn<double>("expected");
    const QList<int> forward{7, 8, 9, 10};
    QTest::newRow("NS/NP") << QByteArrayList{"TRAN:FUNC:NS/NP"} << forward << 0.1;
    QTest::newRow("NP/NS") << QByteArrayList{"TRAN:FUNC:NP/NS"} << forward << 10.0;
    QTest::newRow("NS from 100 primary turns")
        << QByteArrayList{"TRAN:FUNC:NS 100"} << forward << 10.0;
    QTest::newRow("driven from the secondary")
        << QByteArrayList{"TRAN:FUNC:NS/NP"} << QList<int>{9, 10, 7, 8} << 10.0;
    QTest::newRow("secondary not on the transformer")
        << QByteArrayList{"TRAN:FUNC:NS/NP"} << QList<int>{7, 8, 5, 6} << 0.0;
}

void TestSimFixture::transformerStepMeasuresTurnsRatio()
{
    QFETCH(QByteArrayList, settings);
    QFETCH(QList<int>, terminals);
    QFETCH(double, expected);
    QByteArray text;
    const auto [ratio, second] = measure(
        QByteArrayList{"TRAN", "TRAN:TEST:RATIO"} + settings, terminals, "TRAN:TRIG", &text);
    QVERIFY2(!text.contains(','), text.constData());
    QVERIFY2(qAbs(ratio - expected) <= 0.005 * expected, text.constData());
}

void TestSimFixture::ratioDropsWhereWindingResistanceDominates()
{
    const QList<int> forward{7, 8, 9, 10};
    const double at1k = measure({"TRAN:FREQ 1KHz"}, forward, "TRAN:TRIG").first;
    const double at20 = measure({"TRAN:FREQ 20Hz"}, forward, "TRAN:TRIG").first;
    // 10 mH against 1.5 ohm: at 20 Hz the winding resistance takes much of the voltage.
    QVERIFY(at20 < 0.7 * at1k && at20 > 0.5 * at1k);
}

void TestSimFixture::openCircuitIsOverRange_data()
{
    QTest::addColumn<QByteArrayList>("settings");
    QTest::addColumn<QList<int>>("terminals");
    QTest::addColumn<QByteArray>("trigger");
    QTest::addColumn<QByteArray>("answer");
    const QByteArray both = "999.9E+15, 999.9E+15";
    QTest::newRow("an open part") << QByteArrayList{} << QList<int>{13, 14, 0, 0}
                                  << QByteArray("IMP:TRIG") << both;
    QTest::newRow("nothing between the channels")
        << QByteArrayList{} << QList<int>{1, 5, 0, 0} << QByteArray("IMP:TRIG") << both;
    QTest::newRow("terminal on no channel")
        << QByteArrayList{"IMP:FUNC:Z"} << QList<int>{0, 2, 0, 0} << QByteArray("IMP:TRIG")
        << both;
    QTest::newRow("capacitor to direct current")
        << QByteArrayList{"IMP:TEST:RDC"} << QList<int>{3, 4, 0, 0} << QByteArray("IMP:TRIG")
        << QByteArray("999.9E+15");
    QTest::newRow("transformer with open primary")
        << QByteArrayList{"TRAN"} << QList<int>{13, 14, 9, 10} << QByteArray("TRAN:TRIG")
        << QByteArray("999.9E+15");
}

void TestSimFixture::openCircuitIsOverRange()
{
    QFETCH(QByteArrayList, settings);
    QFETCH(QList<int>, terminals);
    QFETCH(QByteArray, trigger);
    QFETCH(QByteArray, answer);
    QByteArray text;
    measure(settings, terminals, trigger, &text);
    QCOMPARE(text, answer);
}

void TestSimFixture::partsMeasureTheirValues_data()
{
    QTest::addColumn<QByteArrayList>("settings");
    QTest::addColumn<QList<int>>("terminals");
    QTest::addColumn<QByteArray>("answer");
    QTest::newRow("capacitor C and D")
        << QByteArrayList{"IMP:FUNC:C", "IMP:FUNC:D"} << QList<int>{3, 4, 0, 0}
        << QByteArray("100.000E-9, 0.000031");
    QTest::newRow("resistor Z and angle") << QByteArrayList{"IMP:FUNC:Z"} << QList<int>{6, 5, 0, 0}
                                          << QByteArray("1.00000E+3, 0.000");
    QTest::newRow("resistor to direct current")
        << QByteArrayList{"IMP:TEST:RDC"} << QList<int>{5, 6, 0, 0} << QByteArray("1.00000E+3");
    QTest::newRow("inductor winding to direct current")
        << QByteArrayList{"IMP:TEST:RDC"} << QList<int>{1, 2, 0, 0} << QByteArray("800.000E-3");
    QTest::newRow("short") << QByteArrayList{"IMP:FUNC:Z"} << QList<int>{11, 12, 0, 0}
                           << QByteArray("1.00000E-3, 0.000");
    QTest::newRow("both terminals on one channel")
        << QByteArrayList{"IMP:FUNC:Z"} << QList<int>{8, 8, 0, 0} << QByteArray("0.00000, 0.000");
    QTest::newRow("transformer secondary seen alone")
        << QByteArrayList{"IMP:FUNC:R"} << QList<int>{9, 10, 0, 0}
        << QByteArray("100.000E-6, 50.0000E-3");
}

void TestSimFixture::partsMeasureTheirValues()
{
    QFETCH(QByteArrayList, settings);
    QFETCH(QList<int>, terminals);
    QFETCH(QByteArray, answer);
    QByteArray text;
    measure(settings, terminals, "IMP:TRIG", &text);
    QCOMPARE(text, answer);
}

void TestSimFixture::parallelEquivalentFollowsFromSeries()
{
    const auto [ls, rs] = measure({"IMP:FUNC:R", "IMP:FREQ 10KHz"});
    const auto [lp, rp] = measure({"IMP:FUNC:R", "IMP:FREQ 10KHz", "IMP:EQU-CCT PAR"});
    const double q = 2 * M_PI * 1e4 * ls / rs;
    QVERIFY(qAbs(lp / (ls * (1 + 1 / (q * q))) - 1) < 1e-4);
    QVERIFY(qAbs(rp / (rs * (1 + q * q)) - 1) < 1e-4);
}

void TestSimFixture::terminalsFollowTheScannerSeam()
{
    auto station = makeStation(fixture);
    QVERIFY(station);
    setUpController(*station);
    sendLines(*station, {"IMP:FUNC:C"}, 0);
    // Loaded with the inductor on terminals 1 and 2: it reads as a negative capacitance.
    QCOMPARE(station->fixture().terminalChannel(1), 1);
    QVERIFY(ask(*station, "IMP:TRIG", 10, 1000).startsWith('-'));
    // A scanner puts the terminals on the capacitor's channels.
    station->fixture().setTerminalChannel(1, 3);
    station->fixture().setTerminalChannel(2, 4);
    QVERIFY(ask(*station, "IMP:TRIG", 2000, 3000).startsWith("100.000E-9, "));
}

void TestSimFixture::driftingPartsChangeWithEachMeasurement_data()
{
    QTest::addColumn<QByteArrayList>("settings");
    QTest::addColumn<QList<int>>("terminals");
    QTest::addColumn<QList<double>>("expected");
    QTest::newRow("inductance up") << QByteArrayList{"IMP:FUNC:R"} << QList<int>{1, 2, 0, 0}
                                   << QList<double>{1e-3, 1.001e-3, 1.002e-3, 1.003e-3};
    QTest::newRow("winding resistance down")
        << QByteArrayList{"IMP:TEST:RDC"} << QList<int>{1, 2, 0, 0}
        << QList<double>{2, 1.99, 1.98, 1.97};
    QTest::newRow("capacitance down") << QByteArrayList{"IMP:FUNC:C"} << QList<int>{3, 4, 0, 0}
                                      << QList<double>{100e-9, 99e-9, 98e-9, 97e-9};
    QTest::newRow("resistance up") << QByteArrayList{"IMP:TEST:RDC"} << QList<int>{5, 6, 0, 0}
                                   << QList<double>{1000, 1000.5, 1001, 1001.5};
    QTest::newRow("a value stops at 0") << QByteArrayList{"IMP:FUNC:R"} << QList<int>{7, 8, 0, 0}
                                        << QList<double>{1e-3, 4e-4, 0, 0};
    QTest::newRow("no drift") << QByteArrayList{"IMP:TEST:RDC"} << QList<int>{9, 10, 0, 0}
                              << QList<double>{100, 100, 100, 100};
}

void TestSimFixture::driftingPartsChangeWithEachMeasurement()
{
    QFETCH(QByteArrayList, settings);
    QFETCH(QList<int>, terminals);
    QFETCH(QList<double>, expected);
    const QList<double> measured = readings(driftingFixture, settings, terminals, 4);
    QCOMPARE(measured.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        QVERIFY2(qAbs(measured[i] - expected[i]) <= 1e-5 * qAbs(expected[i]),
                 qPrintable(QStringLiteral("measurement %1: %2").arg(i + 1).arg(measured[i])));
    }
    // The same fixture gives the same readings on every run.
    QCOMPARE(readings(driftingFixture, settings, terminals, 4), measured);
}

void TestSimFixture::partDriftsOnlyWhenItIsMeasured()
{
    auto station = makeStation(driftingFixture);
    QVERIFY(station);
    setUpController(*station);
    sendLines(*station, {"IMP:TEST:RDC"}, 0);
    const auto measureOn = [&](int a, int b, qint64 now) {
        station->fixture().setTerminalChannel(1, a);
        station->fixture().setTerminalChannel(2, b);
        return ask(*station, "IMP:TRIG", now, now + 1900).toDouble();
    };
    QCOMPARE(measureOn(5, 6, 10), 1000.0);
    // Other parts measured in between leave it where it was; its own channels reversed
    // measure it too.
    QCOMPARE(measureOn(9, 10, 2000), 100.0);
    QCOMPARE(measureOn(1, 2, 4000), 2.0);
    QCOMPARE(measureOn(6, 5, 6000), 1000.5);
    QCOMPARE(measureOn(5, 6, 8000), 1001.0);
}

QTEST_GUILESS_MAIN(TestSimFixture)
#include "tst_simfixture.moc"

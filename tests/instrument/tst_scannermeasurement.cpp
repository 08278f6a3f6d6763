/*
 * Measures through the driver, the real scanner code and a simulated box and fixture, built by
 * ScannerTestStation from a box kind and the JSON fixture below. Each test starts the box, writes
 * impedance or transformer steps whose only difference is their contacts, and reads the major
 * reply that results. The tests check that the contacts choose which component is measured, that
 * an adapter list remaps contacts, that a transformer step switches to the secondary channels, and
 * that BasicSetup opens all four terminals for every box kind.
 */
#include "tests/instrument/scannertestsupport.h"

#include <QTest>

#include <cmath>

// Measurements through the driver, the real scanner code and the simulated boxes: steps
// that differ only in their contacts measure different parts of the fixture.
class TestScannerMeasurement : public QObject
{
    Q_OBJECT
private slots:
    void contactsChooseThePart_data();
    void contactsChooseThePart();
    void adapterListRewiresContacts();
    void transformerStepReachesTheSecondary();
    void basicSetupOpensEveryTerminal_data();
    void basicSetupOpensEveryTerminal();
};

namespace {
// Parts on channels 1 to 15 and, for the SCAN-517, above.
const QByteArray fixture = R"({ "noise": { "scale": 0 }, "terminals": [0, 0, 0, 0],
    "components": [
      { "type": "inductor", "channels": [5, 6], "inductance": 0.001, "resistance": 0.8 },
      { "type": "capacitor", "channels": [7, 8], "capacitance": 1e-7 },
      { "type": "resistor", "channels": [9, 10], "resistance": 1000 },
      { "type": "resistor", "channels": [20, 21], "resistance": 470 },
      { "type": "transformer", "primary": [1, 2], "secondary": [17, 18], "inductance": 0.01,
        "resistance": 1.5, "primaryTurns": 100, "secondaryTurns": 10 } ] })";

// |Z| at 1 kHz of each part.
const double inductorZ = std::hypot(0.8, 2 * M_PI * 1000 * 0.001);
// The capacitor's reactance is 1/(2π·1000·1e-7), about 1591.5 Ω.
const double capacitorZ = 1 / (2 * M_PI * 1000 * 1e-7);

// The same impedance step, with contacts high and low.
void setZStep(TTestProgram &program, int step, int high, int low)
{
    // Field 7 selects an impedance measurement, and fields 17 and 19 carry the high and low
    // contact.
    setNormalStep(
        program, step, {{7, "Z"}, {17, QString::number(high)}, {19, QString::number(low)}});
}

double majorValue(const ScannerTestStation &s)
{
    return s.d.driver.StepResult.MajorReply.toDouble();
}
} // namespace

void TestScannerMeasurement::contactsChooseThePart_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QList<int>>("contacts"); // high and low of each step
    QTest::addColumn<QList<double>>("impedances");
    QTest::newRow("parallel port")
        << 0 << QList<int>{5, 6, 9, 10, 7, 8} << QList<double>{inductorZ, 1000, capacitorZ};
    // The last step gives its contacts reversed, 8 then 7. |Z| does not depend on the orientation,
    // so the capacitor value is still expected.
    QTest::newRow("SCAN-371B") << 1 << QList<int>{9, 10, 5, 6, 8, 7}
                               << QList<double>{1000, inductorZ, capacitorZ};
    // Kind 5 reaches channels above 15, so its first step can measure the 470 Ω resistor on 20 and
    // 21.
    QTest::newRow("SCAN-517") << 5 << QList<int>{20, 21, 5, 6, 9, 10}
                              << QList<double>{470, inductorZ, 1000};
}

void TestScannerMeasurement::contactsChooseThePart()
{
    QFETCH(int, kind);
    QFETCH(QList<int>, contacts);
    QFETCH(QList<double>, impedances);
    ScannerTestStation s(kind, fixture);
    QVERIFY(s.isReady());
    s.scanner().StartScannerBox();
    s.d.driver.PrepareInstrument();
    // All steps are written before the first measurement, and step n uses entries 2n-2 and 2n-1 of
    // the contact list.
    for (int step = 1; step <= impedances.size(); ++step)
        setZStep(s.d.program, step, contacts.at(2 * step - 2), contacts.at(2 * step - 1));

    for (int step = 1; step <= impedances.size(); ++step) {
        // This call drains the commands sent so far, so the check after the measurement sees only
        // what that step sent.
        s.d.sent();
        s.d.measure(step);
        const double expected = impedances.at(step - 1);
        // The tolerance is 0.1 % of the part's value, and the noise scale of 0 in the fixture
        // keeps the readings exact enough for it.
        QVERIFY2(std::abs(majorValue(s) - expected) < expected * 1e-3,
                 qPrintable(QStringLiteral("step %1 measured %2, the part has %3")
                                .arg(step)
                                .arg(s.d.driver.StepResult.MajorReply)
                                .arg(expected)));
        // Only the contacts changed: the analyser got nothing but the trigger.
        if (step > 1)
            QCOMPARE(s.d.sent(), QStringList{"IMP:TRIG"});
    }
    QVERIFY(s.faults().isEmpty());
    QVERIFY(s.op().asked.isEmpty());
}

void TestScannerMeasurement::adapterListRewiresContacts()
{
    ScannerTestStation s(1, fixture);
    QVERIFY(s.isReady());
    s.scanner().StartScannerBox();
    setZStep(s.d.program, 1, 1, 2);

    // The adapter list maps contact 1 to channel 9 and contact 2 to channel 10, so the same step
    // reads the 1000 Ω resistor.
    QVERIFY(s.loadAdapter({{1, 9}, {2, 10}}));
    s.d.measure(1);
    QVERIFY2(std::abs(majorValue(s) - 1000) < 1, qPrintable(s.d.driver.StepResult.MajorReply));

    // Remapping to 6 and 5 moves the same step onto the inductor without changing the program.
    QVERIFY(s.loadAdapter({{1, 6}, {2, 5}}));
    s.d.measure(1);
    QVERIFY2(std::abs(majorValue(s) - inductorZ) < 0.01,
             qPrintable(s.d.driver.StepResult.MajorReply));
}

void TestScannerMeasurement::transformerStepReachesTheSecondary()
{
    ScannerTestStation s(5, fixture);
    QVERIFY(s.isReady());
    s.scanner().StartScannerBox();
    // Fields 14 and 15 give the secondary contacts. Step 2 keeps the transformer kind but points
    // them at the resistor.
    setTransformerStep(s.d.program, 1, {{14, "17"}, {15, "18"}});
    setTransformerStep(s.d.program, 2, {{14, "9"}, {15, "10"}});
    s.d.measure(1);
    // The box's relay state and the decoded channels 3 and 4 show that the secondary is wired to
    // 17 and 18.
    QCOMPARE(s.box().relayState(), 1);
    QCOMPARE(s.decodedChannel(3), 17);
    QCOMPARE(s.decodedChannel(4), 18);
    const double ratio = s.d.driver.StepResult.MajorReply.toDouble();
    // 10 secondary turns over 100 primary turns give a ratio of 0.1.
    QVERIFY2(std::abs(ratio - 0.1) < 0.01, qPrintable(s.d.driver.StepResult.MajorReply));
    // The secondary contacts moved to a resistor: nothing couples any more.
    s.d.measure(2);
    QVERIFY2(std::abs(s.d.driver.StepResult.MajorReply.toDouble()) < 1e-6,
             qPrintable(s.d.driver.StepResult.MajorReply));
}

void TestScannerMeasurement::basicSetupOpensEveryTerminal_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("parallel port") << 0;
    QTest::newRow("SCAN-371B") << 1;
    QTest::newRow("SCAN-517") << 5;
}

void TestScannerMeasurement::basicSetupOpensEveryTerminal()
{
    QFETCH(int, kind);
    ScannerTestStation s(kind, fixture);
    QVERIFY(s.isReady());
    s.scanner().StartScannerBox();
    // Terminals 1 to 4 are first closed onto channels 11 to 14 so that BasicSetup has something to
    // open.
    for (int terminal = 1; terminal <= 4; ++terminal)
        s.scanner().ConnectTerminal(terminal, 10 + terminal);
    s.d.driver.BasicSetup();
    for (int terminal = 1; terminal <= 4; ++terminal) {
        QCOMPARE(s.decodedChannel(terminal), 0);
        QCOMPARE(s.fixture().terminalChannel(terminal), 0);
    }
    // Only the boxes of kind 1 and 5 have a relay state to check.
    if (kind != 0)
        QCOMPARE(s.box().relayState(), 0);
}

QTEST_GUILESS_MAIN(TestScannerMeasurement)
#include "tst_scannermeasurement.moc"

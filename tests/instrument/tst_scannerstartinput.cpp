#include "tests/instrument/scannertestsupport.h"

#include <QTest>

// The handler's start input, polled on every system timer tick: one pass per press, never
// one per tick, nothing while a pass runs, and an input that cannot be read starts nothing.
class TestScannerStartInput : public QObject
{
    Q_OBJECT
private slots:
    void heldInputStartsOnePass_data();
    void heldInputStartsOnePass();
    void nothingWhileBusy();
    void ticksDuringThePassStartNothing();
    void kindsWithoutInputNeverStart_data();
    void kindsWithoutInputNeverStart();
    void unreadableInputNeitherStartsNorArms_data();
    void unreadableInputNeitherStartsNorArms();
    void vacuumBoxOpensAtTheFirstPoll();
};

namespace {
void tick(ScannerTestStation &s)
{
    s.state.systemTick(QDateTime(QDate(2024, 1, 15), QTime(10, 30)));
}

void addInputKinds()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("SCAN-371B") << 1;
    QTest::newRow("parallel port status") << 3;
    QTest::newRow("vacuum box") << 4;
    QTest::newRow("SCAN-517") << 5;
}

void unplug(ScannerTestStation &s, bool plugged)
{
    if (s.control->simulatedPort())
        s.port().setPlugged(plugged);
    else
        s.box().setPlugged(plugged);
}
} // namespace

void TestScannerStartInput::heldInputStartsOnePass_data()
{
    addInputKinds();
}

void TestScannerStartInput::heldInputStartsOnePass()
{
    QFETCH(int, kind);
    ScannerTestStation s(kind);
    QVERIFY(s.isReady());
    if (s.control->scanner())
        s.scanner().StartScannerBox();
    SimScannerInput &input = SimScannerInput::instance();
    // After the start-up's preparation the trigger is Idle; a released input arms it.
    s.state.startTriggerState = stIdle;
    input.press();
    tick(s);
    QCOMPARE(s.passes, 0);
    QCOMPARE(s.state.startTriggerState, int(stIdle));
    input.release();
    tick(s);
    QCOMPARE(s.state.startTriggerState, int(stArmed));

    input.press();
    for (int i = 0; i < 6; ++i)
        tick(s);
    QCOMPARE(s.passes, 1);
    QCOMPARE(s.state.startTriggerState, int(stIdle));

    input.release();
    tick(s);
    QCOMPARE(s.passes, 1);
    input.press();
    tick(s);
    QCOMPARE(s.passes, 2);
    // Pressed and let go within the pass: armed again at its end.
    s.duringPass = [&input] { input.release(); };
    input.release();
    tick(s);
    input.press();
    tick(s);
    QCOMPARE(s.passes, 3);
    QCOMPARE(s.state.startTriggerState, int(stArmed));
    QVERIFY(s.op().asked.isEmpty());
}

void TestScannerStartInput::nothingWhileBusy()
{
    ScannerTestStation s(1);
    QVERIFY(s.isReady());
    s.scanner().StartScannerBox();
    // Busy from start-up until the first pass has run.
    QCOMPARE(s.state.startTriggerState, int(stBusy));
    s.box().clearRecords();
    SimScannerInput &input = SimScannerInput::instance();
    for (int i = 0; i < 4; ++i) {
        input.setPressed(i % 2 == 0);
        tick(s);
    }
    QCOMPARE(s.passes, 0);
    QCOMPARE(s.state.startTriggerState, int(stBusy));
    // Not even read.
    QVERIFY(s.box().writes().isEmpty());
}

void TestScannerStartInput::ticksDuringThePassStartNothing()
{
    ScannerTestStation s(5);
    QVERIFY(s.isReady());
    s.scanner().StartScannerBox();
    s.state.startTriggerState = stArmed;
    int busyDuringPass = -1;
    s.duringPass = [&] {
        busyDuringPass = s.state.startTriggerState;
        // The system timer keeps ticking while the pass waits; the input is pressed again.
        SimScannerInput::instance().release();
        tick(s);
        SimScannerInput::instance().press();
        tick(s);
    };
    SimScannerInput::instance().press();
    tick(s);
    QCOMPARE(s.passes, 1);
    QCOMPARE(busyDuringPass, int(stBusy));
}

void TestScannerStartInput::kindsWithoutInputNeverStart_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("parallel-port scanner") << 0;
    QTest::newRow("handshake box") << 2;
}

void TestScannerStartInput::kindsWithoutInputNeverStart()
{
    QFETCH(int, kind);
    ScannerTestStation s(kind);
    QVERIFY(s.isReady());
    QVERIFY(!s.control->startInput());
    s.state.startTriggerState = stArmed;
    for (int i = 0; i < 4; ++i) {
        SimScannerInput::instance().setPressed(i % 2 == 0);
        tick(s);
    }
    QCOMPARE(s.passes, 0);
    QCOMPARE(s.state.startTriggerState, int(stArmed));
    if (kind == 2) {
        // The station says once that it cannot serve the handshake box.
        QCOMPARE(s.op().asked.size(), 1);
        QVERIFY(s.op().asked.first().text.contains(QLatin1String("\"KOR-TC\"")));
        QVERIFY(!s.control->scanner());
    }
}

void TestScannerStartInput::unreadableInputNeitherStartsNorArms_data()
{
    addInputKinds();
}

void TestScannerStartInput::unreadableInputNeitherStartsNorArms()
{
    QFETCH(int, kind);
    ScannerTestStation s(kind);
    QVERIFY(s.isReady());
    if (s.control->scanner())
        s.scanner().StartScannerBox();
    s.state.startTriggerState = stIdle;
    s.state.runStopRequested = false;
    unplug(s, false);
    for (int i = 0; i < 4; ++i) {
        SimScannerInput::instance().setPressed(i % 2 == 0);
        tick(s);
    }
    QCOMPARE(s.passes, 0);
    QCOMPARE(s.state.startTriggerState, int(stIdle));
    // Told once, not at every tick, and no pass is stopped by it.
    QCOMPARE(s.op().asked.size(), 1);
    QVERIFY(!s.state.runStopRequested);

    // Back again: the released input arms, the next press starts.
    unplug(s, true);
    SimScannerInput::instance().release();
    tick(s);
    SimScannerInput::instance().press();
    tick(s);
    QCOMPARE(s.passes, 1);
    QCOMPARE(s.op().asked.size(), 1);
}

void TestScannerStartInput::vacuumBoxOpensAtTheFirstPoll()
{
    ScannerTestStation s(4);
    QVERIFY(s.isReady());
    QVERIFY(!s.control->scanner());
    s.state.startTriggerState = stIdle;
    QCOMPARE(s.box().openCount(), 0);
    tick(s);
    QCOMPARE(s.box().openCount(), 1);
    QCOMPARE(s.box().bitMask(), quint8(0x50));
    QCOMPARE(s.box().bitMode(), quint8(0x20));
    tick(s);
    QCOMPARE(s.box().openCount(), 1);
    QCOMPARE(s.state.startTriggerState, int(stArmed));

    // After a failed read the box is opened again, quietly once it has been told.
    s.box().setPlugged(false);
    tick(s);
    s.box().setPlugged(true);
    tick(s);
    QCOMPARE(s.box().openCount(), 2);
    // The controller kept its handle throughout.
    s.d.driver.QueryFrequency();
    QCOMPARE(s.d.driver.FrequencyReading, QStringLiteral("1.00000E+3"));
}

QTEST_GUILESS_MAIN(TestScannerStartInput)
#include "tst_scannerstartinput.moc"

/*
 * Checks, through ScannerTestStation's simulated boxes and parallel port, that each switchable
 * scanner kind writes exactly the expected bytes when connecting terminals, setting the relay rest
 * or starting up, and that the simulator decodes those bytes back to the channel the fixture
 * records. Every test builds a fresh station from a kind number, checks that it is ready and, in
 * most tests, calls StartScannerBox first, since opening and preparing the device happen there.
 * Where a single step is compared, a deliberate earlier switch is made and the writes are cleared,
 * so only that step's bytes remain. Other tests time start-up and re-opening with TickCount,
 * follow the SCAN-517 switching counter, and check how an unplugged device is reported through the
 * operator's asked list and the runStopRequested flag.
 */
#include "instrument/scan517.h"
#include "tests/instrument/scannertestsupport.h"

#include <QTest>

// Fixture switching through the simulated boxes and parallel port: the exact bytes each
// scanner writes, the simulator decoding every connection back, the relay groups, the
// start-up and re-opening of the boxes, and devices that cannot be opened or fail.
class TestScannerSwitching : public QObject
{
    Q_OBJECT
private slots:
    void byteSequences_data();
    void byteSequences();
    void everyConnectionDecodesBack_data();
    void everyConnectionDecodesBack();
    void relayRest_data();
    void relayRest();
    void startScannerBox_data();
    void startScannerBox();
    void boxesKeepTheControllersHandle();
    void scan517IsReopenedAfter18001Switchings();
    void failingBoxStopsThePassAndIsToldOncePerPass();
    void deviceThatCannotBeOpenedIsNamed_data();
    void deviceThatCannotBeOpenedIsNamed();
};

namespace {
// Kind numbers as ScannerTestStation takes them, named so that rows and checks read by device
// rather than by bare number.
const int parallel = 0;
const int scan371B = 1;
const int scan517 = 5;
} // namespace

// Each row gives the kind, the terminal, the contact to connect, the channel the adapter wires
// contact 3 to, the expected writes and the channel the simulator should decode. As the rows show,
// other contacts reach the channel of the same number: terminal 2 on contact 4 decodes as channel
// 4.
void TestScannerSwitching::byteSequences_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("terminal");
    QTest::addColumn<int>("contact");
    QTest::addColumn<int>("adapterChannel3"); // the channel contact 3 is wired to
    QTest::addColumn<QString>("writes");      // box writes, "|" between
    QTest::addColumn<int>("channel");

    QTest::newRow("parallel port: terminal 2 to channel 4")
        << parallel << 2 << 4 << 3 << "18 98 18 7F" << 4;
    QTest::newRow("parallel port: terminal 4 to channel 15")
        << parallel << 4 << 15 << 3 << "3F BF 3F 7F" << 15;
    // Contact 16, one past the 15 channels, leaves the terminal unconnected, so the decoded
    // channel is 0.
    QTest::newRow("parallel port: channel 16 opens the terminal")
        << parallel << 1 << 16 << 3 << "00 80 00 7F" << 0;
    QTest::newRow("SCAN-371B: terminal 1 to channel 1")
        << scan371B << 1 << 1 << 3 << "2F AF 2F" << 1;
    QTest::newRow("SCAN-371B: terminal 2 to channel 13")
        << scan371B << 2 << 13 << 3 << "01 81 01" << 13;
    QTest::newRow("SCAN-371B: terminal 3 in group 0x40")
        << scan371B << 3 << 5 << 3 << "4B CB 4B" << 5;
    QTest::newRow("SCAN-371B: terminal 4 in group 0x50")
        << scan371B << 4 << 0 << 3 << "52 D2 52" << 0;
    QTest::newRow("SCAN-371B: channel 16 opens the terminal")
        << scan371B << 1 << 16 << 3 << "22 A2 22" << 0;
    // With contact 3 wired to channel 12, connecting contact 3 must decode as channel 12, not 3.
    QTest::newRow("SCAN-371B: contact 3 wired to channel 12")
        << scan371B << 2 << 3 << 12 << "06 86 06" << 12;
    // Contact 0 is not remapped by the adapter even when contact 3 is, and stays channel 0.
    QTest::newRow("SCAN-371B: contact 0 is channel 0")
        << scan371B << 1 << 0 << 12 << "22 A2 22" << 0;
    // A SCAN-517 switching is eight groups of three bytes, each group its own write, where the
    // other kinds make a single write.
    QTest::newRow("SCAN-517: terminal 1 to channel 20")
        << scan517 << 1 << 20 << 3
        << "4F CF 4F|27 A7 27|27 A7 27|2F AF 2F|05 85 05|57 D7 57|57 D7 57|5F DF 5F" << 20;
    QTest::newRow("SCAN-517: terminal 2 to channel 15")
        << scan517 << 2 << 15 << 3
        << "0F 8F 0F|56 D6 56|56 D6 56|5E DE 5E|40 C0 40|26 A6 26|26 A6 26|2E AE 2E" << 15;
    QTest::newRow("SCAN-517: contact 3 wired to channel 30")
        << scan517 << 4 << 3 << 30
        << "4F CF 4F|24 A4 24|24 A4 24|2C AC 2C|00 80 00|54 D4 54|54 D4 54|5C DC 5C" << 30;
    // For SCAN-517 the opening contact is 31, one past its 30 channels, and it decodes as 0 just
    // as contact 16 does on the 15-channel kinds.
    QTest::newRow("SCAN-517: channel 31 opens both banks")
        << scan517 << 3 << 31 << 3
        << "0F 8F 0F|55 D5 55|55 D5 55|5D DD 5D|4F CF 4F|25 A5 25|25 A5 25|2D AD 2D" << 0;
}

void TestScannerSwitching::byteSequences()
{
    QFETCH(int, kind);
    QFETCH(int, terminal);
    QFETCH(int, contact);
    QFETCH(int, adapterChannel3);
    QFETCH(int, channel);
    ScannerTestStation s(kind);
    QVERIFY(s.isReady());
    // Only contact 3 is given an adapter entry; rows with adapterChannel3 = 3 therefore keep every
    // contact on its own channel.
    QVERIFY(s.loadAdapter({{3, adapterChannel3}}));
    s.scanner().StartScannerBox();
    // A terminal already elsewhere, so that opening it is seen.
    s.scanner().ConnectTerminal(terminal, 9);
    // Drops the start-up's writes and those of the channel-9 connection, so the comparison sees
    // only the switching under test.
    s.clearWrites();

    s.scanner().ConnectTerminal(terminal, contact);
    // Joined with '|' to match the row's notation, one group per write.
    QTEST(s.writes().join(QLatin1Char('|')), "writes");
    // The simulator's decoding and the fixture's own record must both agree with the row's
    // channel.
    QCOMPARE(s.decodedChannel(terminal), channel);
    QCOMPARE(s.fixture().terminalChannel(terminal), channel);
    QVERIFY2(s.faults().isEmpty(), qPrintable(s.faults().join(", ")));
    // A correct switching must not put any question to the operator.
    QVERIFY(s.op().asked.isEmpty());
}

void TestScannerSwitching::everyConnectionDecodesBack_data()
{
    QTest::addColumn<int>("kind");
    // The highest channel of each kind: 15 for the parallel port and SCAN-371B, 30 for SCAN-517.
    QTest::addColumn<int>("channels");
    QTest::newRow("parallel port") << parallel << 15;
    QTest::newRow("SCAN-371B") << scan371B << 15;
    QTest::newRow("SCAN-517") << scan517 << 30;
}

void TestScannerSwitching::everyConnectionDecodesBack()
{
    QFETCH(int, kind);
    QFETCH(int, channels);
    ScannerTestStation s(kind);
    QVERIFY(s.isReady());
    s.scanner().StartScannerBox();
    // Each terminal runs from channel 0 up to the highest channel and so is left there; after
    // terminal 2's loop, terminal 1 must still decode as 15 (or 30), which is why the check for
    // earlier terminals compares with channels.
    for (int terminal = 1; terminal <= 4; ++terminal) {
        for (int channel = 0; channel <= channels; ++channel) {
            s.scanner().ConnectTerminal(terminal, channel);
            QCOMPARE(s.decodedChannel(terminal), channel);
            QCOMPARE(s.fixture().terminalChannel(terminal), channel);
        }
        // Switching one terminal leaves the others where they are.
        for (int other = 1; other < terminal; ++other)
            QCOMPARE(s.decodedChannel(other), channels);
    }
    QVERIFY2(s.faults().isEmpty(), qPrintable(s.faults().join(", ")));
}

void TestScannerSwitching::relayRest_data()
{
    // state is cast to Scanner::RelayRest; decoded is the box's relay state the simulator should
    // report afterwards.
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("writes"); // box writes, "|" between
    QTest::addColumn<int>("decoded");
    QTest::newRow("SCAN-371B normal") << scan371B << 0 << "34 B4 34" << 0;
    QTest::newRow("SCAN-371B transformer") << scan371B << 1 << "36 B6 36" << 1;
    // On SCAN-371B the low-terminal rest writes the same bytes and decodes the same state as the
    // normal rest.
    QTest::newRow("SCAN-371B low terminal") << scan371B << 2 << "34 B4 34" << 0;
    QTest::newRow("SCAN-517 normal")
        << scan517 << 0 << "40 C0 40|23 A3 23|23 A3 23|2B AB 2B|00 80 00|53 D3 53|53 D3 53|5B DB 5B"
        << 0;
    QTest::newRow("SCAN-517 transformer")
        << scan517 << 1 << "41 C1 41|23 A3 23|23 A3 23|2B AB 2B|01 81 01|53 D3 53|53 D3 53|5B DB 5B"
        << 1;
    QTest::newRow("SCAN-517 low terminal")
        << scan517 << 2 << "46 C6 46|23 A3 23|23 A3 23|2B AB 2B|06 86 06|53 D3 53|53 D3 53|5B DB 5B"
        << 2;
    // The parallel port writes nothing for a relay rest; its -1 is never compared.
    QTest::newRow("parallel port has none") << parallel << 1 << "" << -1;
}

void TestScannerSwitching::relayRest()
{
    QFETCH(int, kind);
    QFETCH(int, state);
    QFETCH(int, decoded);
    ScannerTestStation s(kind);
    QVERIFY(s.isReady());
    s.scanner().StartScannerBox();
    // Start from another state, so that the change is seen.
    s.scanner().SetRelayRest(state == 1 ? Scanner::NormalRest : Scanner::TransformerRest);
    s.clearWrites();
    s.scanner().SetRelayRest(Scanner::RelayRest(state));
    QTEST(s.writes().join(QLatin1Char('|')), "writes");
    // Only the boxes have a relay state to read back.
    if (kind != parallel)
        QCOMPARE(s.box().relayState(), decoded);
}

void TestScannerSwitching::startScannerBox_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("writes"); // box writes, "|" between
    // SCAN-371B writes nothing during start-up; it only opens and prepares the device.
    QTest::newRow("SCAN-371B") << scan371B << "";
    // The latch enables to their rest state, then the relay groups to normal.
    QTest::newRow("SCAN-517")
        << scan517
        << "40 C0 40|28 A8 28|00 80 00|58 D8 58|"
           "40 C0 40|23 A3 23|23 A3 23|2B AB 2B|00 80 00|53 D3 53|53 D3 53|5B DB 5B";
}

void TestScannerSwitching::startScannerBox()
{
    QFETCH(int, kind);
    ScannerTestStation s(kind);
    QVERIFY(s.isReady());
    QCOMPARE(s.box().openCount(), 0);
    // The comparison with 300 is exact, so the test relies on TickCount moving only by the
    // start-up's own waits.
    const qint64 start = TickCount();
    s.scanner().StartScannerBox();
    // Open, 100 ms, reset, 100 ms, synchronous bit-bang on all pins, 100 ms.
    QCOMPARE(TickCount() - start, 300);
    QCOMPARE(s.box().openCount(), 1);
    QCOMPARE(s.box().bitMode(), quint8(0x04));
    QCOMPARE(s.box().bitMask(), quint8(0xFF));
    QTEST(s.writes().join(QLatin1Char('|')), "writes");
    // A relay state of 0 is the one the normal rest decodes as in relayRest's rows.
    if (kind == scan517)
        QCOMPARE(s.box().relayState(), 0);
    QVERIFY(s.faults().isEmpty());
}

void TestScannerSwitching::boxesKeepTheControllersHandle()
{
    ScannerTestStation s(scan371B);
    QVERIFY(s.isReady());
    s.scanner().StartScannerBox();
    s.d.driver.QueryFrequency();
    QCOMPARE(s.d.driver.FrequencyReading, QStringLiteral("1.00000E+3"));
    // The analyser's command goes out alone; opening the box adds nothing to the controller's
    // traffic.
    QCOMPARE(s.d.sent(), QStringList{"IMP:FREQ?"});
    // The box's bytes go into the traffic log under its own name.
    QVERIFY(s.d.t.traffic().filter(QStringLiteral(" > DORA862 ")).isEmpty());
    s.scanner().ConnectTerminal(1, 1);
    // The logged bytes are those byteSequences expects for terminal 1 on channel 1 of SCAN-371B.
    QCOMPARE(s.d.t.traffic().filter(QStringLiteral(" > DORA862 2F AF 2F")).size(), 1);
}

void TestScannerSwitching::scan517IsReopenedAfter18001Switchings()
{
    ScannerTestStation s(scan517);
    QVERIFY(s.isReady());
    s.scanner().StartScannerBox();
    // Starts the count from zero so that the loop below sets it exactly.
    s.scanner().ResetSwitchingCounter();
    auto &box = static_cast<Scan517 &>(s.scanner());
    // One switching short of the limit; each ConnectTerminal counts one, cycling over terminals 1
    // to 4 and channels 1 to 30.
    for (int i = 0; i < Scan517::ReopenAfterSwitchings - 1; ++i)
        s.scanner().ConnectTerminal(1 + i % 4, 1 + i % 30);
    QCOMPARE(box.switchingCounter(), 18000);
    // Below the limit, maintenance must not re-open the box.
    s.scanner().MaintainScannerBox();
    QCOMPARE(s.box().openCount(), 1);

    // This switching reaches the limit, so the next MaintainScannerBox closes and re-opens the
    // box.
    s.scanner().ConnectTerminal(2, 17);
    const qint64 start = TickCount();
    s.scanner().MaintainScannerBox();
    // Close, 100 ms, open and prepare (300 ms), 100 ms; the latches keep their relays.
    QCOMPARE(TickCount() - start, 500);
    QCOMPARE(s.box().openCount(), 2);
    QCOMPARE(box.switchingCounter(), 0);
    // The connection made before re-opening still decodes after it, and switching counts again
    // from zero.
    QCOMPARE(s.decodedChannel(2), 17);
    s.scanner().ConnectTerminal(2, 3);
    QCOMPARE(s.decodedChannel(2), 3);
    QCOMPARE(box.switchingCounter(), 1);

    // The driver's preparation sets the counter back as well.
    s.scanner().ConnectTerminal(1, 1);
    s.d.driver.PrepareInstrument();
    QCOMPARE(box.switchingCounter(), 0);
    QVERIFY(s.faults().isEmpty());
}

void TestScannerSwitching::failingBoxStopsThePassAndIsToldOncePerPass()
{
    ScannerTestStation s(scan371B);
    QVERIFY(s.isReady());
    s.scanner().StartScannerBox();
    // Cleared first, so that only the failure below can set it.
    s.state.runStopRequested = false;

    // Three switchings with the box unplugged must together produce a single message.
    s.box().setPlugged(false);
    s.scanner().SetRelayRest(Scanner::NormalRest);
    s.scanner().ConnectTerminal(1, 5);
    s.scanner().ConnectTerminal(2, 6);
    QCOMPARE(s.op().asked.size(), 1);
    const QString told = s.op().asked.first().text;
    QVERIFY2(told.contains(QLatin1String("\"DORA862\"")), qPrintable(told));
    QVERIFY2(told.contains(QLatin1String("FT_Write - General IO Error...")), qPrintable(told));
    // The message is shown as an error, and the pass is asked to stop.
    QCOMPARE(s.op().asked.first().kind, int(mkError));
    QVERIFY(s.state.runStopRequested);

    // The next pass tries again and is stopped again, with the message again.
    s.state.runStopRequested = false;
    s.scanner().ConnectTerminal(1, 5);
    s.scanner().ConnectTerminal(2, 6);
    QCOMPARE(s.op().asked.size(), 2);
    QVERIFY(s.op().asked.last().text.contains(QLatin1String("cannot be opened")));
    QVERIFY(s.state.runStopRequested);

    // Plugged back in, the box is opened again at the next use and switches.
    s.box().setPlugged(true);
    s.state.runStopRequested = false;
    s.scanner().ConnectTerminal(1, 7);
    // Opened at start-up and once more when first used after being plugged back in; no new message
    // is added.
    QCOMPARE(s.box().openCount(), 2);
    QCOMPARE(s.decodedChannel(1), 7);
    QCOMPARE(s.fixture().terminalChannel(1), 7);
    QVERIFY(!s.state.runStopRequested);
    QCOMPARE(s.op().asked.size(), 2);
    // The access layer's own reports stay switched on for the controller.
    QVERIFY(ShowFtErrors);
}

void TestScannerSwitching::deviceThatCannotBeOpenedIsNamed_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("named");
    QTest::newRow("SCAN-371B") << scan371B << "The scanner box \"DORA862\" cannot be opened";
    QTest::newRow("SCAN-517") << scan517 << "The scanner box \"DIV24\" cannot be opened";
    QTest::newRow("parallel port") << parallel << "The parallel port cannot be opened";
}

void TestScannerSwitching::deviceThatCannotBeOpenedIsNamed()
{
    QFETCH(int, kind);
    QFETCH(QString, named);
    ScannerTestStation s(kind);
    QVERIFY(s.isReady());
    // The parallel port kind has no box, so its port is unplugged instead.
    if (kind == parallel)
        s.port().setPlugged(false);
    else
        s.box().setPlugged(false);
    // Start-up: the box, then the basic set-up's switching.
    s.scanner().StartScannerBox();
    s.d.driver.BasicSetup();
    // Start-up and the basic set-up together produce just one message, which begins by naming the
    // device.
    QCOMPARE(s.op().asked.size(), 1);
    QVERIFY2(s.op().asked.first().text.startsWith(named), qPrintable(s.op().asked.first().text));
    QVERIFY(s.state.runStopRequested);
}

QTEST_GUILESS_MAIN(TestScannerSwitching)
#include "tst_scannerswitching.moc"

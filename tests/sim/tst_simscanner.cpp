#include "instrument/simscannerport.h"
#include "link/fthandle.h"
#include "link/simscannerdevice.h"
#include "sim/simfixture.h"
#include "sim/simscannerbox.h"
#include "sim/simscannerinput.h"
#include "tests/support/teststation.h"

#include <QTest>

// The simulated scanner hardware decodes raw bytes, written here by hand, back into
// terminal-to-channel connections, relay states and switched fixture terminals; its start
// input follows the simulated foot switch.
class TestSimScanner : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void scan371BLatchesOnTheStrobe_data();
    void scan371BLatchesOnTheStrobe();
    void scan371BRelayGroup();
    void scan517LatchesOnTheEnableEdge_data();
    void scan517LatchesOnTheEnableEdge();
    void scan517BothBanksClosedIsAFault();
    void boxIgnoresBytesOutsideSynchronousBitBang();
    void recordsKeepTheLatestOnly();
    void parallelPortLatchesOnTheStrobe_data();
    void parallelPortLatchesOnTheStrobe();
    void startInputOnEveryKind_data();
    void startInputOnEveryKind();
    void deviceEchoesAndCanBeUnplugged();
};

namespace {
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

// A box in synchronous bit-bang on all pins, switching `fixture`.
std::unique_ptr<SimScannerBox> syncBox(SimScannerBox::Kind kind, SimFixture *fixture = nullptr)
{
    auto box = std::make_unique<SimScannerBox>(kind, [fixture] { return fixture; });
    box->setBitMode(0xFF, 0x04);
    return box;
}

// The bytes of one latch setting of the SCAN-517, written literally.
QByteArray latch517(int dataGroup, int addressGroup, int latch, int code)
{
    return bytes({dataGroup + code, (dataGroup + code) | 0x80, dataGroup + code})
           + bytes({addressGroup + latch, (addressGroup + latch) | 0x80, addressGroup + latch})
           + bytes({addressGroup + latch, (addressGroup + latch) | 0x80, addressGroup + latch})
           + bytes({addressGroup + latch + 8,
                    (addressGroup + latch + 8) | 0x80,
                    addressGroup + latch + 8});
}
} // namespace

void TestSimScanner::init()
{
    SimScannerInput::instance().release();
}

void TestSimScanner::scan371BLatchesOnTheStrobe_data()
{
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<int>("terminal");
    QTest::addColumn<int>("channel");
    QTest::addColumn<bool>("switched");
    QTest::newRow("terminal 1 to channel 1") << bytes({0x2F, 0xAF, 0x2F}) << 1 << 1 << true;
    QTest::newRow("terminal 2 to channel 15") << bytes({0x03, 0x83, 0x03}) << 2 << 15 << true;
    QTest::newRow("terminal 3 to channel 8") << bytes({0x48, 0xC8, 0x48}) << 3 << 8 << true;
    QTest::newRow("terminal 4 to channel 12") << bytes({0x56, 0xD6, 0x56}) << 4 << 12 << true;
    QTest::newRow("code 2 opens") << bytes({0x22, 0xA2, 0x22}) << 1 << 0 << true;
    QTest::newRow("no strobe, no latch") << bytes({0x2F, 0x2F}) << 1 << 0 << false;
    // The strobe must fall before it can latch again.
    QTest::newRow("strobe held high") << bytes({0x2F, 0xAF, 0xAD, 0x2D}) << 1 << 1 << true;
}

void TestSimScanner::scan371BLatchesOnTheStrobe()
{
    QFETCH(QByteArray, written);
    QFETCH(int, terminal);
    QFETCH(int, channel);
    QFETCH(bool, switched);
    SimFixture fixture;
    fixture.setTerminalChannel(terminal, 9);
    auto box = syncBox(SimScannerBox::Scan371B, &fixture);
    box->write(written);
    QCOMPARE(box->terminalChannel(terminal), channel);
    QCOMPARE(fixture.terminalChannel(terminal), switched ? channel : 9);
    QVERIFY(box->faults().isEmpty());
}

void TestSimScanner::scan371BRelayGroup()
{
    auto box = syncBox(SimScannerBox::Scan371B);
    QCOMPARE(box->relayState(), SimScannerBox::UnknownRest);
    box->write(bytes({0x36, 0xB6, 0x36}));
    QCOMPARE(box->relayState(), 1);
    box->write(bytes({0x34, 0xB4, 0x34}));
    QCOMPARE(box->relayState(), 0);
    box->write(bytes({0x35, 0xB5, 0x35}));
    QCOMPARE(box->relayState(), SimScannerBox::UnknownRest);
    box->write(bytes({0x1F, 0x9F, 0x1F}));
    QCOMPARE(box->faults().size(), 2);
}

void TestSimScanner::scan517LatchesOnTheEnableEdge_data()
{
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<int>("terminal");
    QTest::addColumn<int>("channel");
    // Terminal 1 to channel 20: bank A latch 7 opened, bank B latch 7 to position 5 (5).
    QTest::newRow("terminal 1 to channel 20")
        << latch517(0x40, 0x20, 7, 15) + latch517(0x00, 0x50, 7, 5) << 1 << 20;
    QTest::newRow("terminal 2 to channel 4")
        << latch517(0x00, 0x50, 6, 15) + latch517(0x40, 0x20, 6, 7) << 2 << 4;
    QTest::newRow("terminal 4 to channel 30")
        << latch517(0x40, 0x20, 4, 15) + latch517(0x00, 0x50, 4, 0) << 4 << 30;
    QTest::newRow("channel 0 opens both")
        << latch517(0x00, 0x50, 5, 15) + latch517(0x40, 0x20, 5, 15) << 3 << 0;
    // The enable bit still set from the write before: no rising edge, the latch keeps
    // code 7 (position 4) instead of taking code 13.
    QTest::newRow("no enable edge")
        << bytes({0x47, 0xC7, 0x47, 0x2F, 0xAF, 0x2F, 0x4D, 0xCD, 0x4D, 0x2F, 0xAF, 0x2F}) << 1
        << 4;
}

void TestSimScanner::scan517LatchesOnTheEnableEdge()
{
    QFETCH(QByteArray, written);
    QFETCH(int, terminal);
    QFETCH(int, channel);
    SimFixture fixture;
    auto box = syncBox(SimScannerBox::Scan517, &fixture);
    box->write(written);
    QCOMPARE(box->terminalChannel(terminal), channel);
    QCOMPARE(fixture.terminalChannel(terminal), channel);
    QVERIFY2(box->faults().isEmpty(), qPrintable(box->faults().join(", ")));
}

void TestSimScanner::scan517BothBanksClosedIsAFault()
{
    SimFixture fixture;
    auto box = syncBox(SimScannerBox::Scan517, &fixture);
    box->write(latch517(0x40, 0x20, 7, 13) + latch517(0x00, 0x50, 7, 5));
    QCOMPARE(box->terminalChannel(1), SimScannerBox::TwoChannels);
    QCOMPARE(box->faults().size(), 1);
    QCOMPARE(fixture.terminalChannel(1), 0);

    // The relay latch 3 of both banks gives the relay state.
    box->write(latch517(0x40, 0x20, 3, 6));
    QCOMPARE(box->relayState(), SimScannerBox::UnknownRest);
    box->write(latch517(0x00, 0x50, 3, 6));
    QCOMPARE(box->relayState(), 2);
}

void TestSimScanner::boxIgnoresBytesOutsideSynchronousBitBang()
{
    SimScannerBox box(SimScannerBox::Scan371B);
    box.setBitMode(0xFF, 0x00);
    box.write(bytes({0x2F, 0xAF, 0x2F}));
    QCOMPARE(box.terminalChannel(1), 0);
    QCOMPARE(box.faults().size(), 1);
    box.setBitMode(0x0F, 0x04);
    box.write(bytes({0x2F, 0xAF, 0x2F}));
    QCOMPARE(box.terminalChannel(1), 0);
    QCOMPARE(box.writes().size(), 2);
}

// A station that switches for days keeps only the latest writes and faults.
void TestSimScanner::recordsKeepTheLatestOnly()
{
    SimScannerBox box(SimScannerBox::Scan371B);
    box.setBitMode(0xFF, 0x00); // every write is also a fault
    SimFixture fixture;
    SimScannerPort port([&fixture] { return &fixture; });
    const qsizetype writes = 10 * SimScannerBox::RecordsKept;
    for (qsizetype i = 0; i < writes; ++i) {
        box.write(QByteArray::number(i));
        port.writeData(quint8(i % 3 == 2 ? 0xC1 : 0x41)); // group 0x40: a fault now and then
    }
    for (const qsizetype size : {box.writes().size(), box.faults().size()}) {
        QVERIFY(size >= SimScannerBox::RecordsKept);
        QVERIFY(size <= 2 * SimScannerBox::RecordsKept);
    }
    QCOMPARE(box.writes().constLast(), QByteArray::number(writes - 1));
    QVERIFY(port.written().size() >= SimScannerPort::RecordsKept);
    QVERIFY(port.written().size() <= 2 * SimScannerPort::RecordsKept);
    QVERIFY(port.faults().size() <= 2 * SimScannerPort::RecordsKept);
    QCOMPARE(quint8(port.written().back()), quint8((writes - 1) % 3 == 2 ? 0xC1 : 0x41));
}

void TestSimScanner::parallelPortLatchesOnTheStrobe_data()
{
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<int>("terminal");
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("fixtureChannel"); // the fixture's terminal was on 9 before
    QTest::addColumn<int>("faults");
    QTest::newRow("terminal 2 to channel 4") << bytes({0x18, 0x98, 0x18, 0x7F}) << 2 << 4 << 4 << 0;
    QTest::newRow("terminal 1 to channel 1") << bytes({0x02, 0x82, 0x02, 0x7F}) << 1 << 1 << 1 << 0;
    QTest::newRow("terminal 4 to channel 13")
        << bytes({0x3E, 0xBE, 0x3E, 0x7F}) << 4 << 13 << 13 << 0;
    QTest::newRow("idle byte alone") << bytes({0x7F}) << 1 << 0 << 9 << 0;
    QTest::newRow("group 0x40 strobed") << bytes({0x41, 0xC1, 0x41}) << 1 << 0 << 9 << 1;
}

void TestSimScanner::parallelPortLatchesOnTheStrobe()
{
    QFETCH(QByteArray, written);
    QFETCH(int, terminal);
    QFETCH(int, channel);
    SimFixture fixture;
    fixture.setTerminalChannel(terminal, 9);
    SimScannerPort port([&fixture] { return &fixture; });
    for (char byte : std::as_const(written))
        port.writeData(quint8(byte));
    QCOMPARE(port.terminalChannel(terminal), channel);
    QTEST(fixture.terminalChannel(terminal), "fixtureChannel");
    QTEST(int(port.faults().size()), "faults");
    QCOMPARE(port.written(), written);
}

void TestSimScanner::startInputOnEveryKind_data()
{
    QTest::addColumn<int>("kind"); // -1: the parallel port
    QTest::addColumn<int>("released");
    QTest::addColumn<int>("pressed");
    QTest::newRow("SCAN-371B") << int(SimScannerBox::Scan371B) << 0xEF << 0xEE;
    QTest::newRow("SCAN-517") << int(SimScannerBox::Scan517) << 0xEE << 0xEF;
    QTest::newRow("vacuum box") << int(SimScannerBox::VacuumBox) << 0x08 << 0x00;
    QTest::newRow("parallel port status") << -1 << 0x78 << 0x38;
}

void TestSimScanner::startInputOnEveryKind()
{
    QFETCH(int, kind);
    QFETCH(int, released);
    QFETCH(int, pressed);
    auto read = [kind]() -> int {
        if (kind < 0)
            return SimScannerPort().status();
        SimScannerBox box{SimScannerBox::Kind(kind)};
        if (kind == SimScannerBox::VacuumBox) {
            box.setBitMode(0x50, 0x20);
        } else {
            box.setBitMode(0xFF, 0x04);
            box.write(QByteArray(1, char(0xEF)));
        }
        return box.pins();
    };
    QCOMPARE(read(), released);
    SimScannerInput::instance().press();
    QCOMPARE(read(), pressed);
    SimScannerInput::instance().release();
    QCOMPARE(read(), released);

    // Without the query byte the pins show what was written last.
    if (kind == SimScannerBox::Scan371B || kind == SimScannerBox::Scan517) {
        SimScannerBox box{SimScannerBox::Kind(kind)};
        box.setBitMode(0xFF, 0x04);
        box.write(bytes({0x2F, 0xAF, 0x2F}));
        QCOMPARE(int(box.pins()), 0x2F);
    }
}

void TestSimScanner::deviceEchoesAndCanBeUnplugged()
{
    TestStation station;
    auto box = std::make_shared<SimScannerBox>(SimScannerBox::Scan371B);
    FtHandle handle;
    QString error;
    QCOMPARE(SimScannerDevice::open(box, handle, QStringLiteral("DIV24"), &error),
             int(FtDeviceNotFound));
    QVERIFY(error.contains(QLatin1String("DIV24")));
    QCOMPARE(SimScannerDevice::open(box, handle, QStringLiteral("DORA862"), &error), int(FtOk));
    QCOMPARE(box->openCount(), 1);
    QCOMPARE(handle.setBitMode(0xFF, 0x04), int(FtOk));

    // Synchronous bit-bang reads one byte back for every byte written.
    int written = 0;
    QCOMPARE(handle.write(bytes({0x2F, 0xAF, 0x2F}), &written), int(FtOk));
    int waiting = 0;
    QCOMPARE(handle.getStatus(&waiting), int(FtOk));
    QCOMPARE(waiting, 3);
    QByteArray echo;
    QCOMPARE(handle.read(waiting, &echo), int(FtOk));
    QCOMPARE(echo.size(), 3);
    QCOMPARE(box->terminalChannel(1), 1);

    ShowFtErrors = false;
    box->setPlugged(false);
    QCOMPARE(handle.write(bytes({0x20}), &written), int(FtIoError));
    quint8 pins = 0;
    QCOMPARE(handle.getBitMode(&pins), int(FtIoError));
    QVERIFY(handle.errorString().contains(QLatin1String("DORA862")));
    QCOMPARE(SimScannerDevice::open(box, handle, QStringLiteral("DORA862"), &error),
             int(FtDeviceNotFound));
    ShowFtErrors = true;
    QVERIFY(station.op.asked.isEmpty());
}

QTEST_GUILESS_MAIN(TestSimScanner)
#include "tst_simscanner.moc"

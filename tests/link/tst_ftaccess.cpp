#include "link/fthandle.h"
#include "link/simulatordevice.h"
#include "sim/simstation.h"
#include "tests/support/teststation.h"

#include <QTest>

// The D2XX-style access layer: statuses, error reports and one handle per device.
class TestFtAccess : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void statusTexts_data();
    void statusTexts();
    void failedCallsAreReportedWhileShowFtErrorsIsOn_data();
    void failedCallsAreReportedWhileShowFtErrorsIsOn();
    void unknownStatusShowsPrefixAlone();
    void opensReportNothing();
    void deviceNameIsCutTo49Characters();
    void eachDeviceKeepsItsOwnHandle();
};

namespace {
std::unique_ptr<FtDevice> simulator()
{
    return std::make_unique<SimulatorDevice>(std::make_unique<SimStation>(SimConfig()));
}
} // namespace

void TestFtAccess::init()
{
    ShowFtErrors = true;
}

void TestFtAccess::statusTexts_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("text");
    QTest::newRow("1") << 1 << " - Invalid Handle...";
    QTest::newRow("2") << 2 << " - Device Not Found....";
    QTest::newRow("3") << 3 << " - Device Not Opened...";
    QTest::newRow("4") << 4 << " - General IO Error...";
    QTest::newRow("5") << 5 << " - Insufficient Resources...";
    QTest::newRow("6") << 6 << " - Invalid Parameter ...";
    QTest::newRow("0") << 0 << "";
    QTest::newRow("7") << 7 << "";
    QTest::newRow("17") << 17 << "";
}

void TestFtAccess::statusTexts()
{
    QFETCH(int, status);
    QFETCH(QString, text);
    QCOMPARE(FtStatusText(status), text);
}

void TestFtAccess::failedCallsAreReportedWhileShowFtErrorsIsOn_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("report");
    QTest::newRow("close") << "close"
                           << "FT_Close - Invalid Handle...";
    QTest::newRow("write") << "write"
                           << "FT_Write - Invalid Handle...";
    QTest::newRow("read") << "read"
                          << "FT_Read - Invalid Handle...";
    QTest::newRow("status") << "status"
                            << "FT_GetStatus - Invalid Handle...";
    QTest::newRow("get bit mode") << "getbits"
                                  << "FT_GetBitMode  - Invalid Handle...";
    QTest::newRow("set bit mode") << "setbits"
                                  << "FT_SetBitMode  - Invalid Handle...";
}

void TestFtAccess::failedCallsAreReportedWhileShowFtErrorsIsOn()
{
    QFETCH(QString, call);
    QFETCH(QString, report);
    TestStation station;
    FtHandle handle; // never opened
    const auto invoke = [&] {
        int n = 0;
        quint8 mode = 0;
        QByteArray bytes;
        if (call == QLatin1String("close"))
            return handle.close();
        if (call == QLatin1String("write"))
            return handle.write("x", &n);
        if (call == QLatin1String("read"))
            return handle.read(4, &bytes);
        if (call == QLatin1String("status"))
            return handle.getStatus(&n);
        if (call == QLatin1String("getbits"))
            return handle.getBitMode(&mode);
        return handle.setBitMode(0xFF, 4);
    };

    QCOMPARE(invoke(), int(FtInvalidHandle));
    QCOMPARE(station.op.texts(), QStringList{report});
    QCOMPARE(station.op.asked.first().kind, int(mkError));
    QCOMPARE(station.op.asked.first().buttons, int(mbOk));

    ShowFtErrors = false;
    QCOMPARE(invoke(), int(FtInvalidHandle));
    QCOMPARE(station.op.asked.size(), 1);
}

void TestFtAccess::unknownStatusShowsPrefixAlone()
{
    TestStation station;
    FtHandle handle;
    handle.attach(simulator());
    // The controller's transports have no bit mode: a status outside 1 to 6.
    QCOMPARE(handle.setBitMode(0xFF, 4), int(FtNotSupported));
    QCOMPARE(station.op.texts(), QStringList{"FT_SetBitMode "});
    QVERIFY(handle.errorString().contains(QLatin1String("no bit mode")));
}

void TestFtAccess::opensReportNothing()
{
    TestStation station;
    FtHandle handle;
    QVERIFY(handle.openBySerialNumber(QStringLiteral("RAVIK-NO-SUCH-CHIP")) != FtOk);
    QVERIFY(handle.openByDescription(QStringLiteral("RAVIK-NO-SUCH-BOX")) != FtOk);
    QVERIFY(!handle.isOpen());
    QVERIFY(station.op.asked.isEmpty());
    QVERIFY(!handle.errorString().isEmpty());
}

void TestFtAccess::deviceNameIsCutTo49Characters()
{
    TestStation station;
    FtHandle handle;
    const QString name = QStringLiteral("RAVIK-%1").arg(QString(60, QLatin1Char('X')));
    QCOMPARE(handle.openByDescription(name), int(FtDeviceNotFound));
    if (handle.errorString().contains(QLatin1String("USB")))
        QSKIP("this machine gives no access to the USB");
    QVERIFY2(handle.errorString().contains(QLatin1Char('"') + name.left(49) + QLatin1Char('"')),
             qPrintable(handle.errorString()));
}

void TestFtAccess::eachDeviceKeepsItsOwnHandle()
{
    TestStation station;
    FtHandle controller;
    FtHandle box;
    controller.attach(simulator());
    auto *controllerDevice = static_cast<SimulatorDevice *>(controller.device());
    int written = 0;
    QCOMPARE(controller.write("++addr 6\n", &written), int(FtOk));

    // Opening another device leaves the controller's handle alone.
    box.attach(simulator());
    QCOMPARE(box.write("\x2F\xAF\x2F", &written), int(FtOk));
    QCOMPARE(controller.write("++ver\n", &written), int(FtOk));
    QCOMPARE(controllerDevice->station().received(), QByteArray("++addr 6\n++ver\n"));
    int waiting = 0;
    QCOMPARE(controller.getStatus(&waiting), int(FtOk));
    QByteArray answer;
    QCOMPARE(controller.read(waiting, &answer), int(FtOk));
    QVERIFY(answer.startsWith("Ravik View simulated GPIB-USB controller"));
    QVERIFY(station.op.asked.isEmpty());
}

QTEST_GUILESS_MAIN(TestFtAccess)
#include "tst_ftaccess.moc"

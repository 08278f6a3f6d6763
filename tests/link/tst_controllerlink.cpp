#include "tests/link/linktestsupport.h"

#include <QTcpServer>
#include <QTest>

// The controller link in virtual time against the built-in simulator, with the exact lines
// and bytes that reach the controller.
class TestControllerLink : public QObject
{
    Q_OBJECT
private slots:
    void setUpSendsExactLines_data();
    void setUpSendsExactLines();
    void commandIsCutAtFirstSemicolon_data();
    void commandIsCutAtFirstSemicolon();
    void queryTranscript();
    void answerComesWhenMeasurementIsDone_data();
    void answerComesWhenMeasurementIsDone();
    void splitReplyIsCollectedWhole();
    void silentAnalyserIsReportedAfterDeadline();
    void longAnswerIsCutWithRoomForLineFeed();
    void shortWriteShowsNoSend_data();
    void shortWriteShowsNoSend();
    void partialWriteShowsNoSendAndSkipsTheRead();
    void goneControllerIsToldOnce();
    void unopenedControllerNamesInterfaceAndDevice_data();
    void unopenedControllerNamesInterfaceAndDevice();
};

void TestControllerLink::setUpSendsExactLines_data()
{
    QTest::addColumn<int>("address");
    QTest::newRow("default address 6") << 6;
    QTest::newRow("IEEE= 12") << 12;
}

void TestControllerLink::setUpSendsExactLines()
{
    QFETCH(int, address);
    LinkSettings settings;
    settings.gpibAddress = address;
    LinkTestStation t(LinkTestStation::fixture("[]", address), settings);
    QVERIFY(t.isReady());

    QVERIFY(t.link.OpenGpibUsbController());
    QCOMPARE(CurrentFtDevice, QStringLiteral("Prologix"));
    const QString addr = QStringLiteral("++addr %1").arg(address);
    // Each line 50 ms after the one before, and the 5 s pause after the reset.
    const QStringList expected{logLine(50, '>', "++rst"),
                               logLine(5100, '>', "++clr"),
                               logLine(5150, '>', addr),
                               logLine(5200, '>', "++mode 1"),
                               logLine(5250, '>', "++eos 2"),
                               logLine(5300, '>', "++eoi 1"),
                               logLine(5350, '>', "++eot_char 10"),
                               logLine(5400, '>', "++eot_enable 1"),
                               logLine(5450, '>', "++auto 0"),
                               logLine(5500, '>', "++read_tmo_ms 3000")};
    QCOMPARE(t.traffic(), expected);
    const QByteArray bytes = "++rst\n++clr\n" + addr.toLatin1()
                             + "\n++mode 1\n++eos 2\n++eoi 1\n++eot_char 10\n"
                               "++eot_enable 1\n++auto 0\n++read_tmo_ms 3000\n";
    QCOMPARE(t.sim().received(), bytes);

    // The controller took every line after its restart.
    QCOMPARE(t.sim().controller().address(), address);
    QVERIFY(t.sim().controller().eotEnabled());
    QCOMPARE(t.sim().controller().readTimeoutMs(), 3000);
    QVERIFY(t.station.op.asked.isEmpty());

    // The serial poll goes to the configured address, and the analyser there answers.
    QCOMPARE(t.query("IMP:FREQ?;"), QStringLiteral("1.00000E+3\n\n"));
    QVERIFY(t.sim().received().endsWith("IMP:FREQ?\n++spoll " + QByteArray::number(address)
                                        + "\n++read eoi\n"));
    QVERIFY(t.station.op.asked.isEmpty());
}

void TestControllerLink::commandIsCutAtFirstSemicolon_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("query") << "IMP:BIAS?;" << QByteArray("IMP:BIAS?\n");
    QTest::newRow("text after the first ;") << "IMP;IMP:TEST:AC;" << QByteArray("IMP\n");
    QTest::newRow("no ; at all") << "TERM 4" << QByteArray("TERM 4\n");
    QTest::newRow(";  after 30 characters")
        << "TRAN:FUNC:NS 123456789012345678;" << QByteArray("TRAN:FUNC:NS 12345678901234567\n");
}

void TestControllerLink::commandIsCutAtFirstSemicolon()
{
    QFETCH(QString, command);
    QFETCH(QByteArray, bytes);
    LinkTestStation t;
    QVERIFY(t.isReady());
    QVERIFY(t.link.OpenGpibUsbController());
    const qint64 before = t.sim().receivedCount();

    t.link.SendCommand(command);

    QCOMPARE(t.sim().receivedCount() - before, bytes.size());
    QVERIFY(t.sim().received().endsWith(bytes));
    // The send leaves the message in the reply buffer, as the composing area.
    QCOMPARE(t.link.ReplyBuffer(), QString::fromLatin1(bytes.chopped(1)));
}

void TestControllerLink::queryTranscript()
{
    LinkTestStation t;
    QVERIFY(t.isReady());
    QVERIFY(t.link.OpenGpibUsbController());
    QCOMPARE(t.station.clock.tickCount(), 5500);

    QCOMPARE(t.query("IMP:FREQ?;"), QStringLiteral("1.00000E+3\n\n"));

    const QStringList expected{logLine(5550, '>', "IMP:FREQ?"),
                               logLine(5610, '>', "++spoll 6"),
                               logLine(5622, '<', "16"),
                               logLine(5683, '>', "++read eoi"),
                               logLine(5695, '<', "1.00000E+3")};
    QCOMPARE(t.traffic().mid(10), expected);
    QCOMPARE(t.station.clock.tickCount(), 5696);
}

void TestControllerLink::answerComesWhenMeasurementIsDone_data()
{
    QTest::addColumn<QString>("speed");
    QTest::addColumn<QString>("frequency");
    QTest::addColumn<int>("measurementMs");
    QTest::newRow("MAX at 1 kHz") << "MAX"
                                  << "1KHz" << 10;
    QTest::newRow("FAST at 1 kHz") << "FAST"
                                   << "1KHz" << 40;
    QTest::newRow("MED at 1 kHz") << "MED"
                                  << "1KHz" << 200;
    QTest::newRow("SLOW at 1 kHz") << "SLOW"
                                   << "1KHz" << 800;
    QTest::newRow("SLOW at 100 Hz, more periods") << "SLOW"
                                                  << "100Hz" << 1088;
}

void TestControllerLink::answerComesWhenMeasurementIsDone()
{
    QFETCH(QString, speed);
    QFETCH(QString, frequency);
    QFETCH(int, measurementMs);
    LinkTestStation t;
    QVERIFY(t.isReady());
    QVERIFY(t.link.OpenGpibUsbController());
    t.link.SendCommand(QStringLiteral("IMP:SPEED %1;").arg(speed));
    t.link.SendCommand(QStringLiteral("IMP:FREQ %1;").arg(frequency));

    t.link.SendCommand(QStringLiteral("IMP:TRIG;"));
    const qint64 triggered = t.station.clock.tickCount();
    t.link.ReadReply();
    const qint64 done = t.station.clock.tickCount();

    QVERIFY(t.link.ReplyBuffer().startsWith(QLatin1String("1.00000E-3, ")));
    QVERIFY(t.link.ReplyBuffer().endsWith(QLatin1String("\n\n")));
    // The read goes out 133 ms after the trigger and first looks for bytes 11 ms later; a
    // longer measurement holds the answer back until its time has passed on the clock.
    const qint64 answered = qMax<qint64>(triggered + measurementMs, triggered + 133 + 11);
    QCOMPARE(done, answered + 2);
    QVERIFY(t.station.op.asked.isEmpty());
}

void TestControllerLink::splitReplyIsCollectedWhole()
{
    LinkTestStation t(LinkTestStation::fixture(
        R"([{ "command": "IMP:FREQ?", "occurrence": 1, "kind": "split", "gapMs": 20 }])"));
    QVERIFY(t.isReady());
    QVERIFY(t.link.OpenGpibUsbController());

    QCOMPARE(t.query("IMP:FREQ?;"), QStringLiteral("1.00000E+3\n\n"));
    // Nothing is left over to spoil the next answer.
    QCOMPARE(t.query("IMP:LEV?;"), QStringLiteral("1.00000\n\n"));
    QCOMPARE(t.query("IMP:TRIG;"), QStringLiteral("1.00000E-3, 3.1416\n\n"));
    QVERIFY(t.station.op.asked.isEmpty());
}

void TestControllerLink::silentAnalyserIsReportedAfterDeadline()
{
    LinkTestStation t(LinkTestStation::fixture(
        R"([{ "command": "IMP:TRIG", "occurrence": 1, "kind": "noAnswer" }])"));
    QVERIFY(t.isReady());
    QVERIFY(t.link.OpenGpibUsbController());

    t.link.SendCommand(QStringLiteral("IMP:TRIG;"));
    const qint64 start = t.station.clock.tickCount();
    t.link.ReadReply();
    const qint64 spent = t.station.clock.tickCount() - start;

    QCOMPARE(t.link.ReplyBuffer(), QStringLiteral("\n"));
    QCOMPARE(t.station.op.asked.size(), 1);
    const QString text = t.station.op.asked.first().text;
    QVERIFY2(text.startsWith(QLatin1String("No answer to \"IMP:TRIG\" from the analyser at GPIB "
                                           "address 6 within 3500 ms")),
             qPrintable(text));
    QVERIFY(text.contains(QLatin1String("SIMULATOR")));
    QCOMPARE(t.station.op.asked.first().kind, int(mkError));
    // Poll and read before the deadline, then the 3.5 s deadline itself.
    QVERIFY2(spent >= 3500 && spent <= 3500 + 200, qPrintable(QString::number(spent)));

    // The next exchange works as if nothing had happened.
    QCOMPARE(t.query("IMP:FREQ?;"), QStringLiteral("1.00000E+3\n\n"));
    QCOMPARE(t.query("IMP:TRIG;"), QStringLiteral("1.00000E-3, 3.1416\n\n"));
    QCOMPARE(t.station.op.asked.size(), 1);
}

void TestControllerLink::longAnswerIsCutWithRoomForLineFeed()
{
    const QByteArray garbage(300, 'G');
    LinkTestStation t(LinkTestStation::fixture(
        R"([{ "command": "IMP:LEV?", "kind": "garbage", "text": ")" + garbage + "\" }]"));
    QVERIFY(t.isReady());
    QVERIFY(t.link.OpenGpibUsbController());

    const QString reply = t.query("IMP:LEV?;");
    QCOMPARE(reply.size(), ControllerLink::ReplyBufferSize);
    QCOMPARE(reply, QString(199, QLatin1Char('G')) + QLatin1Char('\n'));
    QCOMPARE(t.query("IMP:FREQ?;"), QStringLiteral("1.00000E+3\n\n"));
}

void TestControllerLink::shortWriteShowsNoSend_data()
{
    QTest::addColumn<bool>("showErrors");
    QTest::addColumn<QStringList>("told");
    QTest::newRow("ShowFtErrors on")
        << true << QStringList{"FT_Write - General IO Error...", "No send"};
    QTest::newRow("ShowFtErrors off") << false << QStringList{"No send"};
}

void TestControllerLink::shortWriteShowsNoSend()
{
    QFETCH(bool, showErrors);
    QFETCH(QStringList, told);
    // The controller vanishes from the USB when it receives "IMP:FREQ 10KHz".
    LinkTestStation t(
        LinkTestStation::fixture(R"([{ "command": "IMP:FREQ", "kind": "deviceGone" }])"));
    QVERIFY(t.isReady());
    QVERIFY(t.link.OpenGpibUsbController());
    t.link.SendCommand(QStringLiteral("IMP:FREQ 10KHz;"));
    QVERIFY(t.station.op.asked.isEmpty());
    ShowFtErrors = showErrors;

    t.link.SendCommand(QStringLiteral("IMP:LEV?;"));

    QCOMPARE(t.station.op.texts(), told);
    QCOMPARE(t.station.op.asked.last().what, QStringLiteral("standard"));
    QCOMPARE(t.link.ReplyBuffer(), QStringLiteral("IMP:LEV?"));
}

namespace {
// A device that takes every byte but the last one.
class ShortWriteDevice final : public FtDevice
{
public:
    QString description() const override { return QStringLiteral("short-writing device"); }
    int write(const char *, int size, int *written) override
    {
        *written = size - 1;
        return FtOk;
    }
    int read(char *, int, int *got) override
    {
        *got = 0;
        return FtOk;
    }
    int getStatus(int *rx, int *tx, int *ev) override
    {
        *rx = *tx = *ev = 0;
        return FtOk;
    }
    int close() override { return FtOk; }
};
} // namespace

void TestControllerLink::partialWriteShowsNoSendAndSkipsTheRead()
{
    LinkTestStation t;
    QVERIFY(t.isReady());
    t.link.handle().attach(std::make_unique<ShortWriteDevice>());

    t.link.SendCommand(QStringLiteral("IMP:FREQ?;"));
    QCOMPARE(t.station.op.texts(), QStringList{"No send"});

    // The poll does not go out whole either: no waiting for an answer that cannot come.
    const qint64 start = t.station.clock.tickCount();
    t.link.ReadReply();
    QCOMPARE(t.link.ReplyBuffer(), QStringLiteral("\n"));
    QCOMPARE(t.station.op.texts(), (QStringList{"No send", "No send"}));
    QCOMPARE(t.station.clock.tickCount() - start, 60);
    QVERIFY(t.link.isOpen());
}

void TestControllerLink::goneControllerIsToldOnce()
{
    LinkTestStation t(LinkTestStation::fixture(R"([{ "trigger": 2, "kind": "deviceGone" }])"));
    QVERIFY(t.isReady());
    QVERIFY(t.link.OpenGpibUsbController());
    QCOMPARE(t.query("IMP:TRIG;"), QStringLiteral("1.00000E-3, 3.1416\n\n"));

    // The second trigger takes the controller away before its answer is read.
    ShowFtErrors = false;
    const qint64 start = t.station.clock.tickCount();
    QCOMPARE(t.query("IMP:TRIG;"), QStringLiteral("\n"));
    QCOMPARE(t.station.op.texts().size(), 1);
    QVERIFY2(t.station.op.texts().last().startsWith(
                 QLatin1String("The instrument controller (interface \"SIMULATOR\"")),
             qPrintable(t.station.op.texts().last()));
    QVERIFY(t.station.op.texts().last().contains(QLatin1String("gone")));
    QVERIFY(!t.link.isOpen());

    // Later exchanges fail quietly at once, as not a number.
    for (int i = 0; i < 3; ++i)
        QCOMPARE(t.query("IMP:FREQ?;"), QStringLiteral("\n"));
    QCOMPARE(t.station.op.texts().size(), 1);
    QVERIFY(t.station.clock.tickCount() - start < 1000);
}

void TestControllerLink::unopenedControllerNamesInterfaceAndDevice_data()
{
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    const int closedPort = probe.serverPort();
    probe.close();

    QTest::addColumn<QString>("interfaceName");
    QTest::addColumn<QString>("serial");
    QTest::addColumn<int>("port");
    QTest::addColumn<QByteArray>("fixture");
    QTest::addColumn<QStringList>("named");
    QTest::newRow("malformed fixture file")
        << "SIMULATOR"
        << "" << 0 << QByteArray("{ \"components\": [ oops")
        << QStringList{"interface \"SIMULATOR\"", "simulator.json", "not valid JSON"};
    QTest::newRow("fixture with an unknown part")
        << "SIMULATOR"
        << "" << 0
        << QByteArray(R"({ "components": [ { "type": "diode", "channels": [1, 2] } ] })")
        << QStringList{"simulator.json", "component 1", "unknown type \"diode\""};
    QTest::newRow("unknown interface")
        << "COM3"
        << "" << 0 << LinkTestStation::fixture() << QStringList{"interface \"COM3\"", "not known"};
    QTest::newRow("missing serial device")
        << "/dev/ravik-no-such-port"
        << "" << 0 << LinkTestStation::fixture()
        << QStringList{"serial device /dev/ravik-no-such-port", "cannot be opened"};
    QTest::newRow("nobody at the network address")
        << "LAN"
        << "" << closedPort << LinkTestStation::fixture()
        << QStringList{"interface \"LAN\"", QStringLiteral("127.0.0.1 port %1").arg(closedPort)};
    QTest::newRow("no USB controller with that serial number")
        << "GPIB"
        << "RAVIK-NO-SUCH-CHIP" << 0 << LinkTestStation::fixture()
        << QStringList{"interface \"GPIB\"", "FTDI serial number \"RAVIK-NO-SUCH-CHIP\""};
}

void TestControllerLink::unopenedControllerNamesInterfaceAndDevice()
{
    QFETCH(QString, interfaceName);
    QFETCH(QString, serial);
    QFETCH(int, port);
    QFETCH(QByteArray, fixture);
    QFETCH(QStringList, named);
    LinkSettings settings;
    settings.interfaceName = interfaceName;
    settings.controllerSerial = serial;
    settings.lanAddress = QStringLiteral("127.0.0.1");
    settings.lanPort = port;
    LinkTestStation t(fixture, settings);
    QVERIFY(t.isReady());

    QVERIFY(!t.link.OpenGpibUsbController());
    QVERIFY(!t.link.isOpen());
    QCOMPARE(t.station.op.asked.size(), 1);
    const QString text = t.station.op.asked.first().text;
    QVERIFY2(text.startsWith(QLatin1String("The instrument controller cannot be opened")),
             qPrintable(text));
    for (const QString &part : named)
        QVERIFY2(text.contains(part), qPrintable(text + QLatin1String(" lacks ") + part));

    // The station goes on: replies read as not a number, without further questions.
    QCOMPARE(t.query("IMP:TRIG;"), QStringLiteral("\n"));
    QCOMPARE(t.station.op.asked.size(), 1);
}

QTEST_GUILESS_MAIN(TestControllerLink)
#include "tst_controllerlink.moc"

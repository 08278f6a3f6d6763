#include "sim/simstation.h"
#include "tests/link/linktestsupport.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

// The same link code over every line transport: the built-in simulator in-process, the
// controller's serial port (a pseudo terminal whose other end is the simulator) and the
// network controller (`ravik-view sim-server` in its own process, on TCP loopback).
class TestTransports : public QObject
{
    Q_OBJECT
private slots:
    void sameExchangesOnEveryTransport_data();
    void sameExchangesOnEveryTransport();
    void restartWaitKeepsItsBoundWhileReconnecting();
};

namespace {
const QByteArray faults = R"([{ "command": "IMP:LEV?", "occurrence": 1, "kind": "split",
                                "gapMs": 15 }])";

// The far end of a pseudo terminal, served by a simulated station on the wait service's
// clock every millisecond.
class PtyController
{
public:
    explicit PtyController(const QByteArray &fixture)
    {
        SimConfig config;
        QString error;
        if (!SimConfig::parse(fixture, QStringLiteral("pty fixture"), &config, &error))
            return;
        m_station = std::make_unique<SimStation>(config);
        m_master = posix_openpt(O_RDWR | O_NOCTTY);
        if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0)
            return;
        fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
        m_path = QString::fromLocal8Bit(ptsname(m_master));
        QObject::connect(&m_pump, &ServiceTimer::timeout, [this] { pump(); });
        m_pump.start(1);
    }
    ~PtyController()
    {
        m_pump.stop();
        if (m_master >= 0)
            ::close(m_master);
    }

    QString path() const { return m_path; }
    SimStation &station() { return *m_station; }

private:
    void pump()
    {
        char buffer[512];
        for (ssize_t n; (n = ::read(m_master, buffer, sizeof buffer)) > 0;)
            m_station->receive(QByteArray(buffer, n), TickCount());
        const QByteArray out = m_station->takeOutput(TickCount());
        if (!out.isEmpty() && ::write(m_master, out.constData(), size_t(out.size())) != out.size())
            qWarning("pseudo terminal write failed");
    }

    std::unique_ptr<SimStation> m_station;
    int m_master = -1;
    QString m_path;
    ServiceTimer m_pump;
};

QStringList withoutTimes(const QStringList &lines)
{
    QStringList texts;
    for (const QString &line : lines)
        texts.append(line.mid(11));
    return texts;
}
} // namespace

void TestTransports::sameExchangesOnEveryTransport_data()
{
    QTest::addColumn<QString>("transport");
    QTest::addColumn<LinkTiming>("timing");
    for (const LinkTiming timing : {LinkTiming::Standard, LinkTiming::Fast}) {
        const QByteArray name = " (" + LinkTimingName(timing).toLatin1() + " timing)";
        QTest::newRow("built-in simulator, virtual time" + name) << "SIMULATOR" << timing;
        QTest::newRow("serial device, virtual time" + name) << "serial" << timing;
        // Real time: with standard timing the pause after the controller's reset makes this
        // row last about 6.5 s; fast timing waits for the 1 s restart alone.
        QTest::newRow("sim-server process on TCP loopback, real time" + name) << "LAN" << timing;
    }
}

void TestTransports::sameExchangesOnEveryTransport()
{
    QFETCH(QString, transport);
    QFETCH(LinkTiming, timing);
    const QByteArray fixture = LinkTestStation::fixture(faults);
    LinkTestStation t(fixture);
    QVERIFY(t.isReady());

    LinkSettings settings;
    settings.timing = timing;
    std::unique_ptr<PtyController> pty;
    QProcess server;
    QTemporaryDir serverStation;
    SimStation *station = nullptr;
    if (transport == QLatin1String("serial")) {
        pty = std::make_unique<PtyController>(fixture);
        QVERIFY(!pty->path().isEmpty());
        settings.interfaceName = pty->path();
        station = &pty->station();
    } else if (transport == QLatin1String("LAN")) {
        WaitService::install(nullptr);
        QFile fixtureFile(serverStation.filePath("fixture.json"));
        QVERIFY(fixtureFile.open(QIODevice::WriteOnly));
        fixtureFile.write(fixture);
        fixtureFile.close();
        server.start(QStringLiteral(RAVIK_VIEW_BINARY),
                     {"sim-server", "--station", serverStation.path(), "--port", "0",
                      "--fixture", fixtureFile.fileName()});
        QVERIFY(server.waitForStarted(5000));
        QVERIFY(server.waitForReadyRead(10000));
        // "Ravik View simulator listening on 127.0.0.1:PORT (fixture ...)"
        const QRegularExpressionMatch listening
            = QRegularExpression("listening on 127\\.0\\.0\\.1:(\\d+)")
                  .match(QString::fromLocal8Bit(server.readAllStandardOutput()));
        QVERIFY(listening.hasMatch());
        settings.interfaceName = QStringLiteral("LAN");
        settings.lanAddress = QStringLiteral("127.0.0.1");
        settings.lanPort = listening.captured(1).toInt();
    }
    t.link.setSettings(settings);

    QVERIFY(t.link.OpenGpibUsbController());
    if (transport == QLatin1String("SIMULATOR"))
        station = &t.sim();
    QCOMPARE(t.query("IMP:FREQ?;"), QStringLiteral("1.00000E+3\n\n"));
    t.link.SendCommand(QStringLiteral("IMP:FREQ 10KHz;"));
    QCOMPARE(t.query("IMP:FREQ?;"), QStringLiteral("10.0000E+3\n\n"));
    QCOMPARE(t.query("IMP:TRIG;"), QStringLiteral("1.00000E-3, 31.4159\n\n"));
    // This answer comes in two parts.
    QCOMPARE(t.query("IMP:LEV?;"), QStringLiteral("1.00000\n\n"));
    QCOMPARE(t.query("IMP:FREQ?;"), QStringLiteral("10.0000E+3\n\n"));

    QVERIFY2(t.station.op.asked.isEmpty(), qPrintable(t.station.op.texts().join(", ")));
    if (server.state() != QProcess::NotRunning) {
        server.terminate();
        QVERIFY(server.waitForFinished(5000));
    } else {
        QCOMPARE(station->controller().resets(), 1);
        QCOMPARE(station->controller().address(), 6);
    }
    // The serial poll shows "message available" (16) unless a measurement is still running;
    // with fast timing it is repeated until it does.
    const bool fast = timing == LinkTiming::Fast;
    const auto exchange = [fast](const QString &command,
                                 const QString &answer,
                                 const QString &status = QStringLiteral("16")) {
        QStringList lines{"> Prologix " + command, "> Prologix ++spoll 6", "< Prologix " + status};
        if (fast && status != QLatin1String("16"))
            lines << QStringList{"> Prologix ++spoll 6", "< Prologix 16"};
        return lines + QStringList{"> Prologix ++read eoi", "< Prologix " + answer};
    };
    const QStringList restart
        = fast ? QStringList{"> Prologix ++ver",
                             "< Prologix Ravik View simulated GPIB-USB controller 1.0"}
               : QStringList{};
    const QStringList expected
        = QStringList{"> Prologix ++rst"} + restart
          + QStringList{"> Prologix ++clr",
                      "> Prologix ++addr 6",
                      "> Prologix ++mode 1",
                      "> Prologix ++eos 2",
                      "> Prologix ++eoi 1",
                      "> Prologix ++eot_char 10",
                      "> Prologix ++eot_enable 1",
                      "> Prologix ++auto 0",
                      "> Prologix ++read_tmo_ms 3000"}
          + exchange("IMP:FREQ?", "1.00000E+3") + QStringList{"> Prologix IMP:FREQ 10KHz"}
          + exchange("IMP:FREQ?", "10.0000E+3") + exchange("IMP:TRIG", "1.00000E-3, 31.4159", "0")
          + exchange("IMP:LEV?", "1.00000") + exchange("IMP:FREQ?", "10.0000E+3");
    QCOMPARE(withoutTimes(t.traffic()), expected);
}

void TestTransports::restartWaitKeepsItsBoundWhileReconnecting()
{
    // A network controller that drops its connection at "++rst" and, while it restarts,
    // leaves new connections hanging: its accept queue is full, so the kernel ignores them.
    QTcpServer controller;
    controller.setListenBacklogSize(0);
    QVERIFY(controller.listen(QHostAddress::LocalHost));
    std::vector<std::unique_ptr<QTcpSocket>> queued;
    QObject::connect(&controller, &QTcpServer::newConnection, &controller, [&] {
        QTcpSocket *client = controller.nextPendingConnection();
        QObject::connect(client, &QTcpSocket::readyRead, client, [&, client] {
            if (!client->readAll().contains("++rst\n"))
                return;
            client->disconnectFromHost();
            controller.pauseAccepting();
            for (int i = 0; i < 2; ++i) {
                queued.push_back(std::make_unique<QTcpSocket>());
                queued.back()->connectToHost(QHostAddress::LocalHost, controller.serverPort());
            }
        });
    });

    LinkSettings settings;
    settings.timing = LinkTiming::Fast;
    settings.interfaceName = QStringLiteral("LAN");
    settings.lanAddress = QStringLiteral("127.0.0.1");
    settings.lanPort = controller.serverPort();
    LinkTestStation t(LinkTestStation::fixture(), settings);
    QVERIFY(t.isReady());
    t.link.OpenGpibUsbController();

    // The restart wait ends, unanswered, within its bound of 5 s after "++rst".
    QFile log(t.logPath());
    QVERIFY(log.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines = QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'));
    const auto tickOf = [&lines](const QString &text) -> qint64 {
        for (const QString &line : lines) {
            if (line.contains(text))
                return line.left(10).trimmed().toLongLong();
        }
        return -1;
    };
    const qint64 reset = tickOf(QStringLiteral("> Prologix ++rst"));
    const qint64 given = tickOf(QStringLiteral("no answer to \"++ver\" within 5000 ms"));
    QVERIFY2(reset >= 0 && given >= 0, qPrintable(lines.join(QLatin1Char('\n'))));
    QVERIFY2(given - reset >= ControllerLink::ControllerResetMs
                 && given - reset <= ControllerLink::ControllerResetMs + 1,
             qPrintable(QString::number(given - reset)));
}

QTEST_GUILESS_MAIN(TestTransports)
#include "tst_transports.moc"

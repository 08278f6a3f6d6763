#include "sim/simserver.h"

#include "base/commandline.h"
#include "base/stationfolder.h"
#include "sim/simlogging.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

SimServer::SimServer(const SimConfig &config, QObject *parent)
    : QObject(parent)
    , m_config(config)
    , m_station(std::make_unique<SimStation>(config))
{
    m_delivery.setSingleShot(true);
    m_handOver.setSingleShot(true);
    connect(&m_server, &QTcpServer::newConnection, this, &SimServer::acceptClients);
    connect(&m_delivery, &ServiceTimer::timeout, this, &SimServer::deliver);
    connect(&m_handOver, &ServiceTimer::timeout, this, [this] {
        if (m_waiting)
            turnAway(m_waiting, "another client is connected");
        m_waiting = nullptr;
    });
}

SimServer::~SimServer()
{
    // The client sockets are the server's children: let them go before the members they
    // signal.
    for (QTcpSocket *socket : {m_client.data(), m_waiting.data()}) {
        if (socket) {
            socket->disconnect(this);
            delete socket;
        }
    }
    m_server.close();
}

bool SimServer::listen(const QHostAddress &address, quint16 port, QString *error)
{
    if (m_server.listen(address, port))
        return true;
    *error = QStringLiteral("The simulator cannot listen on %1 port %2: %3")
                 .arg(address.toString())
                 .arg(port)
                 .arg(m_server.errorString());
    return false;
}

void SimServer::acceptClients()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        if (m_station->isGone())
            turnAway(socket, "the device is gone");
        else if (!m_client)
            serve(socket);
        else if (m_waiting)
            turnAway(socket, "another client is connected");
        else {
            // The first client may be on its way out: its close can arrive after this.
            m_waiting = socket;
            m_handOver.start(HandOverMs);
        }
    }
}

void SimServer::serve(QTcpSocket *socket)
{
    qCInfo(lcSim) << "client" << socket->peerAddress().toString() << "connected";
    m_station = std::make_unique<SimStation>(m_config);
    m_resetsSeen = 0;
    if (TickCount() < m_restartEnds)
        m_station->controller().restartUntil(m_restartEnds);
    m_delivery.stop();
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    m_client = socket;
    connect(socket, &QTcpSocket::readyRead, this, &SimServer::readClient);
    connect(socket, &QTcpSocket::disconnected, this, [this] { dropClient(); });
    if (socket->bytesAvailable() > 0)
        readClient();
}

void SimServer::turnAway(QTcpSocket *socket, const char *reason)
{
    qCInfo(lcSim) << "turning away" << socket->peerAddress().toString() << "-" << reason;
    socket->abort();
    socket->deleteLater();
}

void SimServer::dropClient(const char *reason)
{
    if (!m_client)
        return;
    if (reason)
        qCWarning(lcSim) << "disconnecting the client:" << reason;
    QTcpSocket *client = m_client;
    m_client = nullptr;
    client->disconnect(this);
    if (reason)
        client->abort();
    else
        client->disconnectFromHost();
    client->deleteLater();
    m_delivery.stop();
    if (m_waiting && !m_station->isGone()) {
        m_handOver.stop();
        QTcpSocket *next = m_waiting;
        m_waiting = nullptr;
        serve(next);
    }
}

void SimServer::readClient()
{
    if (!m_client)
        return;
    const int overlongBefore = m_station->controller().overlongLines();
    m_station->receive(m_client->readAll(), TickCount());
    if (m_station->isGone()) {
        qCInfo(lcSim) << "device gone: closing the connection and the port";
        if (m_waiting)
            turnAway(m_waiting, "the device is gone");
        m_waiting = nullptr;
        dropClient();
        m_server.close();
        return;
    }
    if (m_station->controller().overlongLines() != overlongBefore) {
        dropClient("it sent a line longer than any command");
        return;
    }
    if (m_station->controller().resets() != m_resetsSeen) {
        // The controller restarts and its network connection goes with it.
        m_resetsSeen = m_station->controller().resets();
        m_restartEnds = m_station->controller().restartEnds();
        dropClient();
        return;
    }
    deliver();
}

void SimServer::deliver()
{
    const QByteArray bytes = m_station->takeOutput(TickCount());
    if (!bytes.isEmpty() && m_client) {
        m_client->write(bytes);
        m_client->flush();
        if (m_client->bytesToWrite() > MaxUnreadBytes) {
            dropClient("it does not read its answers");
            return;
        }
    }
    const qint64 due = m_station->nextOutputDue();
    if (due >= 0 && m_client)
        m_delivery.start(int(qMax<qint64>(due - TickCount(), 0)));
}

int RunSimServer(const QStringList &args)
{
    QTextStream err(stderr);
    if (!QCoreApplication::instance()) {
        err << "sim-server needs the application object\n";
        return 2;
    }
    TCommandLine line(QStringLiteral("sim-server"),
                      QStringLiteral("[options]"),
                      QStringLiteral("The simulated controller, analyser and fixture on a TCP "
                                     "port, for tools that speak the controller's \"++\" "
                                     "commands."));
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("TCP port (default 1234)."),
                                        QStringLiteral("N"),
                                        QStringLiteral("1234"));
    const QCommandLineOption bindOption(QStringLiteral("bind"),
                                        QStringLiteral("Address to listen on (default "
                                                       "127.0.0.1)."),
                                        QStringLiteral("ADDRESS"),
                                        QStringLiteral("127.0.0.1"));
    const QCommandLineOption fixtureOption(QStringLiteral("fixture"),
                                           QStringLiteral("Fixture file (default: the station "
                                                          "folder's Database/simulator.json)."),
                                           QStringLiteral("FILE"));
    const QCommandLineOption stationOption = TCommandLine::StationOption();
    for (const QCommandLineOption &option : {portOption, bindOption, fixtureOption, stationOption})
        line.add(option);
    if (const QString problem = line.parse(args); !problem.isEmpty()) {
        err << line.complaint(problem) << '\n';
        return 2;
    }
    if (line.helpAsked()) {
        QTextStream(stdout) << line.helpText();
        return 0;
    }
    bool ok = false;
    const int port = line.value(portOption).toInt(&ok);
    if (!ok || port < 0 || port > 65535) {
        err << "sim-server: --port needs a number from 0 to 65535\n";
        return 2;
    }
    QHostAddress address;
    if (!address.setAddress(line.value(bindOption))) {
        err << "sim-server: --bind needs an IP address, not \"" << line.value(bindOption)
            << "\"\n";
        return 2;
    }
    QString fixture = line.value(fixtureOption);
    if (fixture.isEmpty()) {
        // Only the station's own fixture needs the station folder.
        const QString station = line.isSet(stationOption) ? line.value(stationOption)
                                                           : StationFolder::defaultPath();
        if (const QString problem = StationFolder::populate(station); !problem.isEmpty()) {
            err << problem << '\n';
            return 2;
        }
        StationFolder::setRoot(station);
        fixture = StationFolder::filePath(QStringLiteral("Database/simulator.json"));
        if (!QFileInfo::exists(fixture))
            fixture = QStringLiteral(":/station/Database/simulator.json");
    }
    SimConfig config;
    QString error;
    if (!SimConfig::load(fixture, &config, &error)) {
        err << error << '\n';
        return 1;
    }
    SimServer server(config);
    if (!server.listen(address, quint16(port), &error)) {
        err << error << '\n';
        return 1;
    }
    QTextStream(stdout) << "Ravik View simulator listening on " << address.toString() << ':'
                        << server.port() << " (fixture " << fixture << ")" << Qt::endl;
    return QCoreApplication::exec();
}

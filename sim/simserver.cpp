#include "sim/simserver.h"

#include "app/stationfolder.h"
#include "sim/simlogging.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

SimServer::SimServer(const SimConfig &config, QObject *parent)
    : QObject(parent)
    , m_station(config)
{
    m_delivery.setSingleShot(true);
    connect(&m_server, &QTcpServer::newConnection, this, &SimServer::acceptClients);
    connect(&m_delivery, &ServiceTimer::timeout, this, &SimServer::deliver);
}

SimServer::~SimServer()
{
    // The client socket is the server's child: let it go before the members it signals.
    if (m_client) {
        m_client->disconnect(this);
        delete m_client;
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
        if (m_client || m_station.isGone()) {
            qCInfo(lcSim) << "turning away" << socket->peerAddress().toString();
            socket->abort();
            socket->deleteLater();
            continue;
        }
        qCInfo(lcSim) << "client" << socket->peerAddress().toString() << "connected";
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        m_client = socket;
        connect(socket, &QTcpSocket::readyRead, this, &SimServer::readClient);
        connect(socket, &QTcpSocket::disconnected, this, &SimServer::dropClient);
    }
}

void SimServer::dropClient()
{
    if (!m_client)
        return;
    QTcpSocket *client = m_client;
    m_client = nullptr;
    client->disconnect(this);
    client->disconnectFromHost();
    client->deleteLater();
}

void SimServer::readClient()
{
    if (!m_client)
        return;
    m_station.receive(m_client->readAll(), TickCount());
    if (m_station.isGone()) {
        qCInfo(lcSim) << "device gone: closing the connection and the port";
        dropClient();
        m_server.close();
        return;
    }
    if (m_station.controller().resets() != m_resetsSeen) {
        // The controller restarts and its network connection goes with it.
        m_resetsSeen = m_station.controller().resets();
        dropClient();
    }
    deliver();
}

void SimServer::deliver()
{
    const QByteArray bytes = m_station.takeOutput(TickCount());
    if (!bytes.isEmpty() && m_client) {
        m_client->write(bytes);
        m_client->flush();
    }
    const qint64 due = m_station.nextOutputDue();
    if (due >= 0)
        m_delivery.start(int(qMax<qint64>(due - TickCount(), 0)));
}

int RunSimServer(const QStringList &args)
{
    QTextStream err(stderr);
    if (!QCoreApplication::instance()) {
        err << "sim-server needs the application object\n";
        return 2;
    }
    QCommandLineParser parser;
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("TCP port (default 1234)"),
                                        QStringLiteral("N"),
                                        QStringLiteral("1234"));
    const QCommandLineOption bindOption(QStringLiteral("bind"),
                                        QStringLiteral("address to listen on (default 127.0.0.1)"),
                                        QStringLiteral("ADDRESS"),
                                        QStringLiteral("127.0.0.1"));
    const QCommandLineOption fixtureOption(
        QStringLiteral("fixture"), QStringLiteral("fixture file"), QStringLiteral("FILE"));
    parser.addOptions({portOption, bindOption, fixtureOption});
    if (!parser.parse(QStringList{QStringLiteral("sim-server")} + args)) {
        err << parser.errorText() << '\n';
        return 2;
    }
    bool ok = false;
    const int port = parser.value(portOption).toInt(&ok);
    if (!ok || port < 0 || port > 65535) {
        err << "sim-server: --port needs a number from 0 to 65535\n";
        return 2;
    }
    QHostAddress address;
    if (!address.setAddress(parser.value(bindOption))) {
        err << "sim-server: --bind needs an IP address, not \"" << parser.value(bindOption)
            << "\"\n";
        return 2;
    }
    QString fixture = parser.value(fixtureOption);
    if (fixture.isEmpty()) {
        fixture = StationFolder::filePath(QStringLiteral("Database/simulator.json"));
        if (StationFolder::root().isEmpty() || !QFileInfo::exists(fixture))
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

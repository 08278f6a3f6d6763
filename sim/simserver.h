#pragma once

#include "base/waitservice.h"
#include "sim/simstation.h"

#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>

// The simulated controller and analyser served on TCP, as the network variant of the
// controller: one client at a time, each starting from a fresh controller and analyser. A
// second client waits a moment for the first to go (a tool that reconnects at once is
// served) and is turned away if it does not. "++rst" restarts the controller, which drops
// the connection as the real one does; a "device gone" fault closes the connection and
// stops listening. A client that sends a line longer than any command or does not read
// its answers is disconnected, so no client can fill the server's memory.
class SimServer final : public QObject
{
    Q_OBJECT
public:
    // How long a second client waits for the first to go.
    static constexpr int HandOverMs = 500;
    // Answers not yet taken by the client beyond this end its connection.
    static constexpr qint64 MaxUnreadBytes = 1024 * 1024;

    explicit SimServer(const SimConfig &config, QObject *parent = nullptr);
    ~SimServer() override;

    // False with a message naming address, port and the reason.
    bool listen(const QHostAddress &address, quint16 port, QString *error);
    quint16 port() const { return m_server.serverPort(); }
    bool hasClient() const { return m_client != nullptr; }
    // The station of the current client, or of the last one.
    SimStation &station() { return *m_station; }

private:
    void acceptClients();
    void serve(QTcpSocket *socket);
    void turnAway(QTcpSocket *socket, const char *reason);
    void readClient();
    void dropClient(const char *reason = nullptr);
    void deliver();

    SimConfig m_config;
    std::unique_ptr<SimStation> m_station;
    QTcpServer m_server;
    QPointer<QTcpSocket> m_client;
    QPointer<QTcpSocket> m_waiting;
    ServiceTimer m_delivery;
    ServiceTimer m_handOver;
    int m_resetsSeen = 0;
    qint64 m_restartEnds = -1; // the dropped controller's restart, for the next client
};

// `ravik-view sim-server [--port N] [--bind ADDRESS] [--fixture FILE]`: serves the simulated
// station until the process is ended. `args` are the words after "sim-server". The fixture
// file defaults to the station folder's Database/simulator.json. Returns the exit code.
int RunSimServer(const QStringList &args);

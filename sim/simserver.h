#pragma once

#include "link/waitservice.h"
#include "sim/simstation.h"

#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

// The simulated controller and analyser served on TCP, as the network variant of the
// controller: one client at a time (a second one is turned away while the first is
// connected). "++rst" restarts the controller, which drops the connection as the real
// one does; a "device gone" fault closes the connection and stops listening.
class SimServer final : public QObject
{
    Q_OBJECT
public:
    explicit SimServer(const SimConfig &config, QObject *parent = nullptr);
    ~SimServer() override;

    // False with a message naming address, port and the reason.
    bool listen(const QHostAddress &address, quint16 port, QString *error);
    quint16 port() const { return m_server.serverPort(); }
    bool hasClient() const { return m_client != nullptr; }
    SimStation &station() { return m_station; }

private:
    void acceptClients();
    void readClient();
    void dropClient();
    void deliver();

    SimStation m_station;
    QTcpServer m_server;
    QPointer<QTcpSocket> m_client;
    ServiceTimer m_delivery;
    int m_resetsSeen = 0;
};

// `ravik-view sim-server [--port N] [--bind ADDRESS] [--fixture FILE]`: serves the simulated
// station until the process is ended. `args` are the words after "sim-server". The fixture
// file defaults to the station folder's Database/simulator.json. Returns the exit code.
int RunSimServer(const QStringList &args);

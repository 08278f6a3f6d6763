#pragma once

#include <QHash>
#include <QTcpServer>

class QTcpSocket;
class ServiceTimer;

// The line server's door: how many connections it holds, in all and from one address, how
// much one request head may send and how long it may take to arrive, and how long a
// connection may stay silent while it waits for nothing. The HTTP server reads what passes.
struct ConnectionLimits
{
    int connections = 64;
    // Below the pool, so that a few clients cannot keep everyone else out.
    int perAddress = 16;
    qint64 requestBytes = 16 * 1024;
    // From a request's first byte until its head is whole.
    int headMs = 10000;
    int idleMs = 30000;
};

class LineListener final : public QTcpServer
{
    Q_OBJECT
public:
    explicit LineListener(const ConnectionLimits &limits, QObject *parent = nullptr);

    int openConnections() const { return int(m_open.size()); }
    // Whether `socket` waits for answers of the server's own: a waiting connection is not
    // idle (its answers are bounded by the server).
    void setAwaiting(QTcpSocket *socket, bool awaiting);

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    // What is known of one open connection's current request head.
    struct Open
    {
        QString address;
        qint64 headBytes = 0;   // bytes of the head under way; 0: none under way
        bool lineStart = false; // the last byte seen ended a line
        bool awaiting = false;
        ServiceTimer *head = nullptr;
        ServiceTimer *idle = nullptr;
    };

    void arrived(QTcpSocket *socket);
    void refuse(QTcpSocket *socket, int status, const QString &reason);

    ConnectionLimits m_limits;
    QHash<QTcpSocket *, Open> m_open;
    QHash<QString, int> m_byAddress;
};

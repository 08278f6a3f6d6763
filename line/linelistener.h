#pragma once

#include <QHash>
#include <QTcpServer>

class QTcpSocket;

// The line server's door: how many connections it holds, how much one request may send,
// and how long a connection may stay silent. The HTTP server reads what passes.
struct ConnectionLimits
{
    int connections = 64;
    qint64 requestBytes = 16 * 1024;
    int idleMs = 30000;
};

class LineListener final : public QTcpServer
{
    Q_OBJECT
public:
    explicit LineListener(const ConnectionLimits &limits, QObject *parent = nullptr);

    int openConnections() const { return int(m_received.size()); }

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    void refuse(QTcpSocket *socket, const QByteArray &status, const QByteArray &reason);

    ConnectionLimits m_limits;
    // Bytes each open connection sent since its last answer began.
    QHash<QTcpSocket *, qint64> m_received;
};

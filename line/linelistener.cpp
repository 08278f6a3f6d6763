#include "line/linelistener.h"

#include "base/waitservice.h"

#include <QTcpSocket>

LineListener::LineListener(const ConnectionLimits &limits, QObject *parent)
    : QTcpServer(parent)
    , m_limits(limits)
{}

void LineListener::incomingConnection(qintptr descriptor)
{
    auto *socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    if (m_received.size() >= m_limits.connections) {
        refuse(socket, "503 Service Unavailable", "too many connections");
        return;
    }
    m_received.insert(socket, 0);
    connect(socket, &QObject::destroyed, this, [this, socket] { m_received.remove(socket); });

    // A connection that sends nothing, or sends a request slowly, is closed in time.
    auto *idle = new ServiceTimer(socket);
    idle->setSingleShot(true);
    idle->setInterval(m_limits.idleMs);
    connect(idle, &ServiceTimer::timeout, socket, [socket] { socket->abort(); });
    idle->start();
    connect(socket, &QTcpSocket::bytesWritten, this, [this, socket, idle] {
        m_received[socket] = 0;
        idle->start();
    });
    // Connected before the HTTP server's own reader, so this sees every byte first.
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, idle] {
        idle->start();
        qint64 &received = m_received[socket];
        received += socket->bytesAvailable();
        if (received > m_limits.requestBytes)
            refuse(socket, "413 Payload Too Large", "the request is too large");
    });
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    // QTcpServer tells the HTTP server of it once this returns.
    addPendingConnection(socket);
}

void LineListener::refuse(QTcpSocket *socket, const QByteArray &status, const QByteArray &reason)
{
    // What was sent is dropped unread: the HTTP server never sees it.
    socket->readAll();
    const QByteArray body = "{\"error\":\"" + reason + "\"}";
    socket->write("HTTP/1.1 " + status + "\r\nContent-Type: application/json\r\nContent-Length: "
                  + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    socket->disconnectFromHost();
    if (socket->state() == QAbstractSocket::UnconnectedState)
        socket->deleteLater();
    else
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater,
                Qt::UniqueConnection);
}

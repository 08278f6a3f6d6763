#include "line/linelistener.h"

#include "base/waitservice.h"
#include "line/linelogging.h"
#include "line/lineresponse.h"

#include <QTcpSocket>

LineListener::LineListener(const ConnectionLimits &limits, QObject *parent)
    : QTcpServer(parent)
    , m_limits(limits)
{
}

void LineListener::incomingConnection(qintptr descriptor)
{
    auto *socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    const QString address = socket->peerAddress().toString();
    if (m_open.size() >= m_limits.connections) {
        refuse(socket, 503, QStringLiteral("too many connections"));
        return;
    }
    if (m_byAddress.value(address) >= m_limits.perAddress) {
        refuse(socket, 503, QStringLiteral("too many connections from %1").arg(address));
        return;
    }
    ++m_byAddress[address];
    Open &open = m_open[socket];
    open.address = address;
    connect(socket, &QObject::destroyed, this, [this, socket, address] {
        m_open.remove(socket);
        if (--m_byAddress[address] <= 0)
            m_byAddress.remove(address);
    });

    // A head must come whole in time from its first byte, however slowly it trickles.
    open.head = new ServiceTimer(socket);
    open.head->setSingleShot(true);
    open.head->setInterval(m_limits.headMs);
    connect(open.head, &ServiceTimer::timeout, this, [this, socket] {
        refuse(socket,
               408,
               QStringLiteral("the request did not arrive whole within %1 s")
                   .arg(m_limits.headMs / 1000));
    });
    // A connection that neither sends nor waits for an answer is closed in time.
    open.idle = new ServiceTimer(socket);
    open.idle->setSingleShot(true);
    open.idle->setInterval(m_limits.idleMs);
    connect(open.idle, &ServiceTimer::timeout, socket, [socket] { socket->abort(); });
    open.idle->start();
    connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] {
        if (const auto open = m_open.find(socket); open != m_open.end() && !open->awaiting)
            open->idle->start();
    });
    // Connected before the HTTP server's own reader, so this sees every byte first.
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { arrived(socket); });
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    // QTcpServer tells the HTTP server of it once this returns.
    addPendingConnection(socket);
}

void LineListener::setAwaiting(QTcpSocket *socket, bool awaiting)
{
    const auto open = m_open.find(socket);
    if (open == m_open.end())
        return;
    open->awaiting = awaiting;
    if (awaiting)
        open->idle->stop();
    else
        open->idle->start();
}

void LineListener::arrived(QTcpSocket *socket)
{
    const auto open = m_open.find(socket);
    if (open == m_open.end())
        return;
    if (!open->awaiting)
        open->idle->start();
    // Only the bytes not seen yet: the HTTP server reads them after this. Each head counts
    // on its own, so pipelined requests are not summed.
    const QByteArray fresh = socket->peek(socket->bytesAvailable());
    for (const char c : fresh) {
        if (open->headBytes == 0)
            open->head->start();
        ++open->headBytes;
        if (c == '\n') {
            // An empty line ends the head.
            if (open->lineStart) {
                open->headBytes = 0;
                open->lineStart = false;
                open->head->stop();
                continue;
            }
            open->lineStart = true;
        } else if (c != '\r') {
            open->lineStart = false;
        }
        if (open->headBytes > m_limits.requestBytes) {
            refuse(
                socket,
                413,
                QStringLiteral("the request is larger than %1 bytes").arg(m_limits.requestBytes));
            return;
        }
    }
}

void LineListener::refuse(QTcpSocket *socket, int status, const QString &reason)
{
    qCInfo(lcLine).noquote() << "refused" << socket->peerAddress().toString() << status << reason;
    // What was sent is dropped unread: the HTTP server never sees it.
    socket->readAll();
    if (const auto open = m_open.find(socket); open != m_open.end()) {
        open->head->stop();
        open->idle->stop();
    }
    socket->write(LineResponseBytes(LineError(status, reason), true));
    socket->disconnectFromHost();
    if (socket->state() == QAbstractSocket::UnconnectedState)
        socket->deleteLater();
    else
        connect(
            socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater, Qt::UniqueConnection);
}

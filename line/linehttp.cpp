/*
 * Turns each whole request parsed by the HTTP server into a queued slot on its socket, hands the
 * request to the handler with a reply callback, and writes the finished answers in each
 * connection's arrival order. Replies may be filled in any order. flush writes only from the head
 * of the queue, and only while the head is ready, so an answer finished early waits for the ones
 * before it. While a socket has unwritten slots, the listener is told that it is awaiting, which
 * holds off its idle timer.
 */
#include "line/linehttp.h"

#include <QHttpServerRequest>
#include <QPointer>
#include <QTcpSocket>

LineHttp::LineHttp(const ConnectionLimits &limits, Handler handler, QObject *parent)
    : QAbstractHttpServer(parent)
    , m_limits(limits)
    , m_handler(std::move(handler))
{
}

QString LineHttp::listen(const QHostAddress &address, quint16 port)
{
    m_listener = new LineListener(m_limits, this);
    if (!m_listener->listen(address, port))
        return QStringLiteral("cannot listen on %1 port %2: %3")
            .arg(address.toString())
            .arg(port)
            .arg(m_listener->errorString());
    bind(m_listener);
    return {};
}

quint16 LineHttp::port() const
{
    return m_listener ? m_listener->serverPort() : 0;
}

bool LineHttp::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    // The first request on a socket creates its queue. The queue is dropped when the socket is
    // destroyed.
    auto queue = m_queues.find(socket);
    if (queue == m_queues.end()) {
        queue = m_queues.insert(socket, {});
        connect(socket, &QObject::destroyed, this, [this, socket] { m_queues.remove(socket); });
    }
    auto slot = std::make_shared<Slot>();
    // A "Connection: close" header, in any case, marks this answer as the last one. flush
    // disconnects after writing it.
    slot->close = request.value("Connection").compare("close", Qt::CaseInsensitive) == 0;
    queue->append(slot);
    m_listener->setAwaiting(socket, true);
    // The reply may come after the socket is gone. The guarded pointer keeps flush away from a
    // dead socket, while the slot still fills.
    const QPointer<QTcpSocket> alive(socket);
    m_handler(request, [this, alive, slot](const LineAnswer &answer) {
        // A second call of the same reply is ignored.
        if (slot->ready)
            return;
        slot->bytes = LineResponseBytes(answer, slot->close);
        slot->ready = true;
        if (alive)
            flush(alive);
    });
    return true;
}

void LineHttp::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    // Every request is handled above; kept so that none could go unanswered.
    handleRequest(request, socket);
}

void LineHttp::flush(QTcpSocket *socket)
{
    auto queue = m_queues.find(socket);
    // Example: with requests 1, 2 and 3, where 2 and 3 are ready but 1 is not, nothing is written.
    // Once 1 is ready, all three go out in this one pass.
    while (queue != m_queues.end() && !queue->isEmpty() && queue->constFirst()->ready) {
        const SlotRef slot = queue->takeFirst();
        socket->write(slot->bytes);
        // Nothing more is written on this connection after a closing answer.
        if (slot->close) {
            socket->disconnectFromHost();
            return;
        }
    }
    // An empty queue restarts the idle timer, and pending answers keep it stopped.
    if (queue != m_queues.end())
        m_listener->setAwaiting(socket, !queue->isEmpty());
}

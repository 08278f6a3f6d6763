#pragma once

#include "line/linelistener.h"
#include "line/lineresponse.h"

#include <QAbstractHttpServer>
#include <QHash>
#include <QHostAddress>

#include <functional>
#include <memory>

// The line server's HTTP connections: it listens through the door of its limits, hands
// every whole request on, and sends the answers of each connection in the order its
// requests came, whenever they are ready.
class LineHttp final : public QAbstractHttpServer
{
    Q_OBJECT
public:
    // Fills the answer of one request once; later calls change nothing.
    using Reply = std::function<void(const LineAnswer &)>;
    using Handler = std::function<void(const QHttpServerRequest &, const Reply &)>;

    LineHttp(const ConnectionLimits &limits, Handler handler, QObject *parent = nullptr);

    // Listens on `address`:`port` (0: a free port); an empty text, or what failed.
    QString listen(const QHostAddress &address, quint16 port);
    quint16 port() const;
    int openConnections() const { return m_listener ? m_listener->openConnections() : 0; }

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    // One answer's place on its connection.
    struct Slot
    {
        QByteArray bytes;
        bool ready = false;
        bool close = false; // the client asked to close after it
    };
    using SlotRef = std::shared_ptr<Slot>;

    void flush(QTcpSocket *socket);

    ConnectionLimits m_limits;
    Handler m_handler;
    LineListener *m_listener = nullptr;
    QHash<QTcpSocket *, QList<SlotRef>> m_queues;
};

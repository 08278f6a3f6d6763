#pragma once

#include "line/lineapi.h"
#include "line/linelistener.h"
#include "line/linesource.h"
#include "line/lineworker.h"

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QPointer>

#include <memory>
#include <optional>

struct LineServerSettings
{
    LineSource source;
    // Every API request must carry "Authorization: Bearer TOKEN"; empty: no token asked.
    QByteArray token;
    int staleMinutes = 10;
    ConnectionLimits limits;
};

// The line in a browser: the pages shipped in the program and the JSON API under
// /api/v1/, read from the central database or one station's store. It only reads; answers
// are kept until a new piece, alarm or frozen limit reaches the database. The line's tiles
// are answered at once; the slow requests go to a worker, so they hold no one else up.
class LineServer final : public QAbstractHttpServer
{
    Q_OBJECT
public:
    explicit LineServer(const LineServerSettings &settings, QObject *parent = nullptr);
    ~LineServer() override;

    // Opens the database and listens on `address`:`port` (0: a free port); an empty text,
    // or what failed.
    QString start(const QHostAddress &address, quint16 port);
    quint16 port() const;
    int openConnections() const { return m_listener ? m_listener->openConnections() : 0; }

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    // One answer's place on its connection: answers go out in the order the requests came.
    struct Slot
    {
        QByteArray bytes;
        bool ready = false;
        bool close = false; // the client asked to close after it
    };
    using SlotRef = std::shared_ptr<Slot>;

    SlotRef reserve(QTcpSocket *socket, const QHttpServerRequest &request);
    void fill(QTcpSocket *socket, const SlotRef &slot, const LineAnswer &answer,
              bool askToken = false);
    void flush(QTcpSocket *socket);

    void answerApi(const QString &endpoint, const QHttpServerRequest &request,
                   QTcpSocket *socket, const SlotRef &slot);
    // The answer kept for `key`, after looking whether the database has anything new; an
    // error answer when the database cannot be read.
    std::optional<LineAnswer> kept(const QString &key, bool line, LineAnswer *failure);
    void keep(const QString &key, const QString &mark, const LineAnswer &answer);
    bool authorised(const QHttpServerRequest &request) const;
    bool databaseReady(QString *problem);

    struct Cached
    {
        LineAnswer answer;
        qint64 at = 0;
    };
    struct Waiting
    {
        QPointer<QTcpSocket> socket;
        SlotRef slot;
    };

    LineServerSettings m_settings;
    QString m_connection;
    bool m_open = false;
    LineListener *m_listener = nullptr;
    QHash<QString, LineAnswer> m_pages; // by path
    QHash<QString, Cached> m_cache;     // by endpoint and query
    QString m_mark;
    qint64 m_markReadAt = -1;
    QHash<QTcpSocket *, QList<SlotRef>> m_queues;
    // Slow requests under way, by endpoint and query: the answers that wait for each.
    QHash<QString, QList<Waiting>> m_underway;
    LineWorker m_worker;
};

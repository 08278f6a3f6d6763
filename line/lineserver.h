#pragma once

#include "line/lineapi.h"
#include "line/linelistener.h"
#include "line/linesource.h"

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QHttpServerResponder>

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
// are kept until a new piece, alarm or frozen limit reaches the database.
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

    // A responder for the request on `socket`, for the answers written outside the class.
    static QHttpServerResponder makeResponderFor(const QHttpServerRequest &request,
                                                 QTcpSocket *socket);

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    LineAnswer apiAnswer(const QString &endpoint, const QHttpServerRequest &request);
    bool authorised(const QHttpServerRequest &request) const;
    bool databaseReady(QString *problem);

    struct Cached
    {
        LineAnswer answer;
        qint64 at = 0;
    };

    LineServerSettings m_settings;
    QString m_connection;
    bool m_open = false;
    LineListener *m_listener = nullptr;
    QHash<QString, LineAnswer> m_pages; // by path
    QHash<QString, Cached> m_cache;     // by endpoint and query
    QString m_mark;
    qint64 m_markReadAt = -1;
};

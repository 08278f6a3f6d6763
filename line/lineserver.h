#pragma once

#include "line/lineanswers.h"
#include "line/linehttp.h"
#include "line/linesource.h"

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QStringList>

struct LineServerSettings
{
    LineSource source;
    // Every API request must carry "Authorization: Bearer TOKEN"; empty: no token asked.
    QByteArray token;
    int staleMinutes = 10;
    ConnectionLimits limits;
    // A request not answered within this gets 503, whatever the database does.
    int answerMs = 10000;
    // Names the server is reached by besides its loopback names and addresses and the
    // address it listens on ("line.plant.example").
    QStringList hostNames;
};

// The line in a browser: the pages shipped in the program and the JSON API under
// /api/v1/, read from the central database or one station's store. It only reads. The HTTP
// connections, the answers and the API each have their own class; this one decides who is
// served what: the pages to anyone, the API to requests for this server's own names, from
// its own pages or no page, with the token when one is set.
class LineServer final : public QObject
{
    Q_OBJECT
public:
    explicit LineServer(const LineServerSettings &settings, QObject *parent = nullptr);

    // Opens the database and listens on `address`:`port` (0: a free port); an empty text,
    // or what failed.
    QString start(const QHostAddress &address, quint16 port);
    quint16 port() const { return m_http.port(); }
    int openConnections() const { return m_http.openConnections(); }

private:
    void handle(const QHttpServerRequest &request, const LineHttp::Reply &reply);
    // What is wrong with the request's Host, or nothing.
    QString misdirected(const QHttpServerRequest &request) const;
    // What is wrong with the Origin of an API request, or nothing: only this server's own
    // pages, or none (a program), may ask.
    QString foreign(const QHttpServerRequest &request) const;
    bool authorised(const QHttpServerRequest &request) const;

    LineServerSettings m_settings;
    QHash<QString, LineAnswer> m_pages; // by path
    LineAnswers m_answers;
    LineHttp m_http;
    QStringList m_hosts; // lower case, without port
};

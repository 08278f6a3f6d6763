#include "line/lineserver.h"

#include "base/waitservice.h"
#include "line/linelogging.h"
#include "line/lineoverview.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QSqlDatabase>
#include <QSqlError>
#include <QTcpSocket>

#include <sodium.h>

#include <limits>

namespace {

// How often the database is asked whether anything new arrived; pages poll every second.
constexpr qint64 MarkIntervalMs = 500;
// The line's tiles count the last hour and age: they are formed again this often.
constexpr qint64 LineAnswerMs = 1000;
// At most this many answers are kept; all go when a new piece arrives.
constexpr int MaxCached = 256;

// Only the server's own scripts, styles and pictures; charts are shown from blob: URLs.
const QByteArray ContentPolicy
    = "default-src 'self'; script-src 'self'; style-src 'self'; img-src 'self' blob:; "
      "connect-src 'self'; object-src 'none'; base-uri 'none'; frame-ancestors 'none'; "
      "form-action 'self'";

QByteArray typeOf(const QString &name)
{
    if (name.endsWith(QLatin1String(".html")))
        return "text/html; charset=utf-8";
    if (name.endsWith(QLatin1String(".js")))
        return "text/javascript; charset=utf-8";
    if (name.endsWith(QLatin1String(".css")))
        return "text/css; charset=utf-8";
    if (name.endsWith(QLatin1String(".svg")))
        return "image/svg+xml";
    return "application/octet-stream";
}

void respond(QTcpSocket *socket, const QHttpServerRequest &request, const LineAnswer &answer,
             bool askToken = false)
{
    QHttpServerResponder responder = LineServer::makeResponderFor(request, socket);
    responder.writeStatusLine(QHttpServerResponder::StatusCode(answer.status));
    responder.writeHeader("Content-Type", answer.type);
    responder.writeHeader("Content-Length", QByteArray::number(answer.body.size()));
    responder.writeHeader("Content-Security-Policy", ContentPolicy);
    responder.writeHeader("X-Content-Type-Options", "nosniff");
    responder.writeHeader("X-Frame-Options", "DENY");
    responder.writeHeader("Referrer-Policy", "no-referrer");
    responder.writeHeader("Cache-Control", "no-store");
    if (askToken)
        responder.writeHeader("WWW-Authenticate", "Bearer realm=\"line\"");
    responder.writeBody(answer.body);
}

// Equal in time whatever the texts: the hashes are compared, not the tokens.
bool sameToken(const QByteArray &given, const QByteArray &expected)
{
    unsigned char a[crypto_generichash_BYTES];
    unsigned char b[crypto_generichash_BYTES];
    crypto_generichash(a, sizeof a, reinterpret_cast<const unsigned char *>(given.constData()),
                       size_t(given.size()), nullptr, 0);
    crypto_generichash(b, sizeof b, reinterpret_cast<const unsigned char *>(expected.constData()),
                       size_t(expected.size()), nullptr, 0);
    return sodium_memcmp(a, b, sizeof a) == 0;
}

} // namespace

LineServer::LineServer(const LineServerSettings &settings, QObject *parent)
    : QAbstractHttpServer(parent)
    , m_settings(settings)
    , m_connection(QStringLiteral("line-server-%1").arg(quintptr(this), 0, 16))
{
    const QDir pages(QStringLiteral(":/line/pages"));
    for (const QString &name : pages.entryList(QDir::Files)) {
        QFile file(pages.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            m_pages.insert(QLatin1Char('/') + name, {200, typeOf(name), file.readAll()});
    }
    if (m_pages.contains(QStringLiteral("/index.html")))
        m_pages.insert(QStringLiteral("/"), m_pages.value(QStringLiteral("/index.html")));
}

LineServer::~LineServer()
{
    if (m_open)
        CloseLineSource(m_connection);
}

QString LineServer::start(const QHostAddress &address, quint16 port)
{
    if (sodium_init() < 0)
        return QStringLiteral("the cryptography library cannot be started");
    QString problem;
    if (!databaseReady(&problem))
        return problem;
    m_listener = new LineListener(m_settings.limits, this);
    if (!m_listener->listen(address, port))
        return QStringLiteral("cannot listen on %1 port %2: %3")
            .arg(address.toString())
            .arg(port)
            .arg(m_listener->errorString());
    bind(m_listener);
    return {};
}

quint16 LineServer::port() const
{
    return m_listener ? m_listener->serverPort() : 0;
}

QHttpServerResponder LineServer::makeResponderFor(const QHttpServerRequest &request,
                                                  QTcpSocket *socket)
{
    return makeResponder(request, socket);
}

bool LineServer::databaseReady(QString *problem)
{
    if (m_open)
        return true;
    *problem = OpenLineSource(m_settings.source, m_connection);
    m_open = problem->isEmpty();
    if (!m_open)
        qCWarning(lcLine).noquote() << *problem;
    return m_open;
}

bool LineServer::authorised(const QHttpServerRequest &request) const
{
    if (m_settings.token.isEmpty())
        return true;
    const QByteArray header = request.value("Authorization");
    const QByteArray scheme = "Bearer ";
    if (!header.startsWith(scheme))
        return false;
    return sameToken(header.mid(scheme.size()).trimmed(), m_settings.token);
}

bool LineServer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    if (request.method() != QHttpServerRequest::Method::Get) {
        respond(socket, request, LineError(405, QStringLiteral("only GET is served here")));
        return true;
    }
    const QString path = request.url().path();
    const QString api = QLatin1String(LineApiPath);
    if (!path.startsWith(api)) {
        const auto page = m_pages.constFind(path);
        respond(socket, request,
                page != m_pages.constEnd()
                    ? *page
                    : LineError(404, QStringLiteral("no such page: %1").arg(path.left(100))));
        return true;
    }
    if (!authorised(request)) {
        respond(socket, request,
                LineError(401, QStringLiteral("this line asks for its token: "
                                              "\"Authorization: Bearer TOKEN\"")),
                true);
        return true;
    }
    respond(socket, request, apiAnswer(path.mid(api.size()), request));
    return true;
}

LineAnswer LineServer::apiAnswer(const QString &endpoint, const QHttpServerRequest &request)
{
    QString problem;
    if (!databaseReady(&problem))
        return LineError(503, problem);
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    const qint64 now = TickCount();
    if (m_markReadAt < 0 || now - m_markReadAt >= MarkIntervalMs) {
        const QString mark = QueryLineMark(db);
        if (mark.isEmpty()) {
            // The connection may be gone (a restarted server): opened again next time.
            problem = db.lastError().text();
            CloseLineSource(m_connection);
            m_open = false;
            m_cache.clear();
            m_markReadAt = -1;
            return LineError(503, QStringLiteral("%1 cannot be read: %2")
                                      .arg(LineSourceShown(m_settings.source), problem));
        }
        if (mark != m_mark)
            m_cache.clear();
        m_mark = mark;
        m_markReadAt = now;
    }
    const QString key = endpoint + QLatin1Char('?')
                        + request.query().toString(QUrl::FullyEncoded);
    const qint64 longest = endpoint == QLatin1String("line") ? LineAnswerMs
                                                             : std::numeric_limits<qint64>::max();
    if (const auto cached = m_cache.constFind(key);
        cached != m_cache.constEnd() && now - cached->at < longest)
        return cached->answer;
    const LineAnswer answer = AnswerLineApi(db,
                                            {endpoint, request.query(),
                                             QDateTime::currentDateTime(),
                                             m_settings.staleMinutes});
    if (answer.status == 200) {
        if (m_cache.size() >= MaxCached)
            m_cache.clear();
        m_cache.insert(key, {answer, now});
    }
    return answer;
}

void LineServer::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    respond(socket, request, LineError(404, QStringLiteral("no such page")));
}

#include "line/lineserver.h"

#include "base/waitservice.h"
#include "line/linelogging.h"
#include "line/lineoverview.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHttpServerRequest>
#include <QSqlDatabase>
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

QByteArray reasonOf(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 503:
        return "Service Unavailable";
    default:
        return "Internal Server Error";
    }
}

QByteArray responseBytes(const LineAnswer &answer, bool askToken)
{
    QByteArray bytes = "HTTP/1.1 " + QByteArray::number(answer.status) + ' '
                       + reasonOf(answer.status) + "\r\nContent-Type: " + answer.type
                       + "\r\nContent-Length: " + QByteArray::number(answer.body.size())
                       + "\r\nContent-Security-Policy: " + ContentPolicy
                       + "\r\nX-Content-Type-Options: nosniff\r\nX-Frame-Options: DENY"
                         "\r\nReferrer-Policy: no-referrer\r\nCache-Control: no-store\r\n";
    if (askToken)
        bytes += "WWW-Authenticate: Bearer realm=\"line\"\r\n";
    return bytes + "\r\n" + answer.body;
}

// The requests answered at once: the line's tiles and what is as quick to read.
bool quick(const QString &endpoint)
{
    return endpoint == QLatin1String("line") || endpoint == QLatin1String("mark")
           || endpoint == QLatin1String("alarms");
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
    , m_worker(settings.source)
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

LineServer::SlotRef LineServer::reserve(QTcpSocket *socket, const QHttpServerRequest &request)
{
    auto queue = m_queues.find(socket);
    if (queue == m_queues.end()) {
        queue = m_queues.insert(socket, {});
        connect(socket, &QObject::destroyed, this, [this, socket] { m_queues.remove(socket); });
    }
    auto slot = std::make_shared<Slot>();
    slot->close = request.value("Connection").compare("close", Qt::CaseInsensitive) == 0;
    queue->append(slot);
    return slot;
}

void LineServer::fill(QTcpSocket *socket, const SlotRef &slot, const LineAnswer &answer,
                      bool askToken)
{
    slot->bytes = responseBytes(answer, askToken);
    slot->ready = true;
    flush(socket);
}

void LineServer::flush(QTcpSocket *socket)
{
    auto queue = m_queues.find(socket);
    while (queue != m_queues.end() && !queue->isEmpty() && queue->constFirst()->ready) {
        const SlotRef slot = queue->takeFirst();
        socket->write(slot->bytes);
        if (slot->close) {
            socket->disconnectFromHost();
            return;
        }
    }
}

bool LineServer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    const SlotRef slot = reserve(socket, request);
    if (request.method() != QHttpServerRequest::Method::Get) {
        fill(socket, slot, LineError(405, QStringLiteral("only GET is served here")));
        return true;
    }
    const QString path = request.url().path();
    const QString api = QLatin1String(LineApiPath);
    if (!path.startsWith(api)) {
        const auto page = m_pages.constFind(path);
        fill(socket, slot,
             page != m_pages.constEnd()
                 ? *page
                 : LineError(404, QStringLiteral("no such page: %1").arg(path.left(100))));
        return true;
    }
    if (!authorised(request)) {
        fill(socket, slot,
             LineError(401, QStringLiteral("this line asks for its token: "
                                           "\"Authorization: Bearer TOKEN\"")),
             true);
        return true;
    }
    answerApi(path.mid(api.size()), request, socket, slot);
    return true;
}

void LineServer::answerApi(const QString &endpoint, const QHttpServerRequest &request,
                           QTcpSocket *socket, const SlotRef &slot)
{
    const QString key = endpoint + QLatin1Char('?')
                        + request.query().toString(QUrl::FullyEncoded);
    LineAnswer failure;
    if (const auto answer = kept(key, endpoint == QLatin1String("line"), &failure)) {
        fill(socket, slot, *answer);
        return;
    }
    if (failure.status != 200) {
        fill(socket, slot, failure);
        return;
    }
    const LineApiRequest asked{endpoint, request.query(), QDateTime::currentDateTime(),
                               m_settings.staleMinutes};
    if (quick(endpoint)) {
        const LineAnswer answer = AnswerLineApi(QSqlDatabase::database(m_connection, false),
                                                asked);
        keep(key, m_mark, answer);
        fill(socket, slot, answer);
        return;
    }
    // The same slow request asked by many browsers at once is answered once.
    QList<Waiting> &waiting = m_underway[key];
    waiting.append({socket, slot});
    if (waiting.size() > 1)
        return;
    const QString mark = m_mark;
    m_worker.answer(asked, this, [this, key, mark](const LineAnswer &answer) {
        keep(key, mark, answer);
        for (const Waiting &w : m_underway.take(key)) {
            if (w.socket)
                fill(w.socket, w.slot, answer);
        }
    });
}

std::optional<LineAnswer> LineServer::kept(const QString &key, bool line, LineAnswer *failure)
{
    QString problem;
    if (!databaseReady(&problem)) {
        *failure = LineError(503, problem);
        return std::nullopt;
    }
    const qint64 now = TickCount();
    if (m_markReadAt < 0 || now - m_markReadAt >= MarkIntervalMs) {
        QString mark;
        problem = QueryLineMark(QSqlDatabase::database(m_connection, false), &mark);
        if (!problem.isEmpty()) {
            // The connection may be gone (a restarted server): opened again next time.
            CloseLineSource(m_connection);
            m_open = false;
            m_cache.clear();
            m_markReadAt = -1;
            *failure = LineError(503, QStringLiteral("%1 cannot be read: %2")
                                          .arg(LineSourceShown(m_settings.source),
                                               problem.trimmed()));
            return std::nullopt;
        }
        if (mark != m_mark)
            m_cache.clear();
        m_mark = mark;
        m_markReadAt = now;
    }
    const qint64 longest = line ? LineAnswerMs : std::numeric_limits<qint64>::max();
    if (const auto cached = m_cache.constFind(key);
        cached != m_cache.constEnd() && now - cached->at < longest)
        return cached->answer;
    return std::nullopt;
}

void LineServer::keep(const QString &key, const QString &mark, const LineAnswer &answer)
{
    // An answer formed before something new arrived is given once, not kept.
    if (answer.status != 200 || mark != m_mark)
        return;
    if (m_cache.size() >= MaxCached)
        m_cache.clear();
    m_cache.insert(key, {answer, TickCount()});
}

void LineServer::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    fill(socket, reserve(socket, request), LineError(404, QStringLiteral("no such page")));
}

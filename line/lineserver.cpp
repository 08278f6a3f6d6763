/*
 * Decides what each request is answered with: a page built into the program, a refusal, or the
 * answer produced by the answers object. The constructor loads the pages once from the resource
 * directory. start must run before requests arrive, because it fills the list of accepted host
 * names. A request passes the method check, then the Host check, then the page lookup. For API
 * paths it then passes the Origin check and the token check, before the endpoint and query go to
 * the answers with the same reply callback.
 */
#include "line/lineserver.h"

#include "line/linelogging.h"

#include <QDir>
#include <QFile>
#include <QHttpServerRequest>
#include <QNetworkInterface>

#include <sodium.h>

namespace {

// The content type follows the file's extension. An unknown extension gets the generic binary
// type.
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

// Equal in time whatever the texts: the hashes are compared, not the tokens.
bool sameToken(const QByteArray &given, const QByteArray &expected)
{
    // Both buffers hold a fixed-size generic hash, so the length compared never depends on the
    // token's length.
    unsigned char a[crypto_generichash_BYTES];
    unsigned char b[crypto_generichash_BYTES];
    crypto_generichash(a,
                       sizeof a,
                       reinterpret_cast<const unsigned char *>(given.constData()),
                       size_t(given.size()),
                       nullptr,
                       0);
    crypto_generichash(b,
                       sizeof b,
                       reinterpret_cast<const unsigned char *>(expected.constData()),
                       size_t(expected.size()),
                       nullptr,
                       0);
    // sodium_memcmp takes the same time wherever the two hashes differ.
    return sodium_memcmp(a, b, sizeof a) == 0;
}

// "Host: name:port" or "[::1]:port" without the port, in lower case.
QString hostOf(const QByteArray &host)
{
    // Example: " [::1]:8080" gives "::1", and "Line.Plant:80" gives "line.plant". A bare "::1" has
    // two colons, so it stays whole.
    QString text = QString::fromLatin1(host).trimmed().toLower();
    if (text.startsWith(QLatin1Char('['))) {
        const qsizetype end = text.indexOf(QLatin1Char(']'));
        // An opening bracket with no closing one is kept as given.
        return end < 0 ? text : text.mid(1, end - 1);
    }
    if (text.count(QLatin1Char(':')) == 1)
        text = text.section(QLatin1Char(':'), 0, 0);
    return text;
}

} // namespace

LineServer::LineServer(const LineServerSettings &settings, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_answers(settings.source, {settings.answerMs, 32 * 1024 * 1024, settings.staleMinutes}, this)
    , m_http(
          settings.limits,
          [this](const QHttpServerRequest &request, const LineHttp::Reply &reply) {
              handle(request, reply);
          },
          this)
{
    // Each file in the resource directory becomes a page at "/" plus its file name. A file that
    // cannot be opened is left out.
    const QDir pages(QStringLiteral(":/line/pages"));
    for (const QString &name : pages.entryList(QDir::Files)) {
        QFile file(pages.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            m_pages.insert(QLatin1Char('/') + name, {200, typeOf(name), file.readAll(), {}});
    }
    // The root path serves the same answer as index.html, when that page exists.
    if (m_pages.contains(QStringLiteral("/index.html")))
        m_pages.insert(QStringLiteral("/"), m_pages.value(QStringLiteral("/index.html")));
}

QString LineServer::start(const QHostAddress &address, quint16 port)
{
    // libsodium must be initialised before sameToken hashes anything, and a failure stops the
    // start.
    if (sodium_init() < 0)
        return QStringLiteral("the cryptography library cannot be started");
    // The database is opened before listening, so a server that cannot read never listens.
    if (const QString problem = m_answers.open(); !problem.isEmpty())
        return problem;
    // A page of another name that resolves to this server (DNS rebinding) is not served.
    m_hosts = {QStringLiteral("localhost"), QStringLiteral("127.0.0.1"), QStringLiteral("::1")};
    // When listening on any address, every interface address counts as an accepted Host. Otherwise
    // only the listening address is added to the loopback names, along with the configured names
    // in either case.
    if (address == QHostAddress::Any || address == QHostAddress::AnyIPv6
        || address == QHostAddress::AnyIPv4) {
        for (const QHostAddress &own : QNetworkInterface::allAddresses())
            m_hosts << own.toString().toLower();
    } else {
        m_hosts << address.toString().toLower();
    }
    for (const QString &name : std::as_const(m_settings.hostNames))
        m_hosts << name.toLower();
    return m_http.listen(address, port);
}

QString LineServer::misdirected(const QHttpServerRequest &request) const
{
    const QString host = hostOf(request.value("Host"));
    if (m_hosts.contains(host))
        return {};
    // The name is cut to 100 characters in the message, which is both logged and answered.
    return QStringLiteral("this server is not reached by the name \"%1\"").arg(host.left(100));
}

QString LineServer::foreign(const QHttpServerRequest &request) const
{
    // A request without an Origin passes, as a program sends it rather than a page.
    const QByteArray origin = request.value("Origin");
    if (origin.isEmpty())
        return {};
    const QUrl from(QString::fromLatin1(origin));
    if (from.scheme() != QLatin1String("http") || !m_hosts.contains(from.host().toLower())
        || from.port(80) != port())
        return QStringLiteral("requests from the page of %1 are not served")
            .arg(QString::fromLatin1(origin.left(100)));
    return {};
}

bool LineServer::authorised(const QHttpServerRequest &request) const
{
    // With no token configured, every API request is authorised.
    if (m_settings.token.isEmpty())
        return true;
    // The scheme's name is case-insensitive.
    const QByteArray header = request.value("Authorization").trimmed();
    const QByteArray scheme = "bearer ";
    // Only the lowered copy is tested for the scheme. The token is cut from the header as sent, so
    // its case matters.
    if (!header.toLower().startsWith(scheme))
        return false;
    return sameToken(header.mid(scheme.size()).trimmed(), m_settings.token);
}

void LineServer::handle(const QHttpServerRequest &request, const LineHttp::Reply &reply)
{
    const QString path = request.url().path();
    const QString api = QLatin1String(LineApiPath);
    const bool isApi = path.startsWith(api);
    // Refusals are logged with the client address, the status, the path cut to 100 characters and
    // the JSON body. Served pages and API answers are not logged here.
    const auto refuse = [&](const LineAnswer &answer) {
        qCInfo(lcLine).noquote() << "refused" << request.remoteAddress().toString() << answer.status
                                 << path.left(100) << QString::fromUtf8(answer.body);
        reply(answer);
    };
    // The method check comes first, so pages too are served only for GET.
    if (request.method() != QHttpServerRequest::Method::Get) {
        refuse(LineError(405, QStringLiteral("only GET is served here")));
        return;
    }
    if (const QString problem = misdirected(request); !problem.isEmpty()) {
        refuse(LineError(421, problem));
        return;
    }
    // Pages skip the Origin and token checks. Any request with an accepted Host gets them.
    if (!isApi) {
        const auto page = m_pages.constFind(path);
        if (page == m_pages.constEnd())
            refuse(LineError(404, QStringLiteral("no such page: %1").arg(path.left(100))));
        else
            reply(*page);
        return;
    }
    if (const QString problem = foreign(request); !problem.isEmpty()) {
        refuse(LineError(403, problem));
        return;
    }
    if (!authorised(request)) {
        LineAnswer ask = LineError(401,
                                   QStringLiteral("this line asks for its token: "
                                                  "\"Authorization: Bearer TOKEN\""));
        // The extra header names the scheme the client must use. LineResponseBytes appends it
        // after the fixed headers.
        ask.headers = "WWW-Authenticate: Bearer realm=\"line\"\r\n";
        refuse(ask);
        return;
    }
    // The endpoint is the path after the API prefix. The query stays percent-encoded, and the
    // endpoint, "?" and the query are also passed joined into one text.
    const QString endpoint = path.mid(api.size());
    const QString query = request.url().query(QUrl::FullyEncoded);
    m_answers.answer(endpoint, query, endpoint + QLatin1Char('?') + query, reply);
}

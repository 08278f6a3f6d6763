#include "results/centraldatabase.h"

#include "results/resultsschema.h"

#include <QHash>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QUrl>
#include <QUrlQuery>
#include <QVariant>

#include <functional>

#include <libpq-fe.h>
#include <sys/socket.h>

namespace {

// A server that does not answer is given up after this many seconds, unless the options
// say otherwise, and never later than after the longest: the replication waits, the
// station never does.
constexpr int defaultConnectTimeoutS = 5;
constexpr int longestConnectTimeoutS = 30;

// What every connection has unless the options say otherwise: a server or network that
// vanished is noticed within about 25 s, and unacknowledged data within 20 s.
const QList<QPair<QString, QString>> connectionDefaults
    = {{QStringLiteral("keepalives"), QStringLiteral("1")},
       {QStringLiteral("keepalives_idle"), QStringLiteral("10")},
       {QStringLiteral("keepalives_interval"), QStringLiteral("5")},
       {QStringLiteral("keepalives_count"), QStringLiteral("3")},
       {QStringLiteral("tcp_user_timeout"), QStringLiteral("20000")}};

// The connect time-out the options ask for, within the bounds above.
QString connectTimeout(const QString &asked)
{
    bool number = false;
    const int seconds = asked.toInt(&number);
    if (!number)
        return QString::number(defaultConnectTimeoutS);
    // 0 would wait for ever.
    return QString::number(seconds <= 0 ? longestConnectTimeoutS
                                        : qMin(seconds, longestConnectTimeoutS));
}

// The URI form's scheme; libpq takes both.
const QRegularExpression uriScheme(QStringLiteral(R"(^\s*postgres(?:ql)?://)"),
                                   QRegularExpression::CaseInsensitiveOption);

// key=value pairs, a value quoted in single quotes when it holds blanks.
bool parseKeywords(const QString &options, QList<QPair<QString, QString>> *pairs,
                   QString *problem)
{
    static const QRegularExpression pair(
        QStringLiteral(R"(\s*([A-Za-z_]+)\s*=\s*('((?:[^'\\]|\\.)*)'|[^\s']*))"));
    qsizetype at = 0;
    while (at < options.size()) {
        if (options.mid(at).trimmed().isEmpty())
            break;
        const QRegularExpressionMatch match
            = pair.match(options, at, QRegularExpression::NormalMatch,
                         QRegularExpression::AnchorAtOffsetMatchOption);
        if (!match.hasMatch()) {
            *problem = QStringLiteral("\"%1\" is no key=value pair").arg(options.mid(at).trimmed());
            return false;
        }
        static const QRegularExpression escaped(QStringLiteral(R"(\\(.))"));
        const QString value = match.captured(3).isNull()
                                  ? match.captured(2)
                                  : match.captured(3).replace(escaped, QStringLiteral("\\1"));
        pairs->append({match.captured(1).toLower(), value});
        at = match.capturedEnd(0);
    }
    return true;
}

// "postgresql://user@host:port/dbname?key=value&..." as the pairs of the keyword form.
bool parseUri(const QString &options, QList<QPair<QString, QString>> *pairs, QString *problem)
{
    const QUrl url(options.trimmed(), QUrl::StrictMode);
    // QUrl's own error text repeats the whole URI, secrets and all.
    if (!url.isValid() || url.host().isEmpty() || url.hasFragment()) {
        *problem = QStringLiteral("it is no URI of the form "
                                  "postgresql://user@host:port/dbname?key=value");
        return false;
    }
    pairs->append({QStringLiteral("host"), url.host(QUrl::FullyDecoded)});
    if (url.port() >= 0)
        pairs->append({QStringLiteral("port"), QString::number(url.port())});
    if (const QString name = url.path(QUrl::FullyDecoded).mid(1); !name.isEmpty())
        pairs->append({QStringLiteral("dbname"), name});
    if (!url.userName().isEmpty())
        pairs->append({QStringLiteral("user"), url.userName(QUrl::FullyDecoded)});
    if (!url.password().isEmpty())
        pairs->append({QStringLiteral("password"), url.password(QUrl::FullyDecoded)});
    const auto items = QUrlQuery(url).queryItems(QUrl::FullyDecoded);
    for (const auto &[key, value] : items)
        pairs->append({key.toLower(), value});
    return true;
}

bool parseOptions(const QString &options, QList<QPair<QString, QString>> *pairs, QString *problem)
{
    return options.contains(uriScheme) ? parseUri(options, pairs, problem)
                                       : parseKeywords(options, pairs, problem);
}

// A password in either form, also where the rest cannot be read.
bool namesPassword(const QString &options)
{
    static const QRegularExpression keyword(
        QStringLiteral(R"((?<![A-Za-z_])(?:ssl)?password\s*=)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression userInfo(
        QStringLiteral(R"(^\s*postgres(?:ql)?://[^/?#@:]*:[^/?#]*@)"),
        QRegularExpression::CaseInsensitiveOption);
    return options.contains(keyword) || options.contains(userInfo);
}

// A value as libpq's keyword form reads it whatever it holds (Qt passes the options on as
// they are, blanks and all).
QString quoted(QString value)
{
    value.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + value + QLatin1Char('\'');
}

} // namespace

QString CentralOptionsProblem(const QString &options)
{
    // Before anything that repeats the text: a message must not show the password.
    if (namesPassword(options))
        return QStringLiteral("The central database names a password; the settings keep "
                              "none. Put it into the password file of PostgreSQL "
                              "(~/.pgpass) and leave it out of the settings.");
    if (options.contains(QLatin1Char(';')))
        return QStringLiteral("The central database \"%1\" holds \";\", which the settings "
                              "file cannot keep.")
            .arg(CentralOptionsShown(options));
    QList<QPair<QString, QString>> pairs;
    QString problem;
    if (!parseOptions(options, &pairs, &problem))
        return QStringLiteral("The central database \"%1\" cannot be read: %2.")
            .arg(CentralOptionsShown(options), problem);
    return {};
}

QString CentralOptionsShown(const QString &options)
{
    QString shown = options;
    if (options.contains(uriScheme)) {
        static const QRegularExpression userInfo(
            QStringLiteral(R"(^(\s*postgres(?:ql)?://[^/?#@:]*:)[^/?#]*@)"),
            QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression query(QStringLiteral(R"(([?&](?:ssl)?password=)[^&#]*)"),
                                              QRegularExpression::CaseInsensitiveOption);
        return shown.replace(userInfo, QStringLiteral("\\1***@"))
            .replace(query, QStringLiteral("\\1***"));
    }
    static const QRegularExpression keyword(
        QStringLiteral(R"(((?<![A-Za-z_])(?:ssl)?password\s*=\s*)('(?:[^'\\]|\\.)*'?|\S*))"),
        QRegularExpression::CaseInsensitiveOption);
    return shown.replace(keyword, QStringLiteral("\\1***"));
}

namespace {

// Opens the connection and hands it to `ready`, which makes it ready for its use; an empty
// text, or what failed (the connection is then removed).
QString openCentral(const QString &options,
                    const QString &connection,
                    const std::function<QString(QSqlDatabase &)> &ready)
{
    if (const QString problem = CentralOptionsProblem(options); !problem.isEmpty())
        return problem;
    QList<QPair<QString, QString>> pairs;
    QString problem;
    parseOptions(options, &pairs, &problem);
    QString reason;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
        if (!db.isValid()) {
            reason = QStringLiteral("the Qt driver for PostgreSQL (QPSQL) is not installed");
        } else {
            QStringList rest;
            QStringList given;
            QString timeout;
            for (const auto &[key, value] : std::as_const(pairs)) {
                given << key;
                if (key == QLatin1String("host") || key == QLatin1String("hostaddr"))
                    db.setHostName(value);
                else if (key == QLatin1String("port"))
                    db.setPort(value.toInt());
                else if (key == QLatin1String("dbname"))
                    db.setDatabaseName(value);
                else if (key == QLatin1String("user"))
                    db.setUserName(value);
                else if (key == QLatin1String("connect_timeout"))
                    timeout = value;
                else
                    rest << key + QLatin1Char('=') + quoted(value);
            }
            rest << QStringLiteral("connect_timeout=") + connectTimeout(timeout);
            for (const auto &[key, value] : connectionDefaults) {
                if (!given.contains(key))
                    rest << key + QLatin1Char('=') + value;
            }
            db.setConnectOptions(rest.join(QLatin1Char(';')));
            if (!db.open())
                reason = db.lastError().text().trimmed();
            else
                reason = ready(db);
            if (!reason.isEmpty())
                db.close();
        }
    }
    if (reason.isEmpty())
        return {};
    QSqlDatabase::removeDatabase(connection);
    return QStringLiteral("The central database (%1) cannot be used: %2")
        .arg(CentralOptionsShown(options), reason);
}

} // namespace

QString OpenCentralDatabase(const QString &options, const QString &connection, CentralCut *cut)
{
    return openCentral(options, connection, [&](QSqlDatabase &db) {
        if (cut)
            cut->hold(connection);
        const QString reason = PrepareResultsSchema(db);
        if (!reason.isEmpty() && cut)
            cut->release();
        return reason;
    });
}

QString OpenCentralDatabaseToRead(const QString &options, const QString &connection,
                                  int queryLimitMs)
{
    return openCentral(options, connection, [&](QSqlDatabase &db) {
        // The server refuses every change on this connection, whatever the role may do.
        QSqlQuery query(db);
        for (const QString &statement :
             {QStringLiteral("SET default_transaction_read_only = on"),
              QStringLiteral("SET statement_timeout = %1").arg(queryLimitMs)}) {
            if (!query.exec(statement))
                return query.lastError().text().trimmed();
        }
        return CheckResultsSchema(db);
    });
}

void CloseCentralDatabase(const QString &connection)
{
    QSqlDatabase::database(connection, false).close();
    QSqlDatabase::removeDatabase(connection);
}

void CentralCut::hold(const QString &connection)
{
    const QSqlDatabase db = QSqlDatabase::database(connection, false);
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    const bool pg = handle.isValid()
                    && (qstrcmp(handle.typeName(), "PGconn*") == 0
                        || qstrcmp(handle.typeName(), "pg_conn*") == 0);
    PGconn *native = pg ? *static_cast<PGconn *const *>(handle.constData()) : nullptr;
    const std::lock_guard lock(m_mutex);
    m_socket = native ? PQsocket(native) : -1;
    m_cut = false;
}

void CentralCut::release()
{
    // Under the lock: once the socket is closed its number can name another file.
    const std::lock_guard lock(m_mutex);
    m_socket = -1;
}

void CentralCut::begin()
{
    const std::lock_guard lock(m_mutex);
    m_since = std::chrono::steady_clock::now();
    m_exchanging = true;
}

void CentralCut::end()
{
    const std::lock_guard lock(m_mutex);
    m_exchanging = false;
}

qint64 CentralCut::exchangeMs() const
{
    const std::lock_guard lock(m_mutex);
    if (!m_exchanging)
        return -1;
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now() - m_since)
        .count();
}

void CentralCut::cut()
{
    const std::lock_guard lock(m_mutex);
    // Shut down, not closed: the number stays the connection's until libpq closes it.
    if (m_socket >= 0 && ::shutdown(m_socket, SHUT_RDWR) == 0)
        m_cut = true;
}

bool CentralCut::wasCut() const
{
    const std::lock_guard lock(m_mutex);
    return m_cut;
}

#include "results/centraldatabase.h"

#include "results/centralcopy.h"
#include "results/centralwatch.h"
#include "results/resultsschema.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include <atomic>
#include <functional>

#include <libpq-fe.h>
#include <sys/socket.h>

namespace {

// What every connection has unless the options say otherwise: a server or network that
// vanished is noticed within about 25 s, and unacknowledged data within 20 s.
const QList<QPair<QString, QString>> connectionDefaults
    = {{QStringLiteral("keepalives"), QStringLiteral("1")},
       {QStringLiteral("keepalives_idle"), QStringLiteral("10")},
       {QStringLiteral("keepalives_interval"), QStringLiteral("5")},
       {QStringLiteral("keepalives_count"), QStringLiteral("3")},
       {QStringLiteral("tcp_user_timeout"), QStringLiteral("20000")}};

// The connect bound the options ask for, within `longest` seconds.
QString connectTimeout(const QString &asked, int longest)
{
    bool number = false;
    const int seconds = asked.toInt(&number);
    // 0 would wait for ever; libpq takes less than 2 s as 2.
    return QString::number(number && seconds > 0 ? qBound(2, seconds, longest) : longest);
}

// How long a statement waits for a table an upgrade holds before it gives up.
constexpr int lockWaitMs = 2000;

// A value as libpq's keyword form reads it whatever it holds (Qt passes the options on as
// they are, blanks and all).
QString quoted(QString value)
{
    value.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + value + QLatin1Char('\'');
}

// Opens the connection and hands it to `ready`, which makes it ready for its use; an empty
// text, or what failed (the connection is then removed).
QString openCentral(const QString &options, const QString &connection, int connectLimitS,
                    const std::function<QString(QSqlDatabase &)> &ready)
{
    if (const QString problem = CentralOptionsProblem(options); !problem.isEmpty())
        return problem;
    CentralOptionPairs pairs;
    QString problem;
    ParseCentralOptions(options, &pairs, &problem);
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
            rest << QStringLiteral("connect_timeout=") + connectTimeout(timeout, connectLimitS);
            for (const auto &[key, value] : connectionDefaults) {
                if (!given.contains(key))
                    rest << key + QLatin1Char('=') + value;
            }
            db.setConnectOptions(rest.join(QLatin1Char(';')));
            if (!db.open())
                reason = db.lastError().text().trimmed();
            else
                reason = ready(db);
            if (!reason.isEmpty()) {
                UnwatchCentralConnection(connection);
                db.close();
            }
        }
    }
    if (reason.isEmpty())
        return {};
    QSqlDatabase::removeDatabase(connection);
    return QStringLiteral("The central database (%1) cannot be used: %2")
        .arg(CentralOptionsShown(options), reason);
}

} // namespace

QString OpenCentralDatabase(const QString &options, const QString &connection)
{
    return openCentral(options, connection, CentralConnectLimitS, [](QSqlDatabase &db) {
        QSqlQuery query(db);
        if (!query.exec(QStringLiteral("SET statement_timeout = %1").arg(CentralUpgradeLimitMs)))
            return query.lastError().text().trimmed();
        return PrepareResultsSchema(db);
    });
}

QString OpenCentralDatabaseToSend(const QString &options, const QString &connection,
                                  CentralCut *cut, int connectLimitS, int *version, bool *busy)
{
    *version = 0;
    *busy = false;
    const int limit = qMin(connectLimitS, CentralConnectLimitS);
    return openCentral(options, connection, limit, [&](QSqlDatabase &db) {
        if (cut)
            cut->hold(connection);
        // An upgrade under way holds the tables: the station asks again with its next push
        // rather than queue a session behind it.
        QSqlQuery query(db);
        QString reason;
        if (!query.exec(QStringLiteral("SET lock_timeout = %1").arg(lockWaitMs)))
            reason = query.lastError().text().trimmed();
        int writableFrom = 0;
        if (reason.isEmpty())
            reason = ReadResultsVersion(db, version, &writableFrom, busy);
        if (reason.isEmpty() && writableFrom > ResultsSchemaVersion)
            reason = QStringLiteral("its tables have version %1, written by a newer program, "
                                    "which programs of version %2 or later can write into; "
                                    "this program knows version %3")
                         .arg(*version)
                         .arg(writableFrom)
                         .arg(ResultsSchemaVersion);
        if (!reason.isEmpty() && cut)
            cut->release();
        return reason;
    });
}

QString UpgradeCentralDatabase(const QString &options, const CentralUpgrade &how, bool *busy)
{
    static std::atomic_int upgrades = 0;
    const QString connection = QStringLiteral("central-upgrade-%1").arg(++upgrades);
    const QString problem = openCentral(
        options, connection, CentralConnectLimitS, [&](QSqlDatabase &db) {
            QSqlQuery query(db);
            if (!query.exec(
                    QStringLiteral("SET statement_timeout = %1").arg(CentralUpgradeLimitMs)))
                return query.lastError().text().trimmed();
            // Cut by its owner at the job's own deadline, or else watched.
            if (how.cut)
                how.cut->hold(connection);
            else
                WatchCentralConnection(connection, CentralUpgradeLimitMs + CentralReaderGraceMs);
            const QString reason = PrepareResultsSchema(db, {how.wait, how.progress}, busy);
            if (how.cut)
                how.cut->release();
            return reason;
        });
    if (problem.isEmpty())
        CloseCentralDatabase(connection);
    return problem;
}

QString OpenCentralDatabaseToRead(const QString &options, const QString &connection,
                                  int queryLimitMs)
{
    return openCentral(options, connection, CentralConnectLimitS, [&](QSqlDatabase &db) {
        WatchCentralConnection(connection, queryLimitMs + CentralReaderGraceMs);
        // The server refuses every change on this connection, whatever the role may do.
        QSqlQuery query(db);
        for (const QString &statement :
             {QStringLiteral("SET default_transaction_read_only = on"),
              QStringLiteral("SET statement_timeout = %1").arg(queryLimitMs),
              QStringLiteral("SET lock_timeout = %1").arg(qMin(queryLimitMs, lockWaitMs))}) {
            if (!query.exec(statement))
                return query.lastError().text().trimmed();
        }
        return CheckResultsSchema(db);
    });
}

void CloseCentralDatabase(const QString &connection)
{
    UnwatchCentralConnection(connection);
    QSqlDatabase::database(connection, false).close();
    QSqlDatabase::removeDatabase(connection);
}

void CentralCut::hold(const QString &connection)
{
    PGconn *native = NativeCentralConnection(QSqlDatabase::database(connection, false));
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

void CentralCut::begin(qint64 deadlineMs)
{
    const std::lock_guard lock(m_mutex);
    m_since = std::chrono::steady_clock::now();
    m_deadlineMs = deadlineMs;
}

void CentralCut::end()
{
    const std::lock_guard lock(m_mutex);
    m_deadlineMs = -1;
}

bool CentralCut::overdue() const
{
    const std::lock_guard lock(m_mutex);
    return m_deadlineMs >= 0
           && std::chrono::steady_clock::now() - m_since > std::chrono::milliseconds(m_deadlineMs);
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

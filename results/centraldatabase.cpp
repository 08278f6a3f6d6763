#include "results/centraldatabase.h"

#include "results/resultsschema.h"

#include <QHash>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QStringList>

namespace {

// A server that does not answer is given up after this many seconds, unless the options
// say otherwise: the replication waits, the station never does.
const QString defaultConnectTimeout = QStringLiteral("5");

// key=value pairs, a value quoted in single quotes when it holds blanks.
bool parseOptions(const QString &options, QList<QPair<QString, QString>> *pairs, QString *problem)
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
    if (options.contains(QLatin1Char(';')))
        return QStringLiteral("The central database \"%1\" holds \";\", which the settings "
                              "file cannot keep.")
            .arg(options);
    QList<QPair<QString, QString>> pairs;
    QString problem;
    if (!parseOptions(options, &pairs, &problem))
        return QStringLiteral("The central database \"%1\" cannot be read: %2.").arg(options, problem);
    for (const auto &[key, value] : std::as_const(pairs)) {
        if (key == QLatin1String("password"))
            return QStringLiteral("The central database names a password; the settings keep "
                                  "none. Put it into the password file of PostgreSQL "
                                  "(~/.pgpass) and leave it out of the settings.");
    }
    return {};
}

QString OpenCentralDatabase(const QString &options, const QString &connection)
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
            bool timeout = false;
            for (const auto &[key, value] : std::as_const(pairs)) {
                if (key == QLatin1String("host") || key == QLatin1String("hostaddr"))
                    db.setHostName(value);
                else if (key == QLatin1String("port"))
                    db.setPort(value.toInt());
                else if (key == QLatin1String("dbname"))
                    db.setDatabaseName(value);
                else if (key == QLatin1String("user"))
                    db.setUserName(value);
                else
                    rest << key + QLatin1Char('=') + quoted(value);
                timeout = timeout || key == QLatin1String("connect_timeout");
            }
            if (!timeout)
                rest << QStringLiteral("connect_timeout=") + defaultConnectTimeout;
            db.setConnectOptions(rest.join(QLatin1Char(';')));
            if (!db.open())
                reason = db.lastError().text().trimmed();
            else
                reason = PrepareResultsSchema(db);
            if (!reason.isEmpty())
                db.close();
        }
    }
    if (reason.isEmpty())
        return {};
    QSqlDatabase::removeDatabase(connection);
    return QStringLiteral("The central database (%1) cannot be used: %2").arg(options, reason);
}

void CloseCentralDatabase(const QString &connection)
{
    QSqlDatabase::database(connection, false).close();
    QSqlDatabase::removeDatabase(connection);
}

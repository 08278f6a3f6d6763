#include "results/replicationstatus.h"

#include "base/sqlitefile.h"
#include "results/boundquery.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariantList>

namespace {

// The bookkeeping tables are made by the first sending: before it, none is there.
bool hasTable(QSqlDatabase db, const QString &table)
{
    QSqlQuery query(db);
    return ExecBound(query,
                     QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND "
                                    "name = ?"),
                     {table})
               .isEmpty()
           && query.next();
}

} // namespace

QString ReplicationBacklog(QSqlDatabase local, const QString &target, qint64 *backlog)
{
    *backlog = -1;
    QSqlQuery query(local);
    const bool marked = hasTable(local, QStringLiteral("replication_mark"));
    const QString problem
        = marked ? ExecBound(query,
                             QStringLiteral("SELECT COUNT(*) FROM piece WHERE rowid > COALESCE(("
                                            "SELECT last_piece FROM replication_mark WHERE "
                                            "target = ?), 0)"),
                             {target})
                 : ExecBound(query, QStringLiteral("SELECT COUNT(*) FROM piece"), {});
    if (!problem.isEmpty())
        return problem;
    if (!query.next())
        return query.lastError().text();
    *backlog = query.value(0).toLongLong();
    return {};
}

QString
ReadReplicationStatus(const QString &storePath, const QString &target, ReplicationStatus *status)
{
    const QString connection = UniqueSqliteConnection(QStringLiteral("replication-status"));
    QString problem;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(storePath);
        // The station may write beside it: it only reads, and waits a little for a commit.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=2000"));
        if (!db.open())
            problem = db.lastError().text();
        if (problem.isEmpty())
            problem = ReplicationBacklog(db, target, &status->backlog);
        QSqlQuery query(db);
        if (problem.isEmpty() && hasTable(db, QStringLiteral("replication_set_aside"))) {
            problem = ExecBound(query,
                                QStringLiteral("SELECT what, row_key, reason, set_aside FROM "
                                               "replication_set_aside WHERE target = ? ORDER "
                                               "BY set_aside, rowid"),
                                {target});
            while (problem.isEmpty() && query.next())
                status->setAside.append({query.value(0).toString(),
                                         query.value(1).toString(),
                                         query.value(2).toString(),
                                         query.value(3).toString()});
        }
        if (problem.isEmpty() && hasTable(db, QStringLiteral("replication_exchange"))) {
            problem = ExecBound(query,
                                QStringLiteral("SELECT central_version, exchanged FROM "
                                               "replication_exchange WHERE target = ?"),
                                {target});
            if (problem.isEmpty() && query.next()) {
                status->centralVersion = query.value(0).toInt();
                status->lastExchange = query.value(1).toString();
            }
        }
        if (problem.isEmpty() && query.lastError().isValid())
            problem = query.lastError().text();
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return problem;
}

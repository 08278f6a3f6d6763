#include "results/resultsschema.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace {

const QStringList version1 = {
    QStringLiteral("CREATE TABLE IF NOT EXISTS station (station_id TEXT PRIMARY KEY, "
                   "host TEXT NOT NULL)"),
    QStringLiteral("CREATE TABLE IF NOT EXISTS run (station_id TEXT NOT NULL, "
                   "run_id TEXT NOT NULL, program TEXT NOT NULL, program_hash TEXT NOT NULL, "
                   "data_file TEXT NOT NULL, started TEXT NOT NULL, ended TEXT NOT NULL, "
                   "component TEXT NOT NULL, order_text TEXT NOT NULL, build TEXT NOT NULL, "
                   "size TEXT NOT NULL, PRIMARY KEY (station_id, run_id))"),
    QStringLiteral("CREATE TABLE IF NOT EXISTS piece (station_id TEXT NOT NULL, "
                   "run_id TEXT NOT NULL, piece_id TEXT NOT NULL, verdict TEXT NOT NULL, "
                   "started TEXT NOT NULL, cycle_ms BIGINT NOT NULL, "
                   "PRIMARY KEY (station_id, run_id, piece_id))"),
    QStringLiteral("CREATE TABLE IF NOT EXISTS measurement (station_id TEXT NOT NULL, "
                   "run_id TEXT NOT NULL, piece_id TEXT NOT NULL, step INTEGER NOT NULL, "
                   "result TEXT NOT NULL, value DOUBLE PRECISION, unit TEXT NOT NULL, "
                   "low_limit DOUBLE PRECISION, high_limit DOUBLE PRECISION, "
                   "pass INTEGER NOT NULL, "
                   "PRIMARY KEY (station_id, run_id, piece_id, step, result))"),
    QStringLiteral("CREATE INDEX IF NOT EXISTS piece_started ON piece (started)"),
};

QString exec(QSqlDatabase &db, const QString &statement)
{
    QSqlQuery query(db);
    if (query.exec(statement))
        return {};
    return QStringLiteral("%1 (%2)").arg(query.lastError().text(), statement.left(60));
}

} // namespace

QString PrepareResultsSchema(QSqlDatabase &db)
{
    if (!db.tables().contains(QStringLiteral("schema_version"))) {
        if (const QString problem
            = exec(db, QStringLiteral("CREATE TABLE schema_version (version INTEGER NOT NULL)"));
            !problem.isEmpty())
            return problem;
    }
    int version = 0;
    {
        QSqlQuery query(db);
        if (!query.exec(QStringLiteral("SELECT MAX(version) FROM schema_version")))
            return query.lastError().text();
        if (query.next())
            version = query.value(0).toInt();
    }
    if (version > ResultsSchemaVersion)
        return QStringLiteral("the results store has version %1 of the tables, written by a "
                              "newer program; this program knows version %2")
            .arg(version)
            .arg(ResultsSchemaVersion);
    if (version == ResultsSchemaVersion)
        return {};
    // Each step brings the tables up by one version, in one transaction.
    if (!db.transaction())
        return db.lastError().text();
    QStringList steps = version1;
    steps << QStringLiteral("DELETE FROM schema_version")
          << QStringLiteral("INSERT INTO schema_version (version) VALUES (%1)")
                 .arg(ResultsSchemaVersion);
    for (const QString &statement : std::as_const(steps)) {
        if (const QString problem = exec(db, statement); !problem.isEmpty()) {
            db.rollback();
            return problem;
        }
    }
    if (!db.commit()) {
        const QString problem = db.lastError().text();
        db.rollback();
        return problem;
    }
    return {};
}

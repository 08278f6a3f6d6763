#include "results/resultsschema.h"

#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTimeZone>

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

// The yield of the steps reads this index alone, never the rows.
const QStringList version2 = {
    QStringLiteral("CREATE INDEX IF NOT EXISTS measurement_steps ON measurement "
                   "(station_id, run_id, step, piece_id, pass)"),
};

// A piece is named by its record number within the run: the id the operator sees can
// repeat (the input number, a store option that takes a failing piece back out of the
// count). Pieces stored before get numbers in the order they were tested. SQLite keeps the
// pieces' row ids, which the replication's mark counts in. "{rowid}" and "{ordered}" are
// filled in for the database at hand.
const QStringList version3 = {
    QStringLiteral("CREATE TABLE piece_v3 (station_id TEXT NOT NULL, run_id TEXT NOT NULL, "
                   "record INTEGER NOT NULL, piece_id TEXT NOT NULL, verdict TEXT NOT NULL, "
                   "started TEXT NOT NULL, cycle_ms BIGINT NOT NULL, "
                   "PRIMARY KEY (station_id, run_id, record))"),
    QStringLiteral("INSERT INTO piece_v3 ({rowid}station_id, run_id, record, piece_id, verdict, "
                   "started, cycle_ms) SELECT {rowid}station_id, run_id, ROW_NUMBER() OVER "
                   "(PARTITION BY station_id, run_id ORDER BY started, piece_id{ordered}), "
                   "piece_id, verdict, started, cycle_ms FROM piece"),
    QStringLiteral(
        "CREATE TABLE measurement_v3 (station_id TEXT NOT NULL, "
        "run_id TEXT NOT NULL, record INTEGER NOT NULL, step INTEGER NOT NULL, "
        "result TEXT NOT NULL, value DOUBLE PRECISION, unit TEXT NOT NULL, "
        "low_limit DOUBLE PRECISION, high_limit DOUBLE PRECISION, "
        "pass INTEGER NOT NULL, PRIMARY KEY (station_id, run_id, record, step, result))"),
    QStringLiteral("INSERT INTO measurement_v3 (station_id, run_id, record, step, result, value, "
                   "unit, low_limit, high_limit, pass) SELECT m.station_id, m.run_id, p.record, "
                   "m.step, m.result, m.value, m.unit, m.low_limit, m.high_limit, m.pass "
                   "FROM measurement m JOIN piece_v3 p ON p.station_id = m.station_id AND "
                   "p.run_id = m.run_id AND p.piece_id = m.piece_id"),
    QStringLiteral("DROP TABLE measurement"),
    QStringLiteral("DROP TABLE piece"),
    QStringLiteral("ALTER TABLE piece_v3 RENAME TO piece"),
    QStringLiteral("ALTER TABLE measurement_v3 RENAME TO measurement"),
    QStringLiteral("CREATE INDEX piece_started ON piece (started)"),
    // Every counted piece is stored, also one the data file did not take (a store option, a
    // failed write); those stored before were all taken, at places not recorded.
    QStringLiteral("ALTER TABLE piece ADD COLUMN in_data_file INTEGER NOT NULL DEFAULT 1"),
    QStringLiteral("ALTER TABLE piece ADD COLUMN data_file_piece INTEGER"),
    QStringLiteral("ALTER TABLE run ADD COLUMN data_file_start TEXT NOT NULL DEFAULT ''"),
    // An over-range or unreadable result has no value: stored before as the data file's
    // marker 99999999, it skewed every mean.
    QStringLiteral("ALTER TABLE measurement ADD COLUMN overrange INTEGER NOT NULL DEFAULT 0"),
    QStringLiteral("UPDATE measurement SET value = NULL, overrange = 1 WHERE value IS NULL OR "
                   "value = 99999999"),
    QStringLiteral("CREATE INDEX measurement_steps ON measurement "
                   "(station_id, run_id, step, record, pass, overrange)"),
    // The yield's count of pieces with a result over range looks only here.
    QStringLiteral("CREATE INDEX measurement_overrange ON measurement (station_id, run_id, "
                   "record) WHERE overrange = 1"),
    QStringLiteral("ALTER TABLE schema_version ADD COLUMN writable_from INTEGER"),
};

// The control charts' frozen limits, and the drift alarms raised with a piece. Programs of
// version 3 write what they wrote before and leave these alone.
const QStringList version4 = {
    QStringLiteral("CREATE TABLE chart_baseline (station_id TEXT NOT NULL, program TEXT NOT NULL, "
                   "step INTEGER NOT NULL, result TEXT NOT NULL, "
                   "centre DOUBLE PRECISION NOT NULL, sigma_within DOUBLE PRECISION NOT NULL, "
                   "subgroup_size INTEGER NOT NULL, points INTEGER NOT NULL, "
                   "frozen TEXT NOT NULL, PRIMARY KEY (station_id, program, step, result))"),
    QStringLiteral("CREATE TABLE drift_alarm (station_id TEXT NOT NULL, run_id TEXT NOT NULL, "
                   "record INTEGER NOT NULL, step INTEGER NOT NULL, result TEXT NOT NULL, "
                   "rule INTEGER NOT NULL, point_values TEXT NOT NULL, "
                   "PRIMARY KEY (station_id, run_id, record, step, result, rule))"),
};

// Frozen limits can be released: `released` says when (none while they hold). Every limit
// frozen is kept in `chart_baseline_history` with when it held, from `frozen` to
// `released` (none while it holds); it stays on the station.
const QStringList version5 = {
    QStringLiteral("ALTER TABLE chart_baseline ADD COLUMN released TEXT"),
    QStringLiteral("CREATE TABLE chart_baseline_history (station_id TEXT NOT NULL, "
                   "program TEXT NOT NULL, step INTEGER NOT NULL, result TEXT NOT NULL, "
                   "centre DOUBLE PRECISION NOT NULL, sigma_within DOUBLE PRECISION NOT NULL, "
                   "subgroup_size INTEGER NOT NULL, points INTEGER NOT NULL, "
                   "frozen TEXT NOT NULL, released TEXT, "
                   "PRIMARY KEY (station_id, program, step, result, frozen))"),
    QStringLiteral("INSERT INTO chart_baseline_history (station_id, program, step, result, "
                   "centre, sigma_within, subgroup_size, points, frozen) SELECT station_id, "
                   "program, step, result, centre, sigma_within, subgroup_size, points, frozen "
                   "FROM chart_baseline"),
};

// Times stored before version 3 were local texts without an offset: they get the station's
// offset at that time (see offsetLocalTimes).
constexpr int offsetsSince = 3;

// The lock the stations of a line take while they look at and change the tables' version.
constexpr qint64 schemaLockKey = 7180200401;

// What brings the tables from version N to N + 1, at index N.
const QList<QStringList> upgrades = {version1, version2, version3, version4, version5};

QString exec(QSqlDatabase &db, const QString &statement)
{
    QSqlQuery query(db);
    if (query.exec(statement))
        return {};
    return QStringLiteral("%1 (%2)").arg(query.lastError().text(), statement.left(60));
}

// The statements from `version` up to this program's, spelled for `db`.
QStringList upgradeSteps(const QSqlDatabase &db, int version)
{
    const bool sqlite = db.driverName() == QLatin1String("QSQLITE");
    QStringList steps;
    for (int from = version; from < ResultsSchemaVersion; ++from)
        steps << upgrades.at(from);
    // The steps' yield reads SQLite's covering index; PostgreSQL counts as fast without it
    // and takes the line's many stations' pieces faster.
    if (!sqlite)
        steps.removeIf(
            [](const QString &s) { return s.contains(QLatin1String("measurement_steps")); });
    for (QString &step : steps) {
        step.replace(QStringLiteral("{rowid}"), sqlite ? QStringLiteral("rowid, ") : QString());
        // Both order texts by their bytes, so a station and the line number alike.
        step.replace(QStringLiteral("{ordered}"),
                     sqlite ? QString() : QStringLiteral(" COLLATE \"C\""));
    }
    return steps;
}

// The local time texts of `table`.`column` with the offset the station's time zone had then.
QString offsetLocalTimes(QSqlDatabase &db, const QString &table, const QString &column)
{
    if (db.driverName() != QLatin1String("QSQLITE")) {
        // The line's server reads them in the station's zone (set for this transaction).
        return exec(db,
                    QStringLiteral("UPDATE %1 SET %2 = to_char(CAST(CAST(%2 AS timestamp) AS "
                                   "timestamptz), 'YYYY-MM-DD\"T\"HH24:MI:SS.MSTZH:TZM')")
                        .arg(table, column));
    }
    QStringList local;
    {
        QSqlQuery query(db);
        if (!query.exec(QStringLiteral("SELECT DISTINCT %1 FROM %2").arg(column, table)))
            return query.lastError().text();
        while (query.next())
            local << query.value(0).toString();
    }
    QSqlQuery update(db);
    update.prepare(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 = ?").arg(table, column));
    for (const QString &text : std::as_const(local)) {
        const QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
        if (!time.isValid())
            continue;
        update.addBindValue(ResultsTimeText(time));
        update.addBindValue(text);
        if (!update.exec())
            return update.lastError().text();
    }
    return {};
}

QString offsetAllLocalTimes(QSqlDatabase &db)
{
    if (db.driverName() != QLatin1String("QSQLITE")) {
        const QByteArray zone = QTimeZone::systemTimeZoneId();
        if (const QString problem
            = exec(db,
                   QStringLiteral("SET LOCAL TIME ZONE '%1'")
                       .arg(QString::fromLatin1(zone.isEmpty() ? "UTC" : zone)));
            !problem.isEmpty())
            return problem;
    }
    for (const auto &[table, column] :
         {std::pair{"piece", "started"}, std::pair{"run", "started"}, std::pair{"run", "ended"}}) {
        if (const QString problem
            = offsetLocalTimes(db, QString::fromLatin1(table), QString::fromLatin1(column));
            !problem.isEmpty())
            return problem;
    }
    return {};
}

} // namespace

QString ResultName(bool major)
{
    return major ? QStringLiteral("major") : QStringLiteral("minor");
}

QString ResultsTimeText(const QDateTime &time)
{
    const QDateTime local = time.toLocalTime();
    const int offset = local.offsetFromUtc() / 60;
    return local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"))
           + (offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
           + QStringLiteral("%1:%2")
                 .arg(qAbs(offset) / 60, 2, 10, QLatin1Char('0'))
                 .arg(qAbs(offset) % 60, 2, 10, QLatin1Char('0'));
}

QString ResultsInstant(const QSqlDatabase &db, const QString &column)
{
    return (db.driverName() == QLatin1String("QSQLITE") ? QStringLiteral("julianday(%1)")
                                                        : QStringLiteral("CAST(%1 AS timestamptz)"))
        .arg(column);
}

QString PrepareResultsSchema(QSqlDatabase &db)
{
    // Stations that meet a new or older central database at once would each make or upgrade
    // the tables, and all but one fail: one at a time, the others find the work done.
    if (db.driverName() != QLatin1String("QSQLITE")) {
        if (const QString problem
            = exec(db, QStringLiteral("SELECT pg_advisory_lock(%1)").arg(schemaLockKey));
            !problem.isEmpty())
            return problem;
    }
    const auto unlock = qScopeGuard([&db] {
        if (db.driverName() != QLatin1String("QSQLITE"))
            exec(db, QStringLiteral("SELECT pg_advisory_unlock(%1)").arg(schemaLockKey));
    });
    // Read where the connection looks (PostgreSQL: the schemas of its search path), not
    // looked up in a list of the database's tables, which names those of other schemas
    // otherwise; none there: a new database.
    int version = 0;
    {
        QSqlQuery query(db);
        if (query.exec(QStringLiteral("SELECT MAX(version) FROM schema_version"))) {
            if (query.next())
                version = query.value(0).toInt();
        } else if (const QString problem = exec(db, QStringLiteral("CREATE TABLE schema_version "
                                                                   "(version INTEGER NOT NULL)"));
                   !problem.isEmpty()) {
            return problem;
        }
    }
    if (version > ResultsSchemaVersion) {
        QSqlQuery query(db);
        int writableFrom = version;
        if (query.exec(QStringLiteral("SELECT writable_from FROM schema_version WHERE version = %1")
                           .arg(version))
            && query.next() && !query.value(0).isNull())
            writableFrom = query.value(0).toInt();
        if (writableFrom <= ResultsSchemaVersion)
            return {};
        return QStringLiteral("the results store has version %1 of the tables, written by a "
                              "newer program, which programs of version %2 or later can write "
                              "into; this program knows version %3")
            .arg(version)
            .arg(writableFrom)
            .arg(ResultsSchemaVersion);
    }
    if (version == ResultsSchemaVersion)
        return {};
    // From the version found to this program's, in one transaction.
    if (!db.transaction())
        return db.lastError().text();
    QStringList steps = upgradeSteps(db, version);
    steps << QStringLiteral("DELETE FROM schema_version")
          << QStringLiteral("INSERT INTO schema_version (version, writable_from) VALUES (%1, %2)")
                 .arg(ResultsSchemaVersion)
                 .arg(ResultsSchemaWritableFrom);
    for (const QString &statement : std::as_const(steps)) {
        if (const QString problem = exec(db, statement); !problem.isEmpty()) {
            db.rollback();
            return problem;
        }
    }
    if (version > 0 && version < offsetsSince) {
        if (const QString problem = offsetAllLocalTimes(db); !problem.isEmpty()) {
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

QString CheckResultsSchema(QSqlDatabase &db)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT version, writable_from FROM schema_version"))
        || !query.next())
        return QStringLiteral("it holds no results tables yet: no station has stored a piece "
                              "there");
    const int version = query.value(0).toInt();
    const int writableFrom = query.value(1).isNull() ? version : query.value(1).toInt();
    if (version < ResultsSchemaVersion)
        return QStringLiteral("it holds version %1 of the results tables; a station of this "
                              "program's version (%2) brings them up to date when it next "
                              "stores a piece there")
            .arg(version)
            .arg(ResultsSchemaVersion);
    // A newer version that this program may still write into keeps what it reads.
    if (writableFrom > ResultsSchemaVersion)
        return QStringLiteral("it holds version %1 of the results tables, written by a newer "
                              "program; this program knows version %2")
            .arg(version)
            .arg(ResultsSchemaVersion);
    return {};
}

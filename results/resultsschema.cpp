#include "results/resultsschema.h"

#include "results/centralcopy.h"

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

// A piece taken by a data file is known by what it is there (the file's start line and its
// own line, hashed), wherever the file lies and whichever station or import brings it: a
// copy of a line counts once. `data_line_copy` numbers identical lines of one file (1, 2,
// ...). Pieces stored before have none and are known by their places as before.
//
// `recovered` marks a piece added from the data file afterwards (a catch-up, an import).
// On the line's database a recovered piece is left out, with its results and alarms, when
// the piece is there already (a station that continued another station's data file brings
// that station's pieces too); pieces stored as tested are all kept, since two stations can
// measure alike. "{line}" marks what only the line's database has.
const QStringList version5 = {
    QStringLiteral("ALTER TABLE piece ADD COLUMN data_line_key TEXT"),
    QStringLiteral("ALTER TABLE piece ADD COLUMN data_line_copy INTEGER"),
    QStringLiteral("ALTER TABLE piece ADD COLUMN recovered INTEGER NOT NULL DEFAULT 0"),
    QStringLiteral("CREATE INDEX piece_data_line ON piece (data_line_key, data_line_copy) "
                   "WHERE data_line_key IS NOT NULL"),
    QStringLiteral("{line}CREATE FUNCTION piece_once() RETURNS trigger LANGUAGE plpgsql AS $$ "
                   "BEGIN IF NEW.recovered = 1 AND EXISTS (SELECT 1 FROM piece WHERE "
                   "data_line_key = NEW.data_line_key AND data_line_copy = "
                   "NEW.data_line_copy) THEN RETURN NULL; END IF; RETURN NEW; END $$"),
    QStringLiteral("{line}CREATE TRIGGER piece_once BEFORE INSERT ON piece FOR EACH ROW "
                   "EXECUTE FUNCTION piece_once()"),
    QStringLiteral("{line}CREATE FUNCTION of_a_piece() RETURNS trigger LANGUAGE plpgsql AS $$ "
                   "BEGIN IF EXISTS (SELECT 1 FROM piece WHERE station_id = NEW.station_id AND "
                   "run_id = NEW.run_id AND record = NEW.record) THEN RETURN NEW; END IF; "
                   "RETURN NULL; END $$"),
    QStringLiteral("{line}CREATE TRIGGER measurement_of_a_piece BEFORE INSERT ON measurement "
                   "FOR EACH ROW EXECUTE FUNCTION of_a_piece()"),
    QStringLiteral("{line}CREATE TRIGGER alarm_of_a_piece BEFORE INSERT ON drift_alarm "
                   "FOR EACH ROW EXECUTE FUNCTION of_a_piece()"),
};

// Frozen limits can be released: `released` says when (none while they hold). Every limit
// frozen is kept in `chart_baseline_history` with when it held, from `frozen` to
// `released` (none while it holds); it stays on the station.
const QStringList version6 = {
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
const QList<QStringList> upgrades = {version1, version2, version3, version4, version5,
                                     version6};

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
    else
        steps.removeIf([](const QString &s) { return s.startsWith(QLatin1String("{line}")); });
    for (QString &step : steps) {
        step.replace(QStringLiteral("{rowid}"), sqlite ? QStringLiteral("rowid, ") : QString());
        step.replace(QStringLiteral("{line}"), QString());
        // Both order texts by their bytes, so a station and the line number alike.
        step.replace(QStringLiteral("{ordered}"),
                     sqlite ? QString() : QStringLiteral(" COLLATE \"C\""));
    }
    return steps;
}

bool isSqlite(const QSqlDatabase &db)
{
    return db.driverName() == QLatin1String("QSQLITE");
}

// The local time texts of the pieces and runs with the offset the station's time zone had
// then, by one rule on the station and in the central database: the new texts are made here
// and written by one statement per column.
QString offsetAllLocalTimes(QSqlDatabase &db)
{
    QList<QVariantList> texts;
    {
        QSqlQuery query(db);
        if (!query.exec(QStringLiteral("SELECT started FROM piece UNION SELECT started FROM run "
                                       "UNION SELECT ended FROM run")))
            return query.lastError().text();
        while (query.next()) {
            const QString local = query.value(0).toString();
            if (const QDateTime time = ResultsLocalTime(local); time.isValid())
                texts.append({local, ResultsTimeText(time)});
        }
        if (query.lastError().isValid())
            return query.lastError().text();
    }
    if (const QString problem = exec(db, QStringLiteral("CREATE TEMPORARY TABLE local_time "
                                                        "(local_text TEXT PRIMARY KEY, "
                                                        "offset_text TEXT NOT NULL)"));
        !problem.isEmpty())
        return problem;
    if (isSqlite(db)) {
        QSqlQuery insert(db);
        insert.prepare(QStringLiteral("INSERT INTO local_time VALUES (?, ?)"));
        for (const QVariantList &row : std::as_const(texts)) {
            insert.addBindValue(row.at(0));
            insert.addBindValue(row.at(1));
            if (!insert.exec())
                return insert.lastError().text();
        }
    } else {
        CopyStream copy(db, QStringLiteral("local_time"),
                        QStringLiteral("local_text, offset_text"));
        for (const QVariantList &row : std::as_const(texts)) {
            AppendCopyField(copy.lines(), row.at(0));
            copy.lines() += '\t';
            AppendCopyField(copy.lines(), row.at(1));
            copy.lines() += '\n';
            copy.lineDone();
        }
        QByteArray state;
        if (const QString problem = copy.finish(&state); !problem.isEmpty())
            return problem;
    }
    for (const auto &[table, column] :
         {std::pair{"piece", "started"}, std::pair{"run", "started"}, std::pair{"run", "ended"}}) {
        if (const QString problem = exec(
                db, QStringLiteral("UPDATE %1 SET %2 = (SELECT offset_text FROM local_time WHERE "
                                   "local_text = %1.%2) WHERE %2 IN (SELECT local_text FROM "
                                   "local_time)")
                        .arg(QLatin1String(table), QLatin1String(column)));
            !problem.isEmpty())
            return problem;
    }
    return exec(db, QStringLiteral("DROP TABLE local_time"));
}

// Takes the lock under which the stations of a line look at and change the tables' version:
// waiting for it, or else `got` false when another holds it.
QString lockSchema(QSqlDatabase &db, bool wait, bool *got)
{
    *got = true;
    if (isSqlite(db))
        return {};
    QSqlQuery query(db);
    const QString statement = wait ? QStringLiteral("SELECT pg_advisory_lock(%1)")
                                   : QStringLiteral("SELECT pg_try_advisory_lock(%1)");
    if (!query.exec(statement.arg(schemaLockKey)))
        return query.lastError().text();
    if (!wait)
        *got = query.next() && query.value(0).toBool();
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

QDateTime ResultsLocalTime(const QString &text)
{
    // The clock's reading taken as if it were UTC; then the offset that reads as it.
    const QDateTime wall = QDateTime::fromString(text + QLatin1Char('Z'), Qt::ISODateWithMs);
    if (!wall.isValid())
        return {};
    const QTimeZone zone = QTimeZone::systemTimeZone();
    const qint64 shown = wall.toMSecsSinceEpoch();
    const auto offsetAt = [&zone](qint64 ms) {
        return zone.offsetFromUtc(QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC));
    };
    constexpr qint64 dayMs = 24 * 3600 * 1000;
    const int before = offsetAt(shown - dayMs);
    const int after = offsetAt(shown + dayMs);
    const auto reads = [&](int offset) { return offsetAt(shown - offset * 1000LL) == offset; };
    // The offset of before a change, unless the time lies after it (then only the one of
    // after reads as it); in the gap neither does, and the one before counts.
    const int offset = !reads(before) && reads(after) ? after : before;
    return QDateTime::fromMSecsSinceEpoch(shown - offset * 1000LL, Qt::UTC);
}

QString ReadResultsVersion(QSqlDatabase &db, int *version, int *writableFrom, bool *busy)
{
    *version = 0;
    *writableFrom = 0;
    if (busy)
        *busy = false;
    QSqlQuery query(db);
    // Read where the connection looks (PostgreSQL: the schemas of its search path), not
    // looked up in a list of the database's tables, which names those of other schemas too.
    if (!query.exec(QStringLiteral("SELECT MAX(version) FROM schema_version"))) {
        const QSqlError error = query.lastError();
        const QString code = error.nativeErrorCode();
        // None there: a new database.
        if (code == QLatin1String("42P01") || error.text().contains(QLatin1String("no such table")))
            return {};
        // An upgrade under way holds the table (lock_not_available).
        if (busy)
            *busy = code == QLatin1String("55P03");
        return error.text();
    }
    if (query.next())
        *version = query.value(0).toInt();
    *writableFrom = *version;
    if (*version >= offsetsSince
        && query.exec(QStringLiteral("SELECT writable_from FROM schema_version WHERE version = %1")
                          .arg(*version))
        && query.next() && !query.value(0).isNull())
        *writableFrom = query.value(0).toInt();
    return {};
}

QString PrepareResultsSchema(QSqlDatabase &db, const ResultsSchemaUpgrade &how, bool *busy)
{
    if (busy)
        *busy = false;
    // Stations that meet a new or older central database at once would each make or upgrade
    // the tables, and all but one fail: one at a time, the others find the work done.
    bool locked = false;
    if (const QString problem = lockSchema(db, how.waitForOthers, &locked); !problem.isEmpty())
        return problem;
    if (!locked) {
        if (busy)
            *busy = true;
        return QStringLiteral("another station makes or upgrades the tables just now");
    }
    const auto unlock = qScopeGuard([&db] {
        if (!isSqlite(db))
            exec(db, QStringLiteral("SELECT pg_advisory_unlock(%1)").arg(schemaLockKey));
    });
    int version = 0;
    int writableFrom = 0;
    if (const QString problem = ReadResultsVersion(db, &version, &writableFrom);
        !problem.isEmpty())
        return problem;
    if (version > ResultsSchemaVersion) {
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
    if (version == 0)
        steps.prepend(QStringLiteral("CREATE TABLE schema_version (version INTEGER NOT NULL)"));
    steps << QStringLiteral("DELETE FROM schema_version")
          << QStringLiteral("INSERT INTO schema_version (version, writable_from) VALUES (%1, %2)")
                 .arg(ResultsSchemaVersion)
                 .arg(ResultsSchemaWritableFrom);
    const bool offsets = version > 0 && version < offsetsSince;
    const int count = int(steps.size()) + (offsets ? 1 : 0);
    for (int step = 0; step < count; ++step) {
        if (how.progress)
            how.progress(step + 1, count);
        const QString problem = step < steps.size() ? exec(db, steps.at(step))
                                                    : offsetAllLocalTimes(db);
        if (!problem.isEmpty()) {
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
    int version = 0;
    int writableFrom = 0;
    bool busy = false;
    if (const QString problem = ReadResultsVersion(db, &version, &writableFrom, &busy);
        !problem.isEmpty())
        return busy ? QStringLiteral("its tables are being upgraded just now; try again when "
                                     "that is done")
                    : problem;
    if (version == 0)
        return QStringLiteral("it holds no results tables yet: no station has stored a piece "
                              "there");
    if (version < ResultsSchemaVersion)
        return QStringLiteral("it holds version %1 of the results tables, older than this "
                              "program's (%2), which reads only its own; a station of this "
                              "program's version upgrades them when it next stores a piece "
                              "there, or, in the central database, `ravik-view results "
                              "upgrade --central`")
            .arg(version)
            .arg(ResultsSchemaVersion);
    // A newer version that this program may still write into keeps what it reads.
    if (writableFrom > ResultsSchemaVersion)
        return QStringLiteral("it holds version %1 of the results tables, written by a newer "
                              "program, which programs before version %2 cannot read; this "
                              "program knows version %3")
            .arg(version)
            .arg(writableFrom)
            .arg(ResultsSchemaVersion);
    return {};
}

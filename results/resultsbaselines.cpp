/*
 * Keeps the control-chart limits frozen per station, program, step and result in two tables:
 * chart_baseline holds one current row per key, and chart_baseline_history keeps each freeze with
 * the moment it stopped holding. Storing and releasing each write both tables in one transaction
 * and bump an in-process counter that readers compare instead of querying. Loading reads the
 * current rows, shapes the statement to the schema version, and keeps only the latest decision,
 * freeze or release, for each step and result.
 */
#include "results/resultsbaselines.h"

#include "results/boundquery.h"
#include "results/resultsschema.h"

#include <QDateTime>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include <atomic>

namespace {

// Bumped by each store and by each release that found limits, before their write, so a failed
// write changes it too; writes made by other processes leave it as it is.
std::atomic<quint64> generation{0};

// The schema versions that brought the table of frozen limits, and their release.
constexpr int BaselinesSinceVersion = 4;
constexpr int ReleasesSinceVersion = 6;

// An empty time stands for now, in the text form the tables keep times in.
QString nowOr(const QString &time)
{
    return time.isEmpty() ? ResultsTimeText(QDateTime::currentDateTime()) : time;
}

// The key of one result's limits as bound values, and its condition.
const QString keyCondition
    = QStringLiteral("station_id = ? AND program = ? AND step = ? AND result = ?");

// In the order of keyCondition's placeholders; the result goes in by its name, not as the flag.
QVariantList keyOf(const QString &stationId, const QString &program, int step, bool major)
{
    return {stationId, program, step, ResultName(major)};
}

// Runs `statements` in one transaction; the first failure undoes them all.
QString inTransaction(QSqlDatabase &db, const QList<std::pair<QString, QVariantList>> &statements)
{
    if (!db.transaction())
        return db.lastError().text();
    for (const auto &[statement, values] : statements) {
        QSqlQuery query(db);
        if (const QString problem = ExecBound(query, statement, values); !problem.isEmpty()) {
            // Undoes the statements already run, so none of them stays.
            db.rollback();
            return problem;
        }
    }
    if (!db.commit()) {
        const QString problem = db.lastError().text();
        // A failed commit is followed by a rollback, so the connection is not left inside the
        // transaction.
        db.rollback();
        return problem;
    }
    return {};
}

} // namespace

quint64 BaselineGeneration()
{
    return generation.load();
}

QString StoreBaseline(QSqlDatabase db,
                      const QString &stationId,
                      const QString &program,
                      const StoredBaseline &baseline)
{
    ++generation;
    const QString frozen = nowOr(baseline.frozen);
    const QVariantList key = keyOf(stationId, program, baseline.step, baseline.major);
    // Nine values: the four of the key, then centre, sigma within, subgroup size, points and the
    // freeze time, one for each placeholder of both inserts. The open history row is closed before
    // the new one goes in; in the other order the update would close the new row at once.
    const QVariantList row = key
                             + QVariantList{baseline.centre,
                                            baseline.sigmaWithin,
                                            baseline.subgroupSize,
                                            baseline.points,
                                            frozen};
    // The limits that held until now are history from this moment.
    return inTransaction(
        db,
        {{QStringLiteral("UPDATE chart_baseline_history SET released = ? WHERE %1 AND "
                         "released IS NULL")
              .arg(keyCondition),
          QVariantList{frozen} + key},
         {QStringLiteral("INSERT INTO chart_baseline_history (station_id, program, step, "
                         "result, centre, sigma_within, subgroup_size, points, frozen) VALUES "
                         "(?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT DO NOTHING"),
          row},
         {QStringLiteral("INSERT INTO chart_baseline (station_id, program, step, result, "
                         "centre, sigma_within, subgroup_size, points, frozen, released) "
                         "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, NULL) ON CONFLICT (station_id, "
                         "program, step, result) DO UPDATE SET centre = excluded.centre, "
                         "sigma_within = excluded.sigma_within, subgroup_size = "
                         "excluded.subgroup_size, points = excluded.points, frozen = "
                         "excluded.frozen, released = NULL"),
          row}});
}

QString ReleaseBaseline(QSqlDatabase db,
                        const QString &stationId,
                        const QString &program,
                        int step,
                        bool major,
                        bool *released,
                        const QString &when)
{
    *released = false;
    {
        // The query lives only in this block, so it is gone before the transaction below begins.
        QSqlQuery query(db);
        QVariantList values = keyOf(stationId, program, step, major);
        if (const QString problem
            = ExecBound(query,
                        QStringLiteral("SELECT 1 FROM chart_baseline WHERE %1 AND released IS "
                                       "NULL")
                            .arg(keyCondition),
                        values);
            !problem.isEmpty())
            return problem;
        // No row still holds: there is nothing to release, so `released` stays false and the text
        // is empty unless the read failed.
        if (!query.next())
            return query.lastError().isValid() ? query.lastError().text() : QString();
    }
    ++generation;
    // The release time first, for `released = ?`, then the key; the same five values serve both
    // updates.
    const QVariantList at = QVariantList{nowOr(when)} + keyOf(stationId, program, step, major);
    const QString problem = inTransaction(
        db,
        {{QStringLiteral("UPDATE chart_baseline SET released = ? WHERE %1").arg(keyCondition), at},
         {QStringLiteral("UPDATE chart_baseline_history SET released = ? WHERE %1 AND "
                         "released IS NULL")
              .arg(keyCondition),
          at}});
    *released = problem.isEmpty();
    return problem;
}

QString LoadBaselines(QSqlDatabase db,
                      const QString &program,
                      const QString &stationId,
                      QList<StoredBaseline> *baselines)
{
    baselines->clear();
    // Tables from before frozen limits have none; from before releases, none released.
    int version = 0;
    int writableFrom = 0;
    if (const QString problem = ReadResultsVersion(db, &version, &writableFrom);
        !problem.isEmpty())
        return problem;
    if (version < BaselinesSinceVersion)
        return {};
    // From version 6 the released column is read; older tables get a literal NULL in its place, so
    // every row there counts as still holding.
    const QString released
        = version >= ReleasesSinceVersion ? QStringLiteral("released") : QStringLiteral("NULL");
    QSqlQuery query(db);
    QVariantList values{program};
    QString statement
        = QStringLiteral(
              "SELECT step, result, centre, sigma_within, subgroup_size, points, frozen, %1 FROM "
              "chart_baseline WHERE program = ?")
              .arg(released);
    // With an empty id, the rows of every station come back and compete for each step and result.
    if (!stationId.isEmpty()) {
        statement += QStringLiteral(" AND station_id = ?");
        values << stationId;
    }
    // The latest decision first, freeze or release, so the first of each step and result is
    // the one that holds; by the moment, as times of other offsets do not sort as text.
    statement += QStringLiteral(" ORDER BY step, result, %1 DESC")
                     .arg(ResultsInstant(db, QStringLiteral("COALESCE(%1, frozen)").arg(released)));
    if (const QString problem = ExecBound(query, statement, values); !problem.isEmpty())
        return problem;
    QSet<QString> seen;
    // Only the first row of each step and result decides. If station A froze at ten and station B
    // released at eleven, an empty id gives B's release first, so the result has no limits even
    // though A's freeze was never released.
    while (query.next()) {
        const QString key
            = query.value(0).toString() + QLatin1Char(' ') + query.value(1).toString();
        if (seen.contains(key))
            continue;
        seen.insert(key);
        // Released: no frozen limits for this result.
        if (!query.value(7).isNull())
            continue;
        // Columns 0 to 6 in the order of StoredBaseline's fields; major only when the result
        // equals ResultName(true).
        baselines->append({query.value(0).toInt(),
                           query.value(1).toString() == ResultName(true),
                           query.value(2).toDouble(),
                           query.value(3).toDouble(),
                           query.value(4).toInt(),
                           query.value(5).toInt(),
                           query.value(6).toString()});
    }
    // A read that failed midway gives back no partial list.
    if (query.lastError().isValid()) {
        baselines->clear();
        return query.lastError().text();
    }
    return {};
}

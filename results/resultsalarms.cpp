#include "results/resultsalarms.h"

#include "results/boundquery.h"
#include "results/resultsschema.h"

namespace {

// The selected alarms, each with the number of its island: consecutive records of one step,
// result and rule share `record - (its place among them)`. Then one row per episode.
QString episodesWith(const ResultsFilter &filter, QVariantList *values)
{
    return QStringLiteral(
               "WITH flagged AS (SELECT a.station_id, a.run_id, a.record, a.step, a.result, "
               "a.rule, a.point_values, p.piece_id, p.started, r.program, a.record - "
               "ROW_NUMBER() OVER (PARTITION BY a.station_id, a.run_id, a.step, a.result, "
               "a.rule ORDER BY a.record) AS island FROM drift_alarm a JOIN piece p ON "
               "p.station_id = a.station_id AND p.run_id = a.run_id AND p.record = a.record "
               "JOIN run r ON r.station_id = a.station_id AND r.run_id = a.run_id WHERE %1), "
               "episode AS (SELECT station_id, run_id, step, result, rule, island, "
               "MIN(record) AS first_record, MAX(record) AS last_record, COUNT(*) AS pieces "
               "FROM flagged GROUP BY station_id, run_id, step, result, rule, island) ")
        .arg(ResultsConditions(filter, values));
}

// One row of `flagged` at an end of an episode `e`.
QString endOf(const QString &alias, const QString &record)
{
    return QStringLiteral("JOIN flagged %1 ON %1.station_id = e.station_id AND %1.run_id = "
                          "e.run_id AND %1.step = e.step AND %1.result = e.result AND %1.rule "
                          "= e.rule AND %1.record = e.%2 ")
        .arg(alias, record);
}

} // namespace

QString QueryAlarmEpisodes(QSqlDatabase db,
                           const ResultsFilter &filter,
                           qint64 offset,
                           int limit,
                           QList<AlarmEpisode> *episodes,
                           qint64 *total)
{
    episodes->clear();
    *total = 0;
    QHash<QString, qint64> counts;
    if (const QString problem = CountAlarmEpisodes(db, filter, &counts); !problem.isEmpty())
        return problem;
    for (const qint64 count : std::as_const(counts))
        *total += count;
    QVariantList values;
    const QString statement
        = episodesWith(filter, &values)
          + QStringLiteral("SELECT e.station_id, s.host, f.program, e.run_id, e.step, e.result, "
                           "e.rule, e.pieces, f.piece_id, f.started, l.piece_id, l.started, "
                           "l.point_values FROM episode e %1%2JOIN station s ON s.station_id "
                           "= e.station_id ORDER BY %3 DESC, e.station_id, e.run_id, "
                           "e.last_record DESC, e.step, e.result, e.rule LIMIT ? OFFSET ?")
                .arg(endOf(QStringLiteral("f"), QStringLiteral("first_record")),
                     endOf(QStringLiteral("l"), QStringLiteral("last_record")),
                     ResultsInstant(db, QStringLiteral("l.started")));
    values << limit << offset;
    QList<AlarmEpisode> found;
    const QString problem = EachBoundRow(db, statement, values, [&](const QSqlQuery &q) {
        found.append({q.value(0).toString(),
                      q.value(1).toString(),
                      q.value(2).toString(),
                      q.value(3).toString(),
                      q.value(4).toInt(),
                      q.value(5).toString(),
                      q.value(6).toInt(),
                      q.value(7).toLongLong(),
                      q.value(8).toString(),
                      q.value(9).toString(),
                      q.value(10).toString(),
                      q.value(11).toString(),
                      q.value(12).toString()});
    });
    if (problem.isEmpty())
        *episodes = found;
    return problem;
}

QString
CountAlarmEpisodes(QSqlDatabase db, const ResultsFilter &filter, QHash<QString, qint64> *byStation)
{
    byStation->clear();
    QVariantList values;
    const QString statement = episodesWith(filter, &values)
                              + QStringLiteral("SELECT station_id, COUNT(*) FROM episode "
                                               "GROUP BY station_id");
    QHash<QString, qint64> found;
    const QString problem = EachBoundRow(db, statement, values, [&](const QSqlQuery &q) {
        found.insert(q.value(0).toString(), q.value(1).toLongLong());
    });
    if (problem.isEmpty())
        *byStation = found;
    return problem;
}

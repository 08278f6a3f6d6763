#include "results/resultsbaselines.h"

#include "results/boundquery.h"
#include "results/resultsschema.h"

#include <QDateTime>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include <atomic>

namespace {

std::atomic<quint64> generation{0};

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
    QSqlQuery query(db);
    ++generation;
    return ExecBound(
        query,
        QStringLiteral("INSERT INTO chart_baseline (station_id, program, step, result, centre, "
                       "sigma_within, subgroup_size, points, frozen) VALUES (?, ?, ?, ?, ?, ?, "
                       "?, ?, ?) ON CONFLICT (station_id, program, step, result) DO UPDATE SET "
                       "centre = excluded.centre, sigma_within = excluded.sigma_within, "
                       "subgroup_size = excluded.subgroup_size, points = excluded.points, "
                       "frozen = excluded.frozen"),
        {stationId,
         program,
         baseline.step,
         ResultName(baseline.major),
         baseline.centre,
         baseline.sigmaWithin,
         baseline.subgroupSize,
         baseline.points,
         baseline.frozen.isEmpty() ? ResultsTimeText(QDateTime::currentDateTime())
                                   : baseline.frozen});
}

QString LoadBaselines(QSqlDatabase db,
                      const QString &program,
                      const QString &stationId,
                      QList<StoredBaseline> *baselines)
{
    baselines->clear();
    QSqlQuery query(db);
    QVariantList values{program};
    QString statement = QStringLiteral(
        "SELECT step, result, centre, sigma_within, subgroup_size, points, frozen FROM "
        "chart_baseline WHERE program = ?");
    if (!stationId.isEmpty()) {
        statement += QStringLiteral(" AND station_id = ?");
        values << stationId;
    }
    // The latest frozen first, so the first of each step and result is the one that holds.
    statement += QStringLiteral(" ORDER BY step, result, frozen DESC");
    if (const QString problem = ExecBound(query, statement, values); !problem.isEmpty())
        return problem;
    QSet<QString> seen;
    while (query.next()) {
        const QString key = query.value(0).toString() + QLatin1Char(' ')
                            + query.value(1).toString();
        if (seen.contains(key))
            continue;
        seen.insert(key);
        baselines->append({query.value(0).toInt(),
                           query.value(1).toString() == ResultName(true),
                           query.value(2).toDouble(),
                           query.value(3).toDouble(),
                           query.value(4).toInt(),
                           query.value(5).toInt(),
                           query.value(6).toString()});
    }
    if (query.lastError().isValid()) {
        baselines->clear();
        return query.lastError().text();
    }
    return {};
}

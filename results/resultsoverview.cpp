#include "results/resultsoverview.h"

#include "results/boundquery.h"
#include "results/resultsalarms.h"
#include "results/resultsquery.h"
#include "results/resultsschema.h"

#include <QHash>
#include <QSqlQuery>

#include <algorithm>

namespace {

// A station's runs are looked at newest first until one holds a piece; a station that
// started this many runs without a piece shows none.
constexpr int RunsLookedAt = 3;

struct RunStart
{
    QDateTime started;
    QString runId;
    QString program;
};

} // namespace

QString QueryLineOverview(QSqlDatabase db,
                          const QDateTime &now,
                          int staleMinutes,
                          QList<StationTile> *tiles)
{
    tiles->clear();
    QList<StationTile> found;
    QHash<QString, qsizetype> byId;
    QString problem = EachBoundRow(
        db, QStringLiteral("SELECT station_id, host FROM station"), {}, [&](const QSqlQuery &q) {
            StationTile tile;
            tile.stationId = q.value(0).toString();
            tile.host = q.value(1).toString();
            tile.name = tile.host + QLatin1Char(' ') + tile.stationId;
            byId.insert(tile.stationId, found.size());
            found.append(tile);
        });
    if (!problem.isEmpty())
        return problem;

    // Today's counts are the yield's own, so the tiles and the command agree.
    const QString today = now.toLocalTime().date().toString(Qt::ISODate);
    QList<YieldRow> yields;
    ResultsFilter filter;
    filter.since = today;
    if (problem = QueryYield(db, YieldGroup::Station, filter, &yields); !problem.isEmpty())
        return problem;
    QHash<QString, YieldRow> yieldByName;
    for (const YieldRow &row : std::as_const(yields))
        yieldByName.insert(row.group, row);
    for (StationTile &tile : found) {
        const YieldRow row = yieldByName.value(tile.name);
        tile.piecesToday = row.pieces;
        tile.failuresToday = row.failures;
        tile.overrangeToday = row.overrange;
        tile.firstPassYieldToday = row.firstPassYield();
    }

    // The last hour: the index narrows to two days of texts (any offset), the moments decide.
    const QDateTime hourAgo = now.addSecs(-3600);
    problem
        = EachBoundRow(db,
                       QStringLiteral("SELECT station_id, COUNT(*) FROM piece WHERE started >= ? "
                                      "AND %1 >= %2 GROUP BY station_id")
                           .arg(ResultsInstant(db, QStringLiteral("started")),
                                ResultsInstant(db, QStringLiteral("?"))),
                       {hourAgo.addDays(-1).date().toString(Qt::ISODate), ResultsTimeText(hourAgo)},
                       [&](const QSqlQuery &q) {
                           if (const auto at = byId.find(q.value(0).toString()); at != byId.end())
                               found[*at].piecesLastHour = q.value(1).toLongLong();
                       });
    if (!problem.isEmpty())
        return problem;

    // Alarms as the station shows them: one per step, result and rule while it holds.
    QHash<QString, qint64> episodes;
    if (problem = CountAlarmEpisodes(db, filter, &episodes); !problem.isEmpty())
        return problem;
    for (StationTile &tile : found)
        tile.alarmEpisodes = episodes.value(tile.stationId);

    // The program and the latest piece come from the station's latest runs: the runs are
    // few, the pieces many.
    QHash<QString, QList<RunStart>> runs;
    problem = EachBoundRow(db,
                           QStringLiteral("SELECT station_id, run_id, program, started FROM run"),
                           {},
                           [&](const QSqlQuery &q) {
                               runs[q.value(0).toString()].append(
                                   {QDateTime::fromString(q.value(3).toString(), Qt::ISODateWithMs),
                                    q.value(1).toString(),
                                    q.value(2).toString()});
                           });
    if (!problem.isEmpty())
        return problem;
    for (StationTile &tile : found) {
        QList<RunStart> &own = runs[tile.stationId];
        std::sort(own.begin(), own.end(), [](const RunStart &a, const RunStart &b) {
            return a.started > b.started;
        });
        if (!own.isEmpty())
            tile.program = own.constFirst().program;
        for (qsizetype i = 0; i < qMin(own.size(), qsizetype(RunsLookedAt)); ++i) {
            problem
                = EachBoundRow(db,
                               QStringLiteral("SELECT started FROM piece WHERE station_id = ? "
                                              "AND run_id = ? ORDER BY record DESC LIMIT 1"),
                               {tile.stationId, own.at(i).runId},
                               [&](const QSqlQuery &q) { tile.lastPiece = q.value(0).toString(); });
            if (!problem.isEmpty())
                return problem;
            if (!tile.lastPiece.isEmpty())
                break;
        }
        const QDateTime last = QDateTime::fromString(tile.lastPiece, Qt::ISODateWithMs);
        tile.stale = !last.isValid() || last.secsTo(now) > qint64(staleMinutes) * 60;
    }
    std::sort(found.begin(), found.end(), [](const StationTile &a, const StationTile &b) {
        return a.name < b.name;
    });
    *tiles = found;
    return {};
}

QString QueryLineMark(QSqlDatabase db, QString *mark)
{
    // SQLite tells when another connection committed. On the central database every batch
    // a station sends writes its station row again (its alarms and frozen limits go in the
    // same transaction): the rows' versions change with every batch, and are few to read.
    const bool sqlite = db.driverName() == QLatin1String("QSQLITE");
    mark->clear();
    return EachBoundRow(
        db,
        sqlite ? QStringLiteral("PRAGMA data_version")
               : QStringLiteral("SELECT station_id || ':' || CAST(xmin AS TEXT) FROM "
                                "station ORDER BY station_id"),
        {},
        [&](const QSqlQuery &q) { *mark += q.value(0).toString() + QLatin1Char(' '); });
}

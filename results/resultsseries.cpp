#include "results/resultsseries.h"

#include "results/boundquery.h"
#include "results/resultsschema.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariantList>

#include <algorithm>
#include <map>

namespace {

bool isSqlite(const QSqlDatabase &db)
{
    return db.driverName() == QLatin1String("QSQLITE");
}

std::optional<double> optionalNumber(const QVariant &value)
{
    return value.isNull() ? std::nullopt : std::optional<double>(value.toDouble());
}

// A piece of the selection: its run (index into the runs found) and record.
struct PieceAt
{
    int run = 0;
    qint64 record = 0;
};

// A series while it is read: its values with their pieces' places as they come (memory for
// the values read, not for every piece of the selection), and the latest piece seen.
struct Gathered
{
    qint64 place = 0;
    std::optional<double> value;
    std::uint16_t station = 0;
};

struct Gathering
{
    std::vector<Gathered> atPlace;
    qint64 latestPlace = -1;
    int latestRun = 0;
    qint64 latestRecord = 0;
};

} // namespace

QString QueryStepReadings(QSqlDatabase db, const SeriesFilter &filter, QList<StepReadings> *series)
{
    series->clear();
    // The runs of the selection, numbered 1, 2, ... in the order of their keys; pieces and
    // measurements name their run by that number, which is cheaper to read than its texts.
    QStringList runConditions{QStringLiteral("1 = 1")};
    QVariantList runValues;
    if (!filter.program.isEmpty()) {
        runConditions << QStringLiteral("program = ?");
        runValues << filter.program;
    }
    if (!filter.station.isEmpty()) {
        runConditions << QStringLiteral("station_id = ?");
        runValues << filter.station;
    }
    // Runs without a piece since the day hold nothing of the selection: their measurements
    // are not read.
    if (!filter.since.isEmpty()) {
        runConditions << QStringLiteral("EXISTS (SELECT 1 FROM piece p WHERE p.station_id = "
                                        "run.station_id AND p.run_id = run.run_id AND "
                                        "p.started >= ?)");
        runValues << filter.since;
    }
    const QString runsOf = QStringLiteral(
        "WITH runs (station_id, run_id, program, n) AS (SELECT station_id, run_id, program, "
        "ROW_NUMBER() OVER (ORDER BY station_id, run_id) FROM run WHERE %1) ")
                               .arg(runConditions.join(QStringLiteral(" AND ")));
    QList<QStringList> runs; // station id, run id, program; by number - 1
    {
        QSqlQuery query(db);
        if (const QString problem = ExecBound(
                query,
                runsOf + QStringLiteral("SELECT station_id, run_id, program FROM runs ORDER BY n"),
                runValues);
            !problem.isEmpty())
            return problem;
        while (query.next())
            runs.append({query.value(0).toString(), query.value(1).toString(),
                         query.value(2).toString()});
        if (query.lastError().isValid())
            return query.lastError().text();
    }

    // The pieces in the order they were tested: by the moment, then station, run and record
    // (runs are numbered in the order of their keys).
    std::vector<PieceAt> pieces;
    {
        QSqlQuery query(db);
        QVariantList values = runValues;
        QString statement = runsOf
                            + QStringLiteral("SELECT r.n, p.record FROM piece p JOIN runs r "
                                             "ON r.station_id = p.station_id AND r.run_id = "
                                             "p.run_id");
        if (!filter.since.isEmpty()) {
            statement += QStringLiteral(" WHERE p.started >= ?");
            values << filter.since;
        }
        statement += QStringLiteral(" ORDER BY %1, r.n, p.record")
                         .arg(ResultsInstant(db, QStringLiteral("p.started")));
        if (const QString problem = ExecBound(query, statement, values); !problem.isEmpty())
            return problem;
        while (query.next())
            pieces.push_back({query.value(0).toInt() - 1, query.value(1).toLongLong()});
        if (query.lastError().isValid())
            return query.lastError().text();
    }
    if (filter.lastPieces > 0 && qint64(pieces.size()) > filter.lastPieces)
        pieces.erase(pieces.begin(), pieces.end() - filter.lastPieces);
    // The pieces' places in the order they were tested, by run and record.
    std::vector<QHash<qint64, qint64>> places(size_t(runs.size()));
    for (size_t place = 0; place < pieces.size(); ++place)
        places[size_t(pieces[place].run)].insert(pieces[place].record, qint64(place));

    // Every measurement of the runs in one pass over the table (SQLite: read in its stored
    // order, faster than along an index that does not hold the values).
    // By program, step and result; found through a number made of the three.
    std::map<std::tuple<QString, int, bool>, Gathering> gathered;
    QHash<qint64, Gathering *> gatheredBy;
    QHash<QString, int> programNumbers;
    QList<int> runProgram;
    // Runs come in the order of their keys: a station's runs lie together.
    QList<std::uint16_t> runStation;
    for (const QStringList &run : std::as_const(runs)) {
        auto number = programNumbers.find(run.at(2));
        if (number == programNumbers.end())
            number = programNumbers.insert(run.at(2), int(programNumbers.size()));
        runProgram << number.value();
        const bool sameStation = !runStation.isEmpty()
                                 && runs.at(runStation.size() - 1).at(0) == run.at(0);
        runStation << std::uint16_t(runStation.isEmpty() ? 0
                                    : runStation.constLast() + (sameStation ? 0 : 1));
    }
    {
        QSqlQuery query(db);
        QVariantList values = runValues;
        QString statement
            = runsOf
              + QStringLiteral("SELECT r.n * 4294967296 + m.record, m.step * 2 + CASE WHEN "
                               "m.result = 'major' THEN 0 ELSE 1 END, m.value FROM "
                               "measurement m%1 JOIN runs r ON "
                               "r.station_id = m.station_id AND r.run_id = m.run_id WHERE 1 = 1")
                    .arg(isSqlite(db) && filter.step == 0 ? QStringLiteral(" NOT INDEXED")
                                                          : QString());
        if (filter.step > 0) {
            statement += QStringLiteral(" AND m.step = ?");
            values << filter.step;
        }
        if (filter.major) {
            statement += QStringLiteral(" AND m.result = ?");
            values << ResultName(*filter.major);
        }
        if (const QString problem = ExecBound(query, statement, values); !problem.isEmpty())
            return problem;
        // Each row names its piece (run and record) and its result (step and major or minor)
        // by one number each: fewer values to read. A piece's results lie side by side: its
        // place is looked up once.
        qint64 lastPiece = -1;
        int run = -1;
        qint64 record = -1;
        qint64 place = -1;
        while (query.next()) {
            const qint64 piece = query.value(0).toLongLong();
            if (piece != lastPiece) {
                lastPiece = piece;
                run = int(piece >> 32) - 1;
                record = piece & 0xFFFFFFFF;
                place = places[size_t(run)].value(record, -1);
            }
            if (place < 0)
                continue;
            const int result = query.value(1).toInt();
            const qint64 key = (qint64(runProgram.at(run)) << 32) | result;
            Gathering *&found = gatheredBy[key];
            if (!found)
                found = &gathered[{runs.at(run).at(2), result >> 1, (result & 1) == 1}];
            Gathering &g = *found;
            g.atPlace.push_back({place, optionalNumber(query.value(2)), runStation.at(run)});
            if (place > g.latestPlace) {
                g.latestPlace = place;
                g.latestRun = run;
                g.latestRecord = record;
            }
        }
        // A connection lost midway ends the rows early: the series would look complete.
        if (query.lastError().isValid())
            return query.lastError().text();
    }

    // Unit and limits of each series' latest piece.
    QSqlQuery latest(db);
    latest.prepare(QStringLiteral("SELECT unit, low_limit, high_limit FROM measurement WHERE "
                                  "station_id = ? AND run_id = ? AND record = ? AND step = ? "
                                  "AND result = ?"));
    for (auto &[key, g] : gathered) {
        StepReadings s;
        s.program = std::get<0>(key);
        s.step = std::get<1>(key);
        s.major = !std::get<2>(key);
        std::sort(g.atPlace.begin(), g.atPlace.end(),
                  [](const Gathered &a, const Gathered &b) { return a.place < b.place; });
        s.readings.reserve(g.atPlace.size());
        s.stations.reserve(g.atPlace.size());
        for (const Gathered &at : g.atPlace) {
            s.readings.push_back(at.value);
            s.stations.push_back(at.station);
        }
        g.atPlace = {};
        for (const QVariant &value : {QVariant(runs.at(g.latestRun).at(0)),
                                      QVariant(runs.at(g.latestRun).at(1)),
                                      QVariant(g.latestRecord),
                                      QVariant(s.step),
                                      QVariant(ResultName(s.major))})
            latest.addBindValue(value);
        if (!latest.exec()) {
            series->clear();
            return latest.lastError().text();
        }
        if (latest.next()) {
            s.unit = latest.value(0).toString();
            s.low = optionalNumber(latest.value(1));
            s.high = optionalNumber(latest.value(2));
        }
        latest.finish();
        series->append(s);
    }
    return {};
}

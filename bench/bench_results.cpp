// The results store's figures that do not need a pass: replication throughput to a local
// PostgreSQL (a throw-away cluster on 127.0.0.1), the step yield and the capability of
// every step over 1,000,000 measurements on the station's SQLite store, and the catch-up of a full data file (5,000
// pieces of 20 steps) into an empty store. Prints one line per figure; not part of the
// test suite.

#include "base/sqlitefile.h"
#include "results/centralreplicator.h"
#include "results/resultsquery.h"
#include "results/resultsstore.h"
#include "results/resultsseries.h"
#include "run/resultscatchup.h"
#include "statistics/capabilitytable.h"
#include "tests/support/pgtestcluster.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

#include <ctime>

namespace {

constexpr int StepsPerPiece = 20;

// `pieces` pieces of 20 results each, in one transaction, as the store's own rows (a
// store filled piece by piece takes longer to make and looks the same).
bool fillStore(ResultsStore &store, int pieces)
{
    ResultsPiece first;
    first.pieceId = QStringLiteral("Q0");
    first.passed = true;
    first.started = QDateTime::currentDateTime();
    ResultsRun run;
    run.program = QStringLiteral("Bench.ziz");
    if (!store.storePiece(run, first).isEmpty())
        return false;
    QSqlDatabase db = QSqlDatabase::database(store.connectionName());
    QSqlQuery ids(db);
    if (!ids.exec(QStringLiteral("SELECT station_id, run_id FROM run")) || !ids.next())
        return false;
    const QString station = ids.value(0).toString();
    const QString runId = ids.value(1).toString();
    ids.finish();
    db.transaction();
    QSqlQuery piece(db);
    piece.prepare(QStringLiteral("INSERT INTO piece (station_id, run_id, record, piece_id, "
                                 "verdict, started, cycle_ms) VALUES (?, ?, ?, ?, ?, ?, 1700)"));
    QSqlQuery measurement(db);
    measurement.prepare(QStringLiteral("INSERT INTO measurement (station_id, run_id, record, "
                                       "step, result, value, unit, low_limit, high_limit, pass) "
                                       "VALUES (?, ?, ?, ?, 'major', ?, 'mH', 0.9, 1.1, ?)"));
    const QDateTime start = QDateTime::currentDateTime().addDays(-30);
    for (int n = 1; n <= pieces; ++n) {
        const QString id = QStringLiteral("Q%1").arg(n);
        const bool failed = n % 97 == 0;
        piece.addBindValue(station);
        piece.addBindValue(runId);
        piece.addBindValue(n + 1); // after the first piece's record 1
        piece.addBindValue(id);
        piece.addBindValue(failed ? QStringLiteral("FAIL") : QStringLiteral("PASS"));
        piece.addBindValue(ResultsStore::timeText(start.addSecs(n)));
        if (!piece.exec())
            return false;
        for (int step = 1; step <= StepsPerPiece; ++step) {
            measurement.addBindValue(station);
            measurement.addBindValue(runId);
            measurement.addBindValue(n + 1);
            measurement.addBindValue(step);
            measurement.addBindValue(1.0 + step / 1000.0 + (n % 7) * 1e-5);
            measurement.addBindValue(failed && step == 1 + n % StepsPerPiece ? 0 : 1);
            if (!measurement.exec())
                return false;
        }
    }
    return db.commit();
}

// A data file of `pieces` pieces of a program of 20 Normal steps, one result each.
bool writeDataFile(const QString &path, int pieces)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray bytes = "START;Dec 13, 2026;09:00:00 AM;Bench.ziz;\r\nCOMPONENT;;\r\nORDER;;\r\n"
                       "BUILD DESCRIPTION;;\r\nSIZE;;\r\n";
    for (int step = 1; step <= StepsPerPiece; ++step)
        bytes += "S" + QByteArray::number(step)
                 + ";Normal;1 KHz;100 mVac;0 mAdc;BIAS OFF;L;0.9;"
                   "1.1;mH;OFF;0;0;Ohm;Series;Medium;1;0;2;0;Inductance;\r\n";
    bytes += "\r\n";
    for (int n = 1; n <= pieces; ++n) {
        bytes += "Q" + QByteArray::number(n) + ';';
        for (int step = 1; step <= StepsPerPiece; ++step)
            bytes += QByteArray::number(1.0 + step / 1000.0, 'f', 5) + ";mH;";
        bytes += n % 97 == 0 ? "FAIL;\r\n" : "PASS;\r\n";
    }
    return file.write(bytes) == bytes.size();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    int status = 0;

    {
        // Replication: 20,000 pieces of 20 results in batches.
        PgTestCluster cluster;
        QString error;
        if (!cluster.start(&error)) {
            out << "no PostgreSQL for the replication figure: " << error << '\n';
            status = 1;
        } else {
            QTemporaryDir dir;
            ResultsStore store;
            const int pieces = 20000;
            if (!store.open(dir.filePath("results.sqlite"), dir.filePath("station.id")).isEmpty()
                || !fillStore(store, pieces)) {
                out << "the store could not be filled\n";
                return 1;
            }
            CentralReplicator replicator(store.path(), cluster.connectionOptions());
            QElapsedTimer timer;
            timer.start();
            const CentralReplicator::Outcome outcome = replicator.push();
            const double seconds = timer.nsecsElapsed() / 1e9;
            out << "replication: " << outcome.sent << " pieces (" << outcome.sent * StepsPerPiece
                << " measurements) in " << QString::number(seconds, 'f', 2) << " s = "
                << QString::number(outcome.sent / seconds, 'f', 0) << " pieces/s"
                << (outcome.problem.isEmpty() ? QString() : " (" + outcome.problem + ")") << '\n';
            if (outcome.sent < pieces)
                status = 1;
        }
    }
    {
        // The step yield over 1,000,000 measurements.
        QTemporaryDir dir;
        ResultsStore store;
        const int pieces = 1000000 / StepsPerPiece;
        if (!store.open(dir.filePath("results.sqlite"), dir.filePath("station.id")).isEmpty()
            || !fillStore(store, pieces)) {
            out << "the store could not be filled\n";
            return 1;
        }
        QSqlDatabase db = QSqlDatabase::database(store.connectionName());
        for (const YieldGroup group : {YieldGroup::Step, YieldGroup::Program, YieldGroup::Day}) {
            QList<YieldRow> rows;
            QElapsedTimer timer;
            timer.start();
            const QString problem = QueryYield(db, group, {}, &rows);
            const qint64 ms = timer.elapsed();
            out << "yield " << (group == YieldGroup::Step ? "--by step" : group == YieldGroup::Program ? "--by program" : "--by day")
                << " over " << pieces * StepsPerPiece << " measurements: " << ms << " ms, "
                << rows.size() << " rows" << (problem.isEmpty() ? QString() : " (" + problem + ")")
                << '\n';
            if (!problem.isEmpty())
                status = 1;
        }
        // The capability of every step of the program, read and computed.
        // CPU time beside the wall clock: on a busy machine the clock says little.
        const std::clock_t cpuStart = std::clock();
        QElapsedTimer timer;
        timer.start();
        QList<StepReadings> series;
        SeriesFilter filter;
        filter.program = QStringLiteral("Bench.ziz");
        const QString problem = QueryStepReadings(db, filter, &series);
        const qint64 readMs = timer.elapsed();
        const QList<CapabilityRow> rows = CapabilityRows(series, 1);
        const qint64 ms = timer.elapsed();
        const qint64 cpuMs = qint64(std::clock() - cpuStart) * 1000 / CLOCKS_PER_SEC;
        out << "capability of every step over " << pieces * StepsPerPiece
            << " measurements: " << ms << " ms (reading " << readMs << " ms; CPU " << cpuMs
            << " ms), " << rows.size()
            << " rows" << (problem.isEmpty() ? QString() : " (" + problem + ")") << '\n';
        if (!problem.isEmpty() || rows.size() != StepsPerPiece || ms >= 1000)
            status = 1;
    }
    {
        // The catch-up of a full data file into an empty store, then of the same file again
        // (nothing to add: the cost of every later open).
        QTemporaryDir dir;
        ResultsStore store;
        const int pieces = 5000;
        const QString data = dir.filePath("lot.csv");
        if (!store.open(dir.filePath("results.sqlite"), dir.filePath("station.id")).isEmpty()
            || !writeDataFile(data, pieces)) {
            out << "the catch-up could not be prepared\n";
            return 1;
        }
        for (const char *what : {"into an empty store", "again, nothing to add"}) {
            qint64 added = 0;
            QElapsedTimer timer;
            timer.start();
            const QString problem = CatchUpDataFile(store, data, &added);
            const qint64 ms = timer.elapsed();
            out << "catch-up of " << pieces << " pieces x " << StepsPerPiece << " steps " << what
                << ": " << added << " added in " << ms << " ms"
                << (problem.isEmpty() ? QString() : " (" + problem + ")") << '\n';
            if (!problem.isEmpty())
                status = 1;
        }
    }
    return status;
}

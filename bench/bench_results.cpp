// The results store's figures that do not need a pass: replication throughput to a local
// PostgreSQL (a throw-away cluster on 127.0.0.1) and the step yield over 1,000,000
// measurements on the station's SQLite store. Prints one line per figure; not part of the
// test suite.

#include "base/sqlitefile.h"
#include "results/centralreplicator.h"
#include "results/resultsquery.h"
#include "results/resultsstore.h"
#include "tests/support/pgtestcluster.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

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
            measurement.addBindValue(1.0 + step / 1000.0);
            measurement.addBindValue(failed && step == 1 + n % StepsPerPiece ? 0 : 1);
            if (!measurement.exec())
                return false;
        }
    }
    return db.commit();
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
    }
    return status;
}

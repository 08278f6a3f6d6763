#include "base/virtualwaitservice.h"
#include "results/centraldatabase.h"
#include "results/centralreplicator.h"
#include "results/resultsquery.h"
#include "results/resultsreplication.h"
#include "results/replicationstatus.h"
#include "results/resultsschema.h"
#include "results/resultsstore.h"
#include "tests/results/olderstore.h"
#include "tests/support/pgtestcluster.h"
#include "tests/support/watchedreport.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <thread>
#include <vector>
#include <limits>

// Replication of station stores to a central PostgreSQL database of the test's own
// (a throw-away cluster on 127.0.0.1).
class TestCentralReplication : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void optionsWithoutSecrets_data();
    void optionsWithoutSecrets();
    void shownOptionsHideEveryPassword_data();
    void shownOptionsHideEveryPassword();
    void quotedOptionsReachTheServer();
    void uriFormReachesTheServer();
    void twoStationsAddUpAndNothingIsSentTwice();
    void aServerThatIsAwayOnlyDelays();
    void theEndStopsAtTheNextBatchBoundary();
    void aSilentServerIsGivenUpInTime();
    void valuesAndTextsArriveExactly();
    void anOlderCentralDatabaseIsUpgraded();
    void anExportCutOffMidwayFails();
    void tablesInTheSchemaOfTheSearchPath();
    void stationsMeetingANewDatabaseAtOnceAllUseIt();
    void anOlderStationWritesWhileTheNewerSchemaAllows_data();
    void anOlderStationWritesWhileTheNewerSchemaAllows();
    void aRefusedRowIsSetAsideAndTheRestGoes_data();
    void aRefusedRowIsSetAsideAndTheRestGoes();
    void aReaderChangesNoTables_data();
    void aReaderChangesNoTables();
    void olderTimesGetTheSameOffsetOnBothSides_data();
    void olderTimesGetTheSameOffsetOnBothSides();
    void aFrozenServerHoldsNoReader();
    void theEndOfARunKeepsItsBoundWhateverTheSetting();

private:
    // A database of its own for each test; its options.
    QString freshDatabase(const char *name);
    // How many rows `table` of the central database has.
    qint64 centralCount(const QString &options, const QString &table);

    PgTestCluster m_cluster;
};

namespace {

// A station store of its own in `dir`.
bool openStation(ResultsStore &store, const QTemporaryDir &dir)
{
    return store.open(dir.filePath(QStringLiteral("results.sqlite")),
                      dir.filePath(QStringLiteral("station.id")))
        .isEmpty();
}

// `count` pieces of two results each; every third one fails its second result.
bool storePieces(ResultsStore &store, int first, int count)
{
    ResultsRun run;
    run.program = QStringLiteral("Coil.ziz");
    run.dataFile = QStringLiteral("/srv/data/lot.csv");
    for (int n = first; n < first + count; ++n) {
        ResultsPiece piece;
        piece.pieceId = QStringLiteral("Q%1").arg(n);
        piece.passed = n % 3 != 0;
        piece.started = QDateTime(QDate(2026, 12, 13), QTime(8, 0)).addSecs(n);
        piece.cycleMs = 1700;
        piece.measurements = {{1, true, 1.0 + n / 1000.0, QStringLiteral("mH"), 0.9, 1.1, piece.passed},
                              {1, false, 3.14, QString(), 2, 5, piece.passed}};
        if (!store.storePiece(run, piece).isEmpty())
            return false;
    }
    return true;
}

} // namespace

void TestCentralReplication::initTestCase()
{
    UseBerlinTime();
    QString error;
    QVERIFY2(m_cluster.start(&error), qPrintable(error));
}

QString TestCentralReplication::freshDatabase(const char *name)
{
    QString error;
    if (!m_cluster.createDatabase(QString::fromLatin1(name), &error))
        qWarning("%s", qPrintable(error));
    return m_cluster.connectionOptions(QString::fromLatin1(name));
}

qint64 TestCentralReplication::centralCount(const QString &options, const QString &table)
{
    const QString connection = QStringLiteral("count");
    qint64 count = -1;
    if (OpenCentralDatabase(options, connection).isEmpty()) {
        QSqlQuery query(QSqlDatabase::database(connection));
        if (query.exec(QStringLiteral("SELECT COUNT(*) FROM ") + table) && query.next())
            count = query.value(0).toLongLong();
    }
    CloseCentralDatabase(connection);
    return count;
}

void TestCentralReplication::optionsWithoutSecrets_data()
{
    QTest::addColumn<QString>("options");
    QTest::addColumn<QString>("problem");
    QTest::newRow("usable") << "host=db.line port=5432 dbname=results user=station" << "";
    QTest::newRow("quoted value") << "host=db.line application_name='station 7'" << "";
    QTest::newRow("URI") << "postgresql://station@db.line:5432/results?sslmode=require" << "";
    QTest::newRow("short URI scheme") << "postgres://db.line/results" << "";
    QTest::newRow("password") << "host=db.line password=secret" << "password";
    QTest::newRow("quoted password") << "host=db.line password = 'sec ret'" << "password";
    QTest::newRow("password in a text that cannot be read")
        << "host=db.line password=secret oops" << "password";
    QTest::newRow("key passphrase") << "host=db.line sslpassword=secret" << "password";
    QTest::newRow("URI password") << "postgresql://station:secret@db.line/results"
                                  << "password";
    QTest::newRow("URI password, upper-case scheme")
        << "POSTGRESQL://station:secret@db.line:5432/results" << "password";
    QTest::newRow("URI password parameter")
        << "postgresql://station@db.line/results?sslmode=require&password=secret" << "password";
    QTest::newRow("URI that cannot be read") << "postgresql://station:secret@db.line:port/results"
                                             << "password";
    QTest::newRow("URI password under an encoded key")
        << "postgresql://station@db.line/results?pass%77ord=secret" << "password";
    QTest::newRow("URI key passphrase under an encoded key")
        << "postgresql://db.line/results?sslp%61ssword=secret&sslmode=require" << "password";
    QTest::newRow("upper-case keyword") << "host=db.line PASSWORD=secret" << "password";
    QTest::newRow("connection string as the database")
        << "host=db.line dbname=postgresql://station:secret@db.line/results"
        << "connection string";
    QTest::newRow("keywords as the database")
        << "host=db.line dbname='user=station password=secret'" << "password";
    QTest::newRow("keywords as the URI's database")
        << "postgresql://db.line/host%3Dx%20sslmode%3Ddisable" << "connection string";
    QTest::newRow("URI database parameter")
        << "postgresql://db.line/?dbname=postgresql%3A%2F%2Fs%3Asecret%40db.line%2Fr"
        << "connection string";
    QTest::newRow("semicolon") << "host=db.line;port=5432" << "cannot keep";
    QTest::newRow("no pair") << "host=db.line oops" << "no key=value pair";
    QTest::newRow("no URI") << "postgresql://db.line:port/results" << "no URI";
}

void TestCentralReplication::optionsWithoutSecrets()
{
    QFETCH(QString, options);
    QFETCH(QString, problem);
    const QString found = CentralOptionsProblem(options);
    if (problem.isEmpty())
        QCOMPARE(found, QString());
    else
        QVERIFY2(found.contains(problem), qPrintable(found));
    QVERIFY2(!found.contains(QLatin1String("secret")) && !found.contains(QLatin1String("ret'")),
             qPrintable(found));
    // Opening refuses in the same words, before any server is asked.
    if (!problem.isEmpty())
        QCOMPARE(OpenCentralDatabase(options, QStringLiteral("refused")), found);
}

void TestCentralReplication::shownOptionsHideEveryPassword_data()
{
    QTest::addColumn<QString>("options");
    QTest::addColumn<QString>("shown");
    QTest::newRow("none") << "host=db.line user=station" << "host=db.line user=station";
    QTest::newRow("keyword") << "host=db.line password=secret user=station"
                             << "host=db.line password=*** user=station";
    QTest::newRow("quoted, blanks around =") << "password = 'a \\' b' host=db.line"
                                             << "password = *** host=db.line";
    QTest::newRow("key passphrase") << "sslpassword=secret host=db.line"
                                    << "sslpassword=*** host=db.line";
    QTest::newRow("passfile is no secret") << "passfile=/etc/pass host=db.line"
                                           << "passfile=/etc/pass host=db.line";
    QTest::newRow("URI user info") << "postgresql://station:s:e@cret@db.line:5432/results"
                                   << "postgresql://station:***@db.line:5432/results";
    QTest::newRow("URI parameters")
        << "postgres://db.line/results?password=secret&sslmode=require&sslpassword=x"
        << "postgres://db.line/results?password=***&sslmode=require&sslpassword=***";
    QTest::newRow("URI without password") << "postgresql://station@db.line/results"
                                          << "postgresql://station@db.line/results";
    QTest::newRow("URI, encoded keys")
        << "postgresql://db.line/results?pass%77ord=secret&p%61ssword=x&sslmode=require"
        << "postgresql://db.line/results?pass%77ord=***&p%61ssword=***&sslmode=require";
    QTest::newRow("upper-case keyword") << "PassWord=secret host=db.line"
                                        << "PassWord=*** host=db.line";
    QTest::newRow("connection string as the database")
        << "dbname=postgresql://station:secret@db.line/results host=db.line"
        << "dbname=*** host=db.line";
    QTest::newRow("quoted keywords as the database")
        << "dbname='user=s password=secret' host=db.line" << "dbname=*** host=db.line";
    QTest::newRow("plain database") << "dbname=results host=db.line"
                                    << "dbname=results host=db.line";
    QTest::newRow("URI database holding keywords")
        << "postgresql://db.line/password%3Dsecret?sslmode=require"
        << "postgresql://db.line/***?sslmode=require";
}

void TestCentralReplication::shownOptionsHideEveryPassword()
{
    QFETCH(QString, options);
    QFETCH(QString, shown);
    QCOMPARE(CentralOptionsShown(options), shown);
}

void TestCentralReplication::quotedOptionsReachTheServer()
{
    // A value with blanks, a quote and a backslash, as libpq's keyword form quotes it.
    const QString options = freshDatabase("quoted")
                            + QStringLiteral(R"( application_name='Station 7 \'east\' a\\b')");
    QCOMPARE(CentralOptionsProblem(options), QString());
    QCOMPARE(OpenCentralDatabase(options, QStringLiteral("quoted")), QString());
    {
        QSqlQuery query(QSqlDatabase::database(QStringLiteral("quoted")));
        QVERIFY(query.exec(QStringLiteral("SHOW application_name")) && query.next());
        QCOMPARE(query.value(0).toString(), QStringLiteral(R"(Station 7 'east' a\b)"));
    }
    CloseCentralDatabase(QStringLiteral("quoted"));
}

void TestCentralReplication::uriFormReachesTheServer()
{
    freshDatabase("by_uri");
    const QString options = QStringLiteral("postgresql://%1@%2:%3/by_uri")
                                .arg(m_cluster.user(), m_cluster.host())
                                .arg(m_cluster.port())
                            + QStringLiteral("?application_name=Station%207");
    QCOMPARE(CentralOptionsProblem(options), QString());
    QCOMPARE(OpenCentralDatabase(options, QStringLiteral("uri")), QString());
    {
        QSqlQuery query(QSqlDatabase::database(QStringLiteral("uri")));
        QVERIFY(query.exec(QStringLiteral("SELECT current_database(), current_setting("
                                          "'application_name')")));
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toString(), QStringLiteral("by_uri"));
        QCOMPARE(query.value(1).toString(), QStringLiteral("Station 7"));
    }
    CloseCentralDatabase(QStringLiteral("uri"));
}

void TestCentralReplication::twoStationsAddUpAndNothingIsSentTwice()
{
    const QString central = freshDatabase("two_stations");
    QTemporaryDir dirA, dirB;
    ResultsStore a, b;
    QVERIFY(openStation(a, dirA) && openStation(b, dirB));
    QVERIFY(a.stationId() != b.stationId());
    QVERIFY(storePieces(a, 1, 700)); // more than one batch
    QVERIFY(storePieces(b, 1, 40));

    CentralReplicator fromA(a.path(), central), fromB(b.path(), central);
    QCOMPARE(fromA.backlog(), 700);
    CentralReplicator::Outcome outcome = fromA.push();
    QCOMPARE(outcome.problem, QString());
    QCOMPARE(outcome.sent, 700);
    QCOMPARE(outcome.backlog, 0);
    QCOMPARE(fromB.push().sent, 40);
    QCOMPARE(centralCount(central, QStringLiteral("station")), 2);
    QCOMPARE(centralCount(central, QStringLiteral("run")), 2);
    QCOMPARE(centralCount(central, QStringLiteral("piece")), 740);
    QCOMPARE(centralCount(central, QStringLiteral("measurement")), 1480);

    // Sent again from the start, as after a mark that was lost: nothing is added.
    QSqlQuery query(QSqlDatabase::database(a.connectionName()));
    QVERIFY(query.exec(QStringLiteral("DELETE FROM replication_mark")));
    QCOMPARE(fromA.backlog(), 700);
    QCOMPARE(fromA.push().sent, 700);
    QCOMPARE(centralCount(central, QStringLiteral("piece")), 740);
    QCOMPARE(centralCount(central, QStringLiteral("measurement")), 1480);

    // A piece counts once at a step, also when both its results there failed; the central
    // database answers as the station's store.
    QList<YieldRow> local, centrally;
    QCOMPARE(QueryYield(QSqlDatabase::database(a.connectionName()), YieldGroup::Step, {}, &local),
             QString());
    QCOMPARE(local.size(), 1);
    QCOMPARE(local.first().pieces, 700);
    QCOMPARE(local.first().failures, 233); // every third piece
    QCOMPARE(OpenCentralDatabase(central, QStringLiteral("yield")), QString());
    QCOMPARE(QueryYield(QSqlDatabase::database(QStringLiteral("yield")), YieldGroup::Step,
                        {QStringLiteral("2026-12-13"), QStringLiteral("Coil.ziz"), {}}, &centrally),
             QString());
    CloseCentralDatabase(QStringLiteral("yield"));
    QCOMPARE(centrally.size(), 1);
    QCOMPARE(centrally.first().pieces, 740);
    QCOMPARE(centrally.first().failures, 233 + 13);

    // New pieces of a station go after the old ones.
    QVERIFY(storePieces(a, 701, 5));
    QCOMPARE(fromA.backlog(), 5);
    QCOMPARE(fromA.push().sent, 5);
    QCOMPARE(centralCount(central, QStringLiteral("piece")), 745);
}

void TestCentralReplication::aServerThatIsAwayOnlyDelays()
{
    const QString central = freshDatabase("away");
    QTemporaryDir dir;
    ResultsStore store;
    QVERIFY(openStation(store, dir));
    CentralReplicator replicator(store.path(), central);
    QVERIFY(storePieces(store, 1, 2));
    QCOMPARE(replicator.push().sent, 2);

    m_cluster.stop();
    QVERIFY(storePieces(store, 3, 3));
    const CentralReplicator::Outcome away = replicator.push();
    QVERIFY(!away.problem.isEmpty());
    QVERIFY2(away.problem.contains(QLatin1String("central database")), qPrintable(away.problem));
    QCOMPARE(away.sent, 0);
    QCOMPARE(away.backlog, 3);

    QString error;
    QVERIFY2(m_cluster.start(&error), qPrintable(error));
    const CentralReplicator::Outcome back = replicator.push();
    QCOMPARE(back.problem, QString());
    QCOMPARE(back.sent, 3);
    QCOMPARE(back.backlog, 0);
    QCOMPARE(centralCount(central, QStringLiteral("piece")), 5);
    QCOMPARE(centralCount(central, QStringLiteral("measurement")), 10);
}

void TestCentralReplication::theEndStopsAtTheNextBatchBoundary()
{
    const QString central = freshDatabase("batch_boundary");
    QTemporaryDir dir;
    ResultsStore store;
    QVERIFY(openStation(store, dir));
    constexpr int pieces = CentralReplicator::BatchPieces + 1;
    QVERIFY(storePieces(store, 1, pieces));

    // Asked before every batch: a stop asked for during the first one ends the push after it.
    {
        CentralReplicator replicator(store.path(), central);
        int asked = 0;
        const CentralReplicator::Outcome stopped
            = replicator.push([&asked] { return ++asked > 1; });
        QCOMPARE(stopped.problem, QString());
        QCOMPARE(stopped.sent, CentralReplicator::BatchPieces);
        QCOMPARE(stopped.backlog, 1);
        QCOMPARE(centralCount(central, QStringLiteral("piece")), CentralReplicator::BatchPieces);
        QSqlQuery query(QSqlDatabase::database(store.connectionName()));
        QVERIFY(query.exec(QStringLiteral("DELETE FROM replication_mark")));
    }

    // The background sending, ended while its first push is queued or under way, leaves
    // whole batches behind, for the next start.
    ResultsReplication replication;
    replication.start(store.path(), central);
    replication.stop();
    CentralReplicator replicator(store.path(), central);
    const qint64 left = replicator.backlog();
    QVERIFY2(left == 1 || left == pieces, qPrintable(QString::number(left)));
    const CentralReplicator::Outcome rest = replicator.push();
    QCOMPARE(rest.sent, left);
    QCOMPARE(rest.backlog, 0);
    QCOMPARE(centralCount(central, QStringLiteral("piece")), pieces);
}

void TestCentralReplication::aSilentServerIsGivenUpInTime()
{
    const QString central = freshDatabase("silent");
    QTemporaryDir dir;
    ResultsStore store;
    QVERIFY(openStation(store, dir));
    // The periodic pushes run on a clock of the test's own; the server's time is real.
    VirtualWaitService clock;
    WaitService::install(&clock);
    const auto realClock = qScopeGuard([] { WaitService::install(nullptr); });
    ResultsReplication replication;
    // Sending until the server has every piece, over a connection that then stays open.
    const auto sendingAll = [&](int pieces) {
        QSignalSpy counted(&replication, &ResultsReplication::backlogChanged);
        replication.start(store.path(), central);
        QVERIFY(counted.wait(10000));
        QCOMPARE(counted.constFirst().constFirst().toLongLong(), 0);
        QCOMPARE(centralCount(central, QStringLiteral("piece")), pieces);
    };
    // The server is frozen for the rest of a step; a test that hangs on it thaws it later.
    const auto freezing = [&] {
        QString error;
        QVERIFY2(m_cluster.freeze(60000, &error), qPrintable(error));
    };
    const auto thaw = qScopeGuard([&] { m_cluster.thaw(); });

    // The window closes while a push waits for the frozen server: the sending ends at once.
    // The push is held up first by the test's lock on the table it writes.
    QVERIFY(storePieces(store, 1, 3));
    sendingAll(3);
    QCOMPARE(OpenCentralDatabase(central, QStringLiteral("lock")), QString());
    const auto unlock = qScopeGuard([] { CloseCentralDatabase(QStringLiteral("lock")); });
    QSqlDatabase locking = QSqlDatabase::database(QStringLiteral("lock"));
    QVERIFY(locking.transaction());
    QSqlQuery lock(locking);
    QVERIFY(lock.exec(QStringLiteral("LOCK TABLE piece IN ACCESS EXCLUSIVE MODE")));
    QVERIFY(storePieces(store, 4, 2));
    clock.advance(ResultsReplication::PushIntervalMs);
    QTRY_VERIFY_WITH_TIMEOUT(lock.exec(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity "
                                                      "WHERE wait_event_type = 'Lock'"))
                                 && lock.next() && lock.value(0).toInt() == 1,
                             10000);
    freezing();
    if (QTest::currentTestFailed())
        return;
    QElapsedTimer closing;
    closing.start();
    replication.stop();
    const qint64 closedMs = closing.elapsed();
    qInfo("the sending ended %lld ms after the window closed", closedMs);
    QVERIFY2(closedMs <= ResultsReplication::StopGraceMs * 2 + 500,
             qPrintable(QString::number(closedMs)));
    m_cluster.thaw();
    lock.finish();
    QVERIFY(locking.rollback());

    // A headless run ends while the frozen server holds its final push: the push is given
    // up after its bound and the backlog is named.
    sendingAll(5);
    freezing();
    if (QTest::currentTestFailed())
        return;
    QVERIFY(storePieces(store, 6, 4));
    QElapsedTimer ending;
    ending.start();
    replication.sendRestAndStop();
    const qint64 endedMs = ending.elapsed();
    qInfo("the final push gave up after %lld ms", endedMs);
    QVERIFY2(endedMs >= ResultsReplication::FinalSendMs
                 && endedMs <= ResultsReplication::FinalSendMs + ResultsReplication::BatchEndMs
                                   + ResultsReplication::StopGraceMs + 500,
             qPrintable(QString::number(endedMs)));
    QCOMPARE(replication.backlog(), 4);
    QVERIFY2(replication.problem().contains(QLatin1String("no answer in time")),
             qPrintable(replication.problem()));
    replication.stop();
    m_cluster.thaw();

    // Nothing was lost or sent twice: the next start sends the rest.
    sendingAll(9);
    replication.stop();
    QCOMPARE(centralCount(central, QStringLiteral("measurement")), 18);
}

void TestCentralReplication::valuesAndTextsArriveExactly()
{
    const QString central = freshDatabase("exact");
    QTemporaryDir dir;
    ResultsStore store;
    QVERIFY(openStation(store, dir));
    // Doubles whose text must carry every bit, and texts holding COPY's separators.
    const QList<double> values = {0.1, 1.0 / 3, 5e-324, 2.2250738585072014e-308,
                                  std::numeric_limits<double>::max(), -1e-9, 123456789.00000001,
                                  -std::numeric_limits<double>::infinity()};
    const QStringList units = {QStringLiteral("m\\H"), QStringLiteral("a\tb"), QStringLiteral("line\nbreak\r"),
                               QStringLiteral("\\N"), QStringLiteral("µH"), QString(), QStringLiteral("Ω"),
                               QStringLiteral("dB")};
    ResultsRun run;
    run.program = QStringLiteral("Tab\tand\\slash.ziz");
    ResultsPiece piece;
    piece.pieceId = QStringLiteral("Q\t1");
    piece.started = QDateTime(QDate(2026, 12, 13), QTime(8, 0));
    for (int i = 0; i < values.size(); ++i)
        piece.measurements.append({i + 1, true, values.at(i), units.at(i), values.at(i), std::nullopt, true});
    QCOMPARE(store.storePiece(run, piece), QString());
    CentralReplicator replicator(store.path(), central);
    QCOMPARE(replicator.push().sent, 1);

    QCOMPARE(OpenCentralDatabase(central, QStringLiteral("exact")), QString());
    {
        QSqlQuery query(QSqlDatabase::database(QStringLiteral("exact")));
        QVERIFY(query.exec(QStringLiteral("SELECT p.piece_id, m.value, m.unit, m.low_limit, "
                                          "m.high_limit, r.program FROM measurement m JOIN piece p "
                                          "USING (station_id, run_id, record) JOIN run r "
                                          "USING (station_id, run_id) ORDER BY m.step")));
        const auto bits = [](double v) {
            quint64 b;
            std::memcpy(&b, &v, sizeof b);
            return b;
        };
        for (int i = 0; i < values.size(); ++i) {
            QVERIFY(query.next());
            QCOMPARE(query.value(0).toString(), piece.pieceId);
            QCOMPARE(bits(query.value(1).toDouble()), bits(values.at(i)));
            QCOMPARE(query.value(2).toString(), units.at(i));
            QCOMPARE(bits(query.value(3).toDouble()), bits(values.at(i)));
            QVERIFY(query.value(4).isNull());
            QCOMPARE(query.value(5).toString(), run.program);
        }
        QVERIFY(!query.next());
    }
    CloseCentralDatabase(QStringLiteral("exact"));
}

void TestCentralReplication::anOlderCentralDatabaseIsUpgraded()
{
    const QString central = freshDatabase("older");
    {
        QSqlDatabase db = m_cluster.open(QStringLiteral("old"), QStringLiteral("older"));
        QVERIFY(db.isOpen());
        QVERIFY(WriteVersion2Store(db));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("old"));

    QCOMPARE(OpenCentralDatabase(central, QStringLiteral("older")), QString());
    const QStringList pieces = StoredPieces(QSqlDatabase::database(QStringLiteral("older")));
    CloseCentralDatabase(QStringLiteral("older"));
    // Numbered as the station numbers its own copy of the same pieces, the times given the
    // offset of the station's zone then.
    QCOMPARE(pieces, UpgradedPieces);
}

void TestCentralReplication::anExportCutOffMidwayFails()
{
    const QString central = freshDatabase("cut");
    const QString exporting = QStringLiteral("exporting");
    const QString killer = QStringLiteral("killer");
    QCOMPARE(OpenCentralDatabase(central, exporting), QString());
    QCOMPARE(OpenCentralDatabase(central, killer), QString());
    const auto closing = qScopeGuard([&] {
        CloseCentralDatabase(exporting);
        CloseCentralDatabase(killer);
    });
    // 20,000 pieces of 10 results: far more than the connection's buffers hold.
    QSqlQuery fill(QSqlDatabase::database(killer));
    for (const char *statement :
         {"INSERT INTO station (station_id, host) VALUES ('s', 'h')",
          "INSERT INTO run (station_id, run_id, program, program_hash, data_file, started, "
          "ended, component, order_text, build, size) VALUES ('s', 'r', 'Coil.ziz', '', '', "
          "'2026-12-13T08:00:00.000+01:00', '2026-12-13T09:00:00.000+01:00', '', '', '', '')",
          "INSERT INTO piece (station_id, run_id, record, piece_id, verdict, started, cycle_ms) "
          "SELECT 's', 'r', n, 'Q' || n, 'PASS', '2026-12-13T08:00:00.000+01:00', 900 "
          "FROM generate_series(1, 20000) n",
          "INSERT INTO measurement (station_id, run_id, record, step, result, value, unit, pass) "
          "SELECT 's', 'r', p, s, 'major', 1.0, 'mH', 1 FROM generate_series(1, 20000) p, "
          "generate_series(1, 10) s"})
        QVERIFY2(fill.exec(QString::fromLatin1(statement)), qPrintable(fill.lastError().text()));
    QSqlQuery pid(QSqlDatabase::database(exporting));
    QVERIFY(pid.exec(QStringLiteral("SELECT pg_backend_pid()")) && pid.next());
    const qint64 backend = pid.value(0).toLongLong();
    pid.finish();

    // Once 1,000 lines have come, the server process that sends them ends, as a server
    // killed or a network lost midway would.
    bool cut = false;
    WatchedReport out([&](const QByteArray &text) {
        if (cut || text.count('\n') < 1000)
            return;
        cut = true;
        QSqlQuery terminate(QSqlDatabase::database(killer));
        QVERIFY(terminate.exec(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(backend)));
    });
    QString problem;
    const qint64 rows = ExportMeasurements(QSqlDatabase::database(exporting), {}, &out, &problem);
    QVERIFY(cut);
    QVERIFY2(out.text.count('\n') < 200000, qPrintable(QString::number(out.text.count('\n'))));
    QCOMPARE(rows, -1);
    QVERIFY2(problem.contains(QLatin1String("could not all be read")), qPrintable(problem));
}

void TestCentralReplication::tablesInTheSchemaOfTheSearchPath()
{
    // The line keeps its tables in a schema of its own, which the connections look in first.
    const QString central = freshDatabase("user_schema");
    QCOMPARE(OpenCentralDatabase(central, QStringLiteral("admin")), QString());
    {
        QSqlQuery query(QSqlDatabase::database(QStringLiteral("admin")));
        for (const char *statement : {"DROP TABLE measurement, piece, run, station, schema_version",
                                      "CREATE SCHEMA line",
                                      "ALTER DATABASE user_schema SET search_path = line"})
            QVERIFY2(query.exec(QString::fromLatin1(statement)),
                     qPrintable(query.lastError().text()));
    }
    CloseCentralDatabase(QStringLiteral("admin"));

    QTemporaryDir dir;
    ResultsStore store;
    QVERIFY(openStation(store, dir) && storePieces(store, 1, 3));
    for (int round = 1; round <= 2; ++round) {
        // Each push opens a connection of its own: the second finds the tables made by the first.
        CentralReplicator replicator(store.path(), central);
        const CentralReplicator::Outcome outcome = replicator.push();
        QCOMPARE(outcome.problem, QString());
        QCOMPARE(outcome.backlog, 0);
        QVERIFY(storePieces(store, 3 + round, 1));
    }
    QCOMPARE(centralCount(central, QStringLiteral("line.piece")), 4);
    QCOMPARE(centralCount(central, QStringLiteral("public.piece")), -1);
}

void TestCentralReplication::stationsMeetingANewDatabaseAtOnceAllUseIt()
{
    // Several stations started together on a line whose database is still empty: each
    // finds the tables missing, and one makes them while the others wait for it.
    for (int round = 1; round <= 5; ++round) {
        const QString central
            = freshDatabase(QStringLiteral("meeting_%1").arg(round).toLatin1().constData());
        std::vector<QString> problems(4);
        std::vector<std::thread> stations;
        for (size_t i = 0; i < problems.size(); ++i) {
            stations.emplace_back([&, i] {
                const QString connection = QStringLiteral("meeting-%1-%2").arg(round).arg(i);
                problems[i] = OpenCentralDatabase(central, connection);
                if (problems[i].isEmpty())
                    CloseCentralDatabase(connection);
            });
        }
        for (std::thread &station : stations)
            station.join();
        for (const QString &problem : problems)
            QCOMPARE(problem, QString());
        QCOMPARE(centralCount(central, QStringLiteral("schema_version")), 1);
    }
}

void TestCentralReplication::anOlderStationWritesWhileTheNewerSchemaAllows_data()
{
    QTest::addColumn<int>("writableFrom");
    QTest::newRow("this version can write") << ResultsSchemaVersion;
    QTest::newRow("only newer ones can") << ResultsSchemaVersion + 1;
}

void TestCentralReplication::anOlderStationWritesWhileTheNewerSchemaAllows()
{
    QFETCH(int, writableFrom);
    const QByteArray name = "newer_" + QByteArray::number(writableFrom);
    const QString central = freshDatabase(name.constData());
    // A newer program moved the line's tables on: a column this one does not know.
    QCOMPARE(OpenCentralDatabase(central, QStringLiteral("newer")), QString());
    {
        QSqlQuery query(QSqlDatabase::database(QStringLiteral("newer")));
        for (const QString &statement :
             {QStringLiteral("ALTER TABLE piece ADD COLUMN operator_name TEXT"),
              QStringLiteral("DELETE FROM schema_version"),
              QStringLiteral("INSERT INTO schema_version (version, writable_from) VALUES (%1, %2)")
                  .arg(ResultsSchemaVersion + 1)
                  .arg(writableFrom)})
            QVERIFY2(query.exec(statement), qPrintable(query.lastError().text()));
    }
    CloseCentralDatabase(QStringLiteral("newer"));

    QTemporaryDir dir;
    ResultsStore store;
    QVERIFY(openStation(store, dir) && storePieces(store, 1, 3));
    CentralReplicator replicator(store.path(), central);
    const CentralReplicator::Outcome outcome = replicator.push();
    if (writableFrom <= ResultsSchemaVersion) {
        QCOMPARE(outcome.problem, QString());
        QCOMPARE(centralCount(central, QStringLiteral("piece")), 3);
    } else {
        QVERIFY2(outcome.problem.contains(QStringLiteral("version %1 or later").arg(writableFrom)),
                 qPrintable(outcome.problem));
        QCOMPARE(outcome.backlog, 3);
    }
}

void TestCentralReplication::aRefusedRowIsSetAsideAndTheRestGoes_data()
{
    QTest::addColumn<QString>("spoil"); // on the station's store, after its pieces went in
    QTest::addColumn<int>("refusedPieces");
    QTest::addColumn<int>("setAside"); // rows
    // The first run holds Q1 to Q3, the second Q4 and Q5.
    QTest::newRow("a NUL in a run's header")
        << "UPDATE run SET component = 'lot' || char(0) || '7' WHERE run_id IN (SELECT run_id "
           "FROM piece WHERE piece_id = 'Q1')"
        << 3 << 4;
    QTest::newRow("a NUL in a result's unit")
        << "UPDATE measurement SET unit = 'm' || char(0) || 'H' WHERE record = 2 AND run_id IN "
           "(SELECT run_id FROM piece WHERE piece_id = 'Q1')"
        << 1 << 1;
    QTest::newRow("a text where a number belongs")
        << "UPDATE piece SET cycle_ms = 'slow' WHERE piece_id = 'Q4'" << 1 << 1;
}

void TestCentralReplication::aRefusedRowIsSetAsideAndTheRestGoes()
{
    QFETCH(QString, spoil);
    QFETCH(int, refusedPieces);
    QFETCH(int, setAside);
    const QByteArray name
        = "aside_" + QByteArray::number(qHash(QByteArray(QTest::currentDataTag())), 16);
    const QString central = freshDatabase(name.constData());
    QTemporaryDir dir;
    ResultsStore store;
    QVERIFY(openStation(store, dir) && storePieces(store, 1, 3));
    ResultsRun second;
    second.program = QStringLiteral("Coil.ziz");
    second.component = QStringLiteral("lot 8");
    for (int n = 4; n <= 5; ++n) {
        ResultsPiece piece;
        piece.pieceId = QStringLiteral("Q%1").arg(n);
        piece.passed = true;
        piece.started = QDateTime(QDate(2026, 12, 13), QTime(9, n));
        piece.measurements = {{1, true, 1.0, QStringLiteral("mH"), 0.9, 1.1, true}};
        QCOMPARE(store.storePiece(second, piece), QString());
    }
    QSqlQuery query(QSqlDatabase::database(store.connectionName()));
    QVERIFY2(query.exec(spoil), qPrintable(query.lastError().text()));

    CentralReplicator replicator(store.path(), central);
    const CentralReplicator::Outcome outcome = replicator.push();
    QCOMPARE(outcome.problem, QString());
    QCOMPARE(outcome.sent, 5 - refusedPieces);
    QCOMPARE(outcome.setAside, setAside);
    QVERIFY(!outcome.setAsideReason.isEmpty());
    QCOMPARE(outcome.backlog, 0);
    QCOMPARE(centralCount(central, QStringLiteral("piece")), 5 - refusedPieces);

    // Counted and named in the station's store; the pieces after them are not held up.
    ReplicationStatus status;
    QCOMPARE(ReadReplicationStatus(store.path(), central, &status), QString());
    QCOMPARE(status.setAside.size(), setAside);
    QCOMPARE(status.backlog, 0);
    QCOMPARE(status.centralVersion, ResultsSchemaVersion);
    QVERIFY(!status.lastExchange.isEmpty());
    for (const ReplicationStatus::SetAside &row : std::as_const(status.setAside))
        QVERIFY2(!row.reason.isEmpty() && !row.key.isEmpty(), qPrintable(row.what));
    QVERIFY(storePieces(store, 6, 2));
    const CentralReplicator::Outcome later = replicator.push();
    QCOMPARE(later.problem, QString());
    QCOMPARE(later.sent, 2);
    QCOMPARE(later.setAside, 0);
    QCOMPARE(centralCount(central, QStringLiteral("piece")), 7 - refusedPieces);
}

void TestCentralReplication::aReaderChangesNoTables_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<int>("writableFrom");
    QTest::addColumn<QString>("told");
    QTest::newRow("older") << 2 << 2 << "upgrade --central";
    QTest::newRow("newer, not for this program")
        << ResultsSchemaVersion + 1 << ResultsSchemaVersion + 1 << "newer program";
    QTest::newRow("none") << 0 << 0 << "no results tables";
}

void TestCentralReplication::aReaderChangesNoTables()
{
    QFETCH(int, version);
    QFETCH(int, writableFrom);
    QFETCH(QString, told);
    const QByteArray name = "reader_" + QByteArray::number(version);
    const QString central = freshDatabase(name.constData());
    {
        QSqlDatabase db = m_cluster.open(QStringLiteral("old"), QString::fromLatin1(name));
        QVERIFY(db.isOpen());
        if (version == 2)
            QVERIFY(WriteVersion2Store(db));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("old"));
    if (version > ResultsSchemaVersion) {
        QCOMPARE(OpenCentralDatabase(central, QStringLiteral("newer")), QString());
        QSqlQuery query(QSqlDatabase::database(QStringLiteral("newer")));
        QVERIFY(query.exec(QStringLiteral("UPDATE schema_version SET version = %1, "
                                          "writable_from = %2")
                               .arg(version)
                               .arg(writableFrom)));
        query.finish();
        CloseCentralDatabase(QStringLiteral("newer"));
    }
    const QString problem
        = OpenCentralDatabaseToRead(central, QStringLiteral("reader"), 5000);
    QVERIFY2(problem.contains(told), qPrintable(problem));
    QVERIFY2(problem.contains(QLatin1String("central database")), qPrintable(problem));
    // The tables are as they were.
    QSqlDatabase db = m_cluster.open(QStringLiteral("look"), QString::fromLatin1(name));
    {
        QSqlQuery query(db);
        const bool tables = query.exec(QStringLiteral("SELECT MAX(version) FROM schema_version"));
        QCOMPARE(tables, version > 0);
        if (tables)
            QVERIFY(query.next() && query.value(0).toInt() == version);
    }
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("look"));
}

void TestCentralReplication::olderTimesGetTheSameOffsetOnBothSides_data()
{
    // Local times of an older store (Berlin), and the text both sides give them.
    QTest::addColumn<QString>("local");
    QTest::addColumn<QString>("offset");
    QTest::newRow("summer") << "2026-07-01T12:00:00.000" << "2026-07-01T12:00:00.000+02:00";
    QTest::newRow("winter") << "2026-12-01T12:00:00.000" << "2026-12-01T12:00:00.000+01:00";
    QTest::newRow("the hour repeated when summer time ends: its first pass")
        << "2026-10-25T02:30:00.000" << "2026-10-25T02:30:00.000+02:00";
    QTest::newRow("the hour after it") << "2026-10-25T03:00:00.000"
                                       << "2026-10-25T03:00:00.000+01:00";
    QTest::newRow("the hour skipped when summer time begins: as before the change")
        << "2026-03-29T02:30:00.000" << "2026-03-29T03:30:00.000+02:00";
    QTest::newRow("the hour after the gap") << "2026-03-29T03:30:00.000"
                                            << "2026-03-29T03:30:00.000+02:00";
}

void TestCentralReplication::olderTimesGetTheSameOffsetOnBothSides()
{
    QFETCH(QString, local);
    QFETCH(QString, offset);
    // The same older tables on the station and in the central database, upgraded there.
    const auto write = [&](QSqlDatabase db) {
        QSqlQuery query(db);
        return WriteVersion2Store(db)
               && query.exec(QStringLiteral("UPDATE piece SET started = '%1' WHERE run_id = "
                                            "'r2'")
                                 .arg(local));
    };
    const auto started = [](QSqlDatabase db) {
        QSqlQuery query(db);
        return query.exec(QStringLiteral("SELECT started FROM piece WHERE run_id = 'r2'"))
                       && query.next()
                   ? query.value(0).toString()
                   : query.lastError().text();
    };
    QTemporaryDir dir;
    QString station;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"),
                                                    QStringLiteral("station"));
        db.setDatabaseName(dir.filePath(QStringLiteral("results.sqlite")));
        QVERIFY(db.open() && write(db));
        QCOMPARE(PrepareResultsSchema(db), QString());
        station = started(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("station"));

    const QByteArray name = "times_" + QByteArray::number(qHash(local), 16);
    const QString central = freshDatabase(name.constData());
    {
        QSqlDatabase db = m_cluster.open(QStringLiteral("old"), QString::fromLatin1(name));
        QVERIFY(db.isOpen() && write(db));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("old"));
    QCOMPARE(OpenCentralDatabase(central, QStringLiteral("upgraded")), QString());
    const QString line = started(QSqlDatabase::database(QStringLiteral("upgraded")));
    CloseCentralDatabase(QStringLiteral("upgraded"));

    QCOMPARE(station, offset);
    QCOMPARE(line, offset);
}

void TestCentralReplication::aFrozenServerHoldsNoReader()
{
    const QString central = freshDatabase("frozen_reader");
    QCOMPARE(OpenCentralDatabase(central, QStringLiteral("make")), QString());
    CloseCentralDatabase(QStringLiteral("make"));
    constexpr int queryLimitMs = 1000;
    QCOMPARE(OpenCentralDatabaseToRead(central, QStringLiteral("reader"), queryLimitMs),
             QString());
    const auto closing = qScopeGuard([] { CloseCentralDatabase(QStringLiteral("reader")); });
    const auto thaw = qScopeGuard([&] { m_cluster.thaw(); });
    QString error;
    QVERIFY2(m_cluster.freeze(60000, &error), qPrintable(error));
    QElapsedTimer waited;
    waited.start();
    QList<YieldRow> rows;
    const QString problem
        = QueryYield(QSqlDatabase::database(QStringLiteral("reader")), YieldGroup::Program, {},
                     &rows);
    const qint64 waitedMs = waited.elapsed();
    qInfo("the reader gave up after %lld ms", waitedMs);
    QVERIFY(!problem.isEmpty());
    QVERIFY2(waitedMs <= queryLimitMs + CentralReaderGraceMs + 1500,
             qPrintable(QString::number(waitedMs)));
}

void TestCentralReplication::theEndOfARunKeepsItsBoundWhateverTheSetting()
{
    const QString tables = freshDatabase("slow_setting");
    QCOMPARE(OpenCentralDatabase(tables, QStringLiteral("make")), QString());
    CloseCentralDatabase(QStringLiteral("make"));
    const QString central = tables + QStringLiteral(" connect_timeout=30");
    QTemporaryDir dir;
    ResultsStore store;
    QVERIFY(openStation(store, dir) && storePieces(store, 1, 3));
    VirtualWaitService clock;
    WaitService::install(&clock);
    const auto realClock = qScopeGuard([] { WaitService::install(nullptr); });
    // Frozen before the run's first connect: libpq waits for its answer.
    const auto thaw = qScopeGuard([&] { m_cluster.thaw(); });
    QString error;
    QVERIFY2(m_cluster.freeze(60000, &error), qPrintable(error));
    QElapsedTimer ending;
    ending.start();
    {
        ResultsReplication replication;
        replication.start(store.path(), central);
        replication.sendRestAndStop();
        QCOMPARE(replication.backlog(), 3);
        replication.stop();
    }
    const qint64 endedMs = ending.elapsed();
    qInfo("the run's end took %lld ms", endedMs);
    QVERIFY2(endedMs <= ResultsReplication::FinalSendMs + ResultsReplication::BatchEndMs
                            + 2 * ResultsReplication::StopGraceMs + 1000,
             qPrintable(QString::number(endedMs)));
}

QTEST_GUILESS_MAIN(TestCentralReplication)
#include "tst_centralreplication.moc"

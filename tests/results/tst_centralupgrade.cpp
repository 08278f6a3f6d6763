/*
 * Checks that an older-version central database, too big to upgrade within a single batch's
 * deadline, is upgraded exactly once while three stations keep storing and replicating pieces. The
 * test fills the old tables with 5 stations × 8000 pieces × 10 measurements (40 000 pieces, 400
 * 000 measurements). It starts the replications under a virtual clock and then polls, storing
 * pieces and advancing that clock, until the schema version is current and every backlog is empty.
 * A message handler counts upgrade starts from the replication's progress lines, and the final
 * piece counts show nothing was lost or doubled.
 */
#include "base/virtualwaitservice.h"
#include "results/centraldatabase.h"
#include "results/centralreplicator.h"
#include "results/resultsreplication.h"
#include "results/resultsschema.h"
#include "results/resultsstore.h"
#include "tests/results/olderstore.h"
#include "tests/support/pgtestcluster.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <memory>
#include <vector>

// A line's central database of an older version, big enough that its upgrade outlasts the
// deadline of a batch, met by several stations at once that go on testing meanwhile.
class TestCentralUpgrade : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void aBigOlderDatabaseIsUpgradedOnceWhileStationsKeepTesting();

private:
    PgTestCluster m_cluster;
};

namespace {

// Upgrade steps begun ("step 1 of"), told by the replication's progress lines.
std::atomic_int upgradesBegun = 0;
// Holds the handler that countUpgrades replaces, so every message is still passed on; it stays
// null until the handler is installed.
QtMessageHandler previousHandler = nullptr;

void countUpgrades(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Only the first step of an upgrade is counted, so a second station starting its own upgrade
    // would push the count above one.
    if (message.contains(QLatin1String("made or upgraded by this station: step 1 of")))
        ++upgradesBegun;
    previousHandler(type, context, message);
}

constexpr int oldStations = 5;
constexpr int oldPieces = 8000; // per station
constexpr int oldSteps = 10;

// The version of the tables, or -1 while an upgrade holds them.
int versionOf(const PgTestCluster &cluster, const QString &database)
{
    // Stays -1 whenever any query fails, including when the lock timeout expires behind the
    // upgrade.
    int version = -1;
    {
        QSqlDatabase db = cluster.open(QStringLiteral("version"), database);
        QSqlQuery query(db);
        // With a 100 ms lock timeout the read gives up rather than waiting for the upgrade's lock,
        // so each poll returns quickly.
        if (query.exec(QStringLiteral("SET lock_timeout = 100"))
            && query.exec(QStringLiteral("SELECT MAX(version) FROM schema_version"))
            && query.next())
            version = query.value(0).toInt();
    }
    // The connection is removed only after the inner scope has destroyed its QSqlDatabase and
    // QSqlQuery, which Qt requires before removal.
    QSqlDatabase::removeDatabase(QStringLiteral("version"));
    return version;
}

// Pieces per station in the central database.
QMap<QString, qint64> piecesByStation(const PgTestCluster &cluster, const QString &database)
{
    QMap<QString, qint64> pieces;
    {
        QSqlDatabase db = cluster.open(QStringLiteral("count"), database);
        QSqlQuery query(db);
        if (query.exec(QStringLiteral("SELECT station_id, COUNT(*) FROM piece GROUP BY "
                                      "station_id"))) {
            while (query.next())
                pieces.insert(query.value(0).toString(), query.value(1).toLongLong());
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("count"));
    return pieces;
}

// Stores a passing piece "Q<n>" with one measurement, started n seconds after 08:00; true when
// storePiece reports no error (empty string).
bool storePiece(ResultsStore &store, int n)
{
    ResultsRun run;
    run.program = QStringLiteral("Coil.ziz");
    ResultsPiece piece;
    piece.pieceId = QStringLiteral("Q%1").arg(n);
    piece.passed = true;
    piece.started = QDateTime(QDate(2026, 12, 13), QTime(8, 0)).addSecs(n);
    piece.measurements = {{1, true, 1.0, QStringLiteral("mH"), 0.9, 1.1, true}};
    return store.storePiece(run, piece).isEmpty();
}

} // namespace

void TestCentralUpgrade::initTestCase()
{
    UseBerlinTime();
    QString error;
    QVERIFY2(m_cluster.start(&error), qPrintable(error));
}

void TestCentralUpgrade::aBigOlderDatabaseIsUpgradedOnceWhileStationsKeepTesting()
{
    const QString name = QStringLiteral("big_older");
    QString error;
    QVERIFY2(m_cluster.createDatabase(name, &error), qPrintable(error));
    const QString central = m_cluster.connectionOptions(name);
    {
        QSqlDatabase db = m_cluster.open(QStringLiteral("fill"), name);
        // Builds the older tables; as checked at the end, they also hold 3 pieces for station "s".
        QVERIFY(db.isOpen() && WriteVersion2Store(db));
        QSqlQuery fill(db);
        // Piece timestamps are 06:00 plus n seconds, so n = 1 gives "2026-10-20T06:00:01.000".
        for (const QString &statement :
             {QStringLiteral("INSERT INTO station SELECT 'old' || s, 'host' FROM "
                             "generate_series(1, %1) s")
                  .arg(oldStations),
              QStringLiteral("INSERT INTO run SELECT 'old' || s, 'lot', 'Coil.ziz', 'h', "
                             "'lot.csv', '2026-10-20T06:00:00.000', '2026-10-20T22:00:00.000', "
                             "'C', 'O', 'B', 'S' FROM generate_series(1, %1) s")
                  .arg(oldStations),
              QStringLiteral("INSERT INTO piece SELECT 'old' || s, 'lot', 'Q' || n, 'PASS', "
                             "to_char(timestamp '2026-10-20 06:00' + n * interval '1 second', "
                             "'YYYY-MM-DD\"T\"HH24:MI:SS.MS'), 1000 FROM generate_series(1, %1) "
                             "s, generate_series(1, %2) n")
                  .arg(oldStations)
                  .arg(oldPieces),
              QStringLiteral("INSERT INTO measurement SELECT 'old' || s, 'lot', 'Q' || n, step, "
                             "'major', 1.0 + n / 1e6, 'mH', 0.9, 1.1, 1 FROM generate_series(1, "
                             "%1) s, generate_series(1, %2) n, generate_series(1, %3) step")
                  .arg(oldStations)
                  .arg(oldPieces)
                  .arg(oldSteps)})
            QVERIFY2(fill.exec(statement), qPrintable(fill.lastError().text()));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fill"));

    // A batch gets a tenth of a second here, far less than the upgrade needs.
    constexpr int deadlineMs = 100;
    // Installed before any replication starts so that no progress line is missed; the scope guard
    // restores the previous handler.
    previousHandler = qInstallMessageHandler(countUpgrades);
    const auto handler = qScopeGuard([] { qInstallMessageHandler(previousHandler); });
    upgradesBegun = 0;
    VirtualWaitService clock;
    // Replication waits follow the virtual clock, so a push interval passes each time keepTesting
    // advances it, not after real time.
    WaitService::install(&clock);
    const auto realClock = qScopeGuard([] { WaitService::install(nullptr); });

    constexpr int stations = 3;
    std::vector<std::unique_ptr<QTemporaryDir>> folders;
    std::vector<std::unique_ptr<ResultsStore>> stores;
    std::vector<std::unique_ptr<ResultsReplication>> replications;
    for (int s = 0; s < stations; ++s) {
        folders.push_back(std::make_unique<QTemporaryDir>());
        stores.push_back(std::make_unique<ResultsStore>());
        // An empty string means the store opened.
        QCOMPARE(stores[s]->open(folders[s]->filePath(QStringLiteral("results.sqlite")),
                                 folders[s]->filePath(QStringLiteral("station.id"))),
                 QString());
        // Every station already holds piece 1 before replicating, which is why tested starts at 1.
        QVERIFY(storePiece(*stores[s], 1));
        replications.push_back(std::make_unique<ResultsReplication>());
        replications[s]->setExchangeDeadlineMs(deadlineMs);
        replications[s]->start(stores[s]->path(), central);
    }
    // The stations go on testing while the tables are upgraded, and every 2 s of their
    // clock each asks to send.
    int tested = 1;
    QElapsedTimer took;
    took.start();
    qint64 upgradedAfterMs = -1;
    // Each call stores the next piece at every station until 30 exist and advances the clock by
    // one push interval. It succeeds only once the upgrade is seen, all 30 pieces are stored and
    // no backlog remains. A failed store returns false and the poll retries.
    const auto keepTesting = [&] {
        if (tested < 30) {
            ++tested;
            for (const auto &store : stores) {
                if (!storePiece(*store, tested))
                    return false;
            }
        }
        clock.advance(ResultsReplication::PushIntervalMs);
        // Because versionOf reads -1 while the upgrade holds the tables, the elapsed time is
        // recorded the first time the current version appears.
        if (upgradedAfterMs < 0 && versionOf(m_cluster, name) == ResultsSchemaVersion)
            upgradedAfterMs = took.elapsed();
        return upgradedAfterMs >= 0 && tested == 30
               && std::all_of(replications.cbegin(), replications.cend(), [](const auto &r) {
                      return r->backlog() == 0;
                  });
    };
    // Polls keepTesting until it succeeds, for up to 240 s.
    QTRY_VERIFY_WITH_TIMEOUT(keepTesting(), 240000);
    qInfo("the upgrade was done after %lld ms (a batch's deadline: %d ms)",
          upgradedAfterMs,
          deadlineMs);
    for (const auto &replication : replications) {
        QCOMPARE(replication->problem(), QString());
        replication->stop();
    }
    // The upgrade took longer than a batch's deadline, so it had to span more than one batch.
    QVERIFY(upgradedAfterMs > deadlineMs);
    QCOMPARE(upgradesBegun.load(), 1);

    // Nothing lost or doubled: the old pieces, and each station's pieces once.
    const QMap<QString, qint64> pieces = piecesByStation(m_cluster, name);
    // Each old station keeps exactly its 8000 pieces after the upgrade.
    for (int s = 1; s <= oldStations; ++s)
        QCOMPARE(pieces.value(QStringLiteral("old%1").arg(s)), oldPieces);
    QCOMPARE(pieces.value(QStringLiteral("s")), 3); // WriteVersion2Store's
    for (const auto &store : stores)
        QCOMPARE(pieces.value(store->stationId()), tested);
    // 5 old stations, "s" and 3 new stations make 9; any other station id would fail here.
    QCOMPARE(pieces.size(), oldStations + 1 + stations);
}

QTEST_GUILESS_MAIN(TestCentralUpgrade)
#include "tst_centralupgrade.moc"

/*
 * Tests the SQLite results store that a production run writes to. Each test gets a fresh temporary
 * folder and store from init(), cleared again in cleanup(). The tests open the store through
 * open(), write pieces with storePiece() or baselines with StoreBaseline(), then read the tables
 * back as text with column(). They also check the store's exporters and queries: the CSV export,
 * the yield tables and the latest baselines. One test writes an older, version-2 store on a
 * separate connection and checks that open() brings it to ResultsSchemaVersion.
 */
#include "results/resultsbaselines.h"
#include "results/resultsquery.h"
#include "results/resultsschema.h"
#include "results/resultsstore.h"
#include "run/resultsrecording.h"
#include "testprogram/testfile.h"
#include "testprogram/testprogram.h"
#include "tests/results/olderstore.h"

#include <QBuffer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

// The station's results store: what a piece leaves in it and how older stores are brought
// up to this program's tables.
class TestResultsStore : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void repeatedIdsAreEachStored();
    void anOlderStoreIsUpgradedInOneStep();
    void theProgramIsHashedAsMeasured();
    void timesKeepTheirOffset();
    void theLatestFrozenLimitsAreThoseFrozenLast();
    void overRangeResultsHaveNoValue();

private:
    // Opens m_store on the test's folder.
    QString open();
    // Runs the statement on the store's own connection and returns the first column of every row
    // as text. If the statement fails, the result is a one-element list holding the driver's
    // error, so the QCOMPARE that follows fails and shows that error.
    QStringList column(const QString &statement);

    // Both members are optional so that each test starts with an empty folder and an unopened
    // store. cleanup() resets the store before the folder, so the database file is let go before
    // the folder holding it is removed.
    std::optional<QTemporaryDir> m_dir;
    std::optional<ResultsStore> m_store;
};

namespace {

// Builds a piece with two measurements and a 900 ms cycle. The first measurement passes only when
// the piece passes; the second always passes. Each stored piece therefore adds two measurement
// rows.
ResultsPiece piece(const QString &id, bool passed, const QDateTime &started)
{
    ResultsPiece p;
    p.pieceId = id;
    p.passed = passed;
    p.started = started;
    p.cycleMs = 900;
    p.measurements = {{1, true, 1.0, QStringLiteral("mH"), 0.9, 1.1, passed},
                      {2, true, 3.0, QStringLiteral("Q"), 2.0, 5.0, true}};
    return p;
}

} // namespace

void TestResultsStore::initTestCase()
{
    // Runs once before all tests. The expected times below carry the Berlin offsets +01:00 and
    // +02:00, so they depend on this time zone.
    UseBerlinTime();
}

void TestResultsStore::init()
{
    m_dir.emplace();
    m_store.emplace();
}

void TestResultsStore::cleanup()
{
    m_store.reset();
    m_dir.reset();
}

QString TestResultsStore::open()
{
    // An empty string means the store opened; the tests compare the result with QString(). The
    // second path is the station id file in the same folder.
    return m_store->open(m_dir->filePath(QStringLiteral("results.sqlite")),
                         m_dir->filePath(QStringLiteral("station.id")));
}

QStringList TestResultsStore::column(const QString &statement)
{
    QStringList values;
    QSqlQuery query(QSqlDatabase::database(m_store->connectionName()));
    if (!query.exec(statement))
        return {query.lastError().text()};
    while (query.next())
        values << query.value(0).toString();
    return values;
}

void TestResultsStore::repeatedIdsAreEachStored()
{
    // The piece-number input left at 0, or a store option that takes a failing piece back
    // out of the count: the same id again within one run.
    QCOMPARE(open(), QString());
    ResultsRun run;
    run.program = QStringLiteral("Coil.ziz");
    const QDateTime start(QDate(2026, 12, 13), QTime(8, 0));
    // Stores three pieces that all have the id Q0, each one second later than the last; only the
    // second, n = 1, fails. The store tells them apart by record number (1, 2, 3), not by id. That
    // gives 3 × 2 = 6 measurements, all in one run.
    for (int n = 0; n < 3; ++n)
        QCOMPARE(m_store->storePiece(run, piece(QStringLiteral("Q0"), n != 1, start.addSecs(n))),
                 QString());
    QCOMPARE(column(QStringLiteral("SELECT record || ' ' || piece_id || ' ' || verdict FROM piece "
                                   "ORDER BY record")),
             QStringList({"1 Q0 PASS", "2 Q0 FAIL", "3 Q0 PASS"}));
    QCOMPARE(column(QStringLiteral("SELECT COUNT(*) FROM measurement")), QStringList({"6"}));
    QCOMPARE(column(QStringLiteral("SELECT COUNT(DISTINCT run_id) FROM piece")),
             QStringList({"1"}));
}

void TestResultsStore::anOlderStoreIsUpgradedInOneStep()
{
    const QString path = m_dir->filePath(QStringLiteral("results.sqlite"));
    {
        // The old store is written on its own connection named "old", inside a block. The
        // QSqlDatabase handle goes out of scope before removeDatabase, which Qt needs before a
        // connection can be removed. After that, only the store's own connection uses the file.
        QSqlDatabase db
            = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("old"));
        db.setDatabaseName(path);
        QVERIFY(db.open() && WriteVersion2Store(db));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("old"));

    QCOMPARE(open(), QString());
    // A single open() must leave the store at the current schema version.
    QCOMPARE(column(QStringLiteral("SELECT version FROM schema_version")),
             QStringList({QString::number(ResultsSchemaVersion)}));
    QCOMPARE(StoredPieces(QSqlDatabase::database(m_store->connectionName())), UpgradedPieces);
    // The two runs are ordered by run_id, not by time. r1 lies on 25 October in winter time
    // (+01:00) and r2 on the 24th in summer time (+02:00).
    QCOMPARE(column(QStringLiteral("SELECT started || ' ' || ended FROM run ORDER BY run_id")),
             QStringList({"2026-10-25T08:00:00.000+01:00 2026-10-25T08:01:01.000+01:00",
                          "2026-10-24T09:00:00.000+02:00 2026-10-24T09:00:01.000+02:00"}));
    // The replication counts its mark in the pieces' row ids: they are kept.
    QCOMPARE(column(QStringLiteral("SELECT rowid || ' ' || piece_id FROM piece WHERE run_id = "
                                   "'r1' ORDER BY rowid")),
             QStringList({"1 Q2", "2 Q1"}));
    // Measurements belong to their piece through station_id, run_id and record together.
    QCOMPARE(column(QStringLiteral("SELECT m.run_id || ' ' || p.piece_id || ' ' || m.pass FROM "
                                   "measurement m JOIN piece p USING (station_id, run_id, record) "
                                   "ORDER BY m.run_id, m.record")),
             QStringList({"r1 Q1 1", "r1 Q2 0", "r2 Q1 0"}));
    // The data file's over-range marker was stored as a value.
    QCOMPARE(column(QStringLiteral("SELECT COALESCE(value, -1) || ' ' || overrange FROM "
                                   "measurement ORDER BY run_id, record")),
             QStringList({"1.0 0", "1.2 0", "-1 1"}));
}

void TestResultsStore::theProgramIsHashedAsMeasured()
{
    const QString path = m_dir->filePath(QStringLiteral("Coil.ziz"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Writes a one-step program file: a "Last saved" line, then step S1 with field 8 (low limit)
    // 0.9 and field 9 (high limit) 1.1, in mH.
    file.write("Last saved Jan 15, 2024;10:30:00 AM;Coil.ziz;;;\r\n"
               "S1;Normal;1 KHz;100 mVac;0 mAdc;BIAS OFF;L;0.9;1.1;mH;OFF;0;0;Ohm;Series;"
               "Medium;1;0;2;0;Inductance;;0 Sec.;;\r\n");
    file.close();
    TTestProgram program;
    QCOMPARE(LoadTestFile(path, program), QString());
    program.TestFileName = QStringLiteral("Coil.ziz");
    const QString loaded = ProgramHash(program);
    // The hash is 64 characters long.
    QCOMPARE(loaded.size(), 64);

    // Edited in the step editor, not saved: what is measured now is another program.
    program.SetField(8, 1, QStringLiteral("0.95"));
    const QString edited = ProgramHash(program);
    QVERIFY(edited != loaded);
    // Saved on another day, it is the same program as measured before the save.
    QCOMPARE(
        WriteTestFile(program, path, QStringLiteral("Dec 13, 2026"), QStringLiteral("09:00:00 AM")),
        QString());
    TTestProgram saved;
    QCOMPARE(LoadTestFile(path, saved), QString());
    saved.TestFileName = program.TestFileName;
    // The reloaded file carries a new save date in its first line, yet it hashes like the edited
    // program in memory. So the save date does not enter the hash.
    QCOMPARE(ProgramHash(saved), edited);

    // Each program measured has a run of its own, named by its hash.
    QCOMPARE(open(), QString());
    ResultsRun run;
    run.program = QStringLiteral("Coil.ziz");
    const QDateTime start(QDate(2026, 12, 13), QTime(8, 0));
    // Stores one piece for each hash. The two pieces must land in two runs.
    for (const QString &hash : {loaded, edited}) {
        run.programHash = hash;
        QCOMPARE(m_store->storePiece(run, piece(QStringLiteral("Q1"), true, start)), QString());
    }
    // Both runs start at the same moment, so rowid decides their order.
    QCOMPARE(column(QStringLiteral("SELECT program_hash FROM run ORDER BY started, rowid")),
             QStringList({loaded, edited}));
}

void TestResultsStore::timesKeepTheirOffset()
{
    // Summer time ends at 03:00 on 25 October 2026 in Berlin: 02:30 summer time comes
    // before 02:15 winter time.
    QCOMPARE(open(), QString());
    ResultsRun run;
    run.program = QStringLiteral("Coil.ziz");
    // 00:30 UTC is 02:30+02:00 in Berlin and 01:15 UTC is 02:15+01:00. The second piece started 45
    // minutes later, even though its local time reads earlier.
    const QDateTime summer(QDate(2026, 10, 25), QTime(0, 30), Qt::UTC);
    const QDateTime winter(QDate(2026, 10, 25), QTime(1, 15), Qt::UTC);
    QCOMPARE(m_store->storePiece(run, piece(QStringLiteral("Q1"), true, summer)), QString());
    QCOMPARE(m_store->storePiece(run, piece(QStringLiteral("Q2"), true, winter)), QString());
    QCOMPARE(column(QStringLiteral("SELECT started FROM piece ORDER BY record")),
             QStringList({"2026-10-25T02:30:00.000+02:00", "2026-10-25T02:15:00.000+01:00"}));
    // The run ends at the last piece's start plus its 900 ms cycle: 02:15:00 + 0.9 s =
    // 02:15:00.900.
    QCOMPARE(column(QStringLiteral("SELECT ended FROM run")),
             QStringList({"2026-10-25T02:15:00.900+01:00"}));

    QBuffer csv;
    QVERIFY(csv.open(QIODevice::WriteOnly));
    QString problem;
    // Two pieces with two measurements each give 4 exported rows.
    QCOMPARE(
        ExportMeasurements(QSqlDatabase::database(m_store->connectionName()), {}, &csv, &problem),
        4);
    QStringList order;
    // Skips the header line and takes field 6 of each row as the piece id. Q1 before Q2 shows the
    // export sorts by real time, not by the time text, where "02:15" would come before "02:30".
    for (const QByteArray &line : csv.data().split('\n').mid(1, 4))
        order << QString::fromLatin1(line.split(',').value(6));
    QCOMPARE(order, QStringList({"Q1", "Q1", "Q2", "Q2"}));
}

void TestResultsStore::theLatestFrozenLimitsAreThoseFrozenLast()
{
    // Two stations froze one result's limits in the night summer time ended: 02:30+02:00
    // (00:30 UTC) sorts after 02:10+01:00 (01:10 UTC) as text, yet came first.
    QCOMPARE(open(), QString());
    QSqlDatabase db = QSqlDatabase::database(m_store->connectionName());
    StoredBaseline earlier{1, true, 1.0, 0.01, 1, 25, "2026-10-25T02:30:00.000+02:00"};
    StoredBaseline later{1, true, 2.0, 0.02, 1, 25, "2026-10-25T02:10:00.000+01:00"};
    QCOMPARE(StoreBaseline(db, QStringLiteral("station-a"), "Coil.ziz", earlier), QString());
    QCOMPARE(StoreBaseline(db, QStringLiteral("station-b"), "Coil.ziz", later), QString());
    QList<StoredBaseline> line;
    // Loads one baseline for the result, the one frozen last in real time. Its centre is 2.0, from
    // station-b.
    QCOMPARE(LoadBaselines(db, QStringLiteral("Coil.ziz"), QString(), &line), QString());
    QCOMPARE(line.size(), 1);
    QCOMPARE(line.constFirst().centre, 2.0);
    QCOMPARE(line.constFirst().frozen, later.frozen);
}

void TestResultsStore::overRangeResultsHaveNoValue()
{
    // A piece as the data file takes it: step 1 measured, step 2 over range (decimal comma).
    const QStringList record = {"Q1", "1,23450", "mH", "99999999", "mH", "FAIL"};
    const QList<TPassResult> rows = {{1, 1, "L", "1,23450 mH", false, "1,2", "1,3"},
                                     {2, 1, "Open", "99999999", true, "0", "0"}};
    // Step 1's decimal-comma text "1,23450" becomes 1.2345. Step 2's marker 99999999 becomes no
    // value with the over-range flag set.
    const ResultsPiece measured = PieceForResults(record, rows, QDateTime::currentDateTime(), 900);
    QCOMPARE(measured.measurements.size(), 2);
    QCOMPARE(measured.measurements.at(0).value, std::optional<double>(1.2345));
    QVERIFY(!measured.measurements.at(0).overrange);
    QCOMPARE(measured.measurements.at(1).value, std::nullopt);
    QVERIFY(measured.measurements.at(1).overrange);

    QCOMPARE(open(), QString());
    ResultsRun run;
    run.program = QStringLiteral("Coil.ziz");
    QCOMPARE(m_store->storePiece(run, measured), QString());
    // COALESCE turns the missing value into -1, so the over-range row reads "-1 1".
    QCOMPARE(column(QStringLiteral("SELECT COALESCE(value, -1) || ' ' || overrange FROM "
                                   "measurement ORDER BY step")),
             QStringList({"1.2345 0", "-1 1"}));
    QSqlDatabase db = QSqlDatabase::database(m_store->connectionName());
    QBuffer csv;
    QVERIFY(csv.open(QIODevice::WriteOnly));
    QString problem;
    QCOMPARE(ExportMeasurements(db, {}, &csv, &problem), 2);
    const QList<QByteArray> lines = csv.data().split('\n');
    QVERIFY(lines.at(0).contains(",value,overrange,unit,"));
    QVERIFY2(lines.at(2).contains(",2,major,,1,mH,0,0,0,"), lines.at(2).constData());
    // Whether grouped by program or by step, the yield rows must add up to exactly one over-range
    // result, and the table text must name it.
    for (const YieldGroup by : {YieldGroup::Program, YieldGroup::Step}) {
        QList<YieldRow> yield;
        QCOMPARE(QueryYield(db, by, {}, &yield), QString());
        qint64 overrange = 0;
        for (const YieldRow &row : yield)
            overrange += row.overrange;
        QCOMPARE(overrange, 1);
        QVERIFY(YieldTableText(by, yield).contains(QLatin1String("over range")));
    }
}

QTEST_GUILESS_MAIN(TestResultsStore)
#include "tst_resultsstore.moc"

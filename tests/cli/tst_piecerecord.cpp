#include "base/stationlock.h"
#include "cli/headlessrun.h"
#include "cli/resultscommands.h"
#include "link/linklog.h"
#include "tests/link/linktestsupport.h"
#include "tests/support/pgtestcluster.h"
#include "tests/support/replicatingstation.h"
#include "tests/support/smallfilesystem.h"
#include "tests/support/testfiles.h"
#include "tests/support/watchedreport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include <sys/stat.h>

// Every piece once in the station's record, whatever path, import or second program brings
// its data file; recovered pieces judged and converted as live ones; a store that lost room
// catching up by batches. In virtual time on the simulator.
class TestPieceRecord : public QObject
{
    Q_OBJECT
private slots:
    void aPieceCountsOnceWhereverItsFileLies_data();
    void aPieceCountsOnceWhereverItsFileLies();
    void theLineCountsASharedFilesPiecesOnce();
    void aSecondWriterOfTheStationIsRefused_data();
    void aSecondWriterOfTheStationIsRefused();
    void recoveredResultsAreJudgedAsLiveOnes();
    void idsCountOnPastAGap();
    void readingsInAnotherUnitAreConvertedOrRefused_data();
    void readingsInAnotherUnitAreConvertedOrRefused();
    void whatNoDataFileIsIsNamed_data();
    void whatNoDataFileIsIsNamed();
    void aStoreGivenLittleRoomCatchesUpByBatches();
};

namespace {

// A two-step program on the test fixture's 1 mH inductor: the first step's limits are
// `first`, the second's 0.9 to 1.1 mH with Q between 2 and 5, or failing with `failSecond`.
QByteArray coilProgram(const QByteArray &first = "0.9;1.1", bool failSecond = false)
{
    return "Last saved Jan 15, 2024;10:30:00 AM;Coil.ziz;;;\r\n"
           "S1;Normal;1 KHz;100 mVac;0 mAdc;BIAS OFF;L;"
           + first
           + ";mH;OFF;0;0;Ohm;Series;Medium;1;0;2;0;Inductance;;0 Sec.;;\r\n"
             "S2;Normal;1 KHz;100 mVac;0 mAdc;BIAS OFF;L;"
           + (failSecond ? QByteArray("1.05") : QByteArray("0.9"))
           + ";1.1;mH;Q;2;5;Q;Series;Medium;1;0;2;0;Inductance and Q;;0 Sec.;;\r\n";
}

// A data file of one step (0.9 to 1.1 mH) holding `pieces`.
QByteArray oneStepDataFile(const QByteArray &pieces)
{
    return "START;Jan 15, 2024;10:30:00 AM;Coil.ziz;\r\nCOMPONENT;;\r\nORDER;;\r\n"
           "BUILD DESCRIPTION;;\r\nSIZE;;\r\n"
           "S1;Normal;1 KHz;100 mVac;0 mAdc;BIAS OFF;L;0.9;1.1;mH;OFF;0;0;Ohm;Series;"
           "Medium;1;0;2;0;Inductance;\r\n\r\n"
           + pieces;
}

struct Outcome
{
    int status = 0;
    QString out;
};

Outcome results(const QStringList &args)
{
    Outcome outcome;
    QTextStream out(&outcome.out);
    outcome.status = RunResultsCommand(args, out);
    return outcome;
}

int run(LinkTestStation &t, const QString &data, int passes, const QStringList &more = {})
{
    QString text;
    QTextStream out(&text);
    return RunHeadless(QStringList{"Coil.ziz", "--passes", QString::number(passes), "--data", data,
                                   "--virtual-time", "--station", t.station.path()}
                           + more,
                       out);
}

// The first column of `statement` on the results store of `station`, one text per row.
QStringList storeRows(const QString &station, const QString &statement)
{
    QStringList rows;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"),
                                                    QStringLiteral("record"));
        db.setDatabaseName(QDir(station).filePath(QStringLiteral("Database/results.sqlite")));
        QSqlQuery query(db);
        if (!db.open() || !query.exec(statement))
            rows << query.lastError().text();
        while (query.next())
            rows << query.value(0).toString();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("record"));
    return rows;
}

QStringList pieceLines(const QString &path)
{
    QStringList pieces;
    for (const QByteArray &line : readBytes(path).split('\n')) {
        if (line.startsWith('Q'))
            pieces << QString::fromLatin1(line.trimmed());
    }
    return pieces;
}

bool prepare(LinkTestStation &t, const QByteArray &program = coilProgram())
{
    LinkLog::instance().close();
    return t.isReady() && writeBytes(t.station.path(QStringLiteral("Ziz/Coil.ziz")), program);
}

} // namespace

void TestPieceRecord::aPieceCountsOnceWhereverItsFileLies_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("moved and continued") << "moved";
    QTest::newRow("copied and imported") << "copied";
    QTest::newRow("imported through another spelling of its path") << "spelled";
    QTest::newRow("imported after a piece the store missed") << "missed";
}

void TestPieceRecord::aPieceCountsOnceWhereverItsFileLies()
{
    QFETCH(QString, how);
    LinkTestStation t;
    QVERIFY(prepare(t));
    const QString lot = t.station.path(QStringLiteral("lot.csv"));
    QCOMPARE(run(t, lot, 4), 0);
    QString data = lot;
    if (how == QLatin1String("moved")) {
        data = t.station.path(QStringLiteral("moved/lot.csv"));
        QVERIFY(QDir().mkpath(QFileInfo(data).path()) && QFile::rename(lot, data));
        QCOMPARE(run(t, data, 1), 0);
    } else if (how == QLatin1String("copied")) {
        data = t.station.path(QStringLiteral("copy/lot.csv"));
        QVERIFY(QDir().mkpath(QFileInfo(data).path()) && QFile::copy(lot, data));
        QCOMPARE(results({"import", data, "--station", t.station.path()}).status, 0);
    } else if (how == QLatin1String("spelled")) {
        data = t.station.path(QStringLiteral("Ziz/../lot.csv"));
        QCOMPARE(results({"import", data, "--station", t.station.path()}).status, 0);
    } else {
        for (const char *table : {"measurement", "piece"})
            QVERIFY(storeRows(t.station.path(),
                              QStringLiteral("DELETE FROM %1 WHERE record = 3").arg(table))
                        .isEmpty());
        const Outcome imported = results({"import", lot, "--station", t.station.path()});
        QVERIFY2(imported.out.endsWith(QLatin1String(": 1 pieces added\n")),
                 qPrintable(imported.out));
    }
    // As many pieces in the store as the file holds, each of them once.
    const QStringList lines = pieceLines(data);
    QCOMPARE(storeRows(t.station.path(), "SELECT COUNT(*) FROM piece"),
             QStringList{QString::number(lines.size())});
    QCOMPARE(storeRows(t.station.path(),
                       "SELECT COUNT(DISTINCT data_line_key) FROM piece WHERE "
                       "data_line_copy = 1"),
             QStringList{QString::number(lines.size())});
}

void TestPieceRecord::theLineCountsASharedFilesPiecesOnce()
{
    PgTestCluster cluster;
    QString error;
    QVERIFY2(cluster.start(&error) && cluster.createDatabase(QStringLiteral("line"), &error),
             qPrintable(error));
    const QString central = cluster.connectionOptions(QStringLiteral("line"));
    // Two stations take turns on one lot file; each continuing it catches up the other's
    // pieces into its own store, and both send them on.
    LinkTestStation first;
    LinkTestStation second;
    for (LinkTestStation *t : {&first, &second})
        QVERIFY(prepare(*t) && PrepareReplicatingStation(*t, central));
    QTemporaryDir share;
    const QString lot = share.filePath(QStringLiteral("lot.csv"));
    QCOMPARE(run(first, lot, 3), 0);
    QCOMPARE(run(second, lot, 2), 0);
    QCOMPARE(run(first, lot, 1), 0);
    QCOMPARE(storeRows(second.station.path(), "SELECT COUNT(*) FROM piece"), QStringList{"5"});
    QCOMPARE(run(second, lot, 1), 0);

    const QStringList lines = pieceLines(lot);
    QCOMPARE(lines.size(), 7);
    const Outcome line = results({"yield", "--central", "--station", first.station.path()});
    QVERIFY2(line.out.contains(QRegularExpression(QStringLiteral("\\ntotal +7 +0 "))),
             qPrintable(line.out));
    // Their results once each too.
    QSqlDatabase db = cluster.open(QStringLiteral("shared"), QStringLiteral("line"));
    QSqlQuery query(db);
    QVERIFY(query.exec(QStringLiteral("SELECT COUNT(*) FROM measurement")) && query.next());
    QCOMPARE(query.value(0).toInt(), 7 * 3);
    query = QSqlQuery();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("shared"));
}

void TestPieceRecord::aSecondWriterOfTheStationIsRefused_data()
{
    QTest::addColumn<QString>("writer");
    QTest::newRow("a headless run") << "run";
    QTest::newRow("an import") << "import";
}

void TestPieceRecord::aSecondWriterOfTheStationIsRefused()
{
    QFETCH(QString, writer);
    LinkTestStation t;
    QVERIFY(prepare(t));
    const QString lot = t.station.path(QStringLiteral("lot.csv"));
    QCOMPARE(run(t, lot, 2), 0);
    for (const char *table : {"measurement", "piece"})
        QVERIFY(storeRows(t.station.path(), QStringLiteral("DELETE FROM %1").arg(table)).isEmpty());
    const QByteArray before = readBytes(lot);

    // The window (or another command) holds the station.
    StationLock window(t.station.path());
    QVERIFY(window.acquire());
    const int status = writer == QLatin1String("run")
                           ? run(t, lot, 3)
                           : results({"import", lot, "--station", t.station.path()}).status;
    QCOMPARE(status, 2);
    QVERIFY2(t.station.op.texts().join('\n').contains(StationLock::heldText()),
             qPrintable(t.station.op.texts().join('\n')));
    QCOMPARE(readBytes(lot), before);
    QCOMPARE(storeRows(t.station.path(), "SELECT COUNT(*) FROM piece"), QStringList{"0"});
}

void TestPieceRecord::recoveredResultsAreJudgedAsLiveOnes()
{
    // The first step has no limits (0 and 0), the second fails every piece.
    LinkTestStation live;
    QVERIFY(prepare(live, coilProgram("0;0", true)));
    const QString lot = live.station.path(QStringLiteral("lot.csv"));
    QCOMPARE(run(live, lot, 3), 1);
    LinkTestStation recovered;
    QVERIFY(prepare(recovered, coilProgram("0;0", true)));
    QCOMPARE(results({"import", lot, "--station", recovered.station.path()}).status, 0);

    const QString passes = QStringLiteral(
        "SELECT p.piece_id || ' ' || m.step || ' ' || m.result || ' ' || m.pass FROM "
        "measurement m JOIN piece p USING (station_id, run_id, record) ORDER BY p.piece_id, "
        "m.step, m.result");
    const QStringList judged = storeRows(live.station.path(), passes);
    QCOMPARE(judged.size(), 9);
    QVERIFY(judged.contains(QLatin1String("Q1 1 major 1")));
    QVERIFY(judged.contains(QLatin1String("Q1 2 major 0")));
    QCOMPARE(storeRows(recovered.station.path(), passes), judged);
}

void TestPieceRecord::idsCountOnPastAGap()
{
    // Q3 was tested, failed and kept out of the file; the file goes on with Q5.
    LinkTestStation t;
    QVERIFY(prepare(t));
    const QString lot = t.station.path(QStringLiteral("lot.csv"));
    QVERIFY(writeBytes(lot,
                       "START;Jan 15, 2024;10:30:00 AM;Coil.ziz;\r\nCOMPONENT;;\r\nORDER;;\r\n"
                       "BUILD DESCRIPTION;;\r\nSIZE;;\r\nS1;Normal;\r\nS2;Normal;\r\n\r\n"
                       "Q1;1.00000;mH;1.00000;mH;3.142;Q;PASS;\r\n"
                       "Q2;1.00000;mH;1.00000;mH;3.142;Q;PASS;\r\n"
                       "Q4;1.00000;mH;1.00000;mH;3.142;Q;PASS;\r\n"));
    QCOMPARE(run(t, lot, 2), 0);
    QStringList ids;
    for (const QString &line : pieceLines(lot))
        ids << line.section(QLatin1Char(';'), 0, 0);
    QCOMPARE(ids, QStringList({"Q1", "Q2", "Q4", "Q5", "Q6"}));
}

void TestPieceRecord::readingsInAnotherUnitAreConvertedOrRefused_data()
{
    QTest::addColumn<QByteArray>("piece");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("stored");
    QTest::newRow("the limits' unit") << QByteArray("Q1;1.00012;mH;PASS;\r\n") << 0
                                      << "1.00012 mH 1";
    QTest::newRow("a smaller prefix") << QByteArray("Q1;1000.5;uH;PASS;\r\n") << 0
                                      << "1.0005 mH 1";
    QTest::newRow("a smaller prefix, out of limits")
        << QByteArray("Q1;1234.5;uH;FAIL;\r\n") << 0 << "1.2345 mH 0";
    QTest::newRow("the base unit, decimal comma") << QByteArray("Q1;0,00095;H;PASS;\r\n") << 0
                                                  << "0.95 mH 1";
    QTest::newRow("another quantity") << QByteArray("Q1;1.0005;Ohm;PASS;\r\n") << 2 << "";
}

void TestPieceRecord::readingsInAnotherUnitAreConvertedOrRefused()
{
    QFETCH(QByteArray, piece);
    QFETCH(int, status);
    QFETCH(QString, stored);
    LinkTestStation t;
    QVERIFY(prepare(t));
    const QString lot = t.station.path(QStringLiteral("foreign.csv"));
    QVERIFY(writeBytes(lot, oneStepDataFile(piece)));
    QCOMPARE(results({"import", lot, "--station", t.station.path()}).status, status);
    const QStringList rows
        = storeRows(t.station.path(), "SELECT value || ' ' || unit || ' ' || pass FROM measurement");
    if (status == 0) {
        QCOMPARE(rows, QStringList{stored});
    } else {
        QCOMPARE(rows, QStringList());
        const QString told = t.station.op.texts().join('\n');
        QVERIFY2(told.contains(QLatin1String("step 1 is in Ohm, its limits in mH")), qPrintable(told));
    }
}

void TestPieceRecord::whatNoDataFileIsIsNamed_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("told");
    QTest::newRow("a named pipe") << "fifo" << "a named pipe (FIFO)";
    QTest::newRow("a folder") << "folder" << "a folder";
    QTest::newRow("a device") << "device" << "a device";
    QTest::newRow("a line beyond any piece's length")
        << "long" << "line 8 is longer than the 262144 bytes a line of such a file may have";
}

void TestPieceRecord::whatNoDataFileIsIsNamed()
{
    QFETCH(QString, kind);
    QFETCH(QString, told);
    LinkTestStation t;
    QVERIFY(prepare(t));
    QString path = t.station.path(QStringLiteral("odd.csv"));
    if (kind == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else if (kind == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(path));
    else if (kind == QLatin1String("device"))
        path = QStringLiteral("/dev/zero");
    else
        QVERIFY(writeBytes(path, oneStepDataFile("Q1;" + QByteArray(8 << 20, '1') + ";mH;PASS;\r\n")));
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(results({"import", path, "--station", t.station.path()}).status, 2);
    QVERIFY(clock.elapsed() < 5000);
    const QString said = t.station.op.texts().join('\n');
    QVERIFY2(said.contains(told) && said.contains(QDir::toNativeSeparators(path)), qPrintable(said));
    QCOMPARE(storeRows(t.station.path(), "SELECT COUNT(*) FROM piece"), QStringList{"0"});
}

void TestPieceRecord::aStoreGivenLittleRoomCatchesUpByBatches()
{
    LinkTestStation t;
    QVERIFY(prepare(t));
    // The station's databases on a small disk of their own; the data file stays on the big one.
    SmallFileSystem disk;
    if (const QString problem = disk.mount(8192); !problem.isEmpty())
        QSKIP(qPrintable("A small file system cannot be mounted here (it needs root): " + problem));
    const QString lot = t.station.path(QStringLiteral("lot.csv"));
    QCOMPARE(run(t, lot, 1), 0);
    const QString database = t.station.path(QStringLiteral("Database"));
    for (const QString &name : QDir(database).entryList(QDir::Files))
        QVERIFY(QFile::copy(QDir(database).filePath(name), QDir(disk.path()).filePath(name)));
    QVERIFY(QDir(database).removeRecursively() && QFile::link(disk.path(), database));

    // Full after the fifth piece up to the 805th; then room for the 800 missed pieces (about
    // 1.1 MB), but not for them and their log at once.
    constexpr int Passes = 900;
    constexpr int RoomKb = 1600;
    QVERIFY(disk.leave(160 * 1024));
    WatchedReport report([&](const QByteArray &text) {
        if (text.endsWith("\n") && text.count('\n') == 5)
            QVERIFY(disk.leave(0));
        else if (text.endsWith("\n") && text.count('\n') == 805)
            QVERIFY(disk.leave(RoomKb * 1024));
    });
    QTextStream out(&report);
    QCOMPARE(RunHeadless({"Coil.ziz", "--passes", QString::number(Passes), "--data", lot,
                          "--virtual-time", "--station", t.station.path()},
                         out),
             0);
    QCOMPARE(pieceLines(lot).size(), Passes + 1);
    QCOMPARE(storeRows(t.station.path(), "SELECT COUNT(*) FROM piece"),
             QStringList{QString::number(Passes + 1)});
}

QTEST_GUILESS_MAIN(TestPieceRecord)
#include "tst_piecerecord.moc"

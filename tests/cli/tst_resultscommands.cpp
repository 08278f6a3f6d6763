/*
 * Checks the results store that headless production runs fill, and the results yield and export
 * commands on it, against the data file the same runs write and against a central PostgreSQL
 * database. Helpers in the unnamed namespace run passes, run results commands into a string, and
 * read data-file pieces and store rows directly with SQL. Several slots inject failures to show
 * that pieces are neither lost nor stored twice: an SQLite trigger that refuses one piece, a
 * nearly full small file system, and a central server that is stopped and restarted mid-run by a
 * WatchedReport callback. The cluster is started lazily by startCluster and shared by the two
 * central slots.
 */
#include "cli/headlessrun.h"
#include "cli/resultscommands.h"
#include "link/linklog.h"
#include "tests/link/linktestsupport.h"
#include "tests/support/watchedreport.h"
#include "tests/support/pgtestcluster.h"
#include "tests/support/replicatingstation.h"
#include "tests/support/smallfilesystem.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include <functional>
#include <optional>

// The results store as production runs fill it, and the results command on it and on a
// central PostgreSQL database of the test's own, all in virtual time on the simulator.
class TestResultsCommands : public QObject
{
    Q_OBJECT
private slots:
    void demoRunsFillTheStoreAsTheDataFile_data();
    void demoRunsFillTheStoreAsTheDataFile();
    void everyCountedPieceIsRecorded_data();
    void everyCountedPieceIsRecorded();
    void aContinuedDataFileGivesItsTexts();
    void aPieceTheStoreMissedComesFromTheDataFile();
    void aStoreOnAFullDiskTakesPiecesAgain();
    void aMistypedStationIsNeverMade_data();
    void aMistypedStationIsNeverMade();
    void centralYieldIsTheSumOfTheStations();
    void aServerStoppedDuringARunLosesAndDuplicatesNothing();

private:
    // Starts the shared cluster on the first call; later calls only report whether it is running.
    bool startCluster();

    // Stays empty until a central slot calls startCluster, then stays engaged for the test
    // object's life.
    std::optional<PgTestCluster> m_cluster;
};

namespace {


QByteArray readAll(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty, so callers cannot tell it from an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeAll(const QString &path, const QByteArray &bytes)
{
    // Creates the parent folders first; a failure there shows up as a failed open below.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // Succeeds only if every byte was written.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Returns RunHeadless's status. Without a report device the run's report goes into a local string
// and is thrown away.
int runPasses(LinkTestStation &t, const QString &program, int passes, QIODevice *report = nullptr)
{
    QStringList args{program, "--passes", QString::number(passes), "--data",
                     t.station.path(QStringLiteral("lot.csv")), "--virtual-time", "--station",
                     t.station.path()};
    QString text;
    QTextStream out(&text);
    if (report) {
        QTextStream watched(report);
        return RunHeadless(args, watched);
    }
    return RunHeadless(args, out);
}

QString command(const QStringList &args)
{
    QString text;
    QTextStream out(&text);
    // Captures the command's output. A nonzero status is returned as "status N" instead, so a
    // later contains or compare fails and shows the status.
    const int status = RunResultsCommand(args, out);
    return status == 0 ? text : QStringLiteral("status %1").arg(status);
}

// The pieces of a data file: id, then value and unit of each result, then the verdict.
QList<QStringList> dataFilePieces(const QString &path)
{
    QList<QStringList> pieces;
    // Only piece lines start with 'Q'; header lines such as START or S1 are skipped. Empty fields
    // are dropped, so a trailing ';' adds none: "Q1;1.00000;mH;1.00000;mH;3.142;Q;PASS;" gives 8
    // fields, which is 3 results.
    for (const QByteArray &line : readAll(path).split('\n')) {
        if (line.startsWith('Q'))
            pieces << QString::fromLatin1(line.trimmed()).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    }
    return pieces;
}

// A two-step program on the test fixture's 1 mH inductor; with a low limit above 1 mH its
// first step fails.
QByteArray coilProgram(const QByteArray &low)
{
    // `low` becomes the low limit of step S1, whose high limit is 1.1 mH; step S2 keeps fixed
    // limits.
    return "Last saved Jan 15, 2024;10:30:00 AM;Coil.ziz;;;\r\n"
           "S1;Normal;1 KHz;100 mVac;0 mAdc;BIAS OFF;L;"
           + low
           + ";1.1;mH;OFF;0;0;Ohm;Series;Medium;1;0;2;0;Inductance;;0 Sec.;;\r\n"
             "S2;Normal;1 KHz;100 mVac;0 mAdc;BIAS OFF;L;0.9;1.1;mH;Q;2;5;Q;Series;Medium;"
             "1;0;2;0;Inductance and Q;;0 Sec.;;\r\n";
}

// The first column of `statement` on the station's results store, one text per row.
QStringList storeRows(const LinkTestStation &t, const QByteArray &statement)
{
    QStringList rows;
    {
        // Uses its own connection name, and the inner block ends db and query before
        // removeDatabase.
        QSqlDatabase db
            = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("rows"));
        db.setDatabaseName(t.station.path(QStringLiteral("Database/results.sqlite")));
        QSqlQuery query(db);
        // An open or exec error becomes the only row, so the caller's comparison prints it.
        // Statements that return no rows, such as CREATE TRIGGER, give an empty list.
        if (!db.open() || !query.exec(QString::fromUtf8(statement)))
            rows << query.lastError().text();
        while (query.next())
            rows << query.value(0).toString();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("rows"));
    return rows;
}

double numberOf(QString text)
{
    // Accepts either decimal separator: "1,00000" becomes 1.0. Text that is not a number gives 0.
    return text.replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
}

} // namespace

bool TestResultsCommands::startCluster()
{
    if (m_cluster)
        return m_cluster->isRunning();
    m_cluster.emplace();
    QString error;
    if (!m_cluster->start(&error))
        qWarning("%s", qPrintable(error));
    return m_cluster->isRunning();
}

void TestResultsCommands::demoRunsFillTheStoreAsTheDataFile_data()
{
    QTest::addColumn<QString>("program");
    // The demo programs; each row runs in its own fresh station.
    for (const char *program : {"Inductor.ziz", "InductorLR.ziz", "Transformer.ziz", "RatioDiff.ziz"})
        QTest::newRow(program) << QString::fromLatin1(program);
}

void TestResultsCommands::demoRunsFillTheStoreAsTheDataFile()
{
    QFETCH(QString, program);
    LinkTestStation t;
    QVERIFY(t.isReady() && PrepareReplicatingStation(t, {}));
    QBuffer report;
    QVERIFY(report.open(QIODevice::ReadWrite));
    // Statuses 0 and 1 are both accepted.
    QVERIFY(runPasses(t, program, 3, &report) <= 1);
    // Each piece's cycle time as the run reported it.
    QHash<QString, QString> cycles;
    // Captures the piece id and the cycle time in ms from report lines that end in "cycle N ms".
    static const QRegularExpression reported(QStringLiteral("^(Q\\d+) .* cycle (\\d+) ms$"));
    for (const QByteArray &line : report.data().split('\n')) {
        if (const QRegularExpressionMatch match = reported.match(QString::fromUtf8(line)); match.hasMatch())
            cycles.insert(match.captured(1), match.captured(2));
    }
    QCOMPARE(cycles.size(), 3);

    const QString csv = t.station.path(QStringLiteral("export.csv"));
    // On success, export names the CSV file it wrote.
    QVERIFY(command({"export", "--csv", csv, "--station", t.station.path()}).contains(csv));
    QList<QStringList> rows;
    // mid(1) skips the header row.
    for (const QByteArray &line : readAll(csv).split('\n').mid(1)) {
        if (!line.isEmpty())
            rows << QString::fromUtf8(line).split(QLatin1Char(','));
    }
    // Field by field: every piece of the data file with each of its results, no other.
    const QList<QStringList> pieces = dataFilePieces(t.station.path(QStringLiteral("lot.csv")));
    QCOMPARE(pieces.size(), 3);
    qsizetype row = 0;
    for (const QStringList &piece : pieces) {
        // Each piece line holds an id and a verdict around one value and unit pair per result.
        const int results = int(piece.size() - 2) / 2;
        for (int r = 0; r < results; ++r, ++row) {
            QVERIFY(row < rows.size());
            const QStringList &stored = rows.at(row);
            // The CSV columns checked are 2 program, 3 data file, 6 piece id, 7 verdict, 9 cycle
            // time, 12 value and 14 unit. There is one row per result, in data-file order.
            QCOMPARE(stored.at(2), program);
            QCOMPARE(stored.at(3), t.station.path(QStringLiteral("lot.csv")));
            QCOMPARE(stored.at(6), piece.first());
            QCOMPARE(stored.at(7), piece.constLast());
            QCOMPARE(stored.at(9), cycles.value(piece.first()));
            // Values are compared as numbers because the data file and the export may print them
            // differently.
            QCOMPARE(numberOf(stored.at(12)), numberOf(piece.at(1 + 2 * r)));
            QCOMPARE(stored.at(14), piece.at(2 + 2 * r));
        }
    }
    // No rows are left over once every piece's results have been matched.
    QCOMPARE(row, rows.size());
}

void TestResultsCommands::everyCountedPieceIsRecorded_data()
{
    // Each row sets the piece-number prompt, the store option, the low limit (0.9 passes, 1.05
    // fails), what the data file should hold, and the yield command's total line.
    QTest::addColumn<bool>("inputNumber"); // the piece number asked ("InputNumberFlag=1")
    QTest::addColumn<QString>("storeOption");
    QTest::addColumn<QByteArray>("low");
    QTest::addColumn<QStringList>("inDataFile");
    QTest::addColumn<QString>("yieldTotal");
    // When the piece number is asked but left at 0, every piece in the data file is named Q0.
    QTest::newRow("piece number asked, left at 0")
        << true << "0" << QByteArray("0.9") << QStringList{"Q0 PASS", "Q0 PASS", "Q0 PASS"}
        << "3 +0 +100.00 %";
    QTest::newRow("every piece, failing")
        << false << "0" << QByteArray("1.05") << QStringList{"Q1 FAIL", "Q2 FAIL", "Q3 FAIL"}
        << "3 +3 +0.00 %";
    // When only passed pieces go to the data file and every piece fails, the file takes none, yet
    // the yield still counts all three.
    QTest::newRow("passed pieces only, failing")
        << false << "1" << QByteArray("1.05") << QStringList{} << "3 +3 +0.00 %";
    QTest::newRow("passed pieces only, passing")
        << false << "1" << QByteArray("0.9") << QStringList{"Q1 PASS", "Q2 PASS", "Q3 PASS"}
        << "3 +0 +100.00 %";
}

void TestResultsCommands::everyCountedPieceIsRecorded()
{
    QFETCH(bool, inputNumber);
    QFETCH(QString, storeOption);
    QFETCH(QByteArray, low);
    QFETCH(QStringList, inDataFile);
    QFETCH(QString, yieldTotal);
    LinkTestStation t;
    QVERIFY(t.isReady());
    LinkLog::instance().close();
    const QString settingsPath = t.station.path(QStringLiteral("ravik.dsf"));
    QByteArray settings = readAll(settingsPath);
    // The placeholder must be there, or the replace would silently leave the prompt off.
    QVERIFY(settings.contains("InputNumberFlag=0;"));
    if (inputNumber)
        settings.replace("InputNumberFlag=0;", "InputNumberFlag=1;");
    QVERIFY(writeAll(settingsPath, settings));
    QVERIFY(writeAll(t.station.path(QStringLiteral("Ziz/Coil.ziz")), coilProgram(low)));
    const QString data = t.station.path(QStringLiteral("lot.csv"));
    QString report;
    QTextStream out(&report);
    RunHeadless({"Coil.ziz",
                 "--passes",
                 "3",
                 "--data",
                 data,
                 "--store-option",
                 storeOption,
                 "--virtual-time",
                 "--station",
                 t.station.path()},
                out);

    QStringList taken;
    for (const QStringList &piece : dataFilePieces(data))
        taken << piece.first() + QLatin1Char(' ') + piece.constLast();
    QCOMPARE(taken, inDataFile);
    const QString yield = command({"yield", "--station", t.station.path()});
    // yieldTotal is a regex fragment: " +" stands for one or more spaces between the columns of
    // the total line.
    QVERIFY2(yield.contains(QRegularExpression(QStringLiteral("\\ntotal +") + yieldTotal)),
             qPrintable(yield + report));
    // Three results a piece; the last column tells whether the data file took the piece.
    const QString csv = t.station.path(QStringLiteral("export.csv"));
    QVERIFY(command({"export", "--csv", csv, "--station", t.station.path()}).contains(csv));
    const QList<QByteArray> rows = readAll(csv).trimmed().split('\n').mid(1);
    // The store records every piece, whatever the data file took: 3 pieces of 3 results each give
    // 9 rows.
    QCOMPARE(rows.size(), 3 * 3);
    // After trimmed(), a blank line inside the export would show up as an empty row.
    QCOMPARE(rows.count(QByteArray()), 0);
    qsizetype takenRows = 0;
    for (const QByteArray &row : rows)
        takenRows += row.endsWith(",1") ? 1 : 0;
    // Each taken piece gives three such rows.
    QCOMPARE(takenRows, 3 * inDataFile.size());
}

void TestResultsCommands::aContinuedDataFileGivesItsTexts()
{
    LinkTestStation t;
    QVERIFY(t.isReady());
    LinkLog::instance().close();
    QVERIFY(writeAll(t.station.path(QStringLiteral("Ziz/Coil.ziz")), coilProgram("0.9")));
    const QString data = t.station.path(QStringLiteral("lot.csv"));
    // A data file that already holds a header and piece Q1, which the run continues. The ORDER
    // text itself contains a semicolon.
    QVERIFY(writeAll(data,
                     "START;Jan 15, 2024;10:30:00 AM;Coil.ziz;\r\nCOMPONENT;Choke 4;\r\n"
                     "ORDER;A-17; east;\r\nBUILD DESCRIPTION;wound twice;\r\n"
                     "SIZE;12 mm;\r\nS1;Normal;\r\nS2;Normal;\r\n\r\n"
                     "Q1;1.00000;mH;1.00000;mH;3.142;Q;PASS;\r\n"));
    QString report;
    QTextStream out(&report);
    QCOMPARE(
        RunHeadless({"Coil.ziz", "--data", data, "--virtual-time", "--station", t.station.path()},
                    out),
        0);

    // Every run with a data file must carry the header texts, so DISTINCT yields a single row. The
    // order text keeps its inner "; east", and data_file_start is the START line without its line
    // ending.
    QCOMPARE(storeRows(t,
                       "SELECT DISTINCT component || '|' || order_text || '|' || build || '|' "
                       "|| size || '|' || data_file_start FROM run WHERE data_file <> ''"),
             QStringList({"Choke 4|A-17; east|wound twice|12 mm|"
                          "START;Jan 15, 2024;10:30:00 AM;Coil.ziz;"}));
}

void TestResultsCommands::aPieceTheStoreMissedComesFromTheDataFile()
{
    LinkTestStation t;
    QVERIFY(t.isReady());
    LinkLog::instance().close();
    QVERIFY(writeAll(t.station.path(QStringLiteral("Ziz/Coil.ziz")), coilProgram("0.9")));
    // One pass stores Q1 in both the data file and the store.
    QCOMPARE(RunStationPasses(t, 1, QStringLiteral("Coil.ziz")), 0);
    // The store refuses Q3 as a kill between the data file's append and the store's commit
    // leaves it: in the data file, not in the store.
    QCOMPARE(storeRows(t,
                       "CREATE TRIGGER killed BEFORE INSERT ON piece WHEN NEW.piece_id = "
                       "'Q3' BEGIN SELECT RAISE(ABORT, 'killed before its commit'); END"),
             QStringList());
    // Both passes still end with status 0 even though the store refuses Q3.
    QCOMPARE(RunStationPasses(t, 2, QStringLiteral("Coil.ziz")), 0);
    QCOMPARE(storeRows(t, "SELECT piece_id FROM piece ORDER BY rowid"), QStringList({"Q1", "Q2"}));
    QCOMPARE(storeRows(t, "DROP TRIGGER killed"), QStringList());

    // Continuing the file adds it; opening the file again adds nothing twice.
    QCOMPARE(RunStationPasses(t, 1, QStringLiteral("Coil.ziz")), 0);
    QCOMPARE(RunStationPasses(t, 1, QStringLiteral("Coil.ziz")), 0);
    QCOMPARE(storeRows(t,
                       "SELECT piece_id || ' ' || data_file_piece FROM piece "
                       "ORDER BY data_file_piece"),
             QStringList({"Q1 1", "Q2 2", "Q3 3", "Q4 4", "Q5 5"}));
    // Its results as the data file holds them, under the steps of the file's header.
    const QStringList line = dataFilePieces(t.station.path(QStringLiteral("lot.csv"))).at(2);
    const char *ofQ3 = " FROM measurement m JOIN piece p USING (station_id, run_id, record) "
                       "WHERE p.piece_id = 'Q3' ORDER BY m.step, m.result";
    QCOMPARE(storeRows(t,
                       QByteArray("SELECT m.step || ' ' || m.result || ' ' || m.unit || ' ' || "
                                  "m.pass")
                           + ofQ3),
             QStringList({"1 major " + line.at(2) + " 1",
                          "2 major " + line.at(4) + " 1",
                          "2 minor " + line.at(6) + " 1"}));
    const QStringList values = storeRows(t, QByteArray("SELECT m.value") + ofQ3);
    QCOMPARE(values.size(), 3);
    for (int r = 0; r < 3; ++r)
        QCOMPARE(values.at(r).toDouble(), numberOf(line.at(1 + 2 * r)));
    const QString yield = command({"yield", "--station", t.station.path()});
    // All five pieces are counted and none failed.
    QVERIFY2(yield.contains(QRegularExpression(QStringLiteral("\\ntotal +5 +0 "))),
             qPrintable(yield));
}

void TestResultsCommands::aStoreOnAFullDiskTakesPiecesAgain()
{
    LinkTestStation t;
    QVERIFY(t.isReady());
    LinkLog::instance().close();
    QVERIFY(writeAll(t.station.path(QStringLiteral("Ziz/Coil.ziz")), coilProgram("0.9")));
    // The station's databases on a small disk of their own; the data file stays on the big one.
    SmallFileSystem disk;
    // Without root the mount fails, and the slot is skipped instead of failing.
    if (const QString problem = disk.mount(4096); !problem.isEmpty())
        QSKIP(qPrintable("A small file system cannot be mounted here (it needs root): " + problem));
    const QString database = t.station.path(QStringLiteral("Database"));
    for (const QString &name : QDir(database).entryList(QDir::Files))
        QVERIFY(QFile::copy(QDir(database).filePath(name), QDir(disk.path()).filePath(name)));
    // Database becomes a link to the small file system, so the station's databases are written
    // there while lot.csv stays on the big disk.
    QVERIFY(QDir(database).removeRecursively() && QFile::link(disk.path(), database));
    // One pass before the disk is filled stores Q1.
    QCOMPARE(RunStationPasses(t, 1, QStringLiteral("Coil.ziz")), 0);

    // Nearly full from the start: 160 KB, less than the log grows to by default. Full after
    // the tenth piece (the store fails once its free pages are used up), 256 KB freed after
    // the fortieth.
    QVERIFY(disk.leave(160 * 1024));
    WatchedReport report([&](const QByteArray &text) {
        // Each condition fires once, when the report's text ends a line and holds exactly 10 or 40
        // line breaks.
        if (text.endsWith("\n") && text.count('\n') == 10)
            QVERIFY(disk.leave(0));
        else if (text.endsWith("\n") && text.count('\n') == 40)
            QVERIFY(disk.leave(256 * 1024));
    });
    QTextStream out(&report);
    QCOMPARE(RunHeadless({"Coil.ziz", "--passes", "60", "--data",
                          t.station.path(QStringLiteral("lot.csv")), "--virtual-time", "--station",
                          t.station.path()},
                         out),
             0);
    // The operator must have been told that the disk was full.
    QVERIFY2(t.station.op.texts().join(QLatin1Char('\n')).contains(QLatin1String("disk is full")),
             qPrintable(t.station.op.texts().join(QLatin1Char('\n'))));
    QStringList expected;
    // Q1 from the earlier pass plus the 60 of this run: 61 pieces, none lost and none duplicated,
    // in data-file order.
    for (int n = 1; n <= 61; ++n)
        expected << QStringLiteral("Q%1").arg(n);
    QCOMPARE(storeRows(t, "SELECT piece_id FROM piece ORDER BY data_file_piece"), expected);
}

void TestResultsCommands::aMistypedStationIsNeverMade_data()
{
    QTest::addColumn<QStringList>("args");
    // Each row is a different command that takes --station.
    QTest::newRow("results yield") << QStringList{"results", "yield"};
    QTest::newRow("results export") << QStringList{"results", "export", "--csv", "out.csv"};
    QTest::newRow("print results") << QStringList{"print", "results", "lot.csv", "--pdf", "o.pdf"};
    QTest::newRow("print spec") << QStringList{"print", "spec", "Coil.ziz", "--pdf", "o.pdf"};
    QTest::newRow("gauss") << QStringList{"gauss", "lot.csv", "--step", "1", "--pdf", "o.pdf"};
    QTest::newRow("sweep-show") << QStringList{"sweep-show", "sweep.dat"};
}

void TestResultsCommands::aMistypedStationIsNeverMade()
{
    QFETCH(QStringList, args);
    QTemporaryDir dir;
    // A misspelled station path inside a fresh temporary folder, which does not exist yet.
    const QString mistyped = dir.filePath(QStringLiteral("statoin"));
    QProcess command;
    // The relative output names in the arguments point into the temporary folder.
    command.setWorkingDirectory(dir.path());
    // The program runs as a separate process, from the binary path the build supplies.
    command.start(QStringLiteral(RAVIK_VIEW_BINARY), args + QStringList{"--station", mistyped});
    QVERIFY(command.waitForFinished(60000));
    const QString told = QString::fromLocal8Bit(command.readAllStandardError());
    QCOMPARE(command.exitCode(), 2);
    QVERIFY2(told.contains(QLatin1String("no station folder")), qPrintable(told));
    // The refusal must leave no folder behind.
    QVERIFY(!QFileInfo::exists(mistyped));
    // A folder that holds something else is not made a station either.
    QVERIFY(QDir().mkpath(mistyped));
    command.start(QStringLiteral(RAVIK_VIEW_BINARY), args + QStringList{"--station", mistyped});
    QVERIFY(command.waitForFinished(60000));
    QCOMPARE(command.exitCode(), 2);
    // The empty folder must stay empty, hidden entries included.
    QCOMPARE(QDir(mistyped).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList());
}

void TestResultsCommands::centralYieldIsTheSumOfTheStations()
{
    QVERIFY(startCluster());
    QString error;
    QVERIFY2(m_cluster->createDatabase(QStringLiteral("line"), &error), qPrintable(error));
    const QString central = m_cluster->connectionOptions(QStringLiteral("line"));
    QString localYields;
    // Two stations replicate to the same central database, with 3 and 2 passes.
    for (const int passes : {3, 2}) {
        LinkTestStation t;
        QVERIFY(t.isReady() && PrepareReplicatingStation(t, central));
        QCOMPARE(runPasses(t, QStringLiteral("Inductor.ziz"), passes), 0);
        localYields += command({"yield", "--station", t.station.path()});
    }
    QVERIFY2(localYields.contains(QLatin1String("Inductor.ziz          3          0")),
             qPrintable(localYields));
    QVERIFY(localYields.contains(QLatin1String("Inductor.ziz          2          0")));

    // A third, empty station is used only to run the central queries, so its own store adds
    // nothing to them.
    LinkTestStation t;
    QVERIFY(t.isReady() && PrepareReplicatingStation(t, central));
    const QString byStation = command({"yield", "--central", "--by", "station", "--station",
                                       t.station.path()});
    QVERIFY2(byStation.contains(QRegularExpression(QStringLiteral("\ntotal +5 +0 +100.00 %"))),
             qPrintable(byStation));
    QCOMPARE(byStation.count(QLatin1Char('\n')), 4); // header, two stations, total
    const QString bySteps = command({"yield", "--central", "--by", "step", "--program",
                                     "Inductor.ziz", "--since", "2020-01-01", "--station",
                                     t.station.path()});
    // The step breakdown sums both stations' five pieces.
    QVERIFY2(bySteps.contains(QLatin1String("Inductor.ziz step 4          5          0")),
             qPrintable(bySteps));
    // A start date in the future leaves no rows, only two lines.
    QCOMPARE(command({"yield", "--central", "--since", "2999-01-01", "--station", t.station.path()})
                 .count(QLatin1Char('\n')),
             2);
}

void TestResultsCommands::aServerStoppedDuringARunLosesAndDuplicatesNothing()
{
    QVERIFY(startCluster());
    QString error;
    QVERIFY2(m_cluster->createDatabase(QStringLiteral("interrupted"), &error), qPrintable(error));
    const QString central = m_cluster->connectionOptions(QStringLiteral("interrupted"));
    LinkTestStation t;
    QVERIFY(t.isReady() && PrepareReplicatingStation(t, central));
    // Away after the second piece, back after the fourth.
    WatchedReport report([this](const QByteArray &text) {
        QString ignored;
        if (text.endsWith("\n") && text.count('\n') == 2)
            m_cluster->stop();
        else if (text.endsWith("\n") && text.count('\n') == 4)
            m_cluster->start(&ignored);
    });
    QCOMPARE(runPasses(t, QStringLiteral("Inductor.ziz"), 6, &report), 0);
    // The server must be back up by the end of the run.
    QVERIFY(m_cluster->isRunning());

    const QString local = command({"yield", "--station", t.station.path()});
    const QString centralYield = command({"yield", "--central", "--station", t.station.path()});
    QVERIFY2(local.contains(QLatin1String("Inductor.ziz          6          0")), qPrintable(local));
    // The central yield must equal the local one exactly: the pieces stored while the server was
    // down reached it, and none came twice.
    QCOMPARE(centralYield, local);
    const QString localCsv = t.station.path(QStringLiteral("local.csv"));
    const QString centralCsv = t.station.path(QStringLiteral("central.csv"));
    // Six pieces of four results each give 24 measurements.
    QVERIFY(command({"export", "--csv", localCsv, "--station", t.station.path()}).contains("24 measurements"));
    QVERIFY(command({"export", "--csv", centralCsv, "--central", "--station", t.station.path()})
                .contains("24 measurements"));
    // Both exports must match byte for byte.
    QCOMPARE(readAll(centralCsv), readAll(localCsv));
}

// Supplies main() with a QCoreApplication, since no widgets are needed.
QTEST_GUILESS_MAIN(TestResultsCommands)
#include "tst_resultscommands.moc"

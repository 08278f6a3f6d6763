/*
 * Runs the results chart, freeze and unfreeze commands through RunRavikCommand, the way the
 * operator runs them, and checks their exit status, their text output and the files they write.
 * initTestCase fills one station in a temporary folder with flagged values, and most slots chart
 * that shared store through the ravik helper. The central-database slots each start their own
 * PgTestCluster, point a fresh LinkTestStation's settings at it, run headless passes and compare
 * the plain and --central results. Qt Test runs the slots in declaration order, so
 * freezeAndUnfreezeCommands, which changes the shared store's limits, runs after every chart slot
 * that reads them.
 */
#include "base/stationfolder.h"
#include "cli/headlessrun.h"
#include "link/linklog.h"
#include "results/resultsbaselines.h"
#include "results/resultsstore.h"
#include "tests/link/linktestsupport.h"
#include "tests/statistics/chartstoremaker.h"
#include "tests/support/pgtestcluster.h"
#include "tests/support/ravikcommand.h"
#include "tests/support/testfiles.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTest>

// "ravik-view results chart" run as the operator runs it, on a station whose results store
// holds values that break the run rules at known points, and on a central PostgreSQL
// database of the test's own against the station's store.
class TestResultsChart : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void chartFileAndFlaggedPoints_data();
    void chartFileAndFlaggedPoints();
    void subgroupsAndRecentPieces();
    void badInputWritesNoFile_data();
    void badInputWritesNoFile();
    void centralChartIsTheLocalOne();
    void frozenLimitsHoldInTheCentralDatabasesOwnSchema();
    void freezeAndUnfreezeCommands();

private:
    using Result = RavikCommandResult;
    // Wraps the given options as "results chart <options> --station m_station", so callers pass
    // only the chart options.
    Result ravik(QStringList args);

    // Holds the shared station and every chart file the slots write.
    QTemporaryDir m_dir;
    // Set once in initTestCase; every slot that calls ravik or freezeAndUnfreezeCommands' lambda
    // works on this store.
    QString m_station;
};

void TestResultsChart::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_station = m_dir.filePath("station");
    // An empty string means success; any other text is the error, and QCOMPARE prints it when the
    // case fails.
    QCOMPARE(StationFolder::populate(m_station), QString());
    QCOMPARE(ChartStoreMaker::fillStore(m_station, ChartStoreMaker::flaggedValues()),
             QString());
}

TestResultsChart::Result TestResultsChart::ravik(QStringList args)
{
    // The station option goes last, after whatever chart options the caller gave.
    args = QStringList{"results", "chart"} + args + QStringList{"--station", m_station};
    return RunRavikCommand(args);
}

void TestResultsChart::chartFileAndFlaggedPoints_data()
{
    QTest::addColumn<QString>("option");
    // The first bytes each format's file must begin with: the PNG signature, an XML declaration
    // for SVG, and the PDF header.
    QTest::addColumn<QByteArray>("start");
    QTest::newRow("png") << "--png" << QByteArray("\x89PNG");
    QTest::newRow("svg") << "--svg" << QByteArray("<?xml");
    QTest::newRow("pdf") << "--pdf" << QByteArray("%PDF");
}

void TestResultsChart::chartFileAndFlaggedPoints()
{
    QFETCH(QString, option);
    QFETCH(QByteArray, start);
    // Builds the name from the option: "--png" gives mid(1) "-png" and mid(2) "png", so the file
    // is "chart-png.png". Each row therefore writes its own file.
    const QString file = m_dir.filePath("chart" + option.mid(1) + "." + option.mid(2));
    const Result result = ravik({"--program", "Coil.ziz", "--step", "1", option, file});
    QVERIFY2(result.status == 0, qPrintable(result.err));
    QFile written(file);
    QVERIFY(written.open(QIODevice::ReadOnly));
    // Over 1000 bytes rules out an empty or stub file, and the magic bytes below check the format.
    QVERIFY(written.size() > 1000);
    QVERIFY(written.read(start.size()) == start);

    // The output is one summary line followed by one line per broken rule, so five lines means
    // four findings.
    QStringList points = result.out.split('\n', Qt::SkipEmptyParts);
    QVERIFY2(points.size() == 5, qPrintable(result.out));
    QVERIFY2(points.takeFirst().contains("31 points of 31 values (1 over range left out)"),
             qPrintable(result.out));
    // The moving range into piece 28, 0.08, lies beyond its limit 3.267 x 0.02: the range
    // chart is read first.
    const QStringList expected{
        "point 28: rule 5 range beyond the range chart's limit (point 28)",
        "point 28: rule 1 one point beyond 3 sigma (point 28)",
        "point 29: rule 2 two of three consecutive points beyond 2 sigma on the same side "
        "(points 28-29)",
        "point 31: rule 2 two of three consecutive points beyond 2 sigma on the same side "
        "(points 29-31)"};
    // Each finding names its point and then the points that make up the rule. The order matters:
    // findings come in point order, and for one point the range rule comes before rule 1.
    QCOMPARE(points, expected);
}

void TestResultsChart::subgroupsAndRecentPieces()
{
    // The last 10 of 31 values in subgroups of 5: two subgroups, whose first forms the
    // baseline with the second; no rule can be broken by two points.
    const QString file = m_dir.filePath("subgroups.png");
    // Eleven values are taken; with one over range left out, ten remain, and these form the two
    // subgroups of 5 named in the summary.
    const Result result = ravik({"--program", "Coil.ziz", "--step", "1", "--subgroup", "5",
                                 "--last", "11", "--png", file});
    QVERIFY2(result.status == 0, qPrintable(result.err));
    // Here the summary follows the written file's path, in the platform's separators, and a colon.
    QVERIFY2(result.out.startsWith(QDir::toNativeSeparators(file)
                                   + ": 2 points of 10 values (1 over range left out)"),
             qPrintable(result.out));
    QVERIFY(QFileInfo(file).size() > 1000);
}

void TestResultsChart::badInputWritesNoFile_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("complaint");
    QTest::newRow("unknown step") << QStringList{"--program", "Coil.ziz", "--step", "7"}
                                  << "no values of step 7 of Coil.ziz in the results store";
    QTest::newRow("unknown program") << QStringList{"--program", "Other.ziz", "--step", "1"}
                                     << "no values of step 1 of Other.ziz in the results store";
    QTest::newRow("no minor result")
        << QStringList{"--program", "Coil.ziz", "--step", "1", "--minor"}
        << "no values of step 1 (minor result) of Coil.ziz";
    // Four values cannot fill even one subgroup of five.
    QTest::newRow("too few for the subgroups")
        << QStringList{"--program", "Coil.ziz", "--step", "1", "--subgroup", "5", "--last", "4"}
        << "too few values for a control chart";
    QTest::newRow("subgroup beyond 10")
        << QStringList{"--program", "Coil.ziz", "--step", "1", "--subgroup", "11"}
        << "--subgroup takes 1 to 10";
    // With no step at all, the complaint only has to name the missing option.
    QTest::newRow("no step") << QStringList{"--program", "Coil.ziz"} << "--step";
}

void TestResultsChart::badInputWritesNoFile()
{
    QFETCH(QStringList, args);
    QFETCH(QString, complaint);
    // Every row uses the same file name, so a row that wrote it would also make the later rows
    // fail their check.
    const QString file = m_dir.filePath("refused.png");
    const Result result = ravik(args + QStringList{"--png", file});
    // Exit status 2 is what every refused input gives here.
    QCOMPARE(result.status, 2);
    QVERIFY2(result.err.contains(complaint), qPrintable(result.err));
    QVERIFY(!QFileInfo::exists(file));
}

void TestResultsChart::centralChartIsTheLocalOne()
{
    PgTestCluster cluster;
    QString error;
    QVERIFY2(cluster.start(&error), qPrintable(error));
    QVERIFY2(cluster.createDatabase(QStringLiteral("line"), &error), qPrintable(error));
    // A station on the simulated fixture whose pieces go to the central database as they
    // are stored.
    LinkTestStation t;
    QVERIFY(t.isReady());
    LinkLog::instance().close();
    const QString settingsPath = t.station.path(QStringLiteral("ravik.dsf"));
    QByteArray settings = readBytes(settingsPath);
    // Checking for the empty placeholder first makes sure the replace below takes effect; without
    // it the run could go on without any central database.
    QVERIFY(settings.contains("CentralDatabase=;"));
    settings.replace("CentralDatabase=;",
                     "CentralDatabase=" + cluster.connectionOptions("line").toUtf8() + ";");
    QVERIFY(writeBytes(settingsPath, settings));
    // Copies the simulator's description from the test resources into the new station.
    QVERIFY(writeBytes(t.station.path(QStringLiteral("Database/simulator.json")),
                       readBytes(QStringLiteral(":/station/Database/simulator.json"))));
    QString report;
    QTextStream out(&report);
    // Thirty passes of Inductor.ziz, in virtual time, each appending to lot.csv and the results
    // store.
    QCOMPARE(RunHeadless({"Inductor.ziz", "--passes", "30", "--data",
                          t.station.path(QStringLiteral("lot.csv")), "--virtual-time",
                          "--station", t.station.path()},
                         out),
             0);

    // Two selections: single values, then subgroups of three.
    for (const QStringList &selection :
         {QStringList{"--step", "1"}, QStringList{"--step", "1", "--subgroup", "3"}}) {
        const QStringList args = QStringList{"results", "chart", "--program", "Inductor.ziz",
                                             "--station", t.station.path()}
                                 + selection;
        const QString localPng = t.station.path("local.png");
        const QString centralPng = t.station.path("central.png");
        const RavikCommandResult local = RunRavikCommand(args + QStringList{"--png", localPng});
        QVERIFY2(local.status == 0, qPrintable(local.err));
        const RavikCommandResult central
            = RunRavikCommand(args + QStringList{"--central", "--png", centralPng});
        QVERIFY2(central.status == 0, qPrintable(central.err));
        // No limits were frozen anywhere: both charts take the first 25 points.
        QVERIFY2(local.out.contains("30 values"), qPrintable(local.out));
        // section(':', 1) drops the text before the first colon, which is the written file's path
        // and differs between the two runs, and compares the rest of the output.
        QCOMPARE(central.out.section(':', 1), local.out.section(':', 1));
        // The central chart must match the local one byte for byte, which means the same values
        // and the same limits.
        QCOMPARE(readBytes(centralPng), readBytes(localPng));
    }
}

void TestResultsChart::frozenLimitsHoldInTheCentralDatabasesOwnSchema()
{
    PgTestCluster cluster;
    QString error;
    QVERIFY2(cluster.start(&error), qPrintable(error));
    QVERIFY2(cluster.createDatabase(QStringLiteral("line"), &error), qPrintable(error));
    {
        // The line's tables in a schema of their own, as a database shared with others has.
        QSqlDatabase db = cluster.open(QStringLiteral("schema"), QStringLiteral("line"));
        QVERIFY(db.isOpen());
        QSqlQuery query(db);
        QVERIFY(query.exec(QStringLiteral("CREATE SCHEMA line")));
        // Setting search_path on the database makes later connections, the program's among them,
        // find unqualified table names in schema line.
        QVERIFY(query.exec(QStringLiteral("ALTER DATABASE line SET search_path = line")));
        // The connection is closed and its QSqlDatabase object goes out of scope before
        // removeDatabase, because Qt expects no handle to be in use when the connection is
        // removed.
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("schema"));
    LinkTestStation t;
    QVERIFY(t.isReady());
    LinkLog::instance().close();
    const QString settingsPath = t.station.path(QStringLiteral("ravik.dsf"));
    QByteArray settings = readBytes(settingsPath);
    settings.replace("CentralDatabase=;",
                     "CentralDatabase=" + cluster.connectionOptions("line").toUtf8() + ";");
    QVERIFY(writeBytes(settingsPath, settings));
    QVERIFY(writeBytes(t.station.path(QStringLiteral("Database/simulator.json")),
                       readBytes(QStringLiteral(":/station/Database/simulator.json"))));
    QString report;
    QTextStream out(&report);
    const QStringList run{"Inductor.ziz", "--passes", "30", "--virtual-time", "--station",
                          t.station.path()};
    // This first run creates the store and the central tables; it has no data file option.
    QCOMPARE(RunHeadless(run, out), 0);
    {
        // The store lives in its own block, so it is closed before the next headless run opens the
        // same files.
        ResultsStore store;
        QCOMPARE(store.open(t.station.path(QStringLiteral("Database/results.sqlite")),
                            t.station.path(QStringLiteral("Database/station.id"))),
                 QString());
        StoredBaseline frozen;
        frozen.step = 1;
        frozen.centre = 1.0;
        frozen.sigmaWithin = 0.001;
        frozen.points = 25;
        // Writes the frozen baseline into the local store only; the next run carries it to the
        // central database.
        QCOMPARE(StoreBaseline(QSqlDatabase::database(store.connectionName()),
                               store.stationId(), QStringLiteral("Inductor.ziz"), frozen),
                 QString());
    }
    // The limits go to the central database with the next pieces.
    QCOMPARE(RunHeadless(run, out), 0);

    const QStringList chart{"results", "chart", "--program", "Inductor.ziz", "--step", "1",
                            "--station", t.station.path(), "--png",
                            t.station.path("chart.png")};
    const RavikCommandResult local = RunRavikCommand(chart);
    // Output and errors are printed together so a failure shows both.
    QVERIFY2(local.out.contains("limits frozen"), qPrintable(local.out + local.err));
    const RavikCommandResult central = RunRavikCommand(chart + QStringList{"--central"});
    QVERIFY2(central.out.contains("limits frozen"), qPrintable(central.out + central.err));
}

void TestResultsChart::freezeAndUnfreezeCommands()
{
    // Builds "results <word>" for step 1 of Coil.ziz on the shared station; `more` is added at the
    // end.
    const auto command = [this](const QString &word, const QStringList &more = {}) {
        return RunRavikCommand(QStringList{"results", word, "--program", "Coil.ziz", "--step",
                                           "1", "--station", m_station}
                               + more);
    };
    const QString file = m_dir.filePath("frozen.png");
    const RavikCommandResult freeze = command("freeze");
    QVERIFY2(freeze.status == 0, qPrintable(freeze.err));
    // The centre comes from the shared store's flagged values; only the start of the line is
    // fixed, and the limits that follow it are not.
    QVERIFY2(freeze.out.startsWith("limits of step 1 major of Coil.ziz frozen: centre 1.0096, "),
             qPrintable(freeze.out));
    QVERIFY2(ravik({"--program", "Coil.ziz", "--step", "1", "--png", file})
                 .out.contains("limits frozen"),
             "the chart takes the frozen limits");
    const RavikCommandResult unfreeze = command("unfreeze");
    QVERIFY2(unfreeze.status == 0, qPrintable(unfreeze.err));
    QCOMPARE(unfreeze.out, QStringLiteral("limits of step 1 major of Coil.ziz released\n"));
    // Once released, the chart falls back to limits taken from the first 25 points.
    QVERIFY(ravik({"--program", "Coil.ziz", "--step", "1", "--png", file})
                .out.contains("limits from the first 25 points"));
    // A second release finds nothing frozen and is refused with status 2.
    const RavikCommandResult again = command("unfreeze");
    QCOMPARE(again.status, 2);
    QVERIFY2(again.err.contains("No limits of step 1 major of Coil.ziz are frozen"),
             qPrintable(again.err));
    // The extra "--step x" comes after the lambda's own "--step 1", and the command still refuses
    // it with status 2.
    QCOMPARE(command("freeze", {"--step", "x"}).status, 2);
}

// Supplies main() with a QCoreApplication, since no widgets are needed.
QTEST_GUILESS_MAIN(TestResultsChart)
#include "tst_resultschart.moc"

#include "cli/resultscommands.h"
#include "tests/support/pgtestcluster.h"
#include "tests/support/replicatingstation.h"
#include "tests/support/testfiles.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QTextStream>

#include <optional>

// The capability table and the import of data files, on stores that production runs on the
// simulator fill, and on a central PostgreSQL database of the test's own.
class TestCapabilityCommands : public QObject
{
    Q_OBJECT
private slots:
    void centralCapabilityIsTheLocalOne();
    void importedDataFilesGiveTheCapabilityOfTheLiveRun();
    void wrongRequestsAreRefused_data();
    void wrongRequestsAreRefused();
};

namespace {

// The command's standard output, or its status when it is not 0.
QString command(const QStringList &args)
{
    QString text;
    QTextStream out(&text);
    const int status = RunResultsCommand(args, out);
    return status == 0 ? text : QStringLiteral("status %1").arg(status);
}

} // namespace

void TestCapabilityCommands::centralCapabilityIsTheLocalOne()
{
    PgTestCluster cluster;
    QString error;
    QVERIFY2(cluster.start(&error), qPrintable(error));
    QVERIFY2(cluster.createDatabase(QStringLiteral("line"), &error), qPrintable(error));
    LinkTestStation t;
    QVERIFY(t.isReady() && PrepareReplicatingStation(t, cluster.connectionOptions(QStringLiteral("line"))));
    QCOMPARE(RunStationPasses(t, 30), 0);

    for (const QStringList &selection : {QStringList{}, QStringList{"--subgroup", "5"},
                                         QStringList{"--step", "2", "--since", "2020-01-01"}}) {
        const QStringList args = QStringList{"capability", "--station", t.station.path()}
                                 + selection;
        const QString local = command(args);
        QVERIFY2(local.contains(QLatin1String("Inductor.ziz")), qPrintable(local));
        QVERIFY2(!local.contains(QLatin1String("too few values")), qPrintable(local));
        QCOMPARE(command(args + QStringList{"--central"}), local);
    }
}

void TestCapabilityCommands::importedDataFilesGiveTheCapabilityOfTheLiveRun()
{
    LinkTestStation t;
    QVERIFY(t.isReady() && PrepareReplicatingStation(t));
    QCOMPARE(RunStationPasses(t, 26), 0);
    const QString csv = t.station.path(QStringLiteral("capability.csv"));
    const QStringList capability{"capability", "--csv", csv, "--station", t.station.path()};
    QVERIFY(command(capability).endsWith(QLatin1String(" results\n")));
    const QByteArray live = readBytes(csv);
    QVERIFY2(live.count('\n') > 4, live.constData());

    // A station whose store was lost (or older than the store) gets its history back.
    for (const char *file : {"results.sqlite", "results.sqlite-wal", "results.sqlite-shm"})
        QFile::remove(t.station.path(QStringLiteral("Database/") + QLatin1String(file)));
    const QString lot = t.station.path(QStringLiteral("lot.csv"));
    const QStringList import{"import", lot, "--station", t.station.path()};
    QCOMPARE(command(import), QDir::toNativeSeparators(lot) + QStringLiteral(": 26 pieces added\n"));
    QCOMPARE(command(import), QDir::toNativeSeparators(lot) + QStringLiteral(": 0 pieces added\n"));
    QVERIFY(command(capability).endsWith(QLatin1String(" results\n")));
    QCOMPARE(readBytes(csv), live);
}

void TestCapabilityCommands::wrongRequestsAreRefused_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("subgroup of 11") << QStringList{"capability", "--subgroup", "11"};
    QTest::newRow("subgroup not a number") << QStringList{"capability", "--subgroup", "x"};
    QTest::newRow("step 0") << QStringList{"capability", "--step", "0"};
    QTest::newRow("import without a file") << QStringList{"import"};
    QTest::newRow("a data file that is not there") << QStringList{"import", "missing.csv"};
    QTest::newRow("unknown word") << QStringList{"capabilities"};
    // Nothing stored for them: said so, not an empty table.
    QTest::newRow("unknown program") << QStringList{"capability", "--program", "Nothing.ziz"};
    QTest::newRow("unknown step") << QStringList{"capability", "--step", "9"};
    QTest::newRow("unknown program as CSV")
        << QStringList{"capability", "--program", "Nothing.ziz", "--csv", "nothing.csv"};
}

void TestCapabilityCommands::wrongRequestsAreRefused()
{
    QFETCH(QStringList, args);
    LinkTestStation t;
    QVERIFY(t.isReady() && PrepareReplicatingStation(t));
    QCOMPARE(RunStationPasses(t, 1), 0);
    const QByteArray before = readBytes(t.station.path(QStringLiteral("Database/results.sqlite")));
    QCOMPARE(command(args + QStringList{"--station", t.station.path()}), QStringLiteral("status 2"));
    QCOMPARE(readBytes(t.station.path(QStringLiteral("Database/results.sqlite"))), before);
}

QTEST_GUILESS_MAIN(TestCapabilityCommands)
#include "tst_capabilitycommands.moc"

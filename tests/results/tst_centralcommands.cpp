#include "results/centraldatabase.h"
#include "results/centralreplicator.h"
#include "results/resultsschema.h"
#include "results/resultsstore.h"
#include "tests/results/olderstore.h"
#include "tests/support/pgtestcluster.h"
#include "tests/support/ravikcommand.h"
#include "tests/support/testfiles.h"
#include "tests/support/teststation.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

// The results commands about the line's central database, run as the operator runs them,
// on a station folder whose settings name a database of the test's own PostgreSQL.
class TestCentralCommands : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void readersLeaveTheTablesAsTheyAre_data();
    void readersLeaveTheTablesAsTheyAre();
    void statusTellsHowTheSendingStands();
    void upgradeBringsTheTablesUpOnce();

private:
    // A database of its own, with the tables of version 2 when `older`; its options.
    QString database(const QString &name, bool older);
    // The station's settings name `central`.
    bool useCentral(const TestStation &station, const QString &central);
    int versionOf(const QString &name);

    PgTestCluster m_cluster;
};

void TestCentralCommands::initTestCase()
{
    UseBerlinTime();
    QString error;
    QVERIFY2(m_cluster.start(&error), qPrintable(error));
}

QString TestCentralCommands::database(const QString &name, bool older)
{
    QString error;
    if (!m_cluster.createDatabase(name, &error))
        qWarning("%s", qPrintable(error));
    if (older) {
        {
            QSqlDatabase db = m_cluster.open(QStringLiteral("older"), name);
            if (!db.isOpen() || !WriteVersion2Store(db))
                qWarning("version 2 tables cannot be made");
        }
        QSqlDatabase::removeDatabase(QStringLiteral("older"));
    }
    return m_cluster.connectionOptions(name);
}

bool TestCentralCommands::useCentral(const TestStation &station, const QString &central)
{
    const QString path = station.path(QStringLiteral("ravik.dsf"));
    QByteArray settings = readBytes(path);
    if (!settings.contains("CentralDatabase=;"))
        return false;
    settings.replace("CentralDatabase=;", "CentralDatabase=" + central.toUtf8() + ";");
    return writeBytes(path, settings);
}

int TestCentralCommands::versionOf(const QString &name)
{
    int version = -1;
    {
        QSqlDatabase db = m_cluster.open(QStringLiteral("version"), name);
        QSqlQuery query(db);
        if (query.exec(QStringLiteral("SELECT MAX(version) FROM schema_version")) && query.next())
            version = query.value(0).toInt();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("version"));
    return version;
}

void TestCentralCommands::readersLeaveTheTablesAsTheyAre_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("yield") << QStringList{"results", "yield", "--central"};
    QTest::newRow("capability") << QStringList{"results", "capability", "--central"};
    QTest::newRow("export") << QStringList{"results", "export", "--central", "--csv", "x.csv"};
    QTest::newRow("chart") << QStringList{
        "results", "chart", "--central", "--program", "Coil.ziz", "--step", "1", "--svg", "x.svg"};
}

void TestCentralCommands::readersLeaveTheTablesAsTheyAre()
{
    QFETCH(QStringList, args);
    const QString name = QStringLiteral("readers_") + QString::fromLatin1(QTest::currentDataTag());
    const QString central = database(name, true);
    TestStation station;
    QVERIFY(station.isValid() && useCentral(station, central));
    for (QString &arg : args) {
        if (arg.startsWith(QLatin1String("x.")))
            arg = station.path(arg);
    }
    const RavikCommandResult result
        = RunRavikCommand(args + QStringList{"--station", station.path()});
    QCOMPARE(result.status, 2);
    QVERIFY2(result.err.contains(QLatin1String("version 2 of the results tables"))
                 && result.err.contains(QLatin1String("results upgrade --central")),
             qPrintable(result.err));
    QCOMPARE(versionOf(name), 2);
}

void TestCentralCommands::statusTellsHowTheSendingStands()
{
    const QString central = database(QStringLiteral("status"), false);
    TestStation station;
    QVERIFY(station.isValid() && useCentral(station, central));
    const QStringList status = {"results", "status", "--station", station.path()};
    // Before the station sent anything.
    RavikCommandResult result = RunRavikCommand(status);
    QCOMPARE(result.status, 0);
    QVERIFY2(result.out.contains(QLatin1String("pieces waiting to be sent: 0\n"))
                 && result.out.contains(QLatin1String("central tables: not reached yet"))
                 && result.out.contains(QLatin1String("last exchange: none")),
             qPrintable(result.out));

    // Three pieces, the unit of one's result a text the server refuses; two more waiting.
    {
        ResultsStore store;
        QCOMPARE(store.open(station.path(QStringLiteral("Database/results.sqlite")),
                            station.path(QStringLiteral("Database/station.id"))),
                 QString());
        ResultsRun run;
        run.program = QStringLiteral("Coil.ziz");
        for (int n = 1; n <= 5; ++n) {
            if (n == 4) {
                QSqlQuery spoil(QSqlDatabase::database(store.connectionName()));
                QVERIFY(spoil.exec(QStringLiteral("UPDATE measurement SET unit = 'm' || "
                                                  "char(0) || 'H' WHERE record = 2")));
                CentralReplicator replicator(store.path(), central);
                const CentralReplicator::Outcome outcome = replicator.push();
                QCOMPARE(outcome.problem, QString());
                QCOMPARE(outcome.setAside, 1);
            }
            ResultsPiece piece;
            piece.pieceId = QStringLiteral("Q%1").arg(n);
            piece.passed = true;
            piece.started = QDateTime(QDate(2026, 12, 13), QTime(8, n));
            piece.measurements = {{1, true, 1.0, QStringLiteral("mH"), 0.9, 1.1, true}};
            QCOMPARE(store.storePiece(run, piece), QString());
        }
    }
    result = RunRavikCommand(status);
    QCOMPARE(result.status, 0);
    QVERIFY2(result.out.contains(QLatin1String("pieces waiting to be sent: 2\n"))
                 && result.out.contains(
                     QLatin1String("rows set aside (refused by the central database): 1\n"))
                 && result.out.contains(QLatin1String("  piece "))
                 && result.out.contains(QLatin1String("UTF8"))
                 && result.out.contains(
                     QStringLiteral("central tables: version %1 ").arg(ResultsSchemaVersion))
                 && result.out.contains(QLatin1String("last exchange: 20")),
             qPrintable(result.out));
}

void TestCentralCommands::upgradeBringsTheTablesUpOnce()
{
    const QString central = database(QStringLiteral("upgrade"), true);
    TestStation station;
    QVERIFY(station.isValid() && useCentral(station, central));
    RavikCommandResult result
        = RunRavikCommand({"results", "upgrade", "--station", station.path()});
    QCOMPARE(result.status, 2);
    QVERIFY2(result.err.contains(QLatin1String("--central")), qPrintable(result.err));
    QCOMPARE(versionOf(QStringLiteral("upgrade")), 2);

    const QStringList upgrade = {"results", "upgrade", "--central", "--station", station.path()};
    result = RunRavikCommand(upgrade);
    QCOMPARE(result.status, 0);
    QVERIFY2(result.out.contains(QLatin1String(": step 1 of "))
                 && result.out.contains(QStringLiteral("has version %1 of the results tables now")
                                            .arg(ResultsSchemaVersion)),
             qPrintable(result.out));
    QCOMPARE(versionOf(QStringLiteral("upgrade")), ResultsSchemaVersion);
    result = RunRavikCommand(upgrade);
    QCOMPARE(result.status, 0);
    QVERIFY2(!result.out.contains(QLatin1String("step 1 of"))
                 && result.out.contains(QLatin1String("results tables already")),
             qPrintable(result.out));
    // The readers take it now.
    result = RunRavikCommand({"results", "yield", "--central", "--station", station.path()});
    QCOMPARE(result.status, 0);
    QVERIFY2(result.out.contains(QLatin1String("Coil.ziz")), qPrintable(result.out));
}

QTEST_GUILESS_MAIN(TestCentralCommands)
#include "tst_centralcommands.moc"

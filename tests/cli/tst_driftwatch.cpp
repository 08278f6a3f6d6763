#include "cli/headlessrun.h"
#include "results/centraldatabase.h"
#include "results/resultsbaselines.h"
#include "results/resultsstore.h"
#include "tests/link/linktestsupport.h"
#include "tests/support/driftingpart.h"
#include "tests/support/pgtestcluster.h"
#include "tests/support/testfiles.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QTextStream>

#include <optional>


class TestDriftWatch : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void aDriftingPartRaisesTheRuleAtItsPiece_data();
    void aDriftingPartRaisesTheRuleAtItsPiece();
    void offWatchesNothing();
    void alarmsAndFrozenLimitsReachTheCentralDatabase();

private:
    int run(const QString &mode, int passes, const QString &central = {});
    QString stationPath(const QString &name) const { return m_t->station.path(name); }

    std::optional<LinkTestStation> m_t;
    QString m_out;
};

void TestDriftWatch::init()
{
    m_t.emplace(DriftingPartFixture);
    QVERIFY(m_t->isReady());
    LinkLog::instance().close();
    QVERIFY(writeBytes(stationPath(QStringLiteral("Ziz/Coil.ziz")), DriftingPartProgram));
    m_out.clear();
    // The limits a quality engineer froze for the step, in its limit unit.
    ResultsStore store;
    QCOMPARE(store.open(stationPath(QStringLiteral("Database/results.sqlite")),
                        stationPath(QStringLiteral("Database/station.id"))),
             QString());
    StoredBaseline frozen;
    frozen.step = 1;
    frozen.centre = DriftingPartCentre;
    frozen.sigmaWithin = DriftingPartSigma;
    frozen.points = 25;
    QCOMPARE(StoreBaseline(QSqlDatabase::database(store.connectionName()), store.stationId(),
                           QStringLiteral("Coil.ziz"), frozen),
             QString());
}

void TestDriftWatch::cleanup()
{
    m_t.reset();
}

int TestDriftWatch::run(const QString &mode, int passes, const QString &central)
{
    const QString settingsPath = stationPath(QStringLiteral("ravik.dsf"));
    QByteArray settings = readBytes(settingsPath);
    if (settings.isEmpty()) { // the first run writes the station's defaults
        QTextStream none(&m_out);
        RunHeadless({QStringLiteral("--help")}, none);
        settings = readBytes(QStringLiteral(":/station/ravik.dsf"));
    }
    if (!settings.contains("DriftWatch=Off;")) {
        qWarning("the settings hold no DriftWatch=Off record");
        return -1;
    }
    settings.replace("DriftWatch=Off;", "DriftWatch=" + mode.toLatin1() + ";");
    settings.replace("CentralDatabase=;", "CentralDatabase=" + central.toUtf8() + ";");
    if (!writeBytes(settingsPath, settings))
        return -1;
    QTextStream out(&m_out);
    return RunHeadless({QStringLiteral("Coil.ziz"),
                        QStringLiteral("--passes"),
                        QString::number(passes),
                        QStringLiteral("--virtual-time"),
                        QStringLiteral("--station"),
                        m_t->station.path()},
                       out);
}

void TestDriftWatch::aDriftingPartRaisesTheRuleAtItsPiece_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("pieces");
    QTest::newRow("Stop ends the run after the piece") << "Stop" << 2 << 6;
    QTest::newRow("Warn goes on") << "Warn" << 0 << 10;
}

void TestDriftWatch::aDriftingPartRaisesTheRuleAtItsPiece()
{
    QFETCH(QString, mode);
    QFETCH(int, status);
    QFETCH(int, pieces);

    QCOMPARE(run(mode, 10), status);

    const QStringList alarms = m_out.split(QLatin1Char('\n')).filter(QRegularExpression("^alarm: "));
    QVERIFY2(!alarms.isEmpty(), qPrintable(m_out));
    // The points of the pattern, in mH as the limits are.
    QCOMPARE(alarms.at(0),
             QStringLiteral("alarm: Q6 step 1 major rule 3 (four of five "
                            "beyond 1 sigma on the same side): 1.00112 1.00154 1.00196 1.00238"));
    if (mode == QLatin1String("Warn")) {
        QVERIFY2(alarms.size() >= 3, qPrintable(m_out));
        QVERIFY2(alarms.at(1).startsWith(QLatin1String("alarm: Q7 step 1 major rule 2 (two of three")),
                 qPrintable(alarms.at(1)));
    } else {
        QCOMPARE(alarms.size(), 1);
    }
    QVERIFY2(m_out.contains(QStringLiteral("Q%1 PASS").arg(pieces)), qPrintable(m_out));
    QVERIFY(!m_out.contains(QStringLiteral("Q%1 PASS").arg(pieces + 1)));

    // Stored with their pieces: the 6th piece holds the first.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
    db.setDatabaseName(stationPath(QStringLiteral("Database/results.sqlite")));
    QVERIFY(db.open());
    {
        QSqlQuery query(db);
        QVERIFY(query.exec(QStringLiteral(
            "SELECT p.piece_id, a.step, a.result, a.rule, a.point_values FROM drift_alarm a "
            "JOIN piece p ON p.station_id = a.station_id AND p.run_id = a.run_id AND "
            "p.record = a.record ORDER BY p.record, a.rule LIMIT 1")));
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toString(), QStringLiteral("Q6"));
        QCOMPARE(query.value(1).toInt(), 1);
        QCOMPARE(query.value(2).toString(), QStringLiteral("major"));
        QCOMPARE(query.value(3).toInt(), 3);
        QCOMPARE(query.value(4).toString(), QStringLiteral("1.00112 1.00154 1.00196 1.00238"));
        QVERIFY(query.exec(QStringLiteral("SELECT COUNT(*) FROM piece")) && query.next());
        QCOMPARE(query.value(0).toInt(), pieces);
    }
    db.close();
    db = {};
    QSqlDatabase::removeDatabase(QStringLiteral("check"));
}

void TestDriftWatch::offWatchesNothing()
{
    QCOMPARE(run(QStringLiteral("Off"), 10), 0);
    QVERIFY2(!m_out.contains(QLatin1String("alarm:")), qPrintable(m_out));
    QVERIFY(m_out.contains(QLatin1String("Q10 PASS")));
}

void TestDriftWatch::alarmsAndFrozenLimitsReachTheCentralDatabase()
{
    PgTestCluster cluster;
    QString error;
    QVERIFY2(cluster.start(&error), qPrintable(error));
    QVERIFY2(cluster.createDatabase(QStringLiteral("line"), &error), qPrintable(error));
    const QString options = cluster.connectionOptions(QStringLiteral("line"));

    QCOMPARE(run(QStringLiteral("Warn"), 8, options), 0);

    QCOMPARE(OpenCentralDatabase(options, QStringLiteral("line")), QString());
    {
        QSqlDatabase db = QSqlDatabase::database(QStringLiteral("line"));
        QSqlQuery query(db);
        QVERIFY(query.exec(QStringLiteral(
            "SELECT p.piece_id, a.rule, a.point_values FROM drift_alarm a JOIN piece p ON "
            "p.station_id = a.station_id AND p.run_id = a.run_id AND p.record = a.record "
            "ORDER BY p.record, a.rule")));
        QStringList alarms;
        while (query.next())
            alarms << query.value(0).toString() + QLatin1Char(' ') + query.value(1).toString();
        // Q6: rule 3; Q7: rules 2 and 3; Q8: rules 1, 2, 3, and 4 (eight above the centre).
        QCOMPARE(alarms, (QStringList{"Q6 3", "Q7 2", "Q7 3", "Q8 1", "Q8 2", "Q8 3", "Q8 4"}));
        QVERIFY(query.exec(QStringLiteral("SELECT program, step, result, centre, sigma_within "
                                          "FROM chart_baseline")));
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toString(), QStringLiteral("Coil.ziz"));
        QCOMPARE(query.value(4).toDouble(), 0.001);
    }
    CloseCentralDatabase(QStringLiteral("line"));
}

QTEST_GUILESS_MAIN(TestDriftWatch)
#include "tst_driftwatch.moc"

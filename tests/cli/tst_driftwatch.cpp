#include "cli/headlessrun.h"
#include "results/centraldatabase.h"
#include "results/resultsbaselines.h"
#include "results/resultsstore.h"
#include "statistics/storedchart.h"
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
    void aStablePartRaisesNoAlarm_data();
    void aStablePartRaisesNoAlarm();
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
    QTest::addColumn<int>("passes");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("pieces");
    QTest::newRow("Stop ends the run after the piece") << "Stop" << 10 << 2 << 8;
    // The run ends with its passes, yet it was stopped by the alarm all the same.
    QTest::newRow("Stop on the last pass") << "Stop" << 8 << 2 << 8;
    QTest::newRow("Warn goes on") << "Warn" << 10 << 0 << 10;
}

void TestDriftWatch::aDriftingPartRaisesTheRuleAtItsPiece()
{
    QFETCH(QString, mode);
    QFETCH(int, passes);
    QFETCH(int, status);
    QFETCH(int, pieces);

    QCOMPARE(run(mode, passes), status);

    const QStringList alarms = m_out.split(QLatin1Char('\n')).filter(QRegularExpression("^alarm: "));
    // The upper sum (k = 1, h = 7) adds 0.12, 0.54, 0.96, 1.38, 1.80, 2.22 from the 3rd
    // piece: 7.02 at the 8th. The values since it began to rise, in mH as the limits are.
    QCOMPARE(alarms,
             QStringList{QStringLiteral("alarm: Q8 step 1 major rule 6 (cumulative sum: the "
                                        "mean has shifted up): 1.00112 1.00154 1.00196 "
                                        "1.00238 1.0028 1.00322")});
    QVERIFY2(m_out.contains(QStringLiteral("Q%1 PASS").arg(pieces)), qPrintable(m_out));
    QVERIFY(!m_out.contains(QStringLiteral("Q%1 PASS").arg(pieces + 1)));

    // The chart of the result shows the alarm where the watch raised it, by its limits.
    {
        ResultsStore store;
        QCOMPARE(store.open(stationPath(QStringLiteral("Database/results.sqlite")),
                            stationPath(QStringLiteral("Database/station.id"))),
                 QString());
        StoredChartRequest request;
        request.program = QStringLiteral("Coil.ziz");
        request.step = 1;
        request.stationId = store.stationId();
        StoredChart chart;
        QCOMPARE(LoadStoredChart(QSqlDatabase::database(store.connectionName()), request,
                                 &chart),
                 QString());
        QVERIFY(chart.chart.frozen);
        QStringList lines;
        for (const RunRuleHit &hit : chart.chart.hits)
            lines << RunRuleHitLine(hit);
        QVERIFY2(lines.contains(QStringLiteral("point 8: rule 6 cumulative sum: the mean has "
                                               "shifted up (points 3-8)")),
                 qPrintable(lines.join(QLatin1Char('\n'))));
    }

    // Stored with their pieces: the 8th piece holds it.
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
        QCOMPARE(query.value(0).toString(), QStringLiteral("Q8"));
        QCOMPARE(query.value(1).toInt(), 1);
        QCOMPARE(query.value(2).toString(), QStringLiteral("major"));
        QCOMPARE(query.value(3).toInt(), 6);
        QCOMPARE(query.value(4).toString(),
                 QStringLiteral("1.00112 1.00154 1.00196 1.00238 1.0028 1.00322"));
        QVERIFY(query.exec(QStringLiteral("SELECT COUNT(*) FROM piece")) && query.next());
        QCOMPARE(query.value(0).toInt(), pieces);
    }
    db.close();
    db = {};
    QSqlDatabase::removeDatabase(QStringLiteral("check"));
}

void TestDriftWatch::aStablePartRaisesNoAlarm_data()
{
    QTest::addColumn<QByteArray>("fixture");
    QTest::addColumn<int>("steps");
    QTest::addColumn<int>("passes");
    // Readings all alike: no spread, nothing to judge by (every piece from the 26th raised
    // an alarm when a sigma of 0 made every difference a signal).
    QTest::newRow("no noise") << QByteArray(R"({ "noise": { "scale": 0 },
        "terminals": [1, 2, 0, 0], "components": [ { "type": "inductor", "channels": [1, 2],
        "inductance": 0.0011, "resistance": 2 } ] })") << 1 << 130;
    // The simulator's Gaussian noise on 40 results: the rules of the chart on each raised an
    // alarm on about one piece in eight.
    QTest::newRow("noise, 20 steps") << QByteArray(R"({ "noise": { "seed": 38 },
        "terminals": [1, 2, 0, 0], "components": [ { "type": "inductor", "channels": [1, 2],
        "inductance": 0.001, "resistance": 2 } ] })") << 20 << 250;
}

void TestDriftWatch::aStablePartRaisesNoAlarm()
{
    QFETCH(QByteArray, fixture);
    QFETCH(int, steps);
    QFETCH(int, passes);
    m_t.reset();
    m_t.emplace(fixture);
    QVERIFY(m_t->isReady());
    LinkLog::instance().close();
    QByteArray program = "Last saved Jan 15, 2024;10:30:00 AM;Coil.ziz;;;\r\n";
    for (int step = 1; step <= steps; ++step)
        program += "S" + QByteArray::number(step)
                   + ";Normal;1 KHz;100 mVac;0 mAdc;BIAS OFF;L;0.9;1.2;mH;R;0;5;Ohm;Series;"
                     "Medium;1;0;2;0;Inductance;;0 Sec.;;\r\n";
    QVERIFY(writeBytes(stationPath(QStringLiteral("Ziz/Coil.ziz")), program));

    QCOMPARE(run(QStringLiteral("Warn"), passes), 0);
    QVERIFY2(m_out.contains(QStringLiteral("Q%1 PASS").arg(passes)), qPrintable(m_out.right(2000)));
    const QStringList alarms
        = m_out.split(QLatin1Char('\n')).filter(QRegularExpression("^alarm: "));
    QVERIFY2(alarms.isEmpty(), qPrintable(QStringLiteral("%1 alarms, the first: %2")
                                              .arg(alarms.size())
                                              .arg(alarms.value(0))));

    // The limits the watch formed are kept as the results' frozen ones, for the charts;
    // readings without spread give none.
    ResultsStore store;
    QCOMPARE(store.open(stationPath(QStringLiteral("Database/results.sqlite")),
                        stationPath(QStringLiteral("Database/station.id"))),
             QString());
    QList<StoredBaseline> kept;
    QCOMPARE(LoadBaselines(QSqlDatabase::database(store.connectionName()),
                           QStringLiteral("Coil.ziz"), store.stationId(), &kept),
             QString());
    const bool noise = QByteArray(QTest::currentDataTag()) != "no noise";
    QCOMPARE(kept.size(), noise ? 2 * steps : 0);
    // From the first 100 pieces, a few set aside as beyond the trial limits.
    for (const StoredBaseline &b : std::as_const(kept))
        QVERIFY2(b.points >= 90 && b.points <= 100, qPrintable(QString::number(b.points)));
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
        QCOMPARE(alarms, QStringList{"Q8 6"});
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

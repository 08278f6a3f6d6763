#include "cli/headlessrun.h"
#include "results/resultsbaselines.h"
#include "results/resultsstore.h"
#include "tests/link/linktestsupport.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QTextStream>

#include <optional>

namespace {

// One step on an inductor whose value rises by 0.14 uH with every trigger, from 1 mH; the
// step triggers three times and keeps the last reading, so piece k reads 1 mH + (3k - 1) x
// 0.14 uH. Against a frozen centre of 1 mH and a sigma within of 1 uH the pieces lie 0.28,
// 0.70, 1.12, 1.54, 1.96, 2.38, 2.80, 3.22 sigma above the centre: the 3rd to 6th beyond
// 1 sigma (rule 3 at the 6th), the 6th and 7th beyond 2 sigma (rule 2 at the 7th), the 8th
// beyond 3 sigma.
const QByteArray driftingFixture = R"({ "noise": { "scale": 0 }, "terminals": [1, 2, 0, 0],
    "components": [ { "type": "inductor", "channels": [1, 2], "inductance": 0.001,
                      "drift": { "inductance": 1.4e-7 } } ] })";
const QByteArray program = "Last saved Jan 15, 2024;10:30:00 AM;Coil.ziz;;;\r\n"
                           "S1;Normal;1 KHz;100 mVac;0 mAdc;BIAS OFF;L;0.9;1.1;mH;OFF;0;0;Ohm;"
                           "Series;Medium;1;0;2;0;Inductance;;0 Sec.;;\r\n";

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestDriftWatch : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void aDriftingPartRaisesTheRuleAtItsPiece_data();
    void aDriftingPartRaisesTheRuleAtItsPiece();
    void offWatchesNothing();

private:
    int run(const QString &mode, int passes);
    QString stationPath(const QString &name) const { return m_t->station.path(name); }

    std::optional<LinkTestStation> m_t;
    QString m_out;
};

void TestDriftWatch::init()
{
    m_t.emplace(driftingFixture);
    QVERIFY(m_t->isReady());
    LinkLog::instance().close();
    QVERIFY(writeFile(stationPath(QStringLiteral("Ziz/Coil.ziz")), program));
    m_out.clear();
    // The limits a quality engineer froze for the step, in its limit unit.
    ResultsStore store;
    QCOMPARE(store.open(stationPath(QStringLiteral("Database/results.sqlite")),
                        stationPath(QStringLiteral("Database/station.id"))),
             QString());
    StoredBaseline frozen;
    frozen.step = 1;
    frozen.centre = 1.0;
    frozen.sigmaWithin = 0.001;
    frozen.points = 25;
    QCOMPARE(StoreBaseline(QSqlDatabase::database(store.connectionName()), store.stationId(),
                           QStringLiteral("Coil.ziz"), frozen),
             QString());
}

void TestDriftWatch::cleanup()
{
    m_t.reset();
}

int TestDriftWatch::run(const QString &mode, int passes)
{
    const QString settingsPath = stationPath(QStringLiteral("ravik.dsf"));
    QByteArray settings = readFile(settingsPath);
    if (settings.isEmpty()) { // the first run writes the station's defaults
        QTextStream none(&m_out);
        RunHeadless({QStringLiteral("--help")}, none);
        settings = readFile(QStringLiteral(":/station/ravik.dsf"));
    }
    if (!settings.contains("DriftWatch=Off;")) {
        qWarning("the settings hold no DriftWatch=Off record");
        return -1;
    }
    if (!writeFile(settingsPath, settings.replace("DriftWatch=Off;", "DriftWatch=" + mode.toLatin1() + ";")))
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

QTEST_GUILESS_MAIN(TestDriftWatch)
#include "tst_driftwatch.moc"

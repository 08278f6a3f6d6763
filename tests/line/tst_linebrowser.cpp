#include "cli/headlessrun.h"
#include "results/centraldatabase.h"
#include "results/resultsquery.h"
#include "tests/line/lineclient.h"
#include "tests/link/linktestsupport.h"
#include "tests/support/pgtestcluster.h"
#include "tests/support/replicatingstation.h"
#include "tests/support/testfiles.h"
#include "tests/support/webdriver.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTest>
#include <QTextStream>

#include <memory>

// The line's pages in a real headless Chromium, served by the program's line server from a
// central PostgreSQL database that a station on the simulator fills: the numbers shown are
// the database's, a new piece shows without a reload, a hostile program name stays text.
// Real time is unavoidable here (a real browser and a real database server): every wait is
// in the event loop with a bound.
class TestLineBrowser : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void theLineShowsTheStoredYield();
    void aNewPieceShowsWithoutReload();
    void theKeyboardReachesAStationAndItsChart();
    void theStationPageFollowsANewPieceAndFreesItsOldCharts();
    void aHostileProgramNameShowsAsText();
    void aTokenIsAskedForOnceAndTakenFromALink();
    void aRefusedRequestShowsTheServersWord();
    void aLostDatabaseIsSaidInPlaceOfTheFigures();
    void cleanupTestCase();

private:
    bool waitForPage(const QString &script, const QJsonValue &wanted, int ms, QString *problem);
    QString tilesProblem();
    bool screenshot(const QString &name);

    PgTestCluster m_cluster;
    std::unique_ptr<LinkTestStation> m_station;
    QString m_central;
    QProcess m_server;
    QString m_address; // "http://127.0.0.1:PORT/"
    WebDriver m_browser;
};

namespace {

const QString Hostile = QStringLiteral("<script>alert(1)</script>");
const QString Connection = QStringLiteral("linebrowser");

// One inductor rising by 15 uH a piece from 1.05 mH, against limits of 0.9 to 1.1 mH: the
// first four pieces of a run pass, the later ones fail, so the yield is no plain 100 %.
const QByteArray RisingPart = R"({ "noise": { "scale": 0 }, "terminals": [1, 2, 0, 0],
    "components": [ { "type": "inductor", "channels": [1, 2], "inductance": 0.00104,
                      "drift": { "inductance": 5e-6 } } ] })";
const QByteArray CoilProgram
    = "Last saved Jan 15, 2024;10:30:00 AM;Coil.ziz;;;\r\n"
      "S1;Normal;1 KHz;100 mVac;0 mAdc;BIAS OFF;L;0.9;1.1;mH;OFF;0;0;Ohm;Series;Medium;1;0;2;"
      "0;Inductance;;0 Sec.;;\r\n";

// The tiles as the line page shows them.
const QString TilesScript
    = QStringLiteral("return Array.from(document.querySelectorAll('[data-station]'), t => ({"
                     " name: t.querySelector('.station-name').textContent,"
                     " program: t.querySelector('.program').textContent,"
                     " pieces: t.querySelector('.pieces-today').textContent,"
                     " yield: t.querySelector('.yield-today').textContent}));");

// The station's rows of today as the line's yield query gives them, as the tiles show them.
QJsonArray storedTiles(const QString &program, QString *problem)
{
    QList<YieldRow> rows;
    *problem = QueryYield(QSqlDatabase::database(Connection),
                          YieldGroup::Station,
                          {QDate::currentDate().toString(Qt::ISODate), {}, {}},
                          &rows);
    QJsonArray tiles;
    for (const YieldRow &row : rows)
        tiles.append(QJsonObject{
            {"name", row.group},
            {"program", program},
            {"pieces", QString::number(row.pieces)},
            {"yield", QString::number(row.firstPassYield(), 'f', 2) + QStringLiteral(" %")}});
    return tiles;
}

// Starts the program's line server on a free port of 127.0.0.1 with `options`; an empty text
// and its address ("http://127.0.0.1:PORT/"), or what went wrong.
QString startLineServer(QProcess &server, const QStringList &options, QString *address)
{
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.start(QStringLiteral(RAVIK_VIEW_BINARY),
                 QStringList{"line-server", "--port", "0"} + options);
    const bool announced = WaitInEventLoop(
        [&] { return server.canReadLine() || server.state() == QProcess::NotRunning; }, 30000);
    // "Line server: http://127.0.0.1:PORT/ (where it reads)"
    const QString first = QString::fromUtf8(server.readLine()).trimmed();
    *address = first.section(QLatin1Char(' '), 2, 2);
    if (announced && first.startsWith(QLatin1String("Line server: http://127.0.0.1:"))
        && address->endsWith(QLatin1Char('/')))
        return {};
    return QStringLiteral("the line server's first line did not come within 30 s: ") + first;
}

// Any JSON value as compact text (a document holds only arrays and objects: the value is
// written inside one and taken out again).
QString shown(const QJsonValue &value)
{
    const QString text
        = QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact));
    return text.mid(1, text.size() - 2);
}

} // namespace

void TestLineBrowser::initTestCase()
{
    // First, so that a missing browser or driver is said at once.
    QString problem = m_browser.start(QSize(1280, 800));
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QVERIFY2(m_cluster.start(&problem), qPrintable(problem));
    QVERIFY2(m_cluster.createDatabase(QStringLiteral("line"), &problem), qPrintable(problem));
    m_central = m_cluster.connectionOptions(QStringLiteral("line"));
    problem = OpenCentralDatabase(m_central, Connection);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));

    m_station = std::make_unique<LinkTestStation>();
    QVERIFY(PrepareReplicatingStation(*m_station, m_central));
    QVERIFY(
        writeBytes(m_station->station.path(QStringLiteral("Database/simulator.json")), RisingPart));
    QVERIFY(writeBytes(m_station->station.path(QStringLiteral("Ziz/Coil.ziz")), CoilProgram));
    QCOMPARE(RunStationPasses(*m_station, 6, QStringLiteral("Coil.ziz")), 1); // some failed

    problem = startLineServer(m_server, {"--central", m_central}, &m_address);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void TestLineBrowser::cleanupTestCase()
{
    m_browser.stop();
    m_server.terminate();
    QVERIFY2(m_server.state() == QProcess::NotRunning || m_server.waitForFinished(10000),
             "the line server did not end within 10 s");
    CloseCentralDatabase(Connection);
}

// Asks the page `script` until it answers `wanted` or `ms` pass; `problem` names what did
// not come and what the page showed last.
bool TestLineBrowser::waitForPage(const QString &script,
                                  const QJsonValue &wanted,
                                  int ms,
                                  QString *problem)
{
    WebDriver::Answer last;
    const bool came = WaitInEventLoop(
        [&] {
            last = m_browser.execute(script);
            return last.ok() && last.value == wanted;
        },
        ms,
        100);
    if (!came)
        *problem = QStringLiteral("within %1 ms the page did not show %2 (last: %3)")
                       .arg(ms)
                       .arg(shown(wanted), last.ok() ? shown(last.value) : last.problem());
    return came;
}

// Empty when the line page's tiles show today's numbers of the database.
QString TestLineBrowser::tilesProblem()
{
    QString problem;
    const QJsonArray stored = storedTiles(QStringLiteral("Coil.ziz"), &problem);
    if (problem.isEmpty() && stored.isEmpty())
        problem = QStringLiteral("no station has pieces of today in the database");
    if (problem.isEmpty())
        waitForPage(TilesScript, stored, 5000, &problem);
    return problem;
}

bool TestLineBrowser::screenshot(const QString &name)
{
    QString problem;
    const QByteArray png = m_browser.screenshot(&problem);
    const QString path = QDir(QStringLiteral(RAVIK_BROWSER_OUTPUT)).filePath(name);
    if (png.isEmpty() || !QDir().mkpath(QStringLiteral(RAVIK_BROWSER_OUTPUT))
        || !writeBytes(path, png)) {
        qWarning("screenshot %s not saved: %s", qPrintable(path), qPrintable(problem));
        return false;
    }
    qInfo("screenshot: %s", qPrintable(path));
    return true;
}

void TestLineBrowser::theLineShowsTheStoredYield()
{
    const WebDriver::Answer opened = m_browser.open(m_address);
    QVERIFY2(opened.ok(), qPrintable(opened.problem()));
    const QString problem = tilesProblem();
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QVERIFY(screenshot(QStringLiteral("line.png")));
}

void TestLineBrowser::aNewPieceShowsWithoutReload()
{
    QVERIFY(m_browser.execute(QStringLiteral("window.__notReloaded = 1;")).ok());
    QCOMPARE(RunStationPasses(*m_station, 1, QStringLiteral("Coil.ziz")), 0);
    // The run has sent its piece to the central database when it returns.
    QElapsedTimer took;
    took.start();
    const QString problem = tilesProblem();
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    const qint64 ms = took.elapsed();
    qInfo("the new piece showed on the line page %lld ms after it reached the database", ms);
    // Polling each second shows it within 2 s; a slow, shared machine gets a bounded margin.
    QVERIFY2(ms < 3500, qPrintable(QStringLiteral("the new piece took %1 ms to show").arg(ms)));
    const WebDriver::Answer marker
        = m_browser.execute(QStringLiteral("return window.__notReloaded === 1;"));
    QVERIFY2(marker.ok() && marker.value.toBool(), "the line page was loaded again");
}

void TestLineBrowser::theKeyboardReachesAStationAndItsChart()
{
    const QString tab(QChar(0xE004));
    const QString enter(QChar(0xE007));
    // The first stop of Tab is the first tile's station; Enter opens its page.
    QVERIFY(m_browser.pressKeys(tab).ok());
    const WebDriver::Answer focused = m_browser.execute(QStringLiteral(
        "return document.activeElement.className + ' ' + document.activeElement.href;"));
    QVERIFY2(focused.ok() && focused.value.toString().startsWith(QLatin1String("station-name ")),
             qPrintable(focused.value.toString() + focused.problem()));
    QVERIFY(m_browser.pressKeys(enter).ok());
    QString problem;
    QVERIFY2(waitForPage(QStringLiteral("return location.pathname + ' ' + (document.querySelector("
                                        "'#control-chart').hidden ? 'no chart' : 'chart');"),
                         QStringLiteral("/station.html chart"),
                         10000,
                         &problem),
             qPrintable(problem));
    // Tab by Tab to the choice of the control chart's subgroup, whose keys change the chart.
    const QString focusedId = QStringLiteral("return document.activeElement.id;");
    QVERIFY2(WaitInEventLoop(
                 [&] {
                     return m_browser.pressKeys(tab).ok()
                            && m_browser.execute(focusedId).value == QJsonValue("control-subgroup");
                 },
                 10000),
             "Tab did not reach the subgroup's choice");
    const QString chart = QStringLiteral("return document.getElementById('control-chart').alt;");
    QVERIFY(m_browser.pressKeys(QString(QChar(0xE015))).ok()); // arrow down
    QVERIFY2(waitForPage(chart,
                         QStringLiteral("Control chart of Coil.ziz step 1 major, subgroup 2"),
                         5000,
                         &problem),
             qPrintable(problem));
}

void TestLineBrowser::theStationPageFollowsANewPieceAndFreesItsOldCharts()
{
    QSqlQuery station(QSqlDatabase::database(Connection));
    QVERIFY(station.exec(QStringLiteral("SELECT station_id FROM station")) && station.next());
    QVERIFY(
        m_browser
            .open(m_address + QStringLiteral("station.html?station=") + station.value(0).toString())
            .ok());
    const QString chart = QStringLiteral("return [document.getElementById('yield-chart').src,"
                                         " document.getElementById('summary').textContent];");
    QString problem;
    QVERIFY2(waitForPage(QStringLiteral("return document.getElementById('yield-chart')"
                                        ".src.startsWith('blob:');"),
                         true,
                         10000,
                         &problem),
             qPrintable(problem));
    const QJsonArray before = m_browser.execute(chart).value.toArray();
    QVERIFY(m_browser.execute(QStringLiteral("window.__notReloaded = 1;")).ok());

    QCOMPARE(RunStationPasses(*m_station, 1, QStringLiteral("Coil.ziz")), 0);
    QVERIFY2(WaitInEventLoop(
                 [&] {
                     const QJsonArray now = m_browser.execute(chart).value.toArray();
                     return now.size() == 2 && now[0] != before[0] && now[1] != before[1];
                 },
                 5000,
                 100),
             qPrintable(QStringLiteral("the station page did not follow the new piece: ")
                        + shown(before)));
    const WebDriver::Answer marker
        = m_browser.execute(QStringLiteral("return window.__notReloaded === 1;"));
    QVERIFY2(marker.ok() && marker.value.toBool(), "the station page was loaded again");
    // The chart shown before is no longer held: an hour of updates does not pile them up.
    const WebDriver::Answer old = m_browser.execute(
        QStringLiteral(
            "return new Promise(done => { const picture = new Image();"
            " picture.onload = () => done('held'); picture.onerror = () => done('freed');"
            " picture.src = arguments[0]; });"),
        QJsonArray{before[0]});
    QVERIFY2(old.ok() && old.value.toString() == QLatin1String("freed"),
             qPrintable(old.value.toString() + old.problem()));
}

void TestLineBrowser::aHostileProgramNameShowsAsText()
{
    QSqlQuery rename(QSqlDatabase::database(Connection));
    QVERIFY(rename.prepare(QStringLiteral("UPDATE run SET program = ? WHERE program = ?")));
    rename.addBindValue(Hostile);
    rename.addBindValue(QStringLiteral("Coil.ziz"));
    QVERIFY2(rename.exec() && rename.numRowsAffected() > 0, "the runs were not renamed");

    // Nothing the page did not bring itself may stand in it as a script.
    const QString noScriptsOfItsOwn
        = QStringLiteral("return document.querySelectorAll('script:not([src])').length === 0"
                         " && document.scripts.length === 2;");
    QVERIFY(m_browser.open(m_address).ok());
    QString problem;
    QVERIFY2(waitForPage(QStringLiteral("return Array.from(document.querySelectorAll("
                                        "'[data-station] .program'), p => p.textContent);"),
                         QJsonArray{Hostile},
                         5000,
                         &problem),
             qPrintable(problem));
    QVERIFY(screenshot(QStringLiteral("line-hostile.png")));
    QVERIFY2(m_browser.execute(noScriptsOfItsOwn).value.toBool(), "a script came in with a text");

    // The program's own page, reached by the tile's link.
    const WebDriver::Answer link = m_browser.execute(
        QStringLiteral("return document.querySelector('[data-station] .program').href;"));
    QVERIFY2(link.ok(), qPrintable(link.problem()));
    QVERIFY(m_browser.open(link.value.toString()).ok());
    QVERIFY2(waitForPage(QStringLiteral("return [document.getElementById('title').textContent,"
                                        " Array.from(document.querySelectorAll("
                                        "'#capability td.program'), p => p.textContent)];"),
                         QJsonArray{QStringLiteral("Program ") + Hostile, QJsonArray{Hostile}},
                         10000,
                         &problem),
             qPrintable(problem));
    QVERIFY(screenshot(QStringLiteral("station.png")));
    QVERIFY2(m_browser.execute(noScriptsOfItsOwn).value.toBool(), "a script came in with a text");

    // At a phone's width nothing is wider than the page: tables scroll in their own boxes.
    QVERIFY(m_browser.emulatePhoneWidth(360, 800).ok());
    const QString fits = QStringLiteral(
        "return [document.documentElement.clientWidth, document.documentElement.scrollWidth];");
    QVERIFY2(waitForPage(fits, QJsonArray{360, 360}, 5000, &problem), qPrintable(problem));
    QVERIFY(screenshot(QStringLiteral("station-360.png")));
    QVERIFY(m_browser.open(m_address).ok());
    QVERIFY2(waitForPage(QStringLiteral("return document.querySelectorAll("
                                        "'[data-station]').length > 0;"),
                         true,
                         5000,
                         &problem),
             qPrintable(problem));
    QVERIFY2(waitForPage(fits, QJsonArray{360, 360}, 5000, &problem), qPrintable(problem));
    QVERIFY(screenshot(QStringLiteral("line-360.png")));

    const WebDriver::Answer alert = m_browser.alertText();
    QVERIFY2(alert.error == QLatin1String("no such alert"),
             qPrintable(QStringLiteral("a script dialog is open: ") + alert.value.toString()
                        + alert.problem()));
}

void TestLineBrowser::aTokenIsAskedForOnceAndTakenFromALink()
{
    const QByteArray token = "line-token-0123456789";
    const QString tokenFile = m_station->station.path(QStringLiteral("line.token"));
    QVERIFY(writeBytes(tokenFile, token + "\n"));
    QProcess guarded;
    QString address;
    const QString started
        = startLineServer(guarded, {"--central", m_central, "--token-file", tokenFile}, &address);
    QVERIFY2(started.isEmpty(), qPrintable(started));

    // Without the token the page asks for it, with the input ready to type into.
    QVERIFY(m_browser.open(address).ok());
    QString problem;
    const QString asking = QStringLiteral(
        "return [!document.getElementById('token-form').hidden, document.activeElement.id,"
        " document.querySelectorAll('[data-station]').length];");
    QVERIFY2(waitForPage(asking, QJsonArray{true, QStringLiteral("token"), 0}, 5000, &problem),
             qPrintable(problem));
    QVERIFY(m_browser.pressKeys(QString::fromLatin1(token) + QChar(0xE007)).ok());
    const QString showing
        = QStringLiteral("return [document.getElementById('token-form').hidden,"
                         " document.querySelectorAll('[data-station]').length, location.hash];");
    QVERIFY2(waitForPage(showing, QJsonArray{true, 1, QString()}, 5000, &problem),
             qPrintable(problem));

    // A link with the token in its fragment sets it, opened anew or on the open page (where
    // only the fragment changes); the fragment does not stay.
    const QString link = address + QStringLiteral("#token=") + QString::fromLatin1(token);
    for (const QString &before : {QStringLiteral("about:blank"), address}) {
        QVERIFY(m_browser.execute(QStringLiteral("sessionStorage.clear();")).ok());
        QVERIFY(m_browser.open(before).ok());
        QVERIFY(m_browser.open(link).ok());
        QVERIFY2(waitForPage(showing, QJsonArray{true, 1, QString()}, 5000, &problem),
                 qPrintable(before + QStringLiteral(": ") + problem));
    }
    guarded.terminate();
    QVERIFY2(guarded.waitForFinished(10000), "the guarded line server did not end within 10 s");
}

void TestLineBrowser::aRefusedRequestShowsTheServersWord()
{
    const QString since = QStringLiteral("since=2026-13-45");
    LineClient client(QUrl(m_address).port());
    const QString said = client.get(QStringLiteral("/api/v1/yield?by=day&") + since)
                             .json()
                             .value(QLatin1String("error"))
                             .toString();
    QVERIFY2(said.contains(QLatin1String("2026-13-45")), qPrintable(said));
    QVERIFY(m_browser.open(m_address + QStringLiteral("station.html?") + since).ok());
    QString problem;
    QVERIFY2(waitForPage(QStringLiteral("const line = document.getElementById('status');"
                                        " return line.hidden ? '' : line.textContent;"),
                         said,
                         5000,
                         &problem),
             qPrintable(problem));
}

void TestLineBrowser::aLostDatabaseIsSaidInPlaceOfTheFigures()
{
    // The runs carry the hostile name by now.
    QString problem;
    const QJsonArray stored = storedTiles(Hostile, &problem);
    QVERIFY2(problem.isEmpty() && !stored.isEmpty(), qPrintable(problem));
    QVERIFY(m_browser.open(m_address).ok());
    QVERIFY2(waitForPage(TilesScript, stored, 5000, &problem), qPrintable(problem));
    QVERIFY(m_browser.execute(QStringLiteral("window.__notReloaded = 1;")).ok());
    const QString state = QStringLiteral(
        "const notice = document.getElementById('unreachable');"
        " return [notice.hidden ? '' : notice.textContent.replace(/[0-9]/g, '9'),"
        " getComputedStyle(document.getElementById('stations')).display === 'none'];");
    // The server's processes stopped: the server answers by its own bound (10 s).
    QVERIFY2(m_cluster.freeze(40000, &problem), qPrintable(problem));
    auto thawing = qScopeGuard([&] { m_cluster.thaw(); });
    QVERIFY2(waitForPage(state, QJsonArray{QStringLiteral("Database unreachable since 99:99"),
                                           true},
                         20000, &problem),
             qPrintable(problem));
    QVERIFY(screenshot(QStringLiteral("line-unreachable.png")));
    const WebDriver::Answer status = m_browser.execute(
        QStringLiteral("return document.getElementById('status').textContent;"));
    QVERIFY2(!status.value.toString().contains(QLatin1String("127.0.0.1")),
             qPrintable(status.value.toString()));
    // Thawed: the figures come back without a reload.
    m_cluster.thaw();
    QVERIFY2(waitForPage(state, QJsonArray{QString(), false}, 10000, &problem),
             qPrintable(problem));
    QVERIFY2(waitForPage(TilesScript, stored, 5000, &problem), qPrintable(problem));
    const WebDriver::Answer marker
        = m_browser.execute(QStringLiteral("return window.__notReloaded === 1;"));
    QVERIFY2(marker.ok() && marker.value.toBool(), "the line page was loaded again");
}

QTEST_GUILESS_MAIN(TestLineBrowser)
#include "tst_linebrowser.moc"

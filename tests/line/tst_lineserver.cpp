/*
 * Checks the line server's HTTP API against the results commands and against slow, oversized,
 * malformed and hostile requests, using a PostgreSQL cluster of the test's own that two simulated
 * stations fill in initTestCase with 12 and 30 pieces. Each test starts its own LineServer on a
 * free loopback port through startServer and talks to it with LineClient, or with raw sockets
 * where the exact bytes on the wire matter. The server runs in this thread, so every wait is a
 * bounded wait in the event loop. The installed virtual clock m_clock stands in for the server's
 * time: tests advance it to pass poll intervals, idle limits and the 10 s answer bound at once.
 * Tests that change rows undo the change with scope guards, because the other tests compare
 * against the program name Inductor.ziz and the two stations' piece counts.
 */
#include "cli/linecommand.h"
#include "cli/resultscommands.h"
#include "line/lineserver.h"
#include "results/boundquery.h"
#include "results/resultsquery.h"
#include "tests/line/lineclient.h"
#include "tests/support/pgtestcluster.h"
#include "tests/support/replicatingstation.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The line server's API on a central PostgreSQL database of the test's own, which two
// stations fill by production runs on the simulator.
class TestLineServer : public QObject
{
    Q_OBJECT
private slots:
    // QtTest runs these slots in the order declared here, each _data slot just before its test,
    // and the order is relied on: tilesShowEachStationToday expects exactly 12 and 30 pieces, so
    // it runs before aNewPieceShowsAtTheNextPoll adds a piece to the first station.
    void initTestCase();
    void cleanupTestCase();
    void numbersAreThoseOfTheCommands_data();
    void numbersAreThoseOfTheCommands();
    void aStationsOwnStoreIsALineOfOne();
    void tilesShowEachStationToday();
    void capabilityIsThatOfTheCommand_data();
    void capabilityIsThatOfTheCommand();
    // Adds one piece to the first station, which then holds 13; the slots after it only count the
    // second station's 30 pieces exactly.
    void aNewPieceShowsAtTheNextPoll();
    void hostileNamesStayText();
    void aSlowRequestHoldsNoOneUp();
    void wrongRequestsAreAnsweredWithTheirFault_data();
    void wrongRequestsAreAnsweredWithTheirFault();
    void theTokenIsAskedOfEveryApiRequest();
    void connectionsAndRequestsAreBounded();
    void aDatabaseWithoutResultsIsNamed();
    void wrongCommandLinesAreRefused_data();
    void wrongCommandLinesAreRefused();
    void aFailedStatementIsNeverSilent_data();
    void aFailedStatementIsNeverSilent();
    void aRestartedDatabaseIsReadAgain_data();
    void aRestartedDatabaseIsReadAgain();
    void aFrozenDatabaseHoldsNoPageUp();
    void aConnectionWaitingForItsAnswerIsNotCut();
    void slowAndGreedyClientsAreBounded();
    void onlyItsOwnNamesAreServed_data();
    void onlyItsOwnNamesAreServed();
    void namesAreDecodedAsThePagesEncodeThem_data();
    void namesAreDecodedAsThePagesEncodeThem();
    void pipelinedRequestsCountEachOnItsOwn();
    void alarmsAreCountedAsEpisodesAndPaged();
    void chartsAndKeptAnswersAreBounded();

private:
    std::unique_ptr<LineServer> startServer(const QByteArray &token = {},
                                            const ConnectionLimits &limits = {},
                                            const QStringList &hostNames = {});
    // The command's standard output, or its status when it is not 0; of the central
    // database unless `local`.
    QString command(const QStringList &args, bool local = false);
    // Runs `statement` with `values` on the line's database, as a station does.
    bool change(const QString &statement, const QVariantList &values);

    // A PostgreSQL cluster started for this test alone; open() gives a named Qt connection to one
    // of its databases, and stop, start, freeze and thaw let tests take the database away from a
    // running server.
    PgTestCluster m_cluster;
    // After initTestCase the first station holds 12 pieces; it is also the --station of every
    // results command and holds the SQLite store that a server can read instead of the central
    // database.
    std::unique_ptr<LinkTestStation> m_first;
    // Holds 30 pieces; its id is m_secondId and the tests that filter by one station use it.
    std::unique_ptr<LinkTestStation> m_second;
    // Installed as the wait service in initTestCase, so advancing it passes the server's intervals
    // and bounds without real waiting; a station run installs a clock of its own, so m_clock is
    // installed again after such a run.
    VirtualWaitService m_clock;
    // Today's date as YYYY-MM-DD, the form of the tiles' today field and of the since parameter.
    QString m_today;
    // Read from the station's Database/station.id file and put in place of {second} in data rows.
    QString m_secondId; // the second station's id
};

namespace {

// The central database that initTestCase creates and the two stations replicate into.
const QString Database = QStringLiteral("line");

// Turns a yield answer's JSON rows back into YieldRow values, in the field order group, pieces,
// failures, overrange, so that YieldTableText can print them exactly as the yield command prints
// its own rows.
QList<YieldRow> rowsOf(const QJsonObject &answer)
{
    QList<YieldRow> rows;
    // A missing rows array reads as an empty array, giving an empty list; a missing number reads
    // as 0.
    for (const QJsonValue &value : answer.value(QStringLiteral("rows")).toArray()) {
        const QJsonObject row = value.toObject();
        rows.append({row.value(QStringLiteral("group")).toString(),
                     row.value(QStringLiteral("pieces")).toInteger(),
                     row.value(QStringLiteral("failures")).toInteger(),
                     row.value(QStringLiteral("overrange")).toInteger()});
    }
    return rows;
}

} // namespace

void TestLineServer::initTestCase()
{
    QString error;
    QVERIFY2(m_cluster.start(&error), qPrintable(error));
    QVERIFY2(m_cluster.createDatabase(Database, &error), qPrintable(error));
    m_first = std::make_unique<LinkTestStation>();
    m_second = std::make_unique<LinkTestStation>();
    // Each station must be ready and set up to replicate into the central database before any pass
    // runs on it.
    for (LinkTestStation *t : {m_first.get(), m_second.get()})
        QVERIFY(t->isReady()
                && PrepareReplicatingStation(*t, m_cluster.connectionOptions(Database)));
    // Both runs must end with status 0; their pieces reach the central database, and the counts 12
    // and 30 are the ones later tests compare against.
    QCOMPARE(RunStationPasses(*m_first, 12), 0);
    QCOMPARE(RunStationPasses(*m_second, 30), 0);
    // The server's clock: the interval between its looks at the database passes at once.
    WaitService::install(&m_clock);
    // Taken once here, after the runs, so that every test compares against the same day.
    m_today = QDate::currentDate().toString(Qt::ISODate);
    // The id file may end in a newline, hence the trim; an empty id would leave the {second} rows
    // without a station, so it is checked at once.
    m_secondId = QString::fromUtf8(
        readBytes(m_second->station.path(QStringLiteral("Database/station.id"))).trimmed());
    QVERIFY(!m_secondId.isEmpty());
}

void TestLineServer::cleanupTestCase()
{
    // Uninstalls m_clock before this object, which owns it, is destroyed.
    WaitService::install(nullptr);
}

std::unique_ptr<LineServer> TestLineServer::startServer(const QByteArray &token,
                                                        const ConnectionLimits &limits,
                                                        const QStringList &hostNames)
{
    // Only the fields set here differ from the settings' defaults; an empty token,
    // default-constructed limits and no host names come straight from the defaulted arguments.
    LineServerSettings settings;
    settings.source.central = m_cluster.connectionOptions(Database);
    settings.token = token;
    settings.limits = limits;
    settings.hostNames = hostNames;
    auto server = std::make_unique<LineServer>(settings);
    // Port 0 lets the system pick a free port; server->port() then gives the chosen one to the
    // clients.
    const QString problem = server->start(QHostAddress::LocalHost, 0);
    if (!problem.isEmpty()) {
        qWarning().noquote() << problem;
        return nullptr;
    }
    return server;
}

// The first station is always named with --station; --central makes the command read the same
// central database as the server, while local reads that station's own store. A nonzero status
// comes back as text such as "status 2", which can never equal a printed table, so a failing
// command fails the comparison it feeds.
QString TestLineServer::command(const QStringList &args, bool local)
{
    QString text;
    QTextStream out(&text);
    const int status = RunResultsCommand(args + QStringList{"--station", m_first->station.path()}
                                             + (local ? QStringList{} : QStringList{"--central"}),
                                         out);
    return status == 0 ? text : QStringLiteral("status %1").arg(status);
}

// Opens a fresh connection named change for each statement and removes it on return through the
// scope guard, so no connection stays open between tests. The values bind to the ? marks in order.
// Returns false when the database cannot be opened or the statement fails.
bool TestLineServer::change(const QString &statement, const QVariantList &values)
{
    const QString name = QStringLiteral("change");
    const auto closing = qScopeGuard([&] { QSqlDatabase::removeDatabase(name); });
    QSqlDatabase db = m_cluster.open(name, Database);
    if (!db.isOpen())
        return false;
    QSqlQuery query(db);
    query.prepare(statement);
    for (const QVariant &value : values)
        query.addBindValue(value);
    return query.exec();
}

void TestLineServer::numbersAreThoseOfTheCommands_data()
{
    // Each row pairs a query of /api/v1/yield with the yield command's arguments meant to print
    // the same table; the args always start with --by and its value, which the test reads back as
    // args.at(1).
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("args");
    QTest::newRow("by station") << "by=station" << QStringList{"--by", "station"};
    QTest::newRow("by program") << "by=program" << QStringList{"--by", "program"};
    // {today} and {second} are placeholders that the test function fills in from m_today and
    // m_secondId.
    QTest::newRow("by day since today")
        << "by=day&since={today}" << QStringList{"--by", "day", "--since", "{today}"};
    QTest::newRow("failing steps of the program")
        << "by=step&program=Inductor.ziz"
        << QStringList{"--by", "step", "--program", "Inductor.ziz"};
    QTest::newRow("another program") << "by=station&program=Coil.ziz"
                                     << QStringList{"--by", "station", "--program", "Coil.ziz"};
    QTest::newRow("one station's days")
        << "by=day&station={second}" << QStringList{"--by", "day", "--station-id", "{second}"};
}

void TestLineServer::numbersAreThoseOfTheCommands()
{
    QFETCH(QString, query);
    QFETCH(QStringList, args);
    // Replaces both placeholders in the query and in the arguments; a row that holds neither is
    // left as it is.
    for (const auto &[name, value] : {std::pair{QStringLiteral("{today}"), m_today},
                                      std::pair{QStringLiteral("{second}"), m_secondId}}) {
        query.replace(name, value);
        args.replaceInStrings(name, value);
    }
    const auto server = startServer();
    QVERIFY(server);
    LineClient client(server->port());
    const LineReply reply = client.get(QStringLiteral("/api/v1/yield?") + query);
    QCOMPARE(reply.status, 200);
    const QString by = args.at(1);
    // The command runs against the same central database the server reads, so both must count the
    // same rows.
    const QString printed = command(QStringList{"yield"} + args);
    // The step table prints no total line, so only the other groupings must contain one; this also
    // catches a failed command, whose "status N" text holds no total.
    QVERIFY2(printed.contains(QLatin1String("total")) || by == QLatin1String("step"),
             qPrintable(printed));
    const QList<YieldRow> rows = rowsOf(reply.json());
    // The API's rows, printed by the command's own formatter, must match the command's output
    // character for character; YieldGroupNamed is dereferenced without a check because by is
    // always one of the known groupings.
    QCOMPARE(YieldTableText(*YieldGroupNamed(by), rows), printed);
    // Only the one-station row carries station=, and its rows must add up to the second station's
    // 30 pieces, e.g. one day row of 30 pieces.
    if (query.contains(QLatin1String("station="))) {
        // The second station's 30 pieces alone.
        qint64 pieces = 0;
        for (const YieldRow &row : rows)
            pieces += row.pieces;
        QCOMPARE(pieces, 30);
    }
}

void TestLineServer::aStationsOwnStoreIsALineOfOne()
{
    // A server whose source is a station's SQLite store instead of the central database: its
    // answers must match the command run on that same store, and its line shows a single tile.
    LineServerSettings settings;
    settings.source.storePath = m_first->station.path(QStringLiteral("Database/results.sqlite"));
    LineServer server(settings);
    QCOMPARE(server.start(QHostAddress::LocalHost, 0), QString());
    LineClient client(server.port());
    for (const QString &by : {QStringLiteral("station"), QStringLiteral("step")}) {
        const LineReply reply = client.get(QStringLiteral("/api/v1/yield?by=") + by);
        QCOMPARE(reply.status, 200);
        // local=true leaves out --central, so the command reads the first station's own store,
        // just as the server does.
        QCOMPARE(YieldTableText(*YieldGroupNamed(by), rowsOf(reply.json())),
                 command({"yield", "--by", by}, true));
    }
    const QJsonArray stations
        = client.get(QStringLiteral("/api/v1/line")).json().value("stations").toArray();
    QCOMPARE(stations.size(), 1);
    // The tile counts today's pieces of that store, which holds at least the 12 run in
    // initTestCase.
    QVERIFY(stations.at(0).toObject().value(QStringLiteral("pieces_today")).toInteger() >= 12);
}

void TestLineServer::tilesShowEachStationToday()
{
    const auto server = startServer();
    QVERIFY(server);
    LineClient client(server->port());
    const LineReply reply = client.get(QStringLiteral("/api/v1/line"));
    QCOMPARE(reply.status, 200);
    const QJsonObject line = reply.json();
    QCOMPARE(line.value(QStringLiteral("today")).toString(), m_today);
    const QJsonArray stations = line.value(QStringLiteral("stations")).toArray();
    QCOMPARE(stations.size(), 2);

    // The yield by station of today, as the command counts it.
    const auto closing = qScopeGuard([] { QSqlDatabase::removeDatabase(QStringLiteral("check")); });
    QSqlDatabase db = m_cluster.open(QStringLiteral("check"), Database);
    QVERIFY(db.isOpen());
    QList<YieldRow> expected;
    // QueryYield returns an empty text on success; with today's date as the first filter value it
    // gives one row per station with pieces of today.
    QVERIFY(QueryYield(db, YieldGroup::Station, {m_today, {}, {}}, &expected).isEmpty());
    // Closed before the guard removes the connection, as removeDatabase expects the connection to
    // be unused.
    db.close();
    QCOMPARE(expected.size(), 2);
    QList<qint64> pieces;
    // Tiles are compared with the query's rows by position, so the server must list its stations
    // in the order QueryYield gives its groups.
    for (qsizetype i = 0; i < stations.size(); ++i) {
        const QJsonObject tile = stations.at(i).toObject();
        QCOMPARE(tile.value(QStringLiteral("name")).toString(), expected.at(i).group);
        QCOMPARE(tile.value(QStringLiteral("pieces_today")).toInteger(), expected.at(i).pieces);
        QCOMPARE(tile.value(QStringLiteral("failures_today")).toInteger(),
                 expected.at(i).failures);
        // Compared exactly as doubles: the tile's yield must be the same first-pass yield, not a
        // rounded copy of it.
        QCOMPARE(tile.value(QStringLiteral("yield_today")).toDouble(),
                 expected.at(i).firstPassYield());
        // Every piece was tested a moment ago.
        QCOMPARE(tile.value(QStringLiteral("pieces_last_hour")).toInteger(),
                 expected.at(i).pieces);
        // The pieces were tested moments before, so neither station's tile may be marked stale.
        QCOMPARE(tile.value(QStringLiteral("stale")).toBool(), false);
        QCOMPARE(tile.value(QStringLiteral("program")).toString(), QStringLiteral("Inductor.ziz"));
        QVERIFY(tile.value(QStringLiteral("last_piece")).toString().startsWith(m_today));
        pieces << expected.at(i).pieces;
    }
    // Sorting makes the final check independent of which station comes first.
    std::sort(pieces.begin(), pieces.end());
    QCOMPARE(pieces, (QList<qint64>{12, 30}));
}

void TestLineServer::capabilityIsThatOfTheCommand_data()
{
    // Each row pairs a query of /api/v1/capability with the capability command's arguments; the
    // empty row asks for every step of every station.
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("args");
    QTest::newRow("every step") << QString() << QStringList{};
    QTest::newRow("subgroups of 5") << "subgroup=5" << QStringList{"--subgroup", "5"};
    QTest::newRow("one step since a day")
        << "step=2&since=2020-01-01" << QStringList{"--step", "2", "--since", "2020-01-01"};
    QTest::newRow("one station") << "station={second}" << QStringList{"--station-id", "{second}"};
}

void TestLineServer::capabilityIsThatOfTheCommand()
{
    QFETCH(QString, query);
    QFETCH(QStringList, args);
    // {second} becomes the second station's id in both the query and the arguments.
    query.replace(QStringLiteral("{second}"), m_secondId);
    args.replaceInStrings(QStringLiteral("{second}"), m_secondId);
    const auto server = startServer();
    QVERIFY(server);
    LineClient client(server->port());
    const LineReply reply = client.get(QStringLiteral("/api/v1/capability?") + query);
    QCOMPARE(reply.status, 200);
    // The command writes its table as CSV into the first station's folder, and that file is read
    // back below.
    const QString csv = m_first->station.path(QStringLiteral("capability.csv"));
    // On success the command prints a line ending in " results"; a failed command prints "status
    // N" and fails here.
    QVERIFY(command(QStringList{"capability", "--csv", csv} + args).endsWith(" results\n"));
    // The first CSV line names the columns, which are also the keys of each JSON row; data rows
    // are compared in order, line by line.
    QStringList lines = QString::fromUtf8(readBytes(csv)).split(QLatin1Char('\n'),
                                                                 Qt::SkipEmptyParts);
    const QStringList names = lines.takeFirst().split(QLatin1Char(','));
    const QJsonArray rows = reply.json().value(QStringLiteral("rows")).toArray();
    QCOMPARE(rows.size(), lines.size());
    QVERIFY(!rows.isEmpty());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QJsonObject row = rows.at(i).toObject();
        const QStringList fields = lines.at(i).split(QLatin1Char(','));
        for (qsizetype f = 0; f < names.size(); ++f) {
            const QJsonValue value = row.value(names.at(f));
            // Numbers are printed with 15 significant digits and booleans as 0 or 1, so each JSON
            // value is compared in the form the CSV holds, e.g. true becomes "1" and a string
            // stays as it is.
            QString shown = value.isDouble() ? QString::number(value.toDouble(), 'g', 15)
                            : value.isBool() ? QString::number(int(value.toBool()))
                                             : value.toString();
            QVERIFY2(shown == fields.at(f),
                     qPrintable(QStringLiteral("row %1 %2: %3 against %4")
                                    .arg(i)
                                    .arg(names.at(f), shown, fields.at(f))));
        }
    }
}

void TestLineServer::aNewPieceShowsAtTheNextPoll()
{
    const auto server = startServer();
    QVERIFY(server);
    LineClient client(server->port());
    const auto piecesOf = [&](const QString &path) {
        qint64 sum = 0;
        const QJsonObject line = client.get(path).json();
        for (const QJsonValue &tile : line.value(QStringLiteral("stations")).toArray())
            sum += tile.toObject().value(QStringLiteral("pieces_today")).toInteger();
        return sum;
    };
    // The sum of pieces_today over all tiles before the new piece.
    const qint64 before = piecesOf(QStringLiteral("/api/v1/line"));
    // The mark's body before the run; once the new piece is in the database it must change.
    const QByteArray mark = client.get(QStringLiteral("/api/v1/mark")).body;
    // One pass on the first station, which replicates its piece to the central database before it
    // returns.
    QCOMPARE(RunStationPasses(*m_first, 1), 0);
    WaitService::install(&m_clock); // the run had a clock of its own
    // The next poll of a page, a second later.
    m_clock.advance(1000);
    QCOMPARE(piecesOf(QStringLiteral("/api/v1/line")), before + 1);
    QVERIFY(client.get(QStringLiteral("/api/v1/mark")).body != mark);
}

void TestLineServer::hostileNamesStayText()
{
    // A program named so that a page pasting it as markup would run it.
    const QString hostile = QStringLiteral("<script>alert(1)</script>");
    // Renames only the runs of the station with the smallest id, so one tile shows the hostile
    // name and the other keeps Inductor.ziz.
    QVERIFY(change(QStringLiteral("UPDATE run SET program = ? WHERE station_id = (SELECT "
                                  "MIN(station_id) FROM run)"),
                   {hostile}));
    // Puts every run back to Inductor.ziz whatever the outcome, the name the other tests compare
    // against.
    const auto restore = qScopeGuard(
        [&] { change(QStringLiteral("UPDATE run SET program = ?"), {"Inductor.ziz"}); });
    const auto server = startServer();
    QVERIFY(server);
    LineClient client(server->port());
    // As data in JSON, given back as it stands.
    QStringList programs;
    for (const QJsonValue &tile :
         client.get(QStringLiteral("/api/v1/line")).json().value("stations").toArray())
        programs << tile.toObject().value(QStringLiteral("program")).toString();
    QVERIFY2(programs.contains(hostile), qPrintable(programs.join(QLatin1Char('|'))));
    // As text in every chart.
    const QString program = QString::fromLatin1(QUrl::toPercentEncoding(hostile));
    for (const QString &chart :
         {QStringLiteral("/api/v1/chart/pareto.svg?program=%1").arg(program),
          QStringLiteral("/api/v1/chart/yield.svg?program=%1").arg(program),
          QStringLiteral("/api/v1/chart/control.svg?program=%1&step=1").arg(program)}) {
        const LineReply reply = client.get(chart);
        QVERIFY2(reply.status == 200, reply.body.constData());
        QVERIFY(reply.type.startsWith("image/svg+xml"));
        // Each SVG must hold the name escaped as entities and nowhere a literal "<script", so the
        // name cannot have been pasted raw into any part of the picture.
        QVERIFY2(reply.body.contains("&lt;script&gt;alert(1)&lt;/script&gt;"),
                 qPrintable(chart));
        QVERIFY2(!reply.body.contains("<script"), qPrintable(chart));
    }
}

void TestLineServer::aSlowRequestHoldsNoOneUp()
{
    // The frozen limits are held by another transaction: a control chart waits for them.
    const QString name = QStringLiteral("lock");
    // Drops the lock connection at the end; the rollback below releases the lock on the normal
    // path.
    const auto closing = qScopeGuard([&] { QSqlDatabase::removeDatabase(name); });
    QSqlDatabase db = m_cluster.open(name, Database);
    QVERIFY(db.isOpen() && db.transaction());
    QSqlQuery lock(db);
    // ACCESS EXCLUSIVE blocks even reads of chart_baseline until this transaction ends, so the
    // server's control chart query waits on it.
    QVERIFY(lock.exec(QStringLiteral("LOCK TABLE chart_baseline IN ACCESS EXCLUSIVE MODE")));

    const auto server = startServer();
    QVERIFY(server);
    // Two requests at once on one connection: the chart, then the mark.
    QTcpSocket pipelined;
    pipelined.connectToHost(QHostAddress::LocalHost, server->port());
    QVERIFY(pipelined.waitForConnected(10000));
    // Both requests go out in one write on one connection; HTTP/1.1 answers pipelined requests in
    // order, so the mark's answer must wait for the chart's.
    pipelined.write("GET /api/v1/chart/control.svg?program=Inductor.ziz&step=1 HTTP/1.1\r\n"
                    "Host: 127.0.0.1\r\n\r\nGET /api/v1/mark HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    QVERIFY(pipelined.flush());

    // Meanwhile the line is answered on another connection.
    LineClient client(server->port());
    // This wait runs the event loop, in which the server also works, so an answer here shows the
    // blocked chart does not stop other connections from being served.
    const LineReply line = client.get(QStringLiteral("/api/v1/line"));
    QCOMPARE(line.status, 200);
    QCOMPARE(line.json().value(QStringLiteral("stations")).toArray().size(), 2);
    // The mark, quick as it is, waits behind the chart on its connection.
    QCOMPARE(pipelined.bytesAvailable(), 0);

    // Releasing the lock lets the chart's query finish, after which both answers come in order.
    QVERIFY(db.rollback());
    QByteArray answers;
    QSignalSpy arrived(&pipelined, &QTcpSocket::readyRead);
    // Counts "HTTP/1.1 " to know when both status lines arrived; stops after 20 s with no new
    // bytes.
    while (answers.count("HTTP/1.1 ") < 2 && arrived.wait(20000))
        answers += pipelined.readAll();
    QVERIFY2(answers.startsWith("HTTP/1.1 200 OK"), answers.left(200).constData());
    // The chart's SVG content type must come before the mark's JSON body, showing the answers kept
    // their order.
    QVERIFY(answers.indexOf("image/svg+xml") < answers.indexOf("{\"mark\""));
}

void TestLineServer::wrongRequestsAreAnsweredWithTheirFault_data()
{
    // Each row gives the method, the path, the expected status and the exact error text of the
    // JSON answer: 400 for a malformed parameter, 404 for an unknown path or missing data, 405 for
    // any method but GET.
    QTest::addColumn<QByteArray>("verb");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("error");
    QTest::newRow("unknown grouping") << QByteArray("GET") << "/api/v1/yield?by=week" << 400
                                      << "\"by\" takes station, program, day or step, not \"week\"";
    QTest::newRow("no date") << QByteArray("GET") << "/api/v1/yield?since=2026-13-01" << 400
                             << "\"since\" needs a date as YYYY-MM-DD, not \"2026-13-01\"";
    // The percent-encoded value is quoted back in its decoded form, spaces included.
    QTest::newRow("step not a number")
        << QByteArray("GET") << "/api/v1/capability?step=1%20OR%201=1" << 400
        << "\"step\" needs a whole number from 1 to 9999, not \"1 OR 1=1\"";
    QTest::newRow("subgroup of 11") << QByteArray("GET") << "/api/v1/capability?subgroup=11"
                                    << 400
                                    << "\"subgroup\" needs a whole number from 1 to 10, not \"11\"";
    // /api/v1/line takes no parameters at all, so any name is unknown.
    QTest::newRow("unknown parameter") << QByteArray("GET") << "/api/v1/line?station=x" << 400
                                       << "unknown parameter \"station\"; this request takes none";
    QTest::newRow("parameter twice")
        << QByteArray("GET") << "/api/v1/alarms?station=a&station=b" << 400
        << "parameter \"station\" given twice";
    // %00 decodes to a NUL byte, a control character, which is refused in any parameter.
    QTest::newRow("control character") << QByteArray("GET") << "/api/v1/alarms?program=a%00b"
                                        << 400 << "parameter \"program\" holds a control character";
    QTest::newRow("chart without a step")
        << QByteArray("GET") << "/api/v1/chart/control.svg?program=Inductor.ziz" << 400
        << "this request needs the parameter \"step\"";
    QTest::newRow("more pieces than a chart draws")
        << QByteArray("GET") << "/api/v1/chart/control.svg?program=Inductor.ziz&step=1&last=5001"
        << 400 << "\"last\" needs a whole number from 1 to 5000, not \"5001\"";
    // Step 99 is well formed but has no values, so the answer is 404 and names the step and the
    // program.
    QTest::newRow("chart of a step without values")
        << QByteArray("GET") << "/api/v1/chart/control.svg?program=Inductor.ziz&step=99" << 404
        << "no values of step 99 of Inductor.ziz in the results store";
    QTest::newRow("no such request") << QByteArray("GET") << "/api/v1/pieces" << 404
                                     << "no such request: /api/v1/pieces";
    // A path outside the API is answered as a missing page, with the path quoted back.
    QTest::newRow("no such page") << QByteArray("GET") << "/etc/passwd" << 404
                                  << "no such page: /etc/passwd";
    QTest::newRow("a change asked") << QByteArray("POST") << "/api/v1/line" << 405
                                    << "only GET is served here";
}

void TestLineServer::wrongRequestsAreAnsweredWithTheirFault()
{
    QFETCH(QByteArray, verb);
    QFETCH(QString, path);
    QFETCH(int, status);
    QFETCH(QString, error);
    const auto server = startServer();
    QVERIFY(server);
    LineClient client(server->port());
    // The verb goes out as a custom request, so the POST row sends no body.
    const LineReply reply = client.get(path, {}, verb);
    QCOMPARE(reply.status, status);
    QCOMPARE(reply.json().value(QStringLiteral("error")).toString(), error);
    // Errors, like data, come as JSON.
    QVERIFY(reply.type.startsWith("application/json"));
    // Every answer carries the page rules, errors too.
    QVERIFY(reply.header("Content-Security-Policy").contains("script-src 'self'"));
    QCOMPARE(reply.header("X-Content-Type-Options"), QByteArray("nosniff"));
}

void TestLineServer::theTokenIsAskedOfEveryApiRequest()
{
    const QByteArray token = "a-token-of-the-line-0123456789";
    const auto server = startServer(token);
    QVERIFY(server);
    LineClient client(server->port());
    // Every API path, the unknown one included, must be refused without a token, so the token is
    // checked before the path is looked at.
    for (const QString &path : {QStringLiteral("/api/v1/line"), QStringLiteral("/api/v1/mark"),
                                QStringLiteral("/api/v1/chart/yield.svg"),
                                QStringLiteral("/api/v1/no-such-request")}) {
        const LineReply without = client.get(path);
        QCOMPARE(without.status, 401);
        QVERIFY(without.header("WWW-Authenticate").startsWith("Bearer"));
        // A refused answer must hold none of the data, such as the program name.
        QVERIFY(!without.body.contains("Inductor"));
        // One character short, then one too many: only the whole token passes, not a prefix or an
        // extension of it.
        QCOMPARE(client.get(path, "a-token-of-the-line-012345678").status, 401);
        QCOMPARE(client.get(path, token + "9").status, 401);
    }
    const LineReply with = client.get(QStringLiteral("/api/v1/line"), token);
    QCOMPARE(with.status, 200);
    QCOMPARE(with.json().value(QStringLiteral("stations")).toArray().size(), 2);
    // The scheme's name in any case, as HTTP has it.
    const QByteArray lower = RawExchange(server->port(), "GET /api/v1/mark HTTP/1.1\r\nHost: "
                                                         "127.0.0.1\r\nAuthorization: bearer "
                                                         + token + "\r\n\r\n");
    QVERIFY2(lower.startsWith("HTTP/1.1 200"), lower.left(200).constData());
}

void TestLineServer::connectionsAndRequestsAreBounded()
{
    // Four connections, 2048 bytes per request and 30 s idle; each part below tests one of these
    // limits.
    ConnectionLimits limits;
    limits.connections = 4;
    limits.requestBytes = 2048;
    limits.idleMs = 30000;
    const auto server = startServer({}, limits);
    QVERIFY(server);
    const auto connect = [&] {
        auto socket = std::make_unique<QTcpSocket>();
        socket->connectToHost(QHostAddress::LocalHost, server->port());
        return socket;
    };
    // Reads until the server closes, a whole head arrived or 10 s pass without bytes; the body
    // after the head may be cut off, since only the status line is checked.
    const auto answer = [](QTcpSocket &socket) {
        // The server runs in this thread: waited for in the event loop, until the server
        // closes the connection or a whole head came.
        QByteArray text;
        QSignalSpy arrived(&socket, &QTcpSocket::readyRead);
        while (!text.contains("\r\n\r\n") && socket.state() == QAbstractSocket::ConnectedState
               && (socket.bytesAvailable() > 0 || arrived.wait(10000)))
            text += socket.readAll();
        return text + socket.readAll();
    };

    // A request larger than the limit is answered 413 and the connection closed.
    auto large = connect();
    QVERIFY(large->waitForConnected(10000));
    // The 4096 filler bytes alone take the request past the 2048-byte limit.
    large->write("GET /api/v1/line HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Filler: "
                 + QByteArray(4096, 'x') + "\r\n\r\n");
    QVERIFY(answer(*large).startsWith("HTTP/1.1 413"));

    // The connections beyond the limit are refused while the others stay open.
    std::vector<std::unique_ptr<QTcpSocket>> open;
    // Four connections fill the limit; QTRY waits in the event loop until the server has accepted
    // all four, the closed oversized connection no longer counted.
    for (int i = 0; i < 4; ++i) {
        open.push_back(connect());
        QVERIFY(open.back()->waitForConnected(10000));
    }
    QTRY_COMPARE_WITH_TIMEOUT(server->openConnections(), 4, 10000);
    // A fifth connection is still accepted at the TCP level, then answered 503.
    auto refused = connect();
    QVERIFY(refused->waitForConnected(10000));
    QVERIFY(answer(*refused).startsWith("HTTP/1.1 503"));

    // A connection silent for longer than the limit is closed.
    QSignalSpy closed(open.front().get(), &QTcpSocket::disconnected);
    // Advancing the virtual clock past idleMs makes every idle connection due for closing; the
    // first one must see its disconnect.
    m_clock.advance(limits.idleMs + 1);
    QVERIFY(closed.wait(10000));
    // Closing the sockets here lets the count fall to 0; a request then succeeds, showing the
    // freed slots are usable again.
    open.clear();
    QTRY_COMPARE_WITH_TIMEOUT(server->openConnections(), 0, 10000);
    LineClient client(server->port());
    QCOMPARE(client.get(QStringLiteral("/api/v1/mark")).status, 200);
}

void TestLineServer::aDatabaseWithoutResultsIsNamed()
{
    QString error;
    // A second database in the same cluster, left empty, so the server finds no results tables.
    QVERIFY2(m_cluster.createDatabase(QStringLiteral("empty"), &error), qPrintable(error));
    LineServerSettings settings;
    settings.source.central = m_cluster.connectionOptions(QStringLiteral("empty"));
    LineServer server(settings);
    const QString problem = server.start(QHostAddress::LocalHost, 0);
    // The refusal must name the database and say it lacks results tables, so an operator can tell
    // which connection options were wrong.
    QVERIFY2(problem.contains(QLatin1String("dbname=empty"))
                 && problem.contains(QLatin1String("it holds no results tables yet")),
             qPrintable(problem));
    // Nothing was made there: the server only reads.
    const auto closing = qScopeGuard([] { QSqlDatabase::removeDatabase(QStringLiteral("e")); });
    QSqlDatabase db = m_cluster.open(QStringLiteral("e"), QStringLiteral("empty"));
    QVERIFY(db.isOpen());
    QVERIFY(db.tables().isEmpty());
}

void TestLineServer::wrongCommandLinesAreRefused_data()
{
    // Each row gives arguments for the line-server command and the bytes of a token file; {file}
    // becomes that file's path and {missing} a path in the same directory that is never written.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("tokenFile");
    // Binding to every address with no token is refused.
    QTest::newRow("beyond loopback without a token")
        << QStringList{"--bind", "0.0.0.0", "--port", "0"} << QByteArray();
    // A token file is given, but the token is too short for a server reachable beyond loopback.
    QTest::newRow("a short token") << QStringList{"--bind", "0.0.0.0", "--token-file", "{file}"}
                                   << QByteArray("short\n");
    // A file of newlines only holds no token.
    QTest::newRow("an empty token file")
        << QStringList{"--token-file", "{file}"} << QByteArray("\n\n");
    QTest::newRow("no such token file") << QStringList{"--token-file", "{missing}"} << QByteArray();
    QTest::newRow("port out of range") << QStringList{"--port", "65536"} << QByteArray();
    // --bind takes an address, not a host name.
    QTest::newRow("no address") << QStringList{"--bind", "line.example"} << QByteArray();
    QTest::newRow("stale limit 0") << QStringList{"--stale-minutes", "0"} << QByteArray();
    // A positional word the command does not take.
    QTest::newRow("a stray word") << QStringList{"serve"} << QByteArray();
}

void TestLineServer::wrongCommandLinesAreRefused()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, tokenFile);
    // The token file is written for every row, empty when the row has no token; only rows with
    // {file} point the command at it.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("token"));
    QVERIFY(writeBytes(file, tokenFile));
    args.replaceInStrings(QStringLiteral("{file}"), file);
    args.replaceInStrings(QStringLiteral("{missing}"), dir.filePath(QStringLiteral("none")));
    // Refused before anything is opened or listened on: the command returns.
    QCOMPARE(RunLineServerCommand(args + QStringList{"--central",
                                                     m_cluster.connectionOptions(Database)}),
             2);
}

namespace {

// What the server sends on `socket` until it closes it or a whole head came, waited for in
// the event loop (the server runs in this thread), bounded.
QByteArray answerOn(QTcpSocket &socket)
{
    QByteArray text;
    QSignalSpy arrived(&socket, &QTcpSocket::readyRead);
    // Stops when the head's blank line arrived, the server closed the socket, or 10 s pass with no
    // new bytes; whatever is still buffered is added at the end.
    while (!text.contains("\r\n\r\n") && socket.state() == QAbstractSocket::ConnectedState
           && (socket.bytesAvailable() > 0 || arrived.wait(10000)))
        text += socket.readAll();
    return text + socket.readAll();
}

// A whole answer of `path`: its rows, tiles or picture, never an empty stand-in.
bool whole(const QString &path, const LineReply &reply)
{
    if (reply.status != 200)
        return false;
    // A chart path must give an SVG picture; any other path is read as JSON.
    if (path.contains(QLatin1String(".svg")))
        return reply.type.startsWith("image/svg+xml") && reply.body.contains("<svg");
    const QJsonObject body = reply.json();
    // The first of rows or stations that the answer holds must be non-empty; an alarms list may be
    // empty, and only its presence counts.
    for (const QString &list : {QStringLiteral("rows"), QStringLiteral("stations")}) {
        if (body.contains(list))
            return !body.value(list).toArray().isEmpty();
    }
    return body.contains(QStringLiteral("alarms"));
}

// A lost database as the browser is told of it: since when, and nothing of where it is.
bool saidUnreachable(const LineReply &reply)
{
    // Besides 503 and unreachable_since, the body must hold none of the host, dbname or user text,
    // so no connection options reach the browser.
    return reply.status == 503 && reply.json().contains(QStringLiteral("unreachable_since"))
           && !reply.body.contains("127.0.0.1") && !reply.body.contains("dbname")
           && !reply.body.contains("user=");
}

} // namespace

void TestLineServer::aFailedStatementIsNeverSilent_data()
{
    // false: a SQLite store connection closed before use; true: a PostgreSQL session whose backend
    // has been ended by the server.
    QTest::addColumn<bool>("central");
    QTest::newRow("a closed station store") << false;
    QTest::newRow("a central session ended by its server") << true;
}

void TestLineServer::aFailedStatementIsNeverSilent()
{
    QFETCH(bool, central);
    const QString name = QStringLiteral("silent");
    const auto closing = qScopeGuard([&] { QSqlDatabase::removeDatabase(name); });
    QSqlDatabase db;
    if (central) {
        db = m_cluster.open(name, Database);
        QVERIFY(db.isOpen());
        QSqlQuery pid(db);
        // The backend's pid is read over db, then ended from the separate change connection, so
        // the next statement on db finds its session gone.
        QVERIFY(pid.exec(QStringLiteral("SELECT pg_backend_pid()")) && pid.next());
        QVERIFY(change(QStringLiteral("SELECT pg_terminate_backend(?)"), {pid.value(0)}));
    } else {
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(m_first->station.path(QStringLiteral("Database/results.sqlite")));
        QVERIFY(db.open());
        // Opened once so the connection is valid and set up, then closed, so statements run on a
        // closed connection.
        db.close();
    }
    // Every caller asks again after a failure: each time it is one.
    for (int attempt = 0; attempt < 2; ++attempt) {
        QSqlQuery query(db);
        // ExecBound and QueryYield return an error text, which must be non-empty on the dead
        // connection, and QueryYield must hand back no rows.
        QVERIFY(!ExecBound(query, QStringLiteral("SELECT COUNT(*) FROM piece"), {}).isEmpty());
        QList<YieldRow> rows;
        QVERIFY(!QueryYield(db, YieldGroup::Station, {}, &rows).isEmpty());
        QVERIFY(rows.isEmpty());
    }
}

void TestLineServer::aRestartedDatabaseIsReadAgain_data()
{
    // One path of each kind the server reads from the database: yield, capability, a chart, the
    // tiles and the alarms.
    QTest::addColumn<QString>("path");
    QTest::newRow("yield") << "/api/v1/yield?by=station";
    QTest::newRow("capability") << "/api/v1/capability";
    QTest::newRow("control chart") << "/api/v1/chart/control.svg?program=Inductor.ziz&step=1";
    QTest::newRow("tiles") << "/api/v1/line";
    QTest::newRow("alarms") << "/api/v1/alarms";
}

void TestLineServer::aRestartedDatabaseIsReadAgain()
{
    QFETCH(QString, path);
    const auto server = startServer();
    QVERIFY(server);
    LineClient client(server->port());
    // A whole answer first, so the server holds working connections before the restart.
    QVERIFY(whole(path, client.get(path)));
    // Restarting the cluster leaves the server with connections whose sessions are gone.
    m_cluster.stop();
    QString error;
    QVERIFY2(m_cluster.start(&error), qPrintable(error));
    // Until the connections are opened again: "unreachable", never an empty answer.
    LineReply reply;
    // At most six polls, a virtual second apart; each answer must be either 200 or a plain
    // unreachable, and the loop ends at the first 200.
    for (int attempt = 0; attempt < 6 && reply.status != 200; ++attempt) {
        m_clock.advance(1000);
        reply = client.get(path);
        QVERIFY2(reply.status == 200 || saidUnreachable(reply), reply.body.left(300));
    }
    QVERIFY2(whole(path, reply), reply.body.left(300));
    // Nothing failed was kept: asked again, the same.
    QVERIFY(whole(path, client.get(path)));
}

void TestLineServer::aFrozenDatabaseHoldsNoPageUp()
{
    const auto server = startServer();
    QVERIFY(server);
    LineClient client(server->port());
    QCOMPARE(client.get(QStringLiteral("/api/v1/line")).status, 200);
    QString error;
    // The cluster is frozen for at most 20 s; the guard thaws it even when a check fails and the
    // test returns early.
    QVERIFY2(m_cluster.freeze(20000, &error), qPrintable(error));
    auto thawing = qScopeGuard([&] { m_cluster.thaw(); });
    // The mark is due again: it is asked of the frozen server.
    m_clock.advance(1000);
    // send returns at once, so the tiles request stays waiting on the frozen database while the
    // test goes on.
    QNetworkReply *tiles = client.send(QStringLiteral("/api/v1/line"));
    LineClient other(server->port());
    QElapsedTimer took;
    took.start();
    // A static page on another connection must come within 3 s of real time while the tiles
    // request waits.
    const LineReply page = other.get(QStringLiteral("/index.html"));
    QCOMPARE(page.status, 200);
    QVERIFY2(took.elapsed() < 3000, qPrintable(QString::number(took.elapsed())));
    // The server's own bound answers, whatever the database does.
    QSignalSpy finished(tiles, &QNetworkReply::finished);
    // Each step passes 10001 virtual ms, past the server's 10 s answer bound, then waits up to 200
    // ms of real time for the reply; at most 20 steps.
    for (int i = 0; i < 20 && !tiles->isFinished(); ++i) {
        m_clock.advance(10001);
        finished.wait(200);
    }
    // finish also schedules the reply for deletion, so tiles is not used after this.
    const LineReply refused = LineClient::finish(tiles);
    QVERIFY2(saidUnreachable(refused), refused.body.constData());
    // Thawed, the line is read again without anything done.
    m_cluster.thaw();
    LineReply line;
    // At most ten polls, a virtual second apart, until the server has opened its connection again.
    for (int attempt = 0; attempt < 10 && line.status != 200; ++attempt) {
        m_clock.advance(1000);
        line = client.get(QStringLiteral("/api/v1/line"));
    }
    QVERIFY2(whole(QStringLiteral("line"), line), line.body.left(300));
}

void TestLineServer::aConnectionWaitingForItsAnswerIsNotCut()
{
    // The frozen limits are held by another transaction: a control chart waits for them.
    const QString name = QStringLiteral("lock");
    const auto closing = qScopeGuard([&] { QSqlDatabase::removeDatabase(name); });
    QSqlDatabase db = m_cluster.open(name, Database);
    QVERIFY(db.isOpen() && db.transaction());
    QSqlQuery lock(db);
    QVERIFY(lock.exec(QStringLiteral("LOCK TABLE chart_baseline IN ACCESS EXCLUSIVE MODE")));
    // Releases the lock at the end, after the waiting connection has had its answer.
    auto unlocking = qScopeGuard([&] { db.rollback(); });

    ConnectionLimits limits;
    // An idle limit of 3 s, shorter than the 10 s answer bound, so a waiting connection outlives
    // it.
    limits.idleMs = 3000;
    const auto server = startServer({}, limits);
    QVERIFY(server);
    QTcpSocket waiting;
    waiting.connectToHost(QHostAddress::LocalHost, server->port());
    QVERIFY(waiting.waitForConnected(10000));
    // A control chart of step 2, which waits on the locked table.
    waiting.write("GET /api/v1/chart/control.svg?program=Inductor.ziz&step=2 HTTP/1.1\r\n"
                  "Host: 127.0.0.1\r\n\r\n");
    QVERIFY(waiting.flush());
    QSignalSpy closed(&waiting, &QTcpSocket::disconnected);
    LineClient client(server->port());
    QCOMPARE(client.get(QStringLiteral("/api/v1/line")).status, 200);
    // Longer than a connection may stay idle: this one waits for the server, not idle.
    m_clock.advance(limits.idleMs + 1);
    // The server still answers others after the idle limit passed.
    QCOMPARE(client.get(QStringLiteral("/api/v1/line")).status, 200);
    // The waiting connection was neither closed nor answered.
    QCOMPARE(closed.count(), 0);
    QCOMPARE(waiting.bytesAvailable(), 0);
    // Not answered in time: said so (up to the bound, not beyond: the idle time starts anew
    // with the answer).
    m_clock.advance(10000 - limits.idleMs - 1);
    const QByteArray answer = answerOn(waiting);
    QVERIFY2(answer.startsWith("HTTP/1.1 503"), answer.left(200).constData());
    // The 503 names the bound that was reached.
    QVERIFY(answer.contains("not answered within 10 s"));
}

void TestLineServer::slowAndGreedyClientsAreBounded()
{
    {
        // A head trickling in byte by byte is cut when it is not whole in time.
        const auto server = startServer();
        QVERIFY(server);
        // Each pump request runs the event loop, in which the server reads the slow bytes and sees
        // the clock.
        LineClient pump(server->port());
        QTcpSocket slow;
        slow.connectToHost(QHostAddress::LocalHost, server->port());
        QVERIFY(slow.waitForConnected(10000));
        slow.write("GET /index.html HTTP/1.1\r\nHost: 127.0.0.1\r\n");
        QVERIFY(slow.flush());
        QCOMPARE(pump.get(QStringLiteral("/index.html")).status, 200);
        // 6000 + 6000 = 12000 virtual ms pass before the head could be whole; the second header
        // line came after 6000 ms, so the bound is on the whole head, not on the time between
        // bytes.
        m_clock.advance(6000);
        slow.write("X-Slow: 1\r\n");
        QVERIFY(slow.flush());
        QCOMPARE(pump.get(QStringLiteral("/index.html")).status, 200);
        m_clock.advance(6000);
        const QByteArray answer = answerOn(slow);
        // 408 says the request head did not arrive in time.
        QVERIFY2(answer.startsWith("HTTP/1.1 408"), answer.left(200).constData());
    }
    // One address holds at most its share of the connections, refused with the page rules.
    ConnectionLimits limits;
    // Eight connections in all, but at most two from one address.
    limits.connections = 8;
    limits.perAddress = 2;
    const auto server = startServer({}, limits);
    QVERIFY(server);
    std::vector<std::unique_ptr<QTcpSocket>> open;
    for (int i = 0; i < 3; ++i) {
        open.push_back(std::make_unique<QTcpSocket>());
        open.back()->connectToHost(QHostAddress::LocalHost, server->port());
        QVERIFY(open.back()->waitForConnected(10000));
    }
    const QByteArray refused = answerOn(*open.back());
    QVERIFY2(refused.startsWith("HTTP/1.1 503"), refused.left(200).constData());
    QVERIFY(refused.contains("too many connections from 127.0.0.1"));
    QVERIFY(refused.contains("X-Content-Type-Options: nosniff"));
    // The refused third connection is not counted.
    QCOMPARE(server->openConnections(), 2);
}

void TestLineServer::onlyItsOwnNamesAreServed_data()
{
    // Each row gives the Host and Origin headers, where {port} becomes the server's port, the path
    // and the status: 421 for a Host the server does not own or none at all, 403 for an Origin
    // other than its own scheme, name and port.
    QTest::addColumn<QByteArray>("host");
    QTest::addColumn<QByteArray>("origin");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<int>("status");
    QTest::newRow("its loopback address") << QByteArray("127.0.0.1:{port}") << QByteArray()
                                          << QByteArray("/api/v1/mark") << 200;
    QTest::newRow("localhost") << QByteArray("localhost:{port}") << QByteArray()
                               << QByteArray("/api/v1/mark") << 200;
    QTest::newRow("IPv6 loopback")
        << QByteArray("[::1]:{port}") << QByteArray() << QByteArray("/api/v1/mark") << 200;
    // Matches the configured line.plant.example whatever the case of its letters, and without a
    // port.
    QTest::newRow("a name given") << QByteArray("Line.Plant.Example") << QByteArray()
                                  << QByteArray("/api/v1/mark") << 200;
    QTest::newRow("a rebound name") << QByteArray("attacker.example:{port}") << QByteArray()
                                    << QByteArray("/api/v1/line") << 421;
    QTest::newRow("a rebound name's page") << QByteArray("attacker.example:{port}")
                                           << QByteArray() << QByteArray("/index.html") << 421;
    // No Host header at all is refused like a foreign one.
    QTest::newRow("no name") << QByteArray() << QByteArray() << QByteArray("/api/v1/line")
                             << 421;
    QTest::newRow("its own page") << QByteArray("127.0.0.1:{port}")
                                  << QByteArray("http://127.0.0.1:{port}")
                                  << QByteArray("/api/v1/mark") << 200;
    QTest::newRow("another site's page") << QByteArray("127.0.0.1:{port}")
                                         << QByteArray("http://attacker.example:{port}")
                                         << QByteArray("/api/v1/line") << 403;
    // The same address on another port is another origin.
    QTest::newRow("its name on another port") << QByteArray("127.0.0.1:{port}")
                                              << QByteArray("http://127.0.0.1:1")
                                              << QByteArray("/api/v1/line") << 403;
}

void TestLineServer::onlyItsOwnNamesAreServed()
{
    QFETCH(QByteArray, host);
    QFETCH(QByteArray, origin);
    QFETCH(QByteArray, path);
    QFETCH(int, status);
    // One configured host name besides the loopback names, all lower case.
    const auto server = startServer({}, {}, {QStringLiteral("line.plant.example")});
    QVERIFY(server);
    const QByteArray port = QByteArray::number(server->port());
    // Built by hand because a client library adds a Host header of its own; a row with an empty
    // host sends none.
    QByteArray request = "GET " + path + " HTTP/1.1\r\n";
    if (!host.isEmpty())
        request += "Host: " + host.replace("{port}", port) + "\r\n";
    if (!origin.isEmpty())
        request += "Origin: " + origin.replace("{port}", port) + "\r\n";
    const QByteArray answer = RawExchange(server->port(), request + "\r\n");
    QVERIFY2(answer.startsWith("HTTP/1.1 " + QByteArray::number(status)),
             answer.left(300).constData());
    // A refused answer must not carry any of the data.
    if (status != 200)
        QVERIFY(!answer.contains("Inductor"));
}

void TestLineServer::namesAreDecodedAsThePagesEncodeThem_data()
{
    // Each row names a program with characters a query string must encode.
    QTest::addColumn<QString>("program");
    QTest::newRow("a space") << "Coil 12.ziz";
    QTest::newRow("a plus") << "L+C.ziz";
    QTest::newRow("an ampersand and an equals sign") << "R&D=1.ziz";
    QTest::newRow("a percent sign") << "100%.ziz";
    QTest::newRow("beyond ASCII") << QStringLiteral("Spule \u00fc \u4e00.ziz");
}

void TestLineServer::namesAreDecodedAsThePagesEncodeThem()
{
    QFETCH(QString, program);
    // Only the second station's runs are renamed, so its 30 pieces carry the name.
    QVERIFY(change(QStringLiteral("UPDATE run SET program = ? WHERE station_id = ?"),
                   {program, m_secondId}));
    // Puts every run back to Inductor.ziz whatever the outcome.
    const auto restore = qScopeGuard(
        [&] { change(QStringLiteral("UPDATE run SET program = ?"), {"Inductor.ziz"}); });
    const auto server = startServer();
    QVERIFY(server);
    LineClient client(server->port());
    // As URLSearchParams writes it: a space as "+", everything else percent-encoded.
    const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(program))
                                .replace(QStringLiteral("%20"), QStringLiteral("+"));
    const LineReply reply = client.get(QStringLiteral("/api/v1/yield?by=program&program=")
                                       + encoded);
    QCOMPARE(reply.status, 200);
    const QList<YieldRow> rows = rowsOf(reply.json());
    // One group, the renamed program itself, holding all of the second station's 30 pieces.
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.constFirst().group, program);
    QCOMPARE(rows.constFirst().pieces, 30);
}

void TestLineServer::pipelinedRequestsCountEachOnItsOwn()
{
    ConnectionLimits limits;
    limits.requestBytes = 2048;
    const auto server = startServer({}, limits);
    QVERIFY(server);
    const int requests = 20;
    // Each request is 207 bytes, within the 2048-byte limit, while twenty of them written at once
    // make 4140 bytes; the limit must count each request on its own, not the bytes buffered on the
    // connection.
    const QByteArray one = "GET /index.html HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Filler: "
                           + QByteArray(150, 'x') + "\r\n\r\n";
    QVERIFY(one.size() * requests > limits.requestBytes);
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, server->port());
    QVERIFY(socket.waitForConnected(10000));
    socket.write(one.repeated(requests));
    QByteArray answers;
    QSignalSpy arrived(&socket, &QTcpSocket::readyRead);
    // Reads until twenty status lines arrived, the server closed, or 10 s pass with nothing new.
    while (answers.count("HTTP/1.1 ") < requests
           && socket.state() == QAbstractSocket::ConnectedState
           && (socket.bytesAvailable() > 0 || arrived.wait(10000)))
        answers += socket.readAll();
    QCOMPARE(answers.count("HTTP/1.1 200 OK"), requests);
}

void TestLineServer::alarmsAreCountedAsEpisodesAndPaged()
{
    const auto closing = qScopeGuard([] { QSqlDatabase::removeDatabase(QStringLiteral("run")); });
    QSqlDatabase db = m_cluster.open(QStringLiteral("run"), Database);
    QSqlQuery run(db);
    // The run that holds the second station's piece of record 6; the alarms are tied to it.
    QVERIFY(run.exec(QStringLiteral("SELECT run_id FROM piece WHERE station_id = '%1' AND "
                                    "record = 6")
                         .arg(m_secondId))
            && run.next());
    const QString runId = run.value(0).toString();
    db.close();
    // Rule 4 on pieces 1-3 and again on 5, rule 2 on piece 2: three episodes, five alarms.
    const QList<std::pair<int, int>> flagged{{1, 4}, {2, 4}, {3, 4}, {5, 4}, {2, 2}};
    for (const auto &[record, rule] : flagged)
        QVERIFY(change(QStringLiteral("INSERT INTO drift_alarm (station_id, run_id, record, "
                                      "step, result, rule, point_values) VALUES (?, ?, ?, 1, "
                                      "'major', ?, '1.0')"),
                       {m_secondId, runId, record, rule}));
    // Deletes every alarm at the end so no other test sees them.
    const auto removing = qScopeGuard([&] { change(QStringLiteral("DELETE FROM drift_alarm"), {}); });
    const auto server = startServer();
    QVERIFY(server);
    LineClient client(server->port());
    // -1 stays when no tile carries the second station's id, and fails the comparison.
    qint64 today = -1;
    for (const QJsonValue &tile :
         client.get(QStringLiteral("/api/v1/line")).json().value("stations").toArray()) {
        if (tile.toObject().value(QStringLiteral("station_id")).toString() == m_secondId)
            today = tile.toObject().value(QStringLiteral("alarms_today")).toInteger();
    }
    QCOMPARE(today, 3);
    QList<qint64> pieces;
    // Pages of two at offsets 0 and 2 give two episodes and then one; each page reports the total
    // of 3.
    for (const int offset : {0, 2}) {
        const QJsonObject page
            = client.get(QStringLiteral("/api/v1/alarms?limit=2&offset=%1").arg(offset)).json();
        QCOMPARE(page.value(QStringLiteral("total")).toInteger(), 3);
        for (const QJsonValue &alarm : page.value(QStringLiteral("alarms")).toArray())
            pieces << alarm.toObject().value(QStringLiteral("pieces")).toInteger();
    }
    // Newest first: the episode at piece 5, then those that began at pieces 1 and 2.
    QCOMPARE(pieces.size(), 3);
    QCOMPARE(pieces.constFirst(), 1);
    // Sorted, the episode lengths are 1 for record 5, 1 for rule 2 on record 2 and 3 for records 1
    // to 3.
    std::sort(pieces.begin(), pieces.end());
    QCOMPARE(pieces, (QList<qint64>{1, 1, 3}));
}

void TestLineServer::chartsAndKeptAnswersAreBounded()
{
    // A station of its own with 300 pieces of one step.
    const QString now = QDateTime::currentDateTime().toOffsetFromUtc(0).toString(Qt::ISODate);
    for (const QString &statement :
         {QStringLiteral("INSERT INTO station (station_id, host) VALUES ('bulk', 'bulkhost')"),
          QStringLiteral("INSERT INTO run (station_id, run_id, program, program_hash, "
                         "data_file, started, ended, component, order_text, build, size) "
                         "VALUES ('bulk', 'r1', 'Bulk.ziz', '', '', ?, ?, '', '', '', '')"),
          QStringLiteral("INSERT INTO piece (station_id, run_id, record, piece_id, verdict, "
                         "started, cycle_ms) SELECT 'bulk', 'r1', g, 'Q' || g, 'PASS', ?, 1 "
                         "FROM generate_series(1, 300) g"),
          QStringLiteral("INSERT INTO measurement (station_id, run_id, record, step, result, "
                         "value, unit, low_limit, high_limit, pass) SELECT 'bulk', 'r1', g, 1, "
                         "'major', 1.0 + (g % 7) * 0.01, 'mH', 0.9, 1.1, 1 FROM "
                         "generate_series(1, 300) g")}) {
        // Each ? gets the same time, e.g. the run insert has two marks, started and ended, and
        // gets now twice.
        const int marks = int(statement.count(QLatin1Char('?')));
        QVERIFY2(change(statement, QVariantList(marks, now)), qPrintable(statement));
    }
    // Deletes the bulk station's rows from measurement up to station, the reverse of the insert
    // order.
    const auto removing = qScopeGuard([&] {
        for (const char *table : {"measurement", "piece", "run", "station"})
            change(QStringLiteral("DELETE FROM %1 WHERE station_id = 'bulk'").arg(table), {});
    });
    const auto server = startServer();
    QVERIFY(server);
    LineClient client(server->port());
    const QString chart = QStringLiteral("/api/v1/chart/control.svg?program=Bulk.ziz&step=1");
    const LineReply byDefault = client.get(chart);
    QCOMPARE(byDefault.status, 200);
    // The latest 200 by default; more when asked.
    QCOMPARE(byDefault.body, client.get(chart + QStringLiteral("&last=200")).body);
    // The chart of all 300 pieces differs from the default, so the default really drops the oldest
    // 100.
    QVERIFY(byDefault.body != client.get(chart + QStringLiteral("&last=300")).body);
}

QTEST_MAIN(TestLineServer)
#include "tst_lineserver.moc"

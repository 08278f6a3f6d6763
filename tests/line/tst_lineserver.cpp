#include "cli/linecommand.h"
#include "cli/resultscommands.h"
#include "line/lineserver.h"
#include "results/resultsquery.h"
#include "tests/line/lineclient.h"
#include "tests/support/pgtestcluster.h"
#include "tests/support/replicatingstation.h"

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
    void initTestCase();
    void cleanupTestCase();
    void numbersAreThoseOfTheCommands_data();
    void numbersAreThoseOfTheCommands();
    void aStationsOwnStoreIsALineOfOne();
    void tilesShowEachStationToday();
    void capabilityIsThatOfTheCommand_data();
    void capabilityIsThatOfTheCommand();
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

private:
    std::unique_ptr<LineServer> startServer(const QByteArray &token = {},
                                            const ConnectionLimits &limits = {});
    // The command's standard output, or its status when it is not 0; of the central
    // database unless `local`.
    QString command(const QStringList &args, bool local = false);
    // Runs `statement` with `values` on the line's database, as a station does.
    bool change(const QString &statement, const QVariantList &values);

    PgTestCluster m_cluster;
    std::unique_ptr<LinkTestStation> m_first;
    std::unique_ptr<LinkTestStation> m_second;
    VirtualWaitService m_clock;
    QString m_today;
    QString m_secondId; // the second station's id
};

namespace {

const QString Database = QStringLiteral("line");

QList<YieldRow> rowsOf(const QJsonObject &answer)
{
    QList<YieldRow> rows;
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
    for (LinkTestStation *t : {m_first.get(), m_second.get()})
        QVERIFY(t->isReady()
                && PrepareReplicatingStation(*t, m_cluster.connectionOptions(Database)));
    QCOMPARE(RunStationPasses(*m_first, 12), 0);
    QCOMPARE(RunStationPasses(*m_second, 30), 0);
    // The server's clock: the interval between its looks at the database passes at once.
    WaitService::install(&m_clock);
    m_today = QDate::currentDate().toString(Qt::ISODate);
    m_secondId = QString::fromUtf8(
        readBytes(m_second->station.path(QStringLiteral("Database/station.id"))).trimmed());
    QVERIFY(!m_secondId.isEmpty());
}

void TestLineServer::cleanupTestCase()
{
    WaitService::install(nullptr);
}

std::unique_ptr<LineServer> TestLineServer::startServer(const QByteArray &token,
                                                        const ConnectionLimits &limits)
{
    LineServerSettings settings;
    settings.source.central = m_cluster.connectionOptions(Database);
    settings.token = token;
    settings.limits = limits;
    auto server = std::make_unique<LineServer>(settings);
    const QString problem = server->start(QHostAddress::LocalHost, 0);
    if (!problem.isEmpty()) {
        qWarning().noquote() << problem;
        return nullptr;
    }
    return server;
}

QString TestLineServer::command(const QStringList &args, bool local)
{
    QString text;
    QTextStream out(&text);
    const int status = RunResultsCommand(args + QStringList{"--station", m_first->station.path()}
                                             + (local ? QStringList{} : QStringList{"--central"}),
                                         out);
    return status == 0 ? text : QStringLiteral("status %1").arg(status);
}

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
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("args");
    QTest::newRow("by station") << "by=station" << QStringList{"--by", "station"};
    QTest::newRow("by program") << "by=program" << QStringList{"--by", "program"};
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
    const QString printed = command(QStringList{"yield"} + args);
    QVERIFY2(printed.contains(QLatin1String("total")) || by == QLatin1String("step"),
             qPrintable(printed));
    const QList<YieldRow> rows = rowsOf(reply.json());
    QCOMPARE(YieldTableText(*YieldGroupNamed(by), rows), printed);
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
    LineServerSettings settings;
    settings.source.storePath = m_first->station.path(QStringLiteral("Database/results.sqlite"));
    LineServer server(settings);
    QCOMPARE(server.start(QHostAddress::LocalHost, 0), QString());
    LineClient client(server.port());
    for (const QString &by : {QStringLiteral("station"), QStringLiteral("step")}) {
        const LineReply reply = client.get(QStringLiteral("/api/v1/yield?by=") + by);
        QCOMPARE(reply.status, 200);
        QCOMPARE(YieldTableText(*YieldGroupNamed(by), rowsOf(reply.json())),
                 command({"yield", "--by", by}, true));
    }
    const QJsonArray stations
        = client.get(QStringLiteral("/api/v1/line")).json().value("stations").toArray();
    QCOMPARE(stations.size(), 1);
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
    QVERIFY(QueryYield(db, YieldGroup::Station, {m_today, {}, {}}, &expected).isEmpty());
    db.close();
    QCOMPARE(expected.size(), 2);
    QList<qint64> pieces;
    for (qsizetype i = 0; i < stations.size(); ++i) {
        const QJsonObject tile = stations.at(i).toObject();
        QCOMPARE(tile.value(QStringLiteral("name")).toString(), expected.at(i).group);
        QCOMPARE(tile.value(QStringLiteral("pieces_today")).toInteger(), expected.at(i).pieces);
        QCOMPARE(tile.value(QStringLiteral("failures_today")).toInteger(),
                 expected.at(i).failures);
        QCOMPARE(tile.value(QStringLiteral("first_pass_yield_today")).toDouble(),
                 expected.at(i).firstPassYield());
        // Every piece was tested a moment ago.
        QCOMPARE(tile.value(QStringLiteral("pieces_last_hour")).toInteger(),
                 expected.at(i).pieces);
        QCOMPARE(tile.value(QStringLiteral("stale")).toBool(), false);
        QCOMPARE(tile.value(QStringLiteral("program")).toString(), QStringLiteral("Inductor.ziz"));
        QVERIFY(tile.value(QStringLiteral("last_piece")).toString().startsWith(m_today));
        pieces << expected.at(i).pieces;
    }
    std::sort(pieces.begin(), pieces.end());
    QCOMPARE(pieces, (QList<qint64>{12, 30}));
}

void TestLineServer::capabilityIsThatOfTheCommand_data()
{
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
    query.replace(QStringLiteral("{second}"), m_secondId);
    args.replaceInStrings(QStringLiteral("{second}"), m_secondId);
    const auto server = startServer();
    QVERIFY(server);
    LineClient client(server->port());
    const LineReply reply = client.get(QStringLiteral("/api/v1/capability?") + query);
    QCOMPARE(reply.status, 200);
    const QString csv = m_first->station.path(QStringLiteral("capability.csv"));
    QVERIFY(command(QStringList{"capability", "--csv", csv} + args).endsWith(" results\n"));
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
    const qint64 before = piecesOf(QStringLiteral("/api/v1/line"));
    const QByteArray mark = client.get(QStringLiteral("/api/v1/mark")).body;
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
    QVERIFY(change(QStringLiteral("UPDATE run SET program = ? WHERE station_id = (SELECT "
                                  "MIN(station_id) FROM run)"),
                   {hostile}));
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
        QVERIFY2(reply.body.contains("&lt;script&gt;alert(1)&lt;/script&gt;"),
                 qPrintable(chart));
        QVERIFY2(!reply.body.contains("<script"), qPrintable(chart));
    }
}

void TestLineServer::aSlowRequestHoldsNoOneUp()
{
    // The frozen limits are held by another transaction: a control chart waits for them.
    const QString name = QStringLiteral("lock");
    const auto closing = qScopeGuard([&] { QSqlDatabase::removeDatabase(name); });
    QSqlDatabase db = m_cluster.open(name, Database);
    QVERIFY(db.isOpen() && db.transaction());
    QSqlQuery lock(db);
    QVERIFY(lock.exec(QStringLiteral("LOCK TABLE chart_baseline IN ACCESS EXCLUSIVE MODE")));

    const auto server = startServer();
    QVERIFY(server);
    // Two requests at once on one connection: the chart, then the mark.
    QTcpSocket pipelined;
    pipelined.connectToHost(QHostAddress::LocalHost, server->port());
    QVERIFY(pipelined.waitForConnected(10000));
    pipelined.write("GET /api/v1/chart/control.svg?program=Inductor.ziz&step=1 HTTP/1.1\r\n"
                    "Host: 127.0.0.1\r\n\r\nGET /api/v1/mark HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    QVERIFY(pipelined.flush());

    // Meanwhile the line is answered on another connection.
    LineClient client(server->port());
    const LineReply line = client.get(QStringLiteral("/api/v1/line"));
    QCOMPARE(line.status, 200);
    QCOMPARE(line.json().value(QStringLiteral("stations")).toArray().size(), 2);
    // The mark, quick as it is, waits behind the chart on its connection.
    QCOMPARE(pipelined.bytesAvailable(), 0);

    QVERIFY(db.rollback());
    QByteArray answers;
    QSignalSpy arrived(&pipelined, &QTcpSocket::readyRead);
    while (answers.count("HTTP/1.1 ") < 2 && arrived.wait(20000))
        answers += pipelined.readAll();
    QVERIFY2(answers.startsWith("HTTP/1.1 200 OK"), answers.left(200).constData());
    QVERIFY(answers.indexOf("image/svg+xml") < answers.indexOf("{\"mark\""));
}

void TestLineServer::wrongRequestsAreAnsweredWithTheirFault_data()
{
    QTest::addColumn<QByteArray>("verb");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("error");
    QTest::newRow("unknown grouping") << QByteArray("GET") << "/api/v1/yield?by=week" << 400
                                      << "\"by\" takes station, program, day or step, not \"week\"";
    QTest::newRow("no date") << QByteArray("GET") << "/api/v1/yield?since=2026-13-01" << 400
                             << "\"since\" needs a date as YYYY-MM-DD, not \"2026-13-01\"";
    QTest::newRow("step not a number")
        << QByteArray("GET") << "/api/v1/capability?step=1%20OR%201=1" << 400
        << "\"step\" needs a whole number from 1 to 9999, not \"1 OR 1=1\"";
    QTest::newRow("subgroup of 11") << QByteArray("GET") << "/api/v1/capability?subgroup=11"
                                    << 400
                                    << "\"subgroup\" needs a whole number from 1 to 10, not \"11\"";
    QTest::newRow("unknown parameter") << QByteArray("GET") << "/api/v1/line?station=x" << 400
                                       << "unknown parameter \"station\"; this request takes none";
    QTest::newRow("parameter twice")
        << QByteArray("GET") << "/api/v1/alarms?station=a&station=b" << 400
        << "parameter \"station\" given twice";
    QTest::newRow("control character") << QByteArray("GET") << "/api/v1/alarms?program=a%00b"
                                        << 400 << "parameter \"program\" holds a control character";
    QTest::newRow("chart without a step")
        << QByteArray("GET") << "/api/v1/chart/control.svg?program=Inductor.ziz" << 400
        << "this request needs the parameter \"step\"";
    QTest::newRow("chart of a step without values")
        << QByteArray("GET") << "/api/v1/chart/control.svg?program=Inductor.ziz&step=99" << 404
        << "no values of step 99 of Inductor.ziz in the results store";
    QTest::newRow("no such request") << QByteArray("GET") << "/api/v1/pieces" << 404
                                     << "no such request: /api/v1/pieces";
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
    const LineReply reply = client.get(path, {}, verb);
    QCOMPARE(reply.status, status);
    QCOMPARE(reply.json().value(QStringLiteral("error")).toString(), error);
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
    for (const QString &path : {QStringLiteral("/api/v1/line"), QStringLiteral("/api/v1/mark"),
                                QStringLiteral("/api/v1/chart/yield.svg"),
                                QStringLiteral("/api/v1/no-such-request")}) {
        const LineReply without = client.get(path);
        QCOMPARE(without.status, 401);
        QVERIFY(without.header("WWW-Authenticate").startsWith("Bearer"));
        QVERIFY(!without.body.contains("Inductor"));
        QCOMPARE(client.get(path, "a-token-of-the-line-012345678").status, 401);
        QCOMPARE(client.get(path, token + "9").status, 401);
    }
    const LineReply with = client.get(QStringLiteral("/api/v1/line"), token);
    QCOMPARE(with.status, 200);
    QCOMPARE(with.json().value(QStringLiteral("stations")).toArray().size(), 2);
}

void TestLineServer::connectionsAndRequestsAreBounded()
{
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
    large->write("GET /api/v1/line HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Filler: "
                 + QByteArray(4096, 'x') + "\r\n\r\n");
    QVERIFY(answer(*large).startsWith("HTTP/1.1 413"));

    // The connections beyond the limit are refused while the others stay open.
    std::vector<std::unique_ptr<QTcpSocket>> open;
    for (int i = 0; i < 4; ++i) {
        open.push_back(connect());
        QVERIFY(open.back()->waitForConnected(10000));
    }
    QTRY_COMPARE_WITH_TIMEOUT(server->openConnections(), 4, 10000);
    auto refused = connect();
    QVERIFY(refused->waitForConnected(10000));
    QVERIFY(answer(*refused).startsWith("HTTP/1.1 503"));

    // A connection silent for longer than the limit is closed.
    QSignalSpy closed(open.front().get(), &QTcpSocket::disconnected);
    m_clock.advance(limits.idleMs + 1);
    QVERIFY(closed.wait(10000));
    open.clear();
    QTRY_COMPARE_WITH_TIMEOUT(server->openConnections(), 0, 10000);
    LineClient client(server->port());
    QCOMPARE(client.get(QStringLiteral("/api/v1/mark")).status, 200);
}

void TestLineServer::aDatabaseWithoutResultsIsNamed()
{
    QString error;
    QVERIFY2(m_cluster.createDatabase(QStringLiteral("empty"), &error), qPrintable(error));
    LineServerSettings settings;
    settings.source.central = m_cluster.connectionOptions(QStringLiteral("empty"));
    LineServer server(settings);
    const QString problem = server.start(QHostAddress::LocalHost, 0);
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
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("tokenFile");
    QTest::newRow("beyond loopback without a token")
        << QStringList{"--bind", "0.0.0.0", "--port", "0"} << QByteArray();
    QTest::newRow("a short token") << QStringList{"--bind", "0.0.0.0", "--token-file", "{file}"}
                                   << QByteArray("short\n");
    QTest::newRow("an empty token file")
        << QStringList{"--token-file", "{file}"} << QByteArray("\n\n");
    QTest::newRow("no such token file") << QStringList{"--token-file", "{missing}"} << QByteArray();
    QTest::newRow("port out of range") << QStringList{"--port", "65536"} << QByteArray();
    QTest::newRow("no address") << QStringList{"--bind", "line.example"} << QByteArray();
    QTest::newRow("stale limit 0") << QStringList{"--stale-minutes", "0"} << QByteArray();
    QTest::newRow("a stray word") << QStringList{"serve"} << QByteArray();
}

void TestLineServer::wrongCommandLinesAreRefused()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, tokenFile);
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

QTEST_MAIN(TestLineServer)
#include "tst_lineserver.moc"

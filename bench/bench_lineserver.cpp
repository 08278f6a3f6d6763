// The line server's figures on a central database of 10,000,000 measurements (5 stations, a
// year of pieces of 20 steps with two results each) in a throw-away PostgreSQL cluster on
// 127.0.0.1: the server time of the line page's answer, and the server's memory over an
// hour's worth of polling by ten browsers (36,000 requests, as fast as they are answered).
// Prints one line per figure and ends with 1 when a bound is broken; not part of the test
// suite.

#include "line/lineapi.h"
#include "results/centraldatabase.h"
#include "tests/support/pgtestcluster.h"

#include <QGuiApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>

#include <algorithm>
#include <vector>

namespace {

constexpr int Stations = 5;
constexpr int PiecesPerStation = 50000; // x 20 steps x 2 results x 5 stations = 10,000,000
constexpr int PiecesPerRun = 137;       // about a day's
constexpr int Browsers = 10;
constexpr int PollsPerBrowser = 3600; // an hour, one poll a second
constexpr qint64 LineBoundMs = 100;
constexpr qint64 MemoryGrowthBoundKb = 4096;

bool exec(QSqlQuery &query, const QString &statement, QTextStream &out)
{
    if (query.exec(statement))
        return true;
    out << "failed: " << statement.left(80) << ": " << query.lastError().text() << '\n';
    return false;
}

// A year of pieces per station, the latest a moment ago, in the tables' own form.
bool fill(QSqlDatabase db, QTextStream &out)
{
    QSqlQuery q(db);
    const QString started = QStringLiteral(
        "to_char((now() - make_interval(secs => (%1 - i) * 630)) AT TIME ZONE 'UTC', "
        "'YYYY-MM-DD\"T\"HH24:MI:SS.MS') || '+00:00'")
                                .arg(PiecesPerStation - 1);
    const QStringList statements{
        QStringLiteral("SET synchronous_commit = off"),
        QStringLiteral("SET maintenance_work_mem = '512MB'"),
        QStringLiteral("INSERT INTO station SELECT 'station-' || s, 'line-host' FROM "
                       "generate_series(1, %1) s")
            .arg(Stations),
        QStringLiteral("INSERT INTO run (station_id, run_id, program, program_hash, data_file, "
                       "started, ended, component, order_text, build, size) SELECT "
                       "'station-' || s, 'run-' || r, 'Coil' || s || '.ziz', 'h', 'lot.csv', "
                       "'2000-01-01T00:00:00.000+00:00', '', '', '', '', '' FROM "
                       "generate_series(1, %1) s, generate_series(0, %2) r")
            .arg(Stations)
            .arg((PiecesPerStation - 1) / PiecesPerRun),
        QStringLiteral("INSERT INTO piece (station_id, run_id, record, piece_id, verdict, "
                       "started, cycle_ms) SELECT 'station-' || s, 'run-' || (i / %1), "
                       "i %% %1 + 1, 'Q' || i, CASE WHEN (i * 7 + s) %% 53 = 0 THEN 'FAIL' "
                       "ELSE 'PASS' END, %2, 1700 FROM generate_series(1, %3) s, "
                       "generate_series(0, %4) i")
            .arg(PiecesPerRun)
            .arg(started)
            .arg(Stations)
            .arg(PiecesPerStation - 1)
            .replace(QStringLiteral("%%"), QStringLiteral("%")),
        QStringLiteral("INSERT INTO measurement (station_id, run_id, record, step, result, "
                       "value, unit, low_limit, high_limit, pass, overrange) SELECT "
                       "p.station_id, p.run_id, p.record, st, r, 0.001 * (1 + 0.01 * "
                       "sin(p.record * st)), 'mH', 0.00095, 0.00105, CASE WHEN p.verdict = "
                       "'FAIL' AND st = (p.record %% 20) + 1 THEN 0 ELSE 1 END, 0 FROM piece p, "
                       "generate_series(1, 20) st, (VALUES ('major'), ('minor')) v (r)")
            .replace(QStringLiteral("%%"), QStringLiteral("%")),
        // The run the polling adds its pieces to.
        QStringLiteral("INSERT INTO run VALUES ('station-1', 'run-new', 'Coil1.ziz', 'h', "
                       "'lot.csv', to_char(now() AT TIME ZONE 'UTC', "
                       "'YYYY-MM-DD\"T\"HH24:MI:SS.MS') || '+00:00', '', '', '', '', '', '')"),
        // A few alarms among today's pieces.
        QStringLiteral("INSERT INTO drift_alarm SELECT station_id, run_id, record, 3, 'major', 2, "
                       "'1.001 1.002' FROM piece WHERE record %% 50 = 0 AND started >= "
                       "to_char(now() AT TIME ZONE 'UTC', 'YYYY-MM-DD')")
            .replace(QStringLiteral("%%"), QStringLiteral("%")),
        QStringLiteral("ANALYZE"),
    };
    for (const QString &statement : statements) {
        if (!exec(q, statement, out))
            return false;
    }
    return true;
}

qint64 rssKb(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    static const QRegularExpression rss(QStringLiteral("VmRSS:\\s+(\\d+) kB"));
    return rss.match(QString::fromLatin1(status.readAll())).captured(1).toLongLong();
}

// Ten browsers polling the line page's answer (and every fifth time the mark), each asking
// again as soon as it has its answer; a new piece every 360 answers so that kept answers go.
// Returns the requests that failed.
int poll(quint16 port, int polls, QSqlDatabase db, int *nextRecord)
{
    QNetworkAccessManager manager;
    int left = Browsers * polls;
    int failed = 0;
    int answered = 0;
    QEventLoop loop;
    std::function<void(int)> ask = [&](int browser) {
        const QString path = (answered + browser) % 5 == 0 ? QStringLiteral("/api/v1/mark")
                                                           : QStringLiteral("/api/v1/line");
        QNetworkReply *reply = manager.get(
            QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path))));
        QObject::connect(reply, &QNetworkReply::finished, &loop, [&, reply, browser] {
            if (reply->error() != QNetworkReply::NoError)
                ++failed;
            reply->readAll();
            reply->deleteLater();
            if (++answered % 360 == 0) {
                QSqlQuery q(db);
                const int record = (*nextRecord)++;
                // As a station's batch does: its station row is written again with it.
                q.exec(QStringLiteral("INSERT INTO piece VALUES ('station-1', 'run-new', %1, "
                                      "'N%1', 'PASS', to_char(now() AT TIME ZONE 'UTC', "
                                      "'YYYY-MM-DD\"T\"HH24:MI:SS.MS') || '+00:00', 1700, 1, "
                                      "NULL)")
                           .arg(record));
                q.exec(QStringLiteral("UPDATE station SET host = host WHERE station_id = "
                                      "'station-1'"));
            }
            if (--left < Browsers)
                return left == 0 ? loop.quit() : void();
            ask(browser);
        });
    };
    for (int b = 0; b < Browsers; ++b)
        ask(b);
    loop.exec();
    return failed;
}

} // namespace

int main(int argc, char **argv)
{
    // The control chart is painted: fonts need a GUI application, no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    PgTestCluster cluster;
    QString error;
    if (!cluster.start(&error)) {
        out << "no PostgreSQL: " << error << '\n';
        return 1;
    }
    const QString central = cluster.connectionOptions();
    if (const QString problem = OpenCentralDatabase(central, QStringLiteral("fill"));
        !problem.isEmpty()) {
        out << problem << '\n';
        return 1;
    }
    QSqlDatabase db = QSqlDatabase::database(QStringLiteral("fill"));
    QElapsedTimer timer;
    timer.start();
    if (!fill(db, out))
        return 1;
    QSqlQuery count(db);
    count.exec(QStringLiteral("SELECT COUNT(*) FROM measurement"));
    count.next();
    const qint64 measurements = count.value(0).toLongLong();
    out << "filled " << measurements << " measurements of " << Stations
        << " stations in " << timer.elapsed() / 1000 << " s\n";
    count.finish();
    int status = 0;

    {
        // The line page's answer as the server forms it, every time afresh.
        if (const QString problem = OpenCentralDatabaseToRead(central, QStringLiteral("read"), 10000);
            !problem.isEmpty()) {
            out << problem << '\n';
            return 1;
        }
        QSqlDatabase read = QSqlDatabase::database(QStringLiteral("read"));
        std::vector<qint64> times;
        LineAnswer answer;
        for (int i = 0; i < 21; ++i) {
            QElapsedTimer one;
            one.start();
            answer = AnswerLineApi(read, {QStringLiteral("line"), {}, QDateTime::currentDateTime(), 10});
            times.push_back(one.nsecsElapsed() / 1000);
        }
        std::sort(times.begin(), times.end());
        out << "line page answer over " << measurements
            << " measurements: median " << times[times.size() / 2] / 1000.0 << " ms, slowest "
            << times.back() / 1000.0 << " ms, " << answer.body.size() << " bytes (status "
            << answer.status << ")\n";
        if (answer.status != 200 || times[times.size() / 2] / 1000 >= LineBoundMs)
            status = 1;
        // A station page's answers, each once (they are kept until something new arrives):
        // as the pages ask, the last 30 days, and over the whole year.
        const QString monthAgo = QDate::currentDate().addDays(-30).toString(Qt::ISODate);
        for (const QString &request :
             {QStringLiteral("yield?by=day&program=Coil1.ziz&since=") + monthAgo,
              QStringLiteral("yield?by=step&program=Coil1.ziz&since=") + monthAgo,
              QStringLiteral("capability?program=Coil1.ziz&since=") + monthAgo,
              QStringLiteral("chart/pareto.svg?station=station-2&since=") + monthAgo,
              QStringLiteral("yield?by=step&program=Coil1.ziz"),
              QStringLiteral("capability?program=Coil1.ziz"),
              QStringLiteral("chart/control.svg?program=Coil1.ziz&step=3&last=200"),
              QStringLiteral("alarms?station=station-1")}) {
            const QUrl url(QStringLiteral("/") + request);
            QElapsedTimer one;
            one.start();
            answer = AnswerLineApi(read, {url.path().mid(1), url.query(QUrl::FullyEncoded),
                                          QDateTime::currentDateTime(), 10});
            out << "  " << request << ": " << one.elapsed() << " ms, " << answer.body.size()
                << " bytes (status " << answer.status << ")\n";
        }
        read = {};
        CloseCentralDatabase(QStringLiteral("read"));
    }

    {
        // The server as it runs, polled by ten browsers for an hour's worth of requests.
        QProcess server;
        server.setProgram(QStringLiteral(RAVIK_VIEW_BINARY));
        server.setArguments({QStringLiteral("line-server"), QStringLiteral("--central"), central,
                             QStringLiteral("--port"), QStringLiteral("0")});
        server.start();
        QByteArray first;
        while (!first.contains('\n') && server.waitForReadyRead(30000))
            first += server.readAllStandardOutput();
        static const QRegularExpression address(QStringLiteral("http://127.0.0.1:(\\d+)/"));
        const quint16 port = quint16(address.match(QString::fromUtf8(first)).captured(1).toUInt());
        if (port == 0) {
            out << "the server did not start: " << first << server.readAllStandardError() << '\n';
            return 1;
        }
        int nextRecord = 1;
        QElapsedTimer whole;
        whole.start();
        int failed = poll(port, PollsPerBrowser / 10, db, &nextRecord);
        const qint64 warm = rssKb(server.processId());
        failed += poll(port, PollsPerBrowser * 9 / 10, db, &nextRecord);
        const qint64 end = rssKb(server.processId());
        out << "ten browsers, " << Browsers * PollsPerBrowser << " requests in "
            << whole.elapsed() / 1000 << " s, " << failed << " failed: server memory "
            << warm << " kB after the first tenth, " << end << " kB at the end ("
            << end - warm << " kB more)\n";
        if (failed > 0 || end - warm > MemoryGrowthBoundKb)
            status = 1;
        server.kill();
        server.waitForFinished(10000);
    }
    db = {};
    CloseCentralDatabase(QStringLiteral("fill"));
    return status;
}

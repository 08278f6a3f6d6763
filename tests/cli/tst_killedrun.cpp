#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <random>

// A headless run on the simulated analyser in real time, killed (SIGKILL) at random moments
// of its start-up and its passes: the data file keeps whole lines only, its piece numbers run
// on without gaps or repeats from one run to the next, and a run after the last kill
// continues the file. The results store beside it holds the same pieces, except at most the
// one being written at the last kill: each start adds from the data file what the store
// missed. The moments come from a fixed seed, so a failure can be replayed.
class TestKilledRun : public QObject
{
    Q_OBJECT

private slots:
    void killedRunsLeaveWholeLinesAndContinue();

private:
    // Checks the data file: whole lines, one header, pieces Q1..Qn in order. Returns n, or
    // -1 after a failed check.
    int checkDataFile();
    // The pieces of the station's results store, in the order of the data file.
    QStringList storedPieces(const QString &station);

    QTemporaryDir m_dir;
    QString m_data;
};

namespace {

constexpr unsigned Seed = 20261213;
constexpr int Kills = 4;
// Start-up takes about 8 s of controller reset and analyser set-up, a pass about 1.7 s:
// the moments cover both.
constexpr int EarliestKillMs = 500;
constexpr int LatestKillMs = 14000;

QStringList runArguments(const QString &station, const QString &data, int passes)
{
    return {QStringLiteral("run"),
            QStringLiteral("InductorLR.ziz"),
            QStringLiteral("--passes"),
            QString::number(passes),
            QStringLiteral("--data"),
            data,
            QStringLiteral("--station"),
            station};
}

} // namespace

int TestKilledRun::checkDataFile()
{
    QFile file(m_data);
    if (!file.exists())
        return 0; // killed before the header was written
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray bytes = file.readAll();
    const auto fail = [&](const char *what) {
        qWarning("%s in:\n%s", what, bytes.constData());
        return -1;
    };
    if (!bytes.endsWith("\r\n"))
        return fail("the last line is not whole");
    const QList<QByteArray> lines = bytes.chopped(1).split('\n');
    for (const QByteArray &line : lines) {
        if (!line.endsWith('\r') || line.count('\r') != 1)
            return fail("a line without its CR LF");
    }
    if (bytes.count("START;") != 1 || !bytes.startsWith("START;"))
        return fail("not one header at the top");
    const qsizetype headerEnd = lines.indexOf(QByteArray("\r"));
    if (headerEnd < 0)
        return fail("a header without its end");
    static const QRegularExpression piece(QStringLiteral("^Q(\\d+);.*;(PASS|FAIL);\\r$"));
    int expected = 1;
    for (qsizetype i = headerEnd + 1; i < lines.size(); ++i, ++expected) {
        const QRegularExpressionMatch match = piece.match(QString::fromLatin1(lines.at(i)));
        if (!match.hasMatch())
            return fail("a line that is no piece");
        if (match.captured(1).toInt() != expected)
            return fail("a piece number out of turn");
    }
    return expected - 1;
}

QStringList TestKilledRun::storedPieces(const QString &station)
{
    QStringList pieces;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("kill"));
        db.setDatabaseName(station + QStringLiteral("/Database/results.sqlite"));
        QSqlQuery query(db);
        if (db.open()
            && query.exec(QStringLiteral("SELECT piece_id FROM piece ORDER BY "
                                         "data_file_piece"))) {
            while (query.next())
                pieces << query.value(0).toString();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("kill"));
    return pieces;
}

// The store's pieces are the data file's Q1..Qn in order, with at most `missing` left out.
static bool storeFollowsDataFile(const QStringList &stored, int pieces, int missing)
{
    qsizetype at = 0;
    for (int n = 1; n <= pieces; ++n) {
        if (at < stored.size() && stored.at(at) == QStringLiteral("Q%1").arg(n))
            ++at;
        else
            --missing;
    }
    return at == stored.size() && missing >= 0;
}

void TestKilledRun::killedRunsLeaveWholeLinesAndContinue()
{
    QVERIFY(m_dir.isValid());
    const QString station = m_dir.filePath(QStringLiteral("station"));
    m_data = m_dir.filePath(QStringLiteral("lot.csv"));
    std::mt19937 random(Seed);
    std::uniform_int_distribution<int> moment(EarliestKillMs, LatestKillMs);

    int pieces = 0;
    for (int kill = 1; kill <= Kills; ++kill) {
        QProcess run;
        run.start(QStringLiteral(RAVIK_VIEW_BINARY), runArguments(station, m_data, 1000));
        QVERIFY2(run.waitForStarted(), qPrintable(run.errorString()));
        const int ms = moment(random);
        // The child runs in real time; this only waits for the moment to kill it.
        QVERIFY2(!run.waitForFinished(ms),
                 qPrintable(QStringLiteral("the run ended by itself (status %1): %2")
                                .arg(run.exitCode())
                                .arg(QString::fromLocal8Bit(run.readAllStandardError()))));
        run.kill();
        QVERIFY(run.waitForFinished(10000));
        const int counted = checkDataFile();
        QVERIFY2(counted >= pieces,
                 qPrintable(QStringLiteral("kill %1 after %2 ms").arg(kill).arg(ms)));
        pieces = counted;
        const QStringList stored = storedPieces(station);
        QVERIFY2(storeFollowsDataFile(stored, pieces, 1),
                 qPrintable(QStringLiteral("kill %1: data file Q1..Q%2, store %3")
                                .arg(kill)
                                .arg(pieces)
                                .arg(stored.join(QLatin1Char(' ')))));
    }
    QVERIFY2(pieces > 0, "no kill fell into the passes: choose other moments");

    QProcess last;
    last.start(QStringLiteral(RAVIK_VIEW_BINARY), runArguments(station, m_data, 2));
    QVERIFY(last.waitForFinished(60000));
    QVERIFY2(last.exitCode() == 0, qPrintable(QString::fromLocal8Bit(last.readAllStandardError())));
    QCOMPARE(checkDataFile(), pieces + 2);
    const QString report = QString::fromLocal8Bit(last.readAllStandardOutput());
    QVERIFY2(report.contains(QStringLiteral("Q%1 PASS").arg(pieces + 2)), qPrintable(report));
    const QStringList stored = storedPieces(station);
    QVERIFY2(storeFollowsDataFile(stored, pieces + 2, 0),
             qPrintable(stored.join(QLatin1Char(' '))));
    QCOMPARE(stored.mid(stored.size() - 2),
             QStringList({QStringLiteral("Q%1").arg(pieces + 1), QStringLiteral("Q%1").arg(pieces + 2)}));
}

QTEST_MAIN(TestKilledRun)
#include "tst_killedrun.moc"

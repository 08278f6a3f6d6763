#include "base/operator.h"
#include "cli/sweepshow.h"
#include "tests/link/linktestsupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QTextStream>

#include <optional>

namespace {
// The header of a sweep data file of two lines whose first line records how many points
// each line has.
QByteArray header(const QByteArray &points)
{
    return "1START;Dec 13, 2026;02:55:18 AM;Coil.ziz;Step-1;Major and Minor Results;" + points
           + "\r\n"
             "Normal;1 KHz;100 mVac;0 mAdc;BIAS OFF;L;0.9;1.1;mH;R;0;5;Ohm;Series;Medium;1;0;2;"
             "0;Inductance;\r\n"
             "Frequency in KHz;Result in mH;mH;1;2;4;KHz;1;  0;  2;\r\n"
             "Frequency in KHz;Result in Ohm;Ohm;1;\r\n"
             "Parameter;Major;Minor;Major;Minor;\r\n"
             "Frequency; Line 1 ; Line 1 ; Line 2 ; Line 2 ;\r\n";
}

// The peak of this process's resident memory in kB since the last reset.
qint64 peakKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

bool resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}
} // namespace

// "ravik-view sweep-show": a saved sweep printed line by line and drawn as a picture; a
// file the loader refuses ends with status 2 and one error line, nothing of it printed.
class TestSweepShow : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void spreadsheetFileIsPrintedAndDrawn();
    void eachLinePrintsItsOwnPoints();
    void largeFileIsReadInBoundedMemory_data();
    void largeFileIsReadInBoundedMemory();
    void refusedFileGivesStatusTwo_data();
    void refusedFileGivesStatusTwo();

private:
    int run(QStringList args);

    std::optional<LinkTestStation> m_t;
    QString m_out;
};

void TestSweepShow::init()
{
    m_t.emplace(LinkTestStation::fixture());
    QVERIFY(m_t->isReady());
    m_out.clear();
}

void TestSweepShow::cleanup()
{
    m_t.reset();
}

int TestSweepShow::run(QStringList args)
{
    args << QStringLiteral("--station") << m_t->station.path();
    QTextStream out(&m_out);
    return RunSweepShow(args, out);
}

void TestSweepShow::spreadsheetFileIsPrintedAndDrawn()
{
    const QString png = m_t->station.path(QStringLiteral("shown.png"));
    QCOMPARE(run({QStringLiteral(RAVIK_SOURCE_DIR "/tests/sweep/fixtures/sweep-calc-resaved.csv"),
                  "--chart",
                  png}),
             0);
    QCOMPARE(m_out.split(QLatin1Char('\n'), Qt::SkipEmptyParts),
             QStringList({"kind\tFrequency",
                          "units\tKHz\tmH\tOhm",
                          "line 1\t Line 1 ",
                          "2\t1.0012\t0.1234",
                          "3\t1.0034\t0.1456",
                          "4\t1.0056\t0.1678",
                          "line 2\t Line 2 ",
                          "2\t1.0101\t0.1301",
                          "3\t1.0202\t0.1402",
                          "4\t1.0303\t0.1503"}));
    QFile picture(png);
    QVERIFY(picture.open(QIODevice::ReadOnly));
    QCOMPARE(picture.read(4), QByteArray("\x89PNG"));
    QCOMPARE(m_t->station.op.texts(), QStringList());
}

// A line shorter than the other is saved with "0" in the rows past its end: those are no
// points of it, and are not printed as points.
void TestSweepShow::eachLinePrintsItsOwnPoints()
{
    const QString path = m_t->station.path(QStringLiteral("short.csv"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(header("Points;3;1;")
               + "2;1.0012;0.1234;1.0101;0.1301;\r\n"
                 "3;1.0034;0.1456;0;0;\r\n4;1.0056;0.1678;0;0;\r\n");
    file.close();
    QCOMPARE(run({path}), 0);
    QCOMPARE(m_out.split(QLatin1Char('\n'), Qt::SkipEmptyParts),
             QStringList({"kind\tFrequency",
                          "units\tKHz\tmH\tOhm",
                          "line 1\t Line 1 ",
                          "2\t1.0012\t0.1234",
                          "3\t1.0034\t0.1456",
                          "4\t1.0056\t0.1678",
                          "line 2\t Line 2 ",
                          "2\t1.0101\t0.1301"}));
}

void TestSweepShow::largeFileIsReadInBoundedMemory_data()
{
    QTest::addColumn<QByteArray>("points");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("printed"); // point lines printed
    // The rows past the declared points are padding: the lines keep their ten points.
    QTest::newRow("declared 10 points") << QByteArray("Points;10;10;") << 0 << 20;
    // Without a declaration the rows beyond the window's tables are refused.
    QTest::newRow("no declaration") << QByteArray() << 2 << 0;
}

// A sweep data file just below the size limit, of many rows: read in about the time and
// memory of the rows the window takes, not of the whole file.
void TestSweepShow::largeFileIsReadInBoundedMemory()
{
    QFETCH(QByteArray, points);
    QFETCH(int, status);
    QFETCH(int, printed);
    const QString path = m_t->station.path(QStringLiteral("large.csv"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(header(points));
    const QByteArray row = "1000.125;1.00123456;0.12345678;1.00223456;0.22345678;\r\n";
    const qint64 size = 15 * 1024 * 1024;
    QByteArray block;
    while (block.size() < 1024 * 1024)
        block += row;
    while (file.size() + block.size() < size)
        file.write(block);
    file.close();
    QVERIFY(resetPeak());
    const qint64 before = peakKilobytes();
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(run({path}), status);
    const qint64 grown = peakKilobytes() - before;
    QVERIFY2(grown < 2 * size / 1024, qPrintable(QStringLiteral("%1 kB").arg(grown)));
    QVERIFY2(timer.elapsed() < 5000, qPrintable(QStringLiteral("%1 ms").arg(timer.elapsed())));
    const QStringList lines = m_out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.filter(QRegularExpression(QStringLiteral("^1000.125\t"))).size(), printed);
}

void TestSweepShow::refusedFileGivesStatusTwo_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("namesFile");
    // The first line is whole, so a half-read file would print it.
    QTest::newRow("empty line") << QStringList{"broken.csv"}
                                << QByteArray("1START;x;\r\nNormal;\r\n\r\n") << true;
    QTest::newRow("missing file") << QStringList{"none.csv"} << QByteArray() << true;
    QTest::newRow("text chart") << QStringList{"broken.csv", "--chart", "a.txt"} << QByteArray("1")
                                << false;
    QTest::newRow("no file") << QStringList{"--chart", "a.png"} << QByteArray() << false;
}

void TestSweepShow::refusedFileGivesStatusTwo()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, content);
    QFETCH(bool, namesFile);
    if (!content.isEmpty()) {
        QFile file(m_t->station.path(QStringLiteral("broken.csv")));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
    }
    if (!args.first().startsWith(QLatin1String("--")))
        args[0] = m_t->station.path(args.first());
    m_t->station.op.clear();
    QTest::failOnWarning(QRegularExpression(QStringLiteral("sweep data file")));
    QCOMPARE(run(args), 2);
    // One error line naming the file, and nothing of the file printed.
    const auto &asked = m_t->station.op.asked;
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.first().kind, int(mkError));
    QCOMPARE(m_out, QString());
    if (namesFile)
        QVERIFY2(asked.first().text.contains(args.first()), qPrintable(asked.first().text));
}

QTEST_MAIN(TestSweepShow)
#include "tst_sweepshow.moc"

#include "base/operator.h"
#include "cli/sweepshow.h"
#include "tests/link/linktestsupport.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QTextStream>

#include <optional>

// "ravik-view sweep-show": a saved sweep printed line by line and drawn as a picture; a
// file the loader refuses ends with status 2 and one error line, nothing of it printed.
class TestSweepShow : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void spreadsheetFileIsPrintedAndDrawn();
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

#include "base/stationfolder.h"
#include "tests/reports/datafilemaker.h"
#include "tests/support/ravikcommand.h"
#include "tests/support/testfiles.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// The report commands of the program itself, run as a process on a station of their own:
// the PDFs they write hold the lists' texts, and "of N" matches the PDF's page count.
class TestReportCommands : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void programListOfEveryDemoProgram_data();
    void programListOfEveryDemoProgram();
    void resultListOfAHeadlessRun();
    void longResultListsCountTheirPages();
    void wideResultListsPrintTheChosenRange();
    void gaussPageOfAHeadlessRun_data();
    void gaussPageOfAHeadlessRun();
    void gaussCapabilityFigures_data();
    void gaussCapabilityFigures();
    void errorsEndWithStatusTwo_data();
    void errorsEndWithStatusTwo();

private:
    using Result = RavikCommandResult;
    Result ravik(QStringList args);
    QString pdfText(const QString &pdf);
    int pdfPages(const QString &pdf);
    // Every page carries "Page : p" and "of N" with N the PDF's page count.
    void checkPageFooters(const QString &text, int pages);

    // A data file of `passes` pieces of InductorLR.ziz from a headless run, made once.
    QString runData();

    QTemporaryDir m_dir;
    QString m_station;
};

void TestReportCommands::initTestCase()
{
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()
        || QStandardPaths::findExecutable("pdfinfo").isEmpty())
        QSKIP("pdftotext and pdfinfo (poppler-utils, scripts/install-deps.sh) are missing");
    QVERIFY(m_dir.isValid());
    m_station = m_dir.filePath("station");
    // Made as the station's first start makes it: the print commands only read a station.
    QCOMPARE(StationFolder::populate(m_station), QString());
}

TestReportCommands::Result TestReportCommands::ravik(QStringList args)
{
    args << "--station" << m_station;
    return RunRavikCommand(args);
}

QString TestReportCommands::pdfText(const QString &pdf)
{
    QProcess process;
    process.start("pdftotext", {"-layout", pdf, "-"});
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

int TestReportCommands::pdfPages(const QString &pdf)
{
    QProcess process;
    process.start("pdfinfo", {pdf});
    process.waitForFinished(60000);
    const QRegularExpression pages(QStringLiteral("Pages:\\s+(\\d+)"));
    return pages.match(QString::fromUtf8(process.readAllStandardOutput())).captured(1).toInt();
}

void TestReportCommands::checkPageFooters(const QString &text, int pages)
{
    const QStringList perPage = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    QCOMPARE(perPage.size(), pages);
    for (int p = 1; p <= pages; ++p) {
        const QRegularExpression footer(QStringLiteral("Page : %1\\s+of (\\d+)").arg(p));
        const QRegularExpressionMatch match = footer.match(perPage.at(p - 1));
        QVERIFY2(match.hasMatch(), qPrintable(QStringLiteral("no footer on page %1").arg(p)));
        QCOMPARE(match.captured(1).toInt(), pages);
    }
}

void TestReportCommands::programListOfEveryDemoProgram_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("Inductor") << "Inductor.ziz"
                              << QStringList{"L1 inductance at 1 kHz", "INT ON", "RDC"};
    QTest::newRow("InductorLR") << "InductorLR.ziz" << QStringList{"Angle", "500"};
    QTest::newRow("Transformer") << "Transformer.ziz"
                                 << QStringList{"NS/NP", " T ", "T1 turns ratio NS/NP",
                                                "T1 secondary turns", "Turns", "Prim.H"};
    QTest::newRow("RatioDiff") << "RatioDiff.ziz" << QStringList{"DELTA", "DIFF"};
    QTest::newRow("BreakTexts") << "BreakTexts.ziz" << QStringList{"L2 inductance"};
}

void TestReportCommands::programListOfEveryDemoProgram()
{
    QFETCH(QString, program);
    QFETCH(QStringList, texts);
    const QString pdf = m_dir.filePath(program + ".pdf");
    const Result result = ravik({"print", "spec", program, "--pdf", pdf});
    QVERIFY2(result.status == 0, qPrintable(result.err));
    const int pages = pdfPages(pdf);
    QCOMPARE(pages, 1);
    QVERIFY(result.out.contains(QStringLiteral(": 1 page")));
    const QString text = pdfText(pdf);
    for (const QString &expected :
         texts + QStringList{"Test Steps List Report", "File name", program, "Mode", "Freq."})
        QVERIFY2(text.contains(expected), qPrintable(expected + " missing in\n" + text));
    checkPageFooters(text, pages);
}

QString TestReportCommands::runData()
{
    const QString data = m_dir.filePath("run.csv");
    if (!QFile::exists(data)) {
        const Result run
            = ravik({"run", "InductorLR.ziz", "--passes", "4", "--data", data, "--virtual-time"});
        if (run.status != 0 && run.status != 1)
            qWarning("%s", qPrintable(run.err));
    }
    return data;
}

void TestReportCommands::resultListOfAHeadlessRun()
{
    const QString data = runData();
    const QString pdf = m_dir.filePath("run.pdf");
    const Result result = ravik({"print", "results", data, "--pdf", pdf});
    QVERIFY2(result.status == 0, qPrintable(result.err));
    const QString text = pdfText(pdf);
    for (const char *expected : {"Result List Report",
                                 "Testfile : InductorLR.ziz",
                                 "Datafile : run.csv",
                                 "Quantity : 4",
                                 "* = FAIL Result",
                                 "Freq.",
                                 "L.Limit",
                                 "H.Limit",
                                 "Desc.",
                                 "L[mH]",
                                 "R[Ohm]",
                                 "Q[Q]"})
        QVERIFY2(text.contains(expected), qPrintable(QString(expected) + " missing in\n" + text));
    // One row per piece, numbered without the "Q".
    for (int piece = 1; piece <= 4; ++piece)
        QVERIFY(
            text.contains(QRegularExpression(QStringLiteral("\\n\\s*%1\\*?\\s+\\d").arg(piece))));
    const QRegularExpression counts(QStringLiteral("PASS : (\\d+)\\s+FAIL : (\\d+)"));
    const QRegularExpressionMatch match = counts.match(text);
    QVERIFY(match.hasMatch());
    QCOMPARE(match.captured(1).toInt() + match.captured(2).toInt(), 4);
    checkPageFooters(text, pdfPages(pdf));
}

void TestReportCommands::longResultListsCountTheirPages()
{
    const QString data = m_dir.filePath("long.csv");
    QVERIFY(writeLines(data, DataFileMaker::wide(3, 250)));
    const QString pdf = m_dir.filePath("long.pdf");
    const Result result = ravik({"print", "results", data, "--pdf", pdf});
    QVERIFY2(result.status == 0, qPrintable(result.err));
    const int pages = pdfPages(pdf);
    QVERIFY(pages > 2);
    QVERIFY(result.out.contains(QStringLiteral(": %1 pages").arg(pages)));
    const QString text = pdfText(pdf);
    checkPageFooters(text, pages);
    QVERIFY(text.contains("Quantity : 250"));
    QVERIFY(text.contains("FAIL : 83"));
    QVERIFY(text.contains(QRegularExpression("\\n\\s*249\\*\\s+1\\.249")));
}

void TestReportCommands::wideResultListsPrintTheChosenRange()
{
    const QString data = m_dir.filePath("wide.csv");
    QVERIFY(writeLines(data, DataFileMaker::wide(60, 3)));
    const QString pdf = m_dir.filePath("wide.pdf");
    const Result result = ravik({"print", "results", data, "--range", "3", "--pdf", pdf});
    QVERIFY2(result.status == 0, qPrintable(result.err));
    const QString text = pdfText(pdf);
    QVERIFY(text.contains("51.1"));
    QVERIFY(text.contains("60.3"));
    QVERIFY(!text.contains("50.1"));
    const Result beyond = ravik({"print", "results", data, "--range", "4", "--pdf", pdf});
    QCOMPARE(beyond.status, 2);
    QVERIFY(beyond.err.contains("wide.csv"));
}

void TestReportCommands::gaussPageOfAHeadlessRun_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("major, stored limits")
        << QStringList{"--step", "1"}
        << QStringList{"Step: 1 Major",
                       "Low limit: 0.9 mH",
                       "High limit: 1.1 mH",
                       "Nominal value: 1",
                       "Result in mH",
                       "0.900",
                       "1.100",
                       "Description: L1 inductance and resistance"};
    QTest::newRow("minor, a limit given")
        << QStringList{"--step", "2", "--minor", "--low", "20"}
        << QStringList{"Step: 2 Minor", "Low limit: 20 Q", "High limit: 500 Q", "Result in Q"};
    QTest::newRow("narrow limits")
        << QStringList{"--step", "1", "--low", "1.000", "--high", "1.0038"}
        << QStringList{"1.0000", "1.0002", "1.0036", "1.0038"};
    QTest::newRow("negative range") << QStringList{"--step", "1", "--low", "-5", "--high", "0"}
                                    << QStringList{"-5.0", "0.0", "FAIL: 4 pieces (100%)"};
}

void TestReportCommands::gaussPageOfAHeadlessRun()
{
    QFETCH(QStringList, options);
    QFETCH(QStringList, texts);
    const QString pdf = m_dir.filePath("gauss.pdf");
    const Result result = ravik(QStringList{"gauss", runData(), "--pdf", pdf} + options);
    QVERIFY2(result.status == 0, qPrintable(result.err));
    QCOMPARE(pdfPages(pdf), 1);
    const QString text = pdfText(pdf);
    for (const QString &expected : texts
                                       + QStringList{"GAUSS Graph of Measuring Results",
                                                     "Test program: InductorLR",
                                                     "Data file: run",
                                                     "Total: 4 pieces",
                                                     "PASS: ",
                                                     "Page : 1"})
        QVERIFY2(text.contains(expected), qPrintable(expected + " missing in\n" + text));
}

void TestReportCommands::gaussCapabilityFigures_data()
{
    // Five values and one over-range result, left out of the figures (not of the chart):
    // 1.00 1.02 1.01 1.03 1.04. Mean 1.02; squared deviations 0.001 in all, s = sqrt(0.001 /
    // 4) = 0.0158114; moving ranges 0.02, (none across the left-out piece), 0.02 0.01,
    // sigma within = 0.016667 / 1.128 = 0.0147754.
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("figures");
    // Cp = 0.2 / (6 * 0.0147754) = 2.256, Cpk = 0.08 / (3 * 0.0147754) = 1.805,
    // Pp = 0.2 / (6 * 0.0158114) = 2.108, Ppk = 0.08 / (3 * 0.0158114) = 1.687; the nearer
    // limit 5.06 s away: 0.2 ppm expected.
    QTest::newRow("stored limits 0.9 to 1.1")
        << QStringList{}
        << QStringList{"n: 5", "mean: 1.02", "s: 0.0158114", "sigma within: 0.0147754",
                       "Cp: 2.26", "Cpk: 1.80", "Pp: 2.11", "Ppk: 1.69", "ppm observed: 0",
                       "ppm expected: 0", "status: capable, too few values",
                       "over range left out: 1"};
    // Cp = 0.06 / 0.0886524 = 0.677, Cpk = 0.02 / 0.0443262 = 0.451; 1.00 on the low limit
    // is inside. Expected: 1.26 s and 2.53 s to the limits, 102952 + 5706 ppm.
    QTest::newRow("limits 1.0 to 1.06 given")
        << QStringList{"--low", "1.0", "--high", "1.06"}
        << QStringList{"n: 5", "Cp: 0.68", "Cpk: 0.45", "Pp: 0.63", "Ppk: 0.42",
                       "ppm observed: 0", "ppm expected: 108658",
                       "status: not capable, too few values"};
}

void TestReportCommands::gaussCapabilityFigures()
{
    QFETCH(QStringList, options);
    QFETCH(QStringList, figures);
    const QString data = m_dir.filePath("capability.csv");
    QStringList pieces;
    const QStringList values{"1.00", "1.02", "99999999", "1.01", "1.03", "1.04"};
    for (int p = 0; p < values.size(); ++p)
        pieces << DataFileMaker::piece(QStringLiteral("Q%1").arg(p + 1), {values.at(p)}, true);
    QVERIFY(writeLines(data, DataFileMaker::file(
                                 {DataFileMaker::normalStep(1, "L", "OFF", "0.9", "1.1")},
                                 pieces)));
    const QString pdf = m_dir.filePath("capability.pdf");
    const Result result = ravik(QStringList{"gauss", data, "--step", "1", "--pdf", pdf}
                                + options);
    QVERIFY2(result.status == 0, qPrintable(result.err));
    const QStringList lines = result.out.split(QLatin1Char('\n'));
    for (const QString &figure : figures)
        QVERIFY2(lines.contains(figure), qPrintable(figure + " missing in\n" + result.out));
    // The page shows the same figures beside the chart.
    const QString text = pdfText(pdf);
    for (const QString &figure : figures) {
        const QString name = figure.section(QStringLiteral(": "), 0, 0);
        const QString value = figure.section(QStringLiteral(": "), 1);
        const QRegularExpression row(QRegularExpression::escape(name) + QStringLiteral("\\s+")
                                     + QRegularExpression::escape(value));
        QVERIFY2(text.contains(row), qPrintable(figure + " missing on the page\n" + text));
    }
}

void TestReportCommands::errorsEndWithStatusTwo_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("complaint");
    QTest::newRow("missing data file")
        << QStringList{"print", "results", "nowhere.csv", "--pdf", "x.pdf"} << "nowhere.csv";
    QTest::newRow("missing program")
        << QStringList{"print", "spec", "nowhere.ziz", "--pdf", "x.pdf"} << "nowhere.ziz";
    QTest::newRow("no pdf") << QStringList{"print", "spec", "Inductor.ziz"} << "--pdf";
    QTest::newRow("unknown list") << QStringList{"print", "steps", "a", "--pdf", "x"} << "spec";
    QTest::newRow("gauss, limits stored as 0")
        << QStringList{"gauss", "Apgdata/zero.csv", "--step", "1", "--pdf", "x.pdf"}
        << "limits are not known";
    QTest::newRow("gauss, step beyond")
        << QStringList{"gauss", "Apgdata/zero.csv", "--step", "2", "--pdf", "x.pdf"}
        << "--step goes from 1 to 1";
    QTest::newRow("gauss, no minor")
        << QStringList{"gauss", "Apgdata/zero.csv", "--step", "1", "--minor", "--pdf", "x.pdf"}
        << "no minor result";
    QTest::newRow("gauss, reversed limits") << QStringList{"gauss",
                                                           "Apgdata/zero.csv",
                                                           "--step",
                                                           "1",
                                                           "--low",
                                                           "5",
                                                           "--high",
                                                           "1",
                                                           "--pdf",
                                                           "x.pdf"}
                                            << "no range";
    QTest::newRow("gauss without step")
        << QStringList{"gauss", "Apgdata/zero.csv", "--pdf", "x.pdf"} << "--step";
    QTest::newRow("unwritable pdf")
        << QStringList{"print", "spec", "Inductor.ziz", "--pdf", "/proc/no/x.pdf"} << "x.pdf";
}

void TestReportCommands::errorsEndWithStatusTwo()
{
    QFETCH(QStringList, args);
    QFETCH(QString, complaint);
    // A file whose limits are stored as "0".
    const QString zero = m_station + "/Apgdata/zero.csv";
    QVERIFY(QDir().mkpath(QFileInfo(zero).absolutePath()));
    QVERIFY(writeLines(zero,
                       DataFileMaker::file({DataFileMaker::normalStep(1, "L", "OFF", "0", "0")},
                                           {DataFileMaker::piece("Q1", {"1.0"}, true)})));
    for (QString &arg : args) {
        if (arg.startsWith("Apgdata/"))
            arg = m_station + "/" + arg;
    }
    const Result result = ravik(args);
    QCOMPARE(result.status, 2);
    QVERIFY2(result.err.contains(complaint), qPrintable(result.err));
}

QTEST_GUILESS_MAIN(TestReportCommands)
#include "tst_reportcommands.moc"

#include "tests/reports/datafilemaker.h"

#include "config/systemsettings.h"
#include "language/translations.h"
#include "statistics/gaussclasses.h"
#include "statistics/gaussclasstable.h"
#include "statistics/gaussoption.h"
#include "tests/support/testfiles.h"
#include "tests/support/teststation.h"

#include <QElapsedTimer>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

#include <cmath>

using namespace DataFileMaker;

namespace {

QString gaussText(int n)
{
    return MessageText(tlGaussGraphOption, n);
}

// A file of one step with the given limits and major values.
QStringList oneStep(const QString &low, const QString &high, const QStringList &values,
                    const QString &minor = QStringLiteral("OFF"))
{
    QStringList pieces;
    for (int i = 0; i < values.size(); ++i)
        pieces << piece(QStringLiteral("Q%1").arg(i + 1), {values.at(i)}, true);
    return file({normalStep(1, "L", minor, low, high)}, pieces);
}

} // namespace

// The Gauss chart without widgets: class width and bounds, counting, the steps and results
// a file offers, limits asked for, the class table, and the report labels.
class TestGaussChart : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void classBoundsFromTheLimits_data();
    void classBoundsFromTheLimits();
    void boundLabelsStayCloseAndApart_data();
    void boundLabelsStayCloseAndApart();
    void emptyOrReversedRangesAreRefused_data();
    void emptyOrReversedRangesAreRefused();
    void valuesCountIntoTheClassBelowTheirBound_data();
    void valuesCountIntoTheClassBelowTheirBound();
    void resultsOfferedByTheStep_data();
    void resultsOfferedByTheStep();
    void valueColumnsFollowTheStepsBefore();
    void zeroLimitIsAskedFor_data();
    void zeroLimitIsAskedFor();
    void decimalCommaCountsLikeAPoint();
    void previewFillsTheClassTableAndTheLabels();
    void narrowLimitsChartAndTheLoopEnds();
    void transformerStepTakesItsLimitFields();
    void unreadableValueStopsThePreviewNamingTheFile();
    void changedLimitsAreUsed();
    void capabilityRatesEveryPieceOfTheFile();
    void typedLimitsRateTheCapability_data();
    void typedLimitsRateTheCapability();

private:
    QString write(const QStringList &lines, const QString &name = QStringLiteral("g.csv"))
    {
        const QString path = m_station->path(name);
        return writeLines(path, lines) ? path : QString();
    }
    // Loads `lines` into the model and previews `step`; the report lands in `m_report`.
    bool previewFile(const QStringList &lines, int step = 1, bool minor = false);

    std::optional<TestStation> m_station;
    std::optional<TGaussGraphOption> m_option;
    std::optional<TGaussReport> m_report;
};

void TestGaussChart::init()
{
    m_station.emplace();
    CreateTranslationTables();
    LoadMessageTexts();
    SystemSettings() = TSystemSettings();
    SystemSettings().setDefaultFolders();
    m_option.emplace();
    m_report.reset();
    m_option->showPreview = [this](const TGaussReport &report) { m_report = report; };
    m_option->show();
}

void TestGaussChart::cleanup()
{
    m_option.reset();
    FreeTranslationTables();
    m_station.reset();
}

bool TestGaussChart::previewFile(const QStringList &lines, int step, bool minor)
{
    if (!m_option->loadFile(write(lines)).isEmpty())
        return false;
    m_option->chooseStep(step);
    m_option->chooseResult(minor);
    return m_option->preview();
}

void TestGaussChart::classBoundsFromTheLimits_data()
{
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("nominal");
    QTest::addColumn<QStringList>("someBounds"); // first, second, second to last, last
    QTest::newRow("10 to 48") << 10.0 << 48.0 << 1.0 << 29.0
                              << QStringList{"10", "11", "47", "48"};
    QTest::newRow("1.000 to 1.0038") << 1.0 << 1.0038 << 0.0001 << 1.0019
                                     << QStringList{"1.0000", "1.0001", "1.0037", "1.0038"};
    QTest::newRow("negative range") << -5.0 << 0.0 << 5.0 / 38 << -2.5
                                    << QStringList{"-5.00", "-4.87", "-0.13", "0.00"};
    QTest::newRow("large values") << 12000.0 << 12380.0 << 10.0 << 12190.0
                                  << QStringList{"12000", "12010", "12370", "12380"};
}

void TestGaussChart::classBoundsFromTheLimits()
{
    QFETCH(double, low);
    QFETCH(double, high);
    QFETCH(double, width);
    QFETCH(double, nominal);
    QFETCH(QStringList, someBounds);
    TGaussCount count;
    QCOMPARE(MakeGaussClasses(low, high, &count), QString());
    QVERIFY(qFuzzyCompare(count.width, width));
    QVERIFY(qFuzzyCompare(count.nominal + 1000, nominal + 1000));
    // 38 classes between the limits and the one that begins at the high limit.
    QCOMPARE(count.classes.size(), 39);
    QCOMPARE(count.classes.constLast().bound, high);
    const int last = int(count.classes.size()) - 1;
    QStringList bounds;
    for (int i : {0, 1, last - 1, last})
        bounds << GaussBoundText(count.classes.at(i).bound, count);
    QCOMPARE(bounds, someBounds);
}

void TestGaussChart::boundLabelsStayCloseAndApart_data()
{
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::newRow("10 to 50: width 1.05") << 10.0 << 50.0;
    QTest::newRow("10 to 49.52: width 1.04") << 10.0 << 49.52;
    QTest::newRow("10.3 to 48.3: width 1") << 10.3 << 48.3;
    QTest::newRow("-5 to 0") << -5.0 << 0.0;
    QTest::newRow("0.9 to 1.1") << 0.9 << 1.1;
    QTest::newRow("1 to 1.0038") << 1.0 << 1.0038;
    QTest::newRow("0 to 1000") << 0.0 << 1000.0;
    QTest::newRow("12000 to 12380") << 12000.0 << 12380.0;
}

// Every label lies within a twentieth of a class of its bound, so neighbours differ.
void TestGaussChart::boundLabelsStayCloseAndApart()
{
    QFETCH(double, low);
    QFETCH(double, high);
    TGaussCount count;
    QCOMPARE(MakeGaussClasses(low, high, &count), QString());
    QStringList labels;
    for (const TGaussClass &c : count.classes) {
        const QString label = GaussBoundText(c.bound, count);
        QVERIFY2(std::abs(label.toDouble() - c.bound) <= count.width / 20,
                 qPrintable(label + " for " + QString::number(c.bound, 'g', 15)));
        labels << label;
    }
    QCOMPARE(QSet<QString>(labels.cbegin(), labels.cend()).size(), labels.size());
    // The bound 20.53 of the range 10 to 50.
    if (low == 10.0 && high == 50.0)
        QCOMPARE(labels.at(10), QStringLiteral("20.5"));
}

void TestGaussChart::emptyOrReversedRangesAreRefused_data()
{
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::newRow("empty") << 5.0 << 5.0;
    QTest::newRow("reversed") << 48.0 << 10.0;
}

void TestGaussChart::emptyOrReversedRangesAreRefused()
{
    QFETCH(double, low);
    QFETCH(double, high);
    TGaussCount count;
    QVERIFY(MakeGaussClasses(low, high, &count).contains("no range"));
    QVERIFY(count.classes.isEmpty());
    // Through the dialog: a clear message naming the file, no report.
    QVERIFY(!previewFile(oneStep(QString::number(low), QString::number(high), {"7"})));
    QVERIFY(!m_report);
    QCOMPARE(m_station->op.asked.size(), 1);
    QVERIFY(m_station->op.asked.at(0).text.contains("g.csv"));
    QVERIFY(m_station->op.asked.at(0).text.contains("no range"));
}

void TestGaussChart::valuesCountIntoTheClassBelowTheirBound_data()
{
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("classIndex"); // -1: fail
    QTest::newRow("at the high limit") << 10.0 << 48.0 << 48.0 << 37;
    QTest::newRow("at the low limit") << 10.0 << 48.0 << 10.0 << 0;
    QTest::newRow("on a bound") << 10.0 << 48.0 << 11.0 << 0;
    QTest::newRow("inside a class") << 10.0 << 48.0 << 11.5 << 1;
    QTest::newRow("below") << 10.0 << 48.0 << 9.99 << -1;
    QTest::newRow("above") << 10.0 << 48.0 << 48.01 << -1;
    QTest::newRow("narrow, on a bound") << 1.0 << 1.0038 << 1.0001 << 0;
    QTest::newRow("narrow, at the high limit") << 1.0 << 1.0038 << 1.0038 << 37;
    QTest::newRow("narrow, inside") << 1.0 << 1.0038 << 1.00015 << 1;
    QTest::newRow("negative") << -5.0 << 0.0 << -0.01 << 37;
}

void TestGaussChart::valuesCountIntoTheClassBelowTheirBound()
{
    QFETCH(double, low);
    QFETCH(double, high);
    QFETCH(double, value);
    QFETCH(int, classIndex);
    TGaussCount count;
    QCOMPARE(MakeGaussClasses(low, high, &count), QString());
    CountGaussValue(value, count);
    QCOMPARE(count.pass, classIndex >= 0 ? 1 : 0);
    QCOMPARE(count.fail, classIndex >= 0 ? 0 : 1);
    for (int i = 0; i < count.classes.size(); ++i)
        QCOMPARE(count.classes.at(i).pieces, i == classIndex ? 1 : 0);
}

void TestGaussChart::resultsOfferedByTheStep_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<bool>("major");
    QTest::addColumn<bool>("minor");
    QTest::addColumn<bool>("minorChosen");
    QTest::addColumn<QString>("lowShown");
    QTest::newRow("major only") << normalStep(1, "L", "OFF") << true << false << false << "0.9";
    QTest::newRow("minor only") << normalStep(1, "OFF", "R") << false << true << true << "0";
    QTest::newRow("both") << normalStep(1, "L", "R") << true << true << false << "0.9";
    QTest::newRow("none") << normalStep(1, "OFF", "OFF") << false << false << false << "-";
    QTest::newRow("transformer") << transformerStep(1) << false << false << false << "0.09";
}

void TestGaussChart::resultsOfferedByTheStep()
{
    QFETCH(QString, step);
    QFETCH(bool, major);
    QFETCH(bool, minor);
    QFETCH(bool, minorChosen);
    QFETCH(QString, lowShown);
    QSignalSpy radios(&*m_option, &TGaussGraphOption::radiosChanged);
    QSignalSpy limits(&*m_option, &TGaussGraphOption::limitLabelsChanged);
    QCOMPARE(m_option->loadFile(write(file({step}, {piece("Q1", {"1.0"}, true)}))), QString());
    QCOMPARE(radios.constLast(), QVariantList({major, minor, minorChosen}));
    QCOMPARE(m_option->minor(), minorChosen);
    QCOMPARE(limits.constLast().at(0).toString(), lowShown);
    if (!major && !minor && lowShown == "-") {
        // Nothing to chart: no limits, no question, no report.
        QVERIFY(!m_option->preview());
        QVERIFY(!m_report);
        QCOMPARE(m_station->op.asked.size(), 0);
    }
}

void TestGaussChart::valueColumnsFollowTheStepsBefore()
{
    const QStringList lines
        = file({normalStep(1, "L", "R"), normalStep(2, "OFF", "OFF"), transformerStep(3),
                normalStep(4, "OFF", "Q"), normalStep(5, "C", "D")},
               {piece("Q1", {"a", "b", "c", "d", "e", "f"}, true)});
    QCOMPARE(m_option->loadFile(write(lines)), QString());
    const TGaussData &data = m_option->data();
    QCOMPARE(data.valueColumn(1, false), 1);
    QCOMPARE(data.valueColumn(1, true), 2);
    QCOMPARE(data.valueColumn(2, false), 0);
    QCOMPARE(data.valueColumn(3, false), 3);
    QCOMPARE(data.valueColumn(4, true), 4);
    QCOMPARE(data.valueColumn(5, false), 5);
    QCOMPARE(data.valueColumn(5, true), 6);
    QCOMPARE(data.values.at(0).at(data.valueColumn(5, true) - 1), QStringLiteral("f"));
    // The header inputs, SIZE included.
    QCOMPARE(data.inputs.size(), 4);
    QCOMPARE(data.inputs.at(3).name, QStringLiteral("SIZE"));
    QCOMPARE(m_option->stepList().size(), 5);
}

void TestGaussChart::zeroLimitIsAskedFor_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("drawn");
    QTest::newRow("answered 0") << "0" << false;
    QTest::newRow("answered empty") << "" << false;
    QTest::newRow("answered 0.9") << "0.9" << true;
}

void TestGaussChart::zeroLimitIsAskedFor()
{
    QFETCH(QString, answer);
    QFETCH(bool, drawn);
    m_station->op.textAnswers << answer;
    QCOMPARE(previewFile(oneStep("0", "1.1", {"1.0", "1.05"})), drawn);
    QCOMPARE(m_station->op.asked.size(), 1);
    QCOMPARE(m_station->op.asked.at(0).what, QStringLiteral("text"));
    QCOMPARE(bool(m_report), drawn);
    QList<TGaussClass> classes;
    QCOMPARE(m_option->classTable().read(&classes), QString());
    QCOMPARE(classes.size(), drawn ? 39 : 0);
}

void TestGaussChart::decimalCommaCountsLikeAPoint()
{
    QVERIFY(previewFile(oneStep("0.9", "1.1", {"0.95", "1.001", "1.2", "1.1"})));
    const TGaussCount point = m_report->count;
    m_report.reset();
    QVERIFY(previewFile(oneStep("0,9", "1,1", {"0,95", "1,001", "1,2", "1,1"})));
    const TGaussCount comma = m_report->count;
    QCOMPARE(comma.pass, 3);
    QCOMPARE(comma.fail, 1);
    QCOMPARE(comma.pass, point.pass);
    QCOMPARE(comma.classes.size(), point.classes.size());
    for (int i = 0; i < comma.classes.size(); ++i)
        QCOMPARE(comma.classes.at(i).pieces, point.classes.at(i).pieces);
}

void TestGaussChart::previewFillsTheClassTableAndTheLabels()
{
    QVERIFY(previewFile(oneStep("10", "48", {"10", "11", "48", "50"})));
    QCOMPARE(m_report->testStep, gaussText(13) + "1 Major");
    QCOMPARE(m_report->lowLimit, gaussText(14) + "10 mH");
    QCOMPARE(m_report->highLimit, gaussText(15) + "48 mH");
    QCOMPARE(m_report->nominalValue, gaussText(16) + "29");
    QCOMPARE(m_report->totalResult, gaussText(17) + "4" + gaussText(11));
    QCOMPARE(m_report->pass, gaussText(18) + "3" + gaussText(12) + "75%)");
    QCOMPARE(m_report->fail, gaussText(19) + "1" + gaussText(12) + "25%)");
    QCOMPARE(m_report->lab1, gaussText(0) + "Coil");
    QCOMPARE(m_report->lab2, gaussText(1) + "g");
    QCOMPARE(m_report->lab4, gaussText(10) + "coil");
    QCOMPARE(m_report->axisTitle, QStringLiteral("Result in mH"));
    QCOMPARE(m_report->inputs.constFirst(), QStringLiteral("COMPONENT : Choke"));

    QList<TGaussClass> classes;
    QCOMPARE(m_option->classTable().read(&classes), QString());
    QCOMPARE(classes.size(), 39);
    QCOMPARE(classes.at(0).bound, 10.0);
    QCOMPARE(classes.at(0).pieces, 2);
    QCOMPARE(classes.at(37).pieces, 1);
    QVERIFY(QFile::exists(m_station->path("Database/Gauss Chart/TGauss.d")));

    // A second preview starts from an empty table; closing empties it too.
    QVERIFY(m_option->preview());
    QCOMPARE(m_option->classTable().read(&classes), QString());
    QCOMPARE(classes.size(), 39);
    m_option->close();
    TGaussClassTable table;
    QCOMPARE(table.open(), QString());
    QCOMPARE(table.read(&classes), QString());
    QCOMPARE(classes.size(), 0);
}

void TestGaussChart::narrowLimitsChartAndTheLoopEnds()
{
    QElapsedTimer timer;
    timer.start();
    QVERIFY(previewFile(oneStep("1.000", "1.0038", {"1.0000", "1.0001", "1.0038", "1.0039"})));
    QVERIFY(timer.elapsed() < 5000);
    const TGaussCount &count = m_report->count;
    QCOMPARE(count.classes.size(), 39);
    QCOMPARE(GaussBoundText(count.classes.constFirst().bound, count), "1.0000");
    QCOMPARE(GaussBoundText(count.classes.constLast().bound, count), "1.0038");
    QCOMPARE(count.pass, 3);
    QCOMPARE(count.classes.at(0).pieces, 2);
    QCOMPARE(count.classes.at(37).pieces, 1);
}

void TestGaussChart::transformerStepTakesItsLimitFields()
{
    QVERIFY(previewFile(file({transformerStep(1)},
                             {piece("Q1", {"0.1"}, true), piece("Q2", {"0.2"}, false)})));
    QCOMPARE(m_report->lowLimit, gaussText(14) + "0.09 N");
    QCOMPARE(m_report->highLimit, gaussText(15) + "0.11 N");
    QCOMPARE(m_report->lab4, gaussText(10) + "turns ratio");
    QCOMPARE(m_report->count.pass, 1);
    QCOMPARE(m_report->count.fail, 1);
}

void TestGaussChart::unreadableValueStopsThePreviewNamingTheFile()
{
    QVERIFY(!previewFile(oneStep("0.9", "1.1", {"1.0", "over"})));
    QVERIFY(!m_report);
    QCOMPARE(m_station->op.asked.size(), 1);
    const QString message = m_station->op.asked.at(0).text;
    QVERIFY2(message.contains("g.csv") && message.contains("\"over\"")
                 && message.contains("piece 2"),
             qPrintable(message));
}

void TestGaussChart::changedLimitsAreUsed()
{
    QCOMPARE(m_option->loadFile(write(oneStep("0.9", "1.1", {"1.0", "1.5"}))), QString());
    m_station->op.textAnswers << QStringLiteral("0.5") << QStringLiteral("2");
    m_option->changeLimit();
    QCOMPARE(m_station->op.asked.at(0).text, gaussText(8));
    QCOMPARE(m_station->op.asked.at(1).text, gaussText(9));
    QVERIFY(m_option->preview());
    QCOMPARE(m_report->count.pass, 2);
    QCOMPARE(m_report->highLimit, gaussText(15) + "2 mH");
    // The file keeps its limits.
    QVERIFY(readLines(m_station->path("g.csv")).at(5).contains(";0.9;1.1;"));
    // A typed 0 is a limit like any other: a negative range up to 0 is charted unasked.
    m_station->op.clear();
    m_station->op.textAnswers << QStringLiteral("-5") << QStringLiteral("0");
    m_option->changeLimit();
    QVERIFY(m_option->preview());
    QCOMPARE(m_station->op.asked.size(), 2);
    QCOMPARE(m_report->count.fail, 2);
    QCOMPARE(m_report->count.classes.constLast().bound, 0.0);
}

void TestGaussChart::capabilityRatesEveryPieceOfTheFile()
{
    // 600 pieces, the last 100 higher: the chart counts the first 500, the box rates all.
    QStringList values;
    std::vector<std::optional<double>> readings;
    for (int i = 0; i < 600; ++i) {
        const double v = (i < 500 ? 1.0 : 1.04) + (i % 3 - 1) * 0.01;
        values << QString::number(v);
        readings.push_back(v);
    }
    QVERIFY(previewFile(oneStep("0.9", "1.1", values)));
    QCOMPARE(m_report->count.total(), TGaussData::MaxComponents);
    const Capability &c = m_report->capability;
    QCOMPARE(c.n, 600);
    const Capability expected = ComputeCapability(MakeResultSeries(readings), {0.9, 1.1});
    QVERIFY(c.mean && c.s && c.cpk && expected.cpk);
    QCOMPARE(*c.mean, *expected.mean);
    QCOMPARE(*c.cpk, *expected.cpk);
    QCOMPARE(c.status, expected.status);
}

void TestGaussChart::typedLimitsRateTheCapability_data()
{
    QTest::addColumn<QString>("storedLow");
    QTest::addColumn<QString>("storedHigh");
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::newRow("low limit typed") << "0" << "1.1" << QStringList{"0.97"} << 0.97 << 1.1;
    QTest::newRow("both typed") << "0" << "0" << QStringList{"0.97", "1.03"} << 0.97 << 1.03;
}

void TestGaussChart::typedLimitsRateTheCapability()
{
    QFETCH(QString, storedLow);
    QFETCH(QString, storedHigh);
    QFETCH(QStringList, typed);
    QFETCH(double, low);
    QFETCH(double, high);
    QStringList values;
    std::vector<std::optional<double>> readings;
    for (int i = 0; i < 30; ++i) {
        const double v = 1.0 + (i % 3 - 1) * 0.01;
        values << QString::number(v);
        readings.push_back(v);
    }
    for (const QString &answer : typed)
        m_station->op.textAnswers << answer;
    QVERIFY(previewFile(oneStep(storedLow, storedHigh, values)));
    QCOMPARE(m_report->lowLimit, gaussText(14) + QString::number(low) + " mH");
    // The box rates the values against the limits the page shows.
    const Capability expected = ComputeCapability(MakeResultSeries(readings), {low, high});
    QVERIFY(m_report->capability.cpk && expected.cpk);
    QCOMPARE(*m_report->capability.cpk, *expected.cpk);
    QCOMPARE(m_report->capability.status, expected.status);
    QVERIFY(m_report->capability.cp);
    // Kept for the next preview: not asked again.
    const qsizetype asked = m_station->op.asked.size();
    QVERIFY(m_option->preview());
    QCOMPARE(m_station->op.asked.size(), asked);
}

QTEST_GUILESS_MAIN(TestGaussChart)
#include "tst_gausschart.moc"

#include "statistics/controlchart.h"
#include "statistics/driftcheck.h"
#include "statistics/resultseries.h"
#include "statistics/runrules.h"
#include "statistics/storedchart.h"

#include <QTest>

#include <cmath>
#include <random>

namespace {
std::vector<double> values(const QList<double> &list)
{
    return {list.begin(), list.end()};
}

// Readings of consecutive pieces; NaN: a piece left out (over range).
std::vector<std::optional<double>> readings(const QList<double> &list)
{
    std::vector<std::optional<double>> pieces;
    for (double v : list)
        pieces.push_back(std::isnan(v) ? std::nullopt : std::optional<double>(v));
    return pieces;
}

constexpr double gap = std::numeric_limits<double>::quiet_NaN();

// The first hit of `rule`, if any.
std::optional<RunRuleHit> firstHit(const std::vector<RunRuleHit> &hits, RunRule rule)
{
    for (const RunRuleHit &hit : hits) {
        if (hit.rule == rule)
            return hit;
    }
    return std::nullopt;
}

QString describe(const std::vector<RunRuleHit> &hits)
{
    QStringList text;
    for (const RunRuleHit &hit : hits)
        text << QStringLiteral("rule %1 at %2 from %3")
                    .arg(int(hit.rule))
                    .arg(hit.last)
                    .arg(hit.first);
    return text.join(QStringLiteral(", "));
}

// 25 values alternating 9.9 and 10.1 (13 below, 12 above): centre 9.996, moving ranges 0.2.
QList<double> steadyBaseline()
{
    QList<double> list;
    for (int i = 0; i < 25; ++i)
        list << (i % 2 ? 10.1 : 9.9);
    return list;
}
} // namespace

Q_DECLARE_METATYPE(RunRule)

// Control charts from a baseline, the Western Electric run rules, and the drift check that
// applies them piece by piece.
class TestControlChart : public QObject
{
    Q_OBJECT

private slots:
    void individualsChartFromTheHandbook();
    void xBarLimitsFromTheTextbook();
    void baselineIsTheFirstTwentyFivePoints_data();
    void baselineIsTheFirstTwentyFivePoints();
    void frozenBaselineReplacesTheFirstPoints();
    void rangeChartLimitsFollowTheSubgroupSize_data();
    void rangeChartLimitsFollowTheSubgroupSize();
    void noChartWithoutARange_data();
    void noChartWithoutARange();
    void eachRuleFiresOnThePointThatCompletesIt_data();
    void eachRuleFiresOnThePointThatCompletesIt();
    void patternsThatAreNoRuleStayQuiet_data();
    void patternsThatAreNoRuleStayQuiet();
    void onePointNamesEveryRuleItBreaks();
    void rangeChartPointsBeyondTheirLimitAreFlagged_data();
    void rangeChartPointsBeyondTheirLimitAreFlagged();
    void phaseOneSetsAsideWhatLiesBeyondTheTrialLimits();
    void aRangeNeverSpansALeftOutPiece_data();
    void aRangeNeverSpansALeftOutPiece();
    void limitsFromFewPointsAreProvisional_data();
    void limitsFromFewPointsAreProvisional();
    void cusumMatchesTheTextbookTable_data();
    void cusumMatchesTheTextbookTable();
    void driftWatchDesignHoldsForAProgram();
    void driftCheckIsQuietWhileItsBaselineForms();
    void drivenDriftIsCaughtByTheCumulativeSum();
};

void TestControlChart::individualsChartFromTheHandbook()
{
    // NIST/SEMATECH e-Handbook of Statistical Methods, 6.3.2.2 Individuals control charts:
    // the flow rate of the first 10 batches of a new process. The handbook gives x-bar
    // 50.81, MR-bar 1.8778, limits 55.8 and 45.8 and a moving-range limit of 6.13. Worked
    // here as well: the values add up to 508.1; the nine moving ranges (2.0, 2.3, 1.4, 3.5,
    // 3.4, 1.4, 0.2, 1.2, 1.5) to 16.9; 50.81 +- 3 * 1.8778 / 1.128 and 3.267 * 1.8778.
    const auto chart = BuildControlChart(
        readings({49.6, 47.6, 49.9, 51.3, 47.8, 51.2, 52.6, 52.4, 53.6, 52.1}), 1);
    QVERIFY(chart);
    QCOMPARE(chart->baseline.points, 10); // fewer than 25: all of them
    QCOMPARE(qRound(chart->limits.centre * 100), 5081);
    QCOMPARE(qRound(chart->limits.rangeCentre * 10000), 18778);
    QCOMPARE(qRound(chart->limits.line(3) * 100), 5580);
    QCOMPARE(qRound(chart->limits.line(-3) * 100), 4582);
    QCOMPARE(qRound(chart->limits.rangeUpper * 100), 613);
    QCOMPARE(chart->limits.rangeLower, 0.0);
    QVERIFY2(chart->hits.empty(), qPrintable(describe(chart->hits))); // in control
}

void TestControlChart::xBarLimitsFromTheTextbook()
{
    // D. C. Montgomery, Introduction to Statistical Quality Control, the piston ring inside
    // diameters: 25 samples of 5, grand mean 74.001 mm, R-bar 0.023 mm. The book's X-bar
    // limits are 74.014 and 73.988, the R chart's 0.049 and 0.
    const ChartBaseline rings{74.001, 0.023 / 2.326, 5, 25};
    const ChartLimits limits = LimitsOf(rings, 5);
    QCOMPARE(qRound(limits.line(3) * 1000), 74014);
    QCOMPARE(qRound(limits.line(-3) * 1000), 73988);
    QCOMPARE(qRound(limits.rangeCentre * 1000), 23);
    QCOMPARE(qRound(limits.rangeUpper * 1000), 49);
    QCOMPARE(limits.rangeLower, 0.0);
}

void TestControlChart::baselineIsTheFirstTwentyFivePoints_data()
{
    QTest::addColumn<QList<double>>("series");
    QTest::addColumn<int>("subgroupSize");
    QTest::addColumn<double>("centre");
    QTest::addColumn<double>("sigma"); // of one plotted point

    // The points after the 25th would move the centre to about 40 if they counted.
    const QList<double> far(30, 100.0);
    QTest::newRow("single pieces") << steadyBaseline() + far << 1 << 249.9 / 25 << 0.2 / 1.128;
    QList<double> pairs;
    for (int i = 0; i < 25; ++i)
        pairs << 9.9 << 10.1;
    // Means 10, ranges 0.2; an X-bar point's sigma is sigma within over the root of 2.
    QTest::newRow("pairs") << pairs + far << 2 << 10.0 << 0.2 / 1.128 / std::sqrt(2.0);
    // 11 values in pairs: 5 subgroups, the 11th value left out.
    QTest::newRow("fewer than 25 subgroups")
        << QList<double>{1, 3, 1, 3, 1, 3, 1, 3, 1, 3, 50} << 2 << 2.0
        << 2 / 1.128 / std::sqrt(2.0);
}

void TestControlChart::baselineIsTheFirstTwentyFivePoints()
{
    QFETCH(QList<double>, series);
    QFETCH(int, subgroupSize);
    QFETCH(double, centre);
    QFETCH(double, sigma);
    const auto chart = BuildControlChart(readings(series), subgroupSize);
    QVERIFY(chart);
    QVERIFY(!chart->frozen);
    QCOMPARE(chart->points.size(), size_t(series.size() / subgroupSize));
    QVERIFY(qFuzzyCompare(chart->limits.centre, centre));
    QVERIFY(qFuzzyCompare(chart->limits.sigma, sigma));
    QVERIFY(qFuzzyCompare(chart->limits.line(2), centre + 2 * sigma));
}

void TestControlChart::frozenBaselineReplacesTheFirstPoints()
{
    // Frozen at 10 with sigma within 0.1: the first points, all near 11, are out of control
    // against it though they agree among themselves.
    const ChartBaseline frozen{10.0, 0.1, 1, 25};
    QList<double> series;
    for (int i = 0; i < 30; ++i)
        series << (i % 2 ? 11.01 : 10.99);
    const auto chart = BuildControlChart(readings(series), 1, frozen);
    QVERIFY(chart);
    QVERIFY(chart->frozen);
    QCOMPARE(chart->limits.centre, 10.0);
    QCOMPARE(chart->limits.line(3), 10.0 + 3 * 0.1);
    const auto beyond = firstHit(chart->hits, RunRule::BeyondThreeSigma);
    QVERIFY(beyond);
    QCOMPARE(beyond->last, 0);
    // A frozen sigma within serves another subgroup size: the X-bar sigma shrinks with it.
    const auto byFours = BuildControlChart(readings(series), 4, frozen);
    QVERIFY(byFours);
    QVERIFY(qFuzzyCompare(byFours->limits.sigma, 0.05));
    QVERIFY(qFuzzyCompare(byFours->limits.rangeCentre, 0.1 * 2.059));
}

void TestControlChart::rangeChartLimitsFollowTheSubgroupSize_data()
{
    QTest::addColumn<int>("subgroupSize");
    QTest::addColumn<double>("lower"); // over R-bar: D3
    QTest::addColumn<double>("upper"); // D4; 3.267 for the moving range
    QTest::newRow("moving range") << 1 << 0.0 << 3.267;
    QTest::newRow("2") << 2 << 0.0 << 3.267;
    QTest::newRow("3") << 3 << 0.0 << 2.574;
    QTest::newRow("6") << 6 << 0.0 << 2.004;
    QTest::newRow("7") << 7 << 0.076 << 1.924;
    QTest::newRow("10") << 10 << 0.223 << 1.777;
}

void TestControlChart::rangeChartLimitsFollowTheSubgroupSize()
{
    QFETCH(int, subgroupSize);
    QFETCH(double, lower);
    QFETCH(double, upper);
    // Every subgroup spans 0 to 2, and so does every moving range: R-bar 2 at every size.
    QList<double> series;
    for (int group = 0; group < 25; ++group) {
        series << 0 << 2;
        for (int i = 2; i < subgroupSize; ++i)
            series << 1;
    }
    const auto chart = BuildControlChart(readings(series), subgroupSize);
    QVERIFY(chart);
    QVERIFY(qFuzzyCompare(chart->limits.rangeCentre, 2.0));
    QVERIFY(qFuzzyCompare(chart->limits.rangeLower + 1, lower * 2 + 1));
    QVERIFY(qFuzzyCompare(chart->limits.rangeUpper, upper * 2));
}

void TestControlChart::noChartWithoutARange_data()
{
    QTest::addColumn<QList<double>>("series");
    QTest::addColumn<int>("subgroupSize");
    QTest::newRow("one value") << QList<double>{5} << 1;
    QTest::newRow("no complete subgroup") << QList<double>{1, 2, 3, 4} << 5;
    QTest::newRow("size 0") << QList<double>{1, 2, 3, 4} << 0;
    QTest::newRow("size 11") << QList<double>(22, 1.0) << 11;
}

void TestControlChart::noChartWithoutARange()
{
    QFETCH(QList<double>, series);
    QFETCH(int, subgroupSize);
    QVERIFY(!BuildControlChart(readings(series), subgroupSize));
}

void TestControlChart::eachRuleFiresOnThePointThatCompletesIt_data()
{
    // Centre 0, sigma 1: a value is its distance from the centre in sigmas.
    QTest::addColumn<QList<double>>("points");
    QTest::addColumn<RunRule>("rule");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");

    // 3.0 lies on the limit, not beyond it.
    QTest::newRow("1: beyond 3 sigma, below")
        << QList<double>{0.5, -0.5, 2.9, 3.0, -3.01} << RunRule::BeyondThreeSigma << 4 << 4;
    QTest::newRow("1: beyond 3 sigma, above")
        << QList<double>{0.2, 3.5} << RunRule::BeyondThreeSigma << 1 << 1;
    QTest::newRow("2: two of three beyond 2 sigma, a gap between")
        << QList<double>{0.3, 2.5, 0.0, 2.1} << RunRule::TwoOfThreeBeyondTwoSigma << 1 << 3;
    QTest::newRow("2: two in a row, below")
        << QList<double>{-0.3, -2.2, -2.9} << RunRule::TwoOfThreeBeyondTwoSigma << 1 << 2;
    QTest::newRow("2: the second comes after the other side")
        << QList<double>{2.5, -2.5, 2.5} << RunRule::TwoOfThreeBeyondTwoSigma << 0 << 2;
    QTest::newRow("3: four of five beyond 1 sigma")
        << QList<double>{-0.2, 1.5, 1.5, 0.5, 1.5, 1.2} << RunRule::FourOfFiveBeyondOneSigma
        << 1 << 5;
    QTest::newRow("3: four in a row, below")
        << QList<double>{0.5, -1.1, -1.9, -1.5, -1.01} << RunRule::FourOfFiveBeyondOneSigma << 1
        << 4;
    QTest::newRow("4: eight on one side")
        << QList<double>{-0.1, 0.1, 0.2, 0.1, 0.3, 0.1, 0.2, 0.1, 0.4}
        << RunRule::EightOnOneSide << 1 << 8;
    // A point on the centre line is on neither side: the run starts again after it.
    QTest::newRow("4: the centre line breaks the run")
        << QList<double>{-0.1, -0.2, -0.1, -0.1, 0.0, -0.1, -0.2, -0.1, -0.1, -0.3, -0.1, -0.2,
                         -0.1}
        << RunRule::EightOnOneSide << 5 << 12;
}

void TestControlChart::eachRuleFiresOnThePointThatCompletesIt()
{
    QFETCH(QList<double>, points);
    QFETCH(RunRule, rule);
    QFETCH(int, first);
    QFETCH(int, last);
    const std::vector<RunRuleHit> hits = FindRunRuleHits(values(points), {0, 1});
    const auto hit = firstHit(hits, rule);
    QVERIFY2(hit, qPrintable(describe(hits)));
    // Not one point early, and the pattern begins where it should.
    QCOMPARE(hit->last, last);
    QCOMPARE(hit->first, first);
    // Without the completing point the rule stays quiet.
    QVERIFY(!firstHit(FindRunRuleHits(values(points.first(last)), {0, 1}), rule));
}

void TestControlChart::patternsThatAreNoRuleStayQuiet_data()
{
    QTest::addColumn<QList<double>>("points");
    QTest::newRow("in control") << QList<double>{0.5, -0.8, 1.2, -0.3, 0.9, -1.1, 0.2};
    QTest::newRow("2 sigma on both sides") << QList<double>{2.5, -2.5, 0.5, 0.5, -2.5, 2.5};
    QTest::newRow("2 sigma, three apart") << QList<double>{2.5, 0.0, 0.0, 2.5};
    QTest::newRow("1 sigma, three of five") << QList<double>{1.5, 1.5, 0.5, 1.5, 0.5, 0.5};
    QTest::newRow("1 sigma, four of six") << QList<double>{1.5, 0.5, 1.5, 0.5, 1.5, 1.5};
    QTest::newRow("seven on one side") << QList<double>{0.1, 0.2, 0.1, 0.3, 0.1, 0.2, 0.1, -0.1};
}

void TestControlChart::patternsThatAreNoRuleStayQuiet()
{
    QFETCH(QList<double>, points);
    const std::vector<RunRuleHit> hits = FindRunRuleHits(values(points), {0, 1});
    QVERIFY2(hits.empty(), qPrintable(describe(hits)));
}

void TestControlChart::onePointNamesEveryRuleItBreaks()
{
    // The last point: beyond 3 sigma, the second beyond 2 sigma of three, the fourth beyond 1
    // sigma of five, the eighth above the centre.
    const std::vector<RunRuleHit> hits
        = FindRunRuleHits(values({0.2, 0.3, 0.4, 0.1, 1.5, 2.5, 1.2, 3.5}), {0, 1});
    QCOMPARE(describe(hits),
             QStringLiteral("rule 1 at 7 from 7, rule 2 at 7 from 5, rule 3 at 7 from 4, "
                            "rule 4 at 7 from 0"));
}

void TestControlChart::rangeChartPointsBeyondTheirLimitAreFlagged_data()
{
    QTest::addColumn<QList<double>>("series");
    QTest::addColumn<int>("subgroupSize");
    QTest::addColumn<QString>("flagged");

    // After the baseline (moving ranges 0.2: UCL 0.6534; X limits 9.468 to 10.524), 10.5
    // and 9.7 both lie inside the X limits, their moving range 0.8 beyond its UCL.
    QTest::newRow("moving range")
        << steadyBaseline() + QList<double>{10.5, 9.7, 9.9} << 1
        << QStringLiteral("rule 5 at 26 from 26");
    // Subgroups of 5 with range 0.2 (UCL 0.4228), then one of range 0.45 and mean 10.
    QList<double> fives;
    for (int i = 0; i < 25; ++i)
        fives << 9.9 << 10.1 << 10 << 9.95 << 10.05;
    QTest::newRow("range of subgroups of 5")
        << fives + QList<double>{9.8, 10.25, 10, 10, 9.95} << 5
        << QStringLiteral("rule 5 at 25 from 25");
}

void TestControlChart::rangeChartPointsBeyondTheirLimitAreFlagged()
{
    QFETCH(QList<double>, series);
    QFETCH(int, subgroupSize);
    QFETCH(QString, flagged);
    const auto chart = BuildControlChart(readings(series), subgroupSize);
    QVERIFY(chart);
    QCOMPARE(describe(chart->hits), flagged);
}

void TestControlChart::phaseOneSetsAsideWhatLiesBeyondTheTrialLimits()
{
    // Montgomery's phase I: an outlier at piece 21 among the first 25 would widen the limits
    // 2.7 times; set aside with the moving ranges that span it, the limits are those of the
    // other 24, and later points beyond them are seen.
    QList<double> series = steadyBaseline();
    series[20] = 11.5;
    series << 10.1 << 9.9 << 10.65 << 9.9;
    const auto chart = BuildControlChart(readings(series), 1);
    QVERIFY(chart);
    QCOMPARE(chart->setAside, std::vector<qsizetype>{20});
    QCOMPARE(chart->baseline.points, 24);
    QVERIFY(qFuzzyCompare(chart->baseline.sigmaWithin, 0.2 / 1.128));
    QVERIFY(qFuzzyCompare(chart->limits.centre, (249.9 - 9.9) / 24));
    // The outlier itself is still flagged where it lies.
    QVERIFY2(describe(chart->hits).contains(QStringLiteral("rule 1 at 20 from 20"))
                 && describe(chart->hits).contains(QStringLiteral("rule 1 at 27 from 27")),
             qPrintable(describe(chart->hits)));
    QVERIFY(ChartLimitsText(*chart).contains(QStringLiteral("point 21 beyond the trial limits")));
}

void TestControlChart::aRangeNeverSpansALeftOutPiece_data()
{
    QTest::addColumn<QList<double>>("series");
    QTest::addColumn<int>("subgroupSize");
    QTest::addColumn<double>("averageRange");
    // 1, 2 | 10, 11: the range from 2 to 10 would span the piece left out.
    QTest::newRow("moving ranges") << QList<double>{1, 2, gap, 10, 11} << 1 << 1.0;
    // (1, 2), 3 left over before the gap, (10, 11): never (3, 10).
    QTest::newRow("subgroups of 2") << QList<double>{1, 2, 3, gap, 10, 11} << 2 << 1.0;
    QTest::newRow("subgroups of 3, gap inside")
        << QList<double>{1, 2, gap, 4, 5, 7, 9, 9, 9} << 3 << 1.5;
}

void TestControlChart::aRangeNeverSpansALeftOutPiece()
{
    QFETCH(QList<double>, series);
    QFETCH(int, subgroupSize);
    QFETCH(double, averageRange);
    const std::optional<double> rangeBar
        = AverageRange(SubgroupPoints(readings(series), subgroupSize));
    QVERIFY(rangeBar);
    QCOMPARE(*rangeBar, averageRange);
}

void TestControlChart::limitsFromFewPointsAreProvisional_data()
{
    QTest::addColumn<int>("pieces");
    QTest::addColumn<int>("subgroupSize");
    QTest::addColumn<bool>("provisional");
    QTest::newRow("2 single values") << 2 << 1 << true;
    QTest::newRow("24 single values") << 24 << 1 << true;
    QTest::newRow("25 single values") << 25 << 1 << false;
    QTest::newRow("one subgroup") << 5 << 5 << true;
    QTest::newRow("19 subgroups") << 95 << 5 << true;
    QTest::newRow("20 subgroups") << 100 << 5 << false;
}

void TestControlChart::limitsFromFewPointsAreProvisional()
{
    QFETCH(int, pieces);
    QFETCH(int, subgroupSize);
    QFETCH(bool, provisional);
    QList<double> series;
    for (int i = 0; i < pieces; ++i)
        series << (i % 2 ? 10.1 : 9.9);
    const auto chart = BuildControlChart(readings(series), subgroupSize);
    QVERIFY(chart);
    QCOMPARE(chart->provisional(), provisional);
    QCOMPARE(ChartLimitsText(*chart).startsWith(QStringLiteral("provisional")), provisional);
}

void TestControlChart::cusumMatchesTheTextbookTable_data()
{
    // Montgomery, Introduction to Statistical Quality Control, the ARL table of the
    // two-sided tabular CUSUM with k = 1/2: h = 4 and h = 5 at shifts of 0, 1 and 2 sigma.
    QTest::addColumn<double>("decision");
    QTest::addColumn<double>("shift");
    QTest::addColumn<double>("arl");
    QTest::newRow("h 4, in control") << 4.0 << 0.0 << 168.0;
    QTest::newRow("h 4, 1 sigma") << 4.0 << 1.0 << 8.38;
    QTest::newRow("h 5, in control") << 5.0 << 0.0 << 465.0;
    QTest::newRow("h 5, 1 sigma") << 5.0 << 1.0 << 10.4;
    QTest::newRow("h 5, 2 sigma") << 5.0 << 2.0 << 4.01;
}

void TestControlChart::cusumMatchesTheTextbookTable()
{
    QFETCH(double, decision);
    QFETCH(double, shift);
    QFETCH(double, arl);
    std::mt19937_64 engine(7180);
    std::normal_distribution<double> noise(shift, 1);
    constexpr int runs = 4000;
    double total = 0;
    for (int run = 0; run < runs; ++run) {
        DriftCheck check(ChartBaseline{0, 1, 1, 100}, CusumDesign{0.5, decision});
        int length = 1;
        while (!check.add(noise(engine)))
            ++length;
        total += length;
    }
    // Within 5 %: the simulation's own error is about 1.6 % of the in-control ARL.
    const double mean = total / runs;
    QVERIFY2(std::abs(mean - arl) < 0.05 * arl, qPrintable(QString::number(mean)));
}

void TestControlChart::driftWatchDesignHoldsForAProgram()
{
    // 40 results (20 steps, major and minor) of independent Gaussian noise, each check
    // forming its limits from its first 100 pieces: the whole program's run to its first
    // false alarm. The rules of the chart on every result gave one every 7 pieces or so.
    std::mt19937_64 engine(7180);
    std::normal_distribution<double> noise(10, 0.1);
    constexpr int results = 40;
    constexpr int runs = 40;
    constexpr int longest = 100000;
    double total = 0;
    for (int run = 0; run < runs; ++run) {
        std::vector<DriftCheck> checks(results);
        int piece = 0;
        bool alarm = false;
        while (!alarm && piece < longest) {
            ++piece;
            for (DriftCheck &check : checks)
                alarm = check.add(noise(engine)).has_value() || alarm;
        }
        total += piece - DriftCheck::BaselinePieces;
    }
    const double inControl = total / runs;
    QVERIFY2(inControl >= 1000, qPrintable(QString::number(inControl)));

    // One result of them shifted by 2 sigma after its limits formed: caught within 20
    // pieces on average.
    double caught = 0;
    constexpr int shifts = 400;
    for (int run = 0; run < shifts; ++run) {
        DriftCheck check;
        for (int i = 0; i < DriftCheck::BaselinePieces; ++i)
            check.add(noise(engine));
        int length = 1;
        while (!check.add(noise(engine) + 0.2))
            ++length;
        caught += length;
    }
    QVERIFY2(caught / shifts <= 20, qPrintable(QString::number(caught / shifts)));
}

void TestControlChart::driftCheckIsQuietWhileItsBaselineForms()
{
    // A wild piece among the first 100 is set aside from the limits and is no alarm of its
    // own; a piece left out does not count towards them.
    DriftCheck forming;
    for (int i = 0; i < DriftCheck::BaselinePieces; ++i) {
        QVERIFY(!forming.add(i == 10 ? 50.0 : (i % 2 ? 10.1 : 9.9)));
        if (i == 50)
            QVERIFY(!forming.add(std::nullopt));
    }
    QVERIFY(forming.baseline());
    QCOMPARE(forming.baseline()->points, DriftCheck::BaselinePieces - 1);
    QVERIFY(qFuzzyCompare(forming.baseline()->sigmaWithin, 0.2 / 1.128));

    // With a frozen baseline the very first piece is judged: 10 sigma at once.
    DriftCheck frozen(ChartBaseline{10.0, 0.1, 1, 25});
    const std::optional<RunRuleHit> hit = frozen.add(11.0);
    QVERIFY(hit);
    QCOMPARE(hit->rule, RunRule::ShiftUp);
    QCOMPARE(frozen.pointValue(hit->last), 11.0);

    // Constant readings give no limits to judge by.
    DriftCheck constant;
    for (int i = 0; i < 200; ++i)
        QVERIFY(!constant.add(1.1));
    QVERIFY(!constant.add(1.2));
}

void TestControlChart::drivenDriftIsCaughtByTheCumulativeSum()
{
    // Frozen centre 10, sigma 0.1; pieces at 10 + 0.05 j lie 0.5 j sigma above: the upper
    // sum adds 0.5 j - 1 from j = 3 on: 0.5, 1.5, 3.0, 5.0, 7.5 beyond 7 at j = 7. The
    // alarm names the values since the sum left 0.
    DriftCheck check(ChartBaseline{10.0, 0.1, 1, 25});
    for (int j = 1; j <= 6; ++j)
        QVERIFY2(!check.add(10 + 0.05 * j), qPrintable(QString::number(j)));
    QCOMPARE(check.upper(), 5.0);
    const std::optional<RunRuleHit> hit = check.add(10 + 0.05 * 7);
    QVERIFY(hit);
    QCOMPARE(hit->rule, RunRule::ShiftUp);
    QCOMPARE(hit->first, 2);
    QCOMPARE(hit->last, 6);
    QVERIFY(qFuzzyCompare(check.pointValue(2), 10.15));
    QCOMPARE(check.upper(), 0.0); // started again
    // Downwards alike.
    DriftCheck falling(ChartBaseline{10.0, 0.1, 1, 25});
    std::optional<RunRuleHit> down;
    for (int j = 1; !down && j < 20; ++j)
        down = falling.add(10 - 0.05 * j);
    QVERIFY(down);
    QCOMPARE(down->rule, RunRule::ShiftDown);
    QCOMPARE(down->last, 6);
}

QTEST_GUILESS_MAIN(TestControlChart)
#include "tst_controlchart.moc"

#include "statistics/controlchart.h"
#include "statistics/driftcheck.h"
#include "statistics/resultseries.h"
#include "statistics/runrules.h"

#include <QTest>

#include <cmath>
#include <random>

namespace {
std::vector<double> values(const QList<double> &list)
{
    return {list.begin(), list.end()};
}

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
    void driftCheckFlagsWhatTheChartFlags_data();
    void driftCheckFlagsWhatTheChartFlags();
    void driftCheckIsQuietWhileItsBaselineForms();
    void drivenDriftRaisesFourOfFiveFirst();
};

void TestControlChart::individualsChartFromTheHandbook()
{
    // NIST/SEMATECH e-Handbook of Statistical Methods, 6.3.2.2 Individuals control charts:
    // the flow rate of the first 10 batches of a new process. The handbook gives x-bar
    // 50.81, MR-bar 1.8778, limits 55.8 and 45.8 and a moving-range limit of 6.13. Worked
    // here as well: the values add up to 508.1; the nine moving ranges (2.0, 2.3, 1.4, 3.5,
    // 3.4, 1.4, 0.2, 1.2, 1.5) to 16.9; 50.81 +- 3 * 1.8778 / 1.128 and 3.267 * 1.8778.
    const auto chart = BuildControlChart(
        values({49.6, 47.6, 49.9, 51.3, 47.8, 51.2, 52.6, 52.4, 53.6, 52.1}), 1);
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
    const auto chart = BuildControlChart(values(series), subgroupSize);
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
    const auto chart = BuildControlChart(values(series), 1, frozen);
    QVERIFY(chart);
    QVERIFY(chart->frozen);
    QCOMPARE(chart->limits.centre, 10.0);
    QCOMPARE(chart->limits.line(3), 10.0 + 3 * 0.1);
    const auto beyond = firstHit(chart->hits, RunRule::BeyondThreeSigma);
    QVERIFY(beyond);
    QCOMPARE(beyond->last, 0);
    // A frozen sigma within serves another subgroup size: the X-bar sigma shrinks with it.
    const auto byFours = BuildControlChart(values(series), 4, frozen);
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
    const auto chart = BuildControlChart(values(series), subgroupSize);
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
    QVERIFY(!BuildControlChart(values(series), subgroupSize));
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

void TestControlChart::driftCheckFlagsWhatTheChartFlags_data()
{
    QTest::addColumn<int>("subgroupSize");
    QTest::newRow("single pieces") << 1;
    QTest::newRow("subgroups of 3") << 3;
    QTest::newRow("subgroups of 10") << 10;
}

void TestControlChart::driftCheckFlagsWhatTheChartFlags()
{
    QFETCH(int, subgroupSize);
    // Seeded noise, unreadable pieces now and then, and a slow drift after piece 400.
    std::mt19937_64 engine(7180);
    std::normal_distribution<double> noise(0, 0.01);
    std::vector<std::optional<double>> readings;
    for (int piece = 0; piece < 800; ++piece) {
        if (piece % 97 == 13)
            readings.push_back(std::nullopt);
        else
            readings.push_back(1.0 + noise(engine) + (piece > 400 ? (piece - 400) * 1e-4 : 0));
    }
    const auto chart = BuildControlChart(MakeResultSeries(readings).values, subgroupSize);
    QVERIFY(chart);
    std::vector<RunRuleHit> afterBaseline;
    for (const RunRuleHit &hit : chart->hits) {
        if (hit.last >= BaselinePoints)
            afterBaseline.push_back(hit);
    }
    QVERIFY(afterBaseline.size() > 10); // the drift is seen

    DriftCheck check(subgroupSize);
    std::vector<RunRuleHit> watched;
    for (const std::optional<double> &reading : readings) {
        for (const RunRuleHit &hit : check.add(reading))
            watched.push_back(hit);
    }
    QCOMPARE(describe(watched), describe(afterBaseline));
    QVERIFY(check.baseline());
    QCOMPARE(check.baseline()->centre, chart->baseline.centre);
    QCOMPARE(check.baseline()->sigmaWithin, chart->baseline.sigmaWithin);
}

void TestControlChart::driftCheckIsQuietWhileItsBaselineForms()
{
    // A wild piece among the first 25 widens the limits; it is no alarm of its own.
    QList<double> first = steadyBaseline();
    first[10] = 50;
    DriftCheck forming(1);
    for (double v : first)
        QVERIFY(forming.add(v).empty());
    QVERIFY(forming.baseline());
    QCOMPARE(forming.baseline()->points, 25);

    // With a frozen baseline the very first piece is judged.
    DriftCheck frozen(1, ChartBaseline{10.0, 0.1, 1, 25});
    const RunRuleHits hits = frozen.add(10.5);
    QCOMPARE(hits.count, 1);
    QCOMPARE(hits.hits[0].rule, RunRule::BeyondThreeSigma);
    QCOMPARE(frozen.pointValue(hits.hits[0].last), 10.5);
}

void TestControlChart::drivenDriftRaisesFourOfFiveFirst()
{
    // Baseline: centre 9.996 (249.9 / 25), sigma 0.2 / 1.128 = 0.1773. Then pieces at
    // 10 + 0.05 j: beyond 1 sigma (10.173) from j = 4, so the 4th of five at j = 7 (piece 32,
    // counted from 1); beyond 2 sigma (10.3506) only from j = 8; eight above from j = 8.
    DriftCheck check(1);
    for (double v : steadyBaseline())
        check.add(v);
    for (int j = 1; j <= 6; ++j)
        QVERIFY2(check.add(10 + 0.05 * j).empty(), qPrintable(QString::number(j)));
    const RunRuleHits hits = check.add(10 + 0.05 * 7);
    QCOMPARE(hits.count, 1);
    QCOMPARE(hits.hits[0].rule, RunRule::FourOfFiveBeyondOneSigma);
    QCOMPARE(hits.hits[0].last, 31);
    QCOMPARE(hits.hits[0].first, 28);
    QVERIFY(qFuzzyCompare(check.pointValue(28), 10.2));
}

QTEST_GUILESS_MAIN(TestControlChart)
#include "tst_controlchart.moc"

#include "statistics/capability.h"
#include "statistics/capabilitytable.h"
#include "statistics/controlchart.h"
#include "statistics/spread.h"
#include "statistics/subgrouppoints.h"

#include <QTest>

#include <cmath>
#include <numbers>

namespace {
constexpr double none = std::numeric_limits<double>::quiet_NaN();

// What a series must give; `none` where the figure must be absent ("-").
struct Expected
{
    int n = 0;
    int leftOut = 0;
    double mean = none;
    double s = none;
    double sigmaWithin = none;
    double cp = none;
    double cpk = none;
    double pp = none;
    double ppk = none;
    double ppmObserved = none;
    double ppmExpected = none;
    CapabilityStatus status = CapabilityStatus::None;
};

std::optional<double> given(double x)
{
    return std::isnan(x) ? std::nullopt : std::optional<double>(x);
}

// Empty when `actual` is what was expected, else what differs.
QString mismatch(const char *name, std::optional<double> actual, double expected)
{
    const bool same = std::isnan(expected)
                          ? !actual
                          : actual && std::abs(*actual - expected)
                                          <= 1e-9 * std::max(1.0, std::abs(expected));
    if (same)
        return {};
    return QStringLiteral("%1: %2 instead of %3")
        .arg(QLatin1String(name),
             actual ? QString::number(*actual, 'g', 12) : QStringLiteral("none"),
             std::isnan(expected) ? QStringLiteral("none") : QString::number(expected, 'g', 12));
}

// The share of a normal distribution beyond `z` standard deviations, in ppm.
double tailPpm(double z)
{
    return 1e6 * 0.5 * std::erfc(z / std::numbers::sqrt2);
}
} // namespace

Q_DECLARE_METATYPE(Expected)
Q_DECLARE_METATYPE(Spread)

// Capability of one result series, against figures worked out by hand from the definitions:
// mean, s with n - 1, sigma within from the average (moving) range over d2, Cp and Cpk with
// sigma within, Pp and Ppk with s.
class TestCapability : public QObject
{
    Q_OBJECT

private slots:
    void figuresOfASeries_data();
    void figuresOfASeries();
    void sigmaWithinLeavesTheIncompleteSubgroupOut_data();
    void sigmaWithinLeavesTheIncompleteSubgroupOut();
    void readingsWithoutSpreadGiveNoIndex_data();
    void readingsWithoutSpreadGiveNoIndex();
    void statusFollowsThePrintedLowerIndex_data();
    void statusFollowsThePrintedLowerIndex();
    void aShiftedProcessIsNotStable_data();
    void aShiftedProcessIsNotStable();
    void successiveDifferencesWorkedByHand();
    void tooFewBelowTwentyFiveValues();
    void sigmaWithinIsPooledFromEachStationsOwnSeries();
    void aLowLimitOfZeroIsOneSidedForQuantitiesNeverNegative_data();
    void aLowLimitOfZeroIsOneSidedForQuantitiesNeverNegative();
    void pistonRingsFromTheTextbook();
};

void TestCapability::figuresOfASeries_data()
{
    QTest::addColumn<QList<double>>("readings"); // NaN: over range, left out
    QTest::addColumn<double>("low");             // NaN: no such limit
    QTest::addColumn<double>("high");
    QTest::addColumn<int>("subgroupSize");
    QTest::addColumn<Expected>("expected");

    using S = CapabilityStatus;
    const QList<double> thirtyFives(30, 5.0);
    QTest::newRow("constant values inside")
        << thirtyFives << 4.0 << 6.0 << 1
        << Expected{30, 0, 5, 0, 0, none, none, none, none, 0, 0, S::NoVariation};
    QTest::newRow("constant values outside")
        << QList<double>(30, 7.0) << 4.0 << 6.0 << 1
        << Expected{30, 0, 7, 0, 0, none, none, none, none, 1e6, 1e6, S::NoVariation};

    // 1 and 3: mean 2, s = sqrt(2), moving range 2, sigma within 2 / 1.128; the limits lie
    // 1 and 3 s from the mean: erfc gives the tails.
    const double s2 = std::numbers::sqrt2;
    const double w2 = 2 / 1.128;
    QTest::newRow("two values")
        << QList<double>{1, 3} << 0.0 << 6.0 << 1
        << Expected{2, 0, 2, s2, w2, 6 / (6 * w2), 2 / (3 * w2), 6 / (6 * s2), 2 / (3 * s2), 0,
                    1e6 * 0.5 * (std::erfc(1) + std::erfc(2)), S::NotCapable};
    // The moving range from 1 to 3 would span the piece left out: none is left.
    QTest::newRow("over-range and unreadable left out")
        << QList<double>{1, none, 3, INFINITY} << 0.0 << 6.0 << 1
        << Expected{2, 2, 2, s2, none, none, none, 6 / (6 * s2), 2 / (3 * s2), 0,
                    1e6 * 0.5 * (std::erfc(1) + std::erfc(2)), S::NotCapable};
    QTest::newRow("over-range between pairs")
        << QList<double>{1, 3, none, 3, 1} << 0.0 << 6.0 << 1
        << Expected{4, 1, 2, std::sqrt(4.0 / 3), w2, 6 / (6 * w2), 2 / (3 * w2),
                    6 / (6 * std::sqrt(4.0 / 3)), 2 / (3 * std::sqrt(4.0 / 3)), 0,
                    tailPpm(2 / std::sqrt(4.0 / 3)) + tailPpm(4 / std::sqrt(4.0 / 3)),
                    S::NotCapable};
    QTest::newRow("high limit only")
        << QList<double>{1, 3} << none << 6.0 << 1
        << Expected{2, 0, 2, s2, w2, none, 4 / (3 * w2), none, 4 / (3 * s2), 0,
                    1e6 * 0.5 * std::erfc(2), S::NotCapable};
    QTest::newRow("low limit only")
        << QList<double>{1, 3} << 0.0 << none << 1
        << Expected{2, 0, 2, s2, w2, none, 2 / (3 * w2), none, 2 / (3 * s2), 0,
                    1e6 * 0.5 * std::erfc(1), S::NotCapable};
    QTest::newRow("limits 0 and 0 are none")
        << QList<double>{1, 3} << 0.0 << 0.0 << 1
        << Expected{2, 0, 2, s2, w2, none, none, none, none, none, none, S::None};

    // 4, 5, 6, 6.5 between 4 and 6: the limits themselves pass, 6.5 fails. Mean 5.375,
    // squared deviations 3.6875 in all; moving ranges 1, 1, 0.5.
    const double s4 = std::sqrt(3.6875 / 3);
    const double w4 = (2.5 / 3) / 1.128;
    QTest::newRow("values on the limits pass")
        << QList<double>{4, 5, 6, 6.5} << 4.0 << 6.0 << 1
        << Expected{4, 0, 5.375, s4, w4, 2 / (6 * w4), 0.625 / (3 * w4), 2 / (6 * s4),
                    0.625 / (3 * s4), 250000, tailPpm(0.625 / s4) + tailPpm(1.375 / s4),
                    S::NotCapable};

    // Subgroups (1, 3) and (2, 6), ranges 2 and 4; the 5 left over counts for mean and s.
    const double s5 = std::sqrt(17.2 / 4);
    const double w5 = 3 / 1.128;
    QTest::newRow("subgroups of 2, incomplete tail")
        << QList<double>{1, 3, 2, 6, 5} << 0.0 << 10.0 << 2
        << Expected{5, 0, 3.4, s5, w5, 10 / (6 * w5), 3.4 / (3 * w5), 10 / (6 * s5),
                    3.4 / (3 * s5), 0, tailPpm(3.4 / s5) + tailPpm(6.6 / s5), S::NotCapable};

    QTest::newRow("one value")
        << QList<double>{5} << 4.0 << 6.0 << 1
        << Expected{1, 0, 5, none, none, none, none, none, none, 0, none, S::None};
    QTest::newRow("nothing readable")
        << QList<double>{none, none} << 4.0 << 6.0 << 1 << Expected{0, 2};

    // A capable process: moving ranges of 0.1 (sigma within 0.0887) against limits 1 apart.
    QList<double> steady;
    for (int i = 0; i < 30; ++i)
        steady << (i % 2 ? 10.05 : 9.95);
    const double s30 = std::sqrt(30 * 0.05 * 0.05 / 29);
    const double w30 = 0.1 / 1.128;
    QTest::newRow("capable")
        << steady << 9.0 << 11.0 << 1
        << Expected{30, 0, 10, s30, w30, 2 / (6 * w30), 1 / (3 * w30), 2 / (6 * s30),
                    1 / (3 * s30), 0, 2 * tailPpm(1 / s30), S::Capable};
}

void TestCapability::figuresOfASeries()
{
    QFETCH(QList<double>, readings);
    QFETCH(double, low);
    QFETCH(double, high);
    QFETCH(int, subgroupSize);
    QFETCH(Expected, expected);

    std::vector<std::optional<double>> stored;
    for (double r : readings)
        stored.push_back(given(r));
    const Capability c = ComputeCapability(MakeResultSeries(stored),
                                           SpecLimits::fromStep(given(low), given(high)),
                                           subgroupSize);
    QCOMPARE(c.n, expected.n);
    QCOMPARE(c.leftOut, expected.leftOut);
    const QStringList differences = {
        mismatch("mean", c.mean, expected.mean),
        mismatch("s", c.s, expected.s),
        mismatch("sigma within", c.sigmaWithin, expected.sigmaWithin),
        mismatch("Cp", c.cp, expected.cp),
        mismatch("Cpk", c.cpk, expected.cpk),
        mismatch("Pp", c.pp, expected.pp),
        mismatch("Ppk", c.ppk, expected.ppk),
        mismatch("ppm observed", c.ppmObserved, expected.ppmObserved),
        mismatch("ppm expected", c.ppmExpected, expected.ppmExpected),
    };
    const QString found = differences.filter(QStringLiteral(":")).join(QStringLiteral("; "));
    QVERIFY2(found.isEmpty(), qPrintable(found));
    QCOMPARE(c.status, expected.status);
}

void TestCapability::sigmaWithinLeavesTheIncompleteSubgroupOut_data()
{
    QTest::addColumn<QList<double>>("values");
    QTest::addColumn<int>("subgroupSize");
    QTest::addColumn<double>("sigmaWithin"); // NaN: none

    const QList<double> eight{1, 2, 4, 3, 3, 9, 7, 8};
    // Moving ranges 1, 2, 1, 0, 6, 2, 1: 13 / 7.
    QTest::newRow("single pieces") << eight << 1 << 13.0 / 7 / 1.128;
    // (1, 2) (4, 3) (3, 9) (7, 8): ranges 1, 1, 6, 1.
    QTest::newRow("pairs") << eight << 2 << 9.0 / 4 / 1.128;
    // (1, 2, 4) (3, 3, 9), the 7 and 8 left out: ranges 3 and 6.
    QTest::newRow("threes, two left over") << eight << 3 << 4.5 / 1.693;
    // (1, 2, 4, 3, 3) alone: range 3.
    QTest::newRow("fives, three left over") << eight << 5 << 3.0 / 2.326;
    QTest::newRow("eights, none left over") << eight << 8 << 8.0 / 2.847;
    QTest::newRow("tens: no complete subgroup") << eight << 10 << none;
    QTest::newRow("size 0 is no size") << eight << 0 << none;
    QTest::newRow("size 11 is beyond the tables") << (eight + eight) << 11 << none;
    QTest::newRow("one value has no moving range") << QList<double>{5} << 1 << none;
}

void TestCapability::sigmaWithinLeavesTheIncompleteSubgroupOut()
{
    QFETCH(QList<double>, values);
    QFETCH(int, subgroupSize);
    QFETCH(double, sigmaWithin);
    const std::vector<std::optional<double>> v(values.begin(), values.end());
    const QString found = mismatch("sigma within", SigmaWithin(v, subgroupSize), sigmaWithin);
    QVERIFY2(found.isEmpty(), qPrintable(found));
}

void TestCapability::readingsWithoutSpreadGiveNoIndex_data()
{
    QTest::addColumn<QList<double>>("readings");
    QTest::addColumn<CapabilityStatus>("status");
    QTest::addColumn<Spread>("spread"); // of the individuals chart

    // 1.1 has no exact binary form: a plain sum of a hundred of them ends off 1.1.
    QTest::newRow("100 readings of 1.1")
        << QList<double>(100, 1.1) << CapabilityStatus::NoVariation << Spread::None;
    // 0.1 * 3 and 0.3 differ in the last bit: a unit conversion's rounding, no spread.
    QList<double> converted;
    for (int i = 0; i < 60; ++i)
        converted << (i % 3 ? 0.3 : 0.1 * 3);
    QTest::newRow("rounding of a conversion")
        << converted << CapabilityStatus::VariationBelowResolution << Spread::BelowResolution;
    // Six significant digits: 1.00000 and 1.00001 differ by one step of the last digit;
    // a spread of half a step cannot be told from the reading's rounding.
    QList<double> lastDigit;
    for (int i = 0; i < 60; ++i)
        lastDigit << (i % 2 ? 1.00001 : 1.0);
    QTest::newRow("half a step of the last digit")
        << lastDigit << CapabilityStatus::VariationBelowResolution << Spread::BelowResolution;
}

void TestCapability::readingsWithoutSpreadGiveNoIndex()
{
    QFETCH(QList<double>, readings);
    QFETCH(CapabilityStatus, status);
    QFETCH(Spread, spread);
    std::vector<std::optional<double>> stored(readings.begin(), readings.end());
    const Capability c = ComputeCapability(MakeResultSeries(stored), {0.0, 2.0});
    QCOMPARE(c.status, status);
    QVERIFY(!c.cp && !c.cpk && !c.pp && !c.ppk);
    QVERIFY(c.s && c.mean);
    if (status == CapabilityStatus::NoVariation) {
        QCOMPARE(*c.mean, readings.first()); // exactly
        QCOMPARE(*c.s, 0.0);
    }
    QVERIFY(!CapabilityStatusText(c.status).isEmpty());

    // Nor does the chart of the same readings flag any of them.
    const auto chart = BuildControlChart(stored, 1);
    QVERIFY(chart);
    QCOMPARE(chart->spread, spread);
    QVERIFY(chart->hits.empty());
}

void TestCapability::statusFollowsThePrintedLowerIndex_data()
{
    QTest::addColumn<double>("cpk");
    QTest::addColumn<double>("ppk");
    QTest::addColumn<CapabilityStatus>("status");
    using S = CapabilityStatus;
    QTest::newRow("2") << 2.0 << none << S::Capable;
    QTest::newRow("1.33") << 1.33 << none << S::Capable;
    // Printed "1.33" and "1.00": the status the figure shows.
    QTest::newRow("1.3296 shows as 1.33") << 1.3296 << none << S::Capable;
    QTest::newRow("1.3249 shows as 1.32") << 1.3249 << none << S::Marginal;
    QTest::newRow("1.00") << 1.0 << none << S::Marginal;
    QTest::newRow("0.9960 shows as 1.00") << 0.9960 << none << S::Marginal;
    QTest::newRow("0.9949 shows as 0.99") << 0.9949 << none << S::NotCapable;
    QTest::newRow("mean outside the limits") << -0.5 << none << S::NotCapable;
    QTest::newRow("no Cpk") << none << none << S::None;
    // A process that holds still within but drifted overall: the lower index decides.
    QTest::newRow("Cpk 1.5, Ppk 0.60") << 1.5 << 0.6 << S::NotCapable;
    QTest::newRow("Cpk 1.5, Ppk 1.2") << 1.5 << 1.2 << S::Marginal;
    QTest::newRow("Ppk only") << none << 1.4 << S::Capable;
}

void TestCapability::statusFollowsThePrintedLowerIndex()
{
    QFETCH(double, cpk);
    QFETCH(double, ppk);
    QFETCH(CapabilityStatus, status);
    QCOMPARE(CapabilityStatusOf(given(cpk), given(ppk)), status);
}

void TestCapability::aShiftedProcessIsNotStable_data()
{
    QTest::addColumn<QList<double>>("readings");
    QTest::addColumn<CapabilityStatus>("status");
    // Alternating values: successive differences larger than the spread, stable.
    QList<double> alternating;
    for (int i = 0; i < 60; ++i)
        alternating << (i % 2 ? 10.05 : 9.95);
    QTest::newRow("alternating") << alternating << CapabilityStatus::Capable;
    // The same noise, the second half 0.3 higher: Cpk from the moving ranges stays high,
    // the overall spread grows; the lower index would call it marginal at best.
    QList<double> shifted;
    for (int i = 0; i < 60; ++i)
        shifted << (i % 2 ? 10.02 : 9.98) + (i >= 30 ? 0.3 : 0);
    QTest::newRow("a shift halfway") << shifted << CapabilityStatus::NotStable;
    // A slow drift of 0.01 per piece with a little noise.
    QList<double> drifting;
    for (int i = 0; i < 60; ++i)
        drifting << 10 + 0.01 * i + (i % 2 ? 0.005 : -0.005);
    QTest::newRow("a drift") << drifting << CapabilityStatus::NotStable;
}

void TestCapability::aShiftedProcessIsNotStable()
{
    QFETCH(QList<double>, readings);
    QFETCH(CapabilityStatus, status);
    std::vector<std::optional<double>> stored(readings.begin(), readings.end());
    const Capability c = ComputeCapability(MakeResultSeries(stored), {9.0, 11.0});
    QVERIFY(c.cpk && c.ppk);
    QCOMPARE(c.status, status);
}

void TestCapability::successiveDifferencesWorkedByHand()
{
    // 1, 2, 3, 4, 5: successive differences 1 each, squared 4 in all; deviations from 3
    // squared 10; ratio 0.4. Its standard deviation 2 sqrt(3 / 24) = 0.70711: z = -2.2627.
    SuccessiveDifferences test;
    QVERIFY(SuccessiveDifferencesOf(std::vector<double>{1, 2, 3, 4, 5}, &test));
    QCOMPARE(test.ratio, 0.4);
    QCOMPARE(qRound(test.z * 10000), -22627);
    // The published 1 % points of the ratio (von Neumann 1941, as tabulated): 1.36 for 50
    // values and 1.54 for 100. The normal approximation at z = -2.326 gives the same.
    for (const auto &[n, ratio] : {std::pair{50, 1.36}, std::pair{100, 1.54}})
        QCOMPARE(std::round(SuccessiveDifferencesRatioAt(n, -2.326) * 100) / 100, ratio);
    QVERIFY(!SuccessiveDifferencesOf(std::vector<double>(5, 1.0), &test)); // no spread
    QVERIFY(!SuccessiveDifferencesOf(std::vector<double>{1, 2}, &test));
}

void TestCapability::tooFewBelowTwentyFiveValues()
{
    ResultSeries series;
    for (int i = 0; i < 24; ++i)
        series.values.push_back(i % 3);
    series.leftOut = 5; // left-out readings are no values
    QVERIFY(ComputeCapability(series, {1.0, 3.0}).tooFew);
    series.values.push_back(1);
    QVERIFY(!ComputeCapability(series, {1.0, 3.0}).tooFew);
}

void TestCapability::sigmaWithinIsPooledFromEachStationsOwnSeries()
{
    // Two stations tested in turn: one reads about 1.00, the other about 1.10, each with
    // moving ranges of 0.02 among its own pieces. Ranges from one station's piece to the
    // other's would hold their 0.1 apart.
    StepReadings readings;
    readings.program = QStringLiteral("Coil.ziz");
    readings.step = 1;
    readings.unit = QStringLiteral("mH");
    readings.low = 0.9;
    readings.high = 1.2;
    for (int i = 0; i < 60; ++i) {
        const int station = i % 2;
        const bool up = (i / 2) % 2 == 1;
        readings.readings.push_back((station ? 1.10 : 1.00) + (up ? 0.02 : 0.0));
        readings.stations.push_back(std::uint16_t(station));
    }
    for (const int size : {1, 2}) {
        const Capability c = CapabilityRows({readings}, size).constFirst().capability;
        QVERIFY(c.sigmaWithin);
        QVERIFY2(std::abs(*c.sigmaWithin - 0.02 / 1.128) < 1e-9, // d2 of 2 for both
                 qPrintable(QString::number(*c.sigmaWithin)));
    }
}

void TestCapability::aLowLimitOfZeroIsOneSidedForQuantitiesNeverNegative_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<bool>("oneSided");
    QTest::newRow("mH") << "mH" << true;
    QTest::newRow("pF") << "pF" << true;
    QTest::newRow("KOhm") << "KOhm" << true;
    QTest::newRow("Q") << "Q" << true;
    QTest::newRow("mD") << "mD" << true;
    QTest::newRow("turns ratio") << "N" << true;
    QTest::newRow("angle") << QString(QChar(0xB0)) << false;
    QTest::newRow("percent") << "%" << false;
}

void TestCapability::aLowLimitOfZeroIsOneSidedForQuantitiesNeverNegative()
{
    QFETCH(QString, unit);
    QFETCH(bool, oneSided);
    StepReadings readings;
    readings.program = QStringLiteral("Coil.ziz");
    readings.step = 1;
    readings.unit = unit;
    readings.low = 0.0;
    readings.high = 6.0;
    for (int i = 0; i < 30; ++i)
        readings.readings.push_back(i % 2 ? 4.9 : 5.1);
    const QList<CapabilityRow> rows = CapabilityRows({readings}, 1);
    QCOMPARE(rows.size(), 1);
    const Capability &c = rows.constFirst().capability;
    QCOMPARE(rows.constFirst().limits.low.has_value(), !oneSided);
    // Cp would rate the spread against 0 to 6 where only 6 holds.
    QCOMPARE(c.cp.has_value(), !oneSided);
    QVERIFY(c.cpk);
}

void TestCapability::pistonRingsFromTheTextbook()
{
    // D. C. Montgomery, Introduction to Statistical Quality Control, the piston ring inside
    // diameters: specification 74.000 +- 0.05 mm, sigma estimated as R-bar / d2 =
    // 0.023 / 2.326 = 0.0099 mm, grand mean 74.001 mm; the book gives Cp = 1.68.
    const SpecLimits limits{73.95, 74.05};
    const CapabilityIndices book = IndicesOf(limits, 74.001, 0.0099);
    QVERIFY(book.potential);
    QCOMPARE(std::round(*book.potential * 100) / 100, 1.68);
    // Cpk by the same definition: (74.05 - 74.001) / (3 * 0.0099) = 1.65 (worked here).
    QVERIFY(book.actual);
    QCOMPARE(std::round(*book.actual * 100) / 100, 1.65);
}

QTEST_GUILESS_MAIN(TestCapability)
#include "tst_capability.moc"

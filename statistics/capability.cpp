#include "statistics/capability.h"

#include "statistics/spread.h"
#include "statistics/subgrouppoints.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
// Two passes: squaring the deviations from the mean keeps small spreads on large values exact.
double standardDeviation(const std::vector<double> &values, double mean)
{
    double sum = 0;
    for (double v : values)
        sum += (v - mean) * (v - mean);
    return std::sqrt(sum / double(values.size() - 1));
}

// The share of a normal distribution beyond `distance` standard deviations on one side.
double upperTail(double distance)
{
    return 0.5 * std::erfc(distance / std::numbers::sqrt2);
}

double observedPpm(const std::vector<double> &values, const SpecLimits &limits)
{
    const auto outside = std::count_if(values.begin(), values.end(), [&](double v) {
        return limits.outside(v);
    });
    return 1e6 * double(outside) / double(values.size());
}
} // namespace

CapabilityIndices IndicesOf(const SpecLimits &limits, double mean, std::optional<double> sigma)
{
    CapabilityIndices indices;
    if (!limits.any() || !sigma || !(*sigma > 0))
        return indices;
    if (limits.both())
        indices.potential = (*limits.high - *limits.low) / (6 * *sigma);
    double nearest = INFINITY;
    if (limits.high)
        nearest = *limits.high - mean;
    if (limits.low)
        nearest = std::min(nearest, mean - *limits.low);
    indices.actual = nearest / (3 * *sigma);
    return indices;
}

double ExpectedPpm(const SpecLimits &limits, double mean, double sigma)
{
    // A spread of 0 is all at the mean: in or out entirely.
    if (!(sigma > 0))
        return limits.outside(mean) ? 1e6 : 0;
    double share = 0;
    if (limits.high)
        share += upperTail((*limits.high - mean) / sigma);
    if (limits.low)
        share += upperTail((mean - *limits.low) / sigma);
    return 1e6 * share;
}

Capability
ComputeCapability(const ResultSeries &series, const SpecLimits &limits, int subgroupSize)
{
    Capability c;
    c.n = int(series.values.size());
    c.leftOut = series.leftOut;
    c.subgroupSize = subgroupSize;
    c.tooFew = c.n < CapabilityMinimumValues;
    if (c.n == 0)
        return c;
    c.mean = MeanOf(series.values);
    if (c.n >= 2)
        c.s = standardDeviation(series.values, *c.mean);
    c.sigmaWithin = SigmaWithin(series.readings, subgroupSize, series.stations);

    // An index divided by a spread the readings cannot show would be a figure of rounding.
    const double resolution = ReadingResolution(series.values);
    const auto resolved = [resolution](const std::optional<double> &sigma) {
        return sigma && SpreadOf(*sigma, resolution) == Spread::Resolved
                   ? sigma : std::optional<double>();
    };
    const CapabilityIndices within = IndicesOf(limits, *c.mean, resolved(c.sigmaWithin));
    c.cp = within.potential;
    c.cpk = within.actual;
    const CapabilityIndices overall = IndicesOf(limits, *c.mean, resolved(c.s));
    c.pp = overall.potential;
    c.ppk = overall.actual;
    if (limits.any()) {
        c.ppmObserved = observedPpm(series.values, limits);
        if (c.s)
            c.ppmExpected = ExpectedPpm(limits, *c.mean, *c.s);
    }
    SuccessiveDifferences stability;
    if (SuccessiveDifferencesOf(series.values, &stability))
        c.stabilityZ = stability.z;

    // The reason a spread gives no index; the overall one first, as it holds the other.
    for (const std::optional<double> &sigma : {c.s, c.sigmaWithin}) {
        if (!sigma || c.status != CapabilityStatus::None)
            continue;
        const Spread spread = SpreadOf(*sigma, resolution);
        if (spread == Spread::None)
            c.status = CapabilityStatus::NoVariation;
        else if (spread == Spread::BelowResolution)
            c.status = CapabilityStatus::VariationBelowResolution;
    }
    if (c.status != CapabilityStatus::None)
        return c;
    // Under 25 values the test is too weak to call a process unstable.
    if ((c.cpk || c.ppk) && !c.tooFew && c.stabilityZ && *c.stabilityZ < NotStableZ)
        c.status = CapabilityStatus::NotStable;
    else
        c.status = CapabilityStatusOf(c.cpk, c.ppk);
    return c;
}

CapabilityStatus CapabilityStatusOf(std::optional<double> cpk, std::optional<double> ppk)
{
    std::optional<double> lower;
    for (const std::optional<double> &index : {cpk, ppk}) {
        if (index)
            lower = std::min(lower.value_or(INFINITY), std::round(*index * 100) / 100);
    }
    if (!lower)
        return CapabilityStatus::None;
    if (*lower >= 1.33)
        return CapabilityStatus::Capable;
    if (*lower >= 1.0)
        return CapabilityStatus::Marginal;
    return CapabilityStatus::NotCapable;
}

QString CapabilityStatusText(CapabilityStatus status)
{
    switch (status) {
    case CapabilityStatus::Capable:
        return QStringLiteral("capable");
    case CapabilityStatus::Marginal:
        return QStringLiteral("marginal");
    case CapabilityStatus::NotCapable:
        return QStringLiteral("not capable");
    case CapabilityStatus::NotStable:
        return QStringLiteral("not stable");
    case CapabilityStatus::NoVariation:
        return QString::fromLatin1(SpreadText(Spread::None));
    case CapabilityStatus::VariationBelowResolution:
        return QString::fromLatin1(SpreadText(Spread::BelowResolution));
    case CapabilityStatus::None:
        break;
    }
    return {};
}

QString TooFewValuesText()
{
    return QStringLiteral("too few values");
}

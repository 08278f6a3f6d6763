/*
 * Builds control charts from piece readings. Trial limits come from the first points, points
 * beyond those limits are set aside, and the limits are formed again from the rest.
 * BuildControlChart groups the readings into points and either takes a frozen baseline or revises
 * one from the first BaselinePoints points with ReviseBaseline, which calls baselineOfKept each
 * round. LimitsOf turns a baseline into the chart lines for one subgroup size. For single pieces
 * against a frozen baseline, the drift watch's signals join the run-rule hits, and all hits come
 * out in point order.
 */
#include "statistics/controlchart.h"

#include "statistics/controlconstants.h"
#include "statistics/driftcheck.h"

#include <algorithm>
#include <cmath>

int SettledBaselinePoints(int subgroupSize)
{
    // Individuals need 25 points before their limits are settled; subgroups need 20.
    return subgroupSize == 1 ? 25 : 20;
}

ChartLimits LimitsOf(const ChartBaseline &baseline, int subgroupSize)
{
    ChartLimits limits;
    limits.subgroupSize = subgroupSize;
    limits.centre = baseline.centre;
    // Example: a sigma within of 0.2 with subgroups of 4 gives a plotted-point sigma of 0.1, so
    // the control limits sit at the centre plus or minus 0.3.
    limits.sigma = baseline.sigmaWithin / std::sqrt(double(subgroupSize));
    // baselineOfKept divides the mean range by this same factor to get sigma within, so the range
    // centre line comes back as the baseline's mean range.
    limits.rangeCentre = baseline.sigmaWithin * RangeToSigma(subgroupSize);
    limits.rangeLower = RangeLowerFactor(subgroupSize) * limits.rangeCentre;
    limits.rangeUpper = RangeUpperFactor(subgroupSize) * limits.rangeCentre;
    return limits;
}

namespace {

// The baseline of the points kept; a moving range counts only when both its pieces are.
std::optional<ChartBaseline> baselineOfKept(std::span<const SubgroupPoint> points,
                                            const std::vector<bool> &kept,
                                            int subgroupSize)
{
    std::vector<double> values;
    double ranges = 0;
    int rangeCount = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        if (!kept[i])
            continue;
        values.push_back(points[i].value);
        // Only a moving range spans two points. A subgroup's range lies within its own point, so
        // it counts whenever that point is kept.
        const bool spansSetAside = subgroupSize == 1 && i > 0 && !kept[i - 1];
        if (points[i].range && !spansSetAside) {
            ranges += *points[i].range;
            ++rangeCount;
        }
    }
    // With no range left there is nothing to estimate sigma within from, so no baseline is formed.
    if (rangeCount == 0)
        return std::nullopt;
    return ChartBaseline{MeanOf(values),
                         ranges / rangeCount / RangeToSigma(subgroupSize),
                         subgroupSize,
                         int(values.size())};
}

} // namespace

RevisedBaseline ReviseBaseline(std::span<const SubgroupPoint> points, int subgroupSize,
                               bool byRanges)
{
    RevisedBaseline revised;
    if (!IsValidSubgroupSize(subgroupSize))
        return revised;
    std::vector<bool> kept(points.size(), true);
    // Each round sets aside at least one point, so this ends.
    for (;;) {
        // Each round forms the baseline again from the points still kept. If none of them gives a
        // range, the call returns with no baseline and an empty set-aside list.
        revised.baseline = baselineOfKept(points, kept, subgroupSize);
        if (!revised.baseline)
            return revised;
        const ChartLimits limits = LimitsOf(*revised.baseline, subgroupSize);
        // The spread is judged here against the resolution read from the baseline's centre.
        const double resolution = ReadingResolution(revised.baseline->centre);
        if (SpreadOf(revised.baseline->sigmaWithin, resolution) != Spread::Resolved)
            break; // without a spread nothing lies beyond
        // Values first: a moving range that spans a value set aside is that value's.
        bool changed = false;
        for (size_t i = 0; i < points.size(); ++i) {
            // The test uses the plotted point's sigma and is strict, so a point lying exactly on a
            // control limit stays.
            if (kept[i] && std::abs(points[i].value - limits.centre) > 3 * limits.sigma) {
                kept[i] = false;
                changed = true;
            }
        }
        // This pass sees the values already set aside in this round, so a moving range beside one
        // of them is skipped rather than set aside as well.
        for (size_t i = 0; byRanges && i < points.size(); ++i) {
            const bool spansSetAside = subgroupSize == 1 && i > 0 && !kept[i - 1];
            if (kept[i] && points[i].range && !spansSetAside
                && limits.rangeBeyond(*points[i].range)) {
                kept[i] = false;
                changed = true;
            }
        }
        // A round that sets nothing aside ends the loop; the baseline formed at its start is the
        // result.
        if (!changed)
            break;
    }
    // Set-aside indices are collected once at the end from the final kept flags, which puts them
    // in ascending order.
    for (size_t i = 0; i < points.size(); ++i) {
        if (!kept[i])
            revised.setAside.push_back(qsizetype(i));
    }
    return revised;
}

std::optional<ControlChart> BuildControlChart(std::span<const std::optional<double>> readings,
                                              int subgroupSize,
                                              const std::optional<ChartBaseline> &frozen)
{
    if (!IsValidSubgroupSize(subgroupSize))
        return std::nullopt;
    ControlChart chart;
    // The points are grouped from all readings; only the first of them feed an unfrozen baseline.
    chart.points = SubgroupPoints(readings, subgroupSize);
    if (frozen) {
        chart.baseline = *frozen;
        chart.frozen = true;
    } else {
        const std::span<const SubgroupPoint> first
            = std::span(chart.points).first(std::min(chart.points.size(), size_t(BaselinePoints)));
        RevisedBaseline revised = ReviseBaseline(first, subgroupSize);
        if (!revised.baseline)
            return std::nullopt;
        chart.baseline = *revised.baseline;
        chart.setAside = std::move(revised.setAside);
    }
    // The limits use the chart's own subgroup size, so a frozen baseline formed with another size
    // still gives lines that fit these points.
    chart.limits = LimitsOf(chart.baseline, subgroupSize);
    std::vector<double> plotted;
    plotted.reserve(chart.points.size());
    for (const SubgroupPoint &point : chart.points)
        plotted.push_back(point.value);
    // A sigma the readings cannot show has no zones to judge by.
    chart.spread = SpreadOf(chart.baseline.sigmaWithin, ReadingResolution(plotted));
    if (chart.spread != Spread::Resolved)
        return chart;
    std::vector<RunRuleHit> valueHits = FindRunRuleHits(plotted, chart.limits.zones());
    // Frozen limits are those the drift watch judges single pieces by: its signals are
    // shown where it raises them.
    if (chart.frozen && subgroupSize == 1) {
        DriftCheck watch(chart.baseline);
        for (const std::optional<double> &reading : readings) {
            if (const std::optional<RunRuleHit> signal = watch.add(reading))
                valueHits.push_back(*signal);
        }
        // The stable sort by last point keeps run-rule hits ahead of drift signals that end on the
        // same point, and gives the merge below the order it needs.
        std::stable_sort(valueHits.begin(), valueHits.end(),
                         [](const RunRuleHit &a, const RunRuleHit &b) {
                             return a.last < b.last;
                         });
    }
    // The range chart is read first: its point comes before the rules of the same point.
    auto next = valueHits.begin();
    // The merge walks value hits in step with the points and takes only those whose last point is
    // the current one, so the value hits must be in ascending order of last point.
    for (qsizetype i = 0; i < qsizetype(chart.points.size()); ++i) {
        const std::optional<double> &range = chart.points[size_t(i)].range;
        if (range && chart.limits.rangeBeyond(*range))
            chart.hits.push_back({RunRule::RangeBeyondLimit, i, i});
        for (; next != valueHits.end() && next->last == i; ++next)
            chart.hits.push_back(*next);
    }
    return chart;
}

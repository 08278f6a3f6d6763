#include "statistics/controlchart.h"

#include "statistics/controlconstants.h"

#include <algorithm>
#include <cmath>

std::optional<ChartBaseline> BaselineOf(std::span<const SubgroupPoint> points, int subgroupSize)
{
    if (!IsValidSubgroupSize(subgroupSize))
        return std::nullopt;
    const std::span<const SubgroupPoint> first
        = points.first(std::min(points.size(), size_t(BaselinePoints)));
    const std::optional<double> rangeBar = AverageRange(first);
    if (!rangeBar)
        return std::nullopt;
    double sum = 0;
    for (const SubgroupPoint &point : first)
        sum += point.value;
    return ChartBaseline{sum / double(first.size()),
                         *rangeBar / RangeToSigma(subgroupSize),
                         subgroupSize,
                         int(first.size())};
}

ChartLimits LimitsOf(const ChartBaseline &baseline, int subgroupSize)
{
    ChartLimits limits;
    limits.subgroupSize = subgroupSize;
    limits.centre = baseline.centre;
    limits.sigma = baseline.sigmaWithin / std::sqrt(double(subgroupSize));
    limits.rangeCentre = baseline.sigmaWithin * RangeToSigma(subgroupSize);
    limits.rangeLower = RangeLowerFactor(subgroupSize) * limits.rangeCentre;
    limits.rangeUpper = RangeUpperFactor(subgroupSize) * limits.rangeCentre;
    return limits;
}

std::optional<ControlChart> BuildControlChart(std::span<const double> values,
                                              int subgroupSize,
                                              const std::optional<ChartBaseline> &frozen)
{
    if (!IsValidSubgroupSize(subgroupSize))
        return std::nullopt;
    ControlChart chart;
    chart.points = SubgroupPoints(values, subgroupSize);
    const std::optional<ChartBaseline> baseline
        = frozen ? frozen : BaselineOf(chart.points, subgroupSize);
    if (!baseline)
        return std::nullopt;
    chart.baseline = *baseline;
    chart.frozen = frozen.has_value();
    chart.limits = LimitsOf(*baseline, subgroupSize);
    std::vector<double> plotted;
    plotted.reserve(chart.points.size());
    for (const SubgroupPoint &point : chart.points)
        plotted.push_back(point.value);
    chart.hits = FindRunRuleHits(plotted, chart.limits.zones());
    return chart;
}

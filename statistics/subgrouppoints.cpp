#include "statistics/subgrouppoints.h"

#include "statistics/controlconstants.h"

#include <algorithm>

double MeanOf(std::span<const double> group)
{
    double sum = 0;
    for (double v : group)
        sum += v;
    return group.empty() ? 0 : sum / double(group.size());
}

double RangeOf(std::span<const double> group)
{
    if (group.empty())
        return 0;
    const auto [low, high] = std::minmax_element(group.begin(), group.end());
    return *high - *low;
}

std::vector<SubgroupPoint> SubgroupPoints(std::span<const double> values, int subgroupSize)
{
    std::vector<SubgroupPoint> points;
    if (!IsValidSubgroupSize(subgroupSize))
        return points;
    const size_t k = size_t(subgroupSize);
    if (k == 1) {
        points.reserve(values.size());
        for (size_t i = 0; i < values.size(); ++i) {
            SubgroupPoint point{values[i], {}};
            if (i > 0)
                point.range = RangeOf(values.subspan(i - 1, 2));
            points.push_back(point);
        }
        return points;
    }
    points.reserve(values.size() / k);
    for (size_t start = 0; start + k <= values.size(); start += k) {
        const std::span<const double> group = values.subspan(start, k);
        points.push_back({MeanOf(group), RangeOf(group)});
    }
    return points;
}

std::optional<double> AverageRange(std::span<const SubgroupPoint> points)
{
    double sum = 0;
    int count = 0;
    for (const SubgroupPoint &point : points) {
        if (point.range) {
            sum += *point.range;
            ++count;
        }
    }
    if (count == 0)
        return std::nullopt;
    return sum / count;
}

std::optional<double> SigmaWithin(std::span<const double> values, int subgroupSize)
{
    const std::optional<double> rangeBar = AverageRange(SubgroupPoints(values, subgroupSize));
    if (!rangeBar)
        return std::nullopt;
    return *rangeBar / RangeToSigma(subgroupSize);
}

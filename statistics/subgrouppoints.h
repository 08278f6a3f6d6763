#pragma once

#include <optional>
#include <span>
#include <vector>

// One point of a control chart: a single value with its moving range from the value before
// (the first has none), or the mean and range of a subgroup of consecutive values.
struct SubgroupPoint
{
    double value = 0;
    std::optional<double> range;
};

// The mean and the range (highest minus lowest) of a group of values; 0 for none.
double MeanOf(std::span<const double> group);
double RangeOf(std::span<const double> group);

// The points of `values` for a subgroup size of 1 to 10 (none for any other size); an
// incomplete last subgroup is left out.
std::vector<SubgroupPoint> SubgroupPoints(std::span<const double> values, int subgroupSize);

// The average of the points' ranges (MR-bar or R-bar); none when no point has a range.
std::optional<double> AverageRange(std::span<const SubgroupPoint> points);

// Sigma within subgroups: the average range over d2 of the subgroup size.
std::optional<double> SigmaWithin(std::span<const double> values, int subgroupSize);

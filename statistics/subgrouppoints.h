#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// One point of a control chart: a single value with its moving range from the piece before
// (none for the first, or after a piece left out), or the mean and range of a subgroup of
// consecutive pieces.
struct SubgroupPoint
{
    double value = 0;
    std::optional<double> range;
};

// The mean and the range (highest minus lowest) of a group of values; 0 for none. The mean
// of values all alike is that value exactly.
double MeanOf(std::span<const double> group);
double RangeOf(std::span<const double> group);

// The points of the readings of consecutive pieces (none: a piece left out, over range or
// unreadable) for a subgroup size of 1 to 10 (no points for any other size). A moving range
// or a subgroup never spans a piece left out: the range after one is dropped, and subgroups
// are cut from each stretch of readings between left-out pieces, the incomplete rest of a
// stretch left out.
std::vector<SubgroupPoint> SubgroupPoints(std::span<const std::optional<double>> readings,
                                          int subgroupSize);

// The average of the points' ranges (MR-bar or R-bar); none when no point has a range.
std::optional<double> AverageRange(std::span<const SubgroupPoint> points);

// Sigma within subgroups: the average range over d2 of the subgroup size. With the station
// of each reading given, ranges are formed within each station's own readings and pooled:
// a range between two stations' pieces would hold their difference.
std::optional<double> SigmaWithin(std::span<const std::optional<double>> readings,
                                  int subgroupSize,
                                  std::span<const std::uint16_t> stations = {});

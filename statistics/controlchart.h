#pragma once

#include "statistics/runrules.h"
#include "statistics/subgrouppoints.h"

#include <optional>
#include <span>
#include <vector>

// Centre line and limits come from the first this many points (or subgroups) of the
// selection, unless a frozen baseline is given.
constexpr int BaselinePoints = 25;

// What the limits are drawn from. Sigma within does not depend on the subgroup size, so a
// baseline frozen with one size serves a chart of another.
struct ChartBaseline
{
    double centre = 0;
    double sigmaWithin = 0;
    int subgroupSize = 1; // that it was formed with
    int points = 0;       // that it was formed from
};

// The lines of the two charts for one subgroup size.
struct ChartLimits
{
    int subgroupSize = 1;
    double centre = 0;
    double sigma = 0; // of one plotted point: sigma within over the root of the size
    double rangeCentre = 0;
    double rangeLower = 0;
    double rangeUpper = 0;

    // The centre moved by `sigmas` (-3 to 3): the zone lines and the control limits.
    double line(int sigmas) const { return centre + sigmas * sigma; }
    ZoneLimits zones() const { return {centre, sigma}; }
};

// The baseline from the first `BaselinePoints` points, or all when there are fewer; none
// when they hold no range.
std::optional<ChartBaseline> BaselineOf(std::span<const SubgroupPoint> points, int subgroupSize);
ChartLimits LimitsOf(const ChartBaseline &baseline, int subgroupSize);

// Individuals with moving ranges (size 1) or X-bar with R (2 to 10), and the points that
// break the run rules.
struct ControlChart
{
    std::vector<SubgroupPoint> points;
    ChartBaseline baseline;
    bool frozen = false;
    ChartLimits limits;
    std::vector<RunRuleHit> hits;
};

// None when the size is not 1 to 10 or no baseline can be formed.
std::optional<ControlChart> BuildControlChart(std::span<const double> values,
                                              int subgroupSize,
                                              const std::optional<ChartBaseline> &frozen = {});

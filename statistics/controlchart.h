#pragma once

#include "statistics/runrules.h"
#include "statistics/spread.h"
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

// Limits from fewer points than this are provisional: 25 single values, or 20 subgroups.
int SettledBaselinePoints(int subgroupSize);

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
    // Whether a range lies beyond the range chart's limits (a lower limit of 0 is none).
    bool rangeBeyond(double range) const
    {
        return range > rangeUpper || (rangeLower > 0 && range < rangeLower);
    }
};
ChartLimits LimitsOf(const ChartBaseline &baseline, int subgroupSize);

// Phase I as the textbook does it: trial limits from the points; a point beyond them (its
// value beyond 3 sigma, or its range beyond the range chart's limits) is set aside, with the
// moving ranges that span it, and the limits formed again from the rest, until none lies
// beyond. None when no range is left.
struct RevisedBaseline
{
    std::optional<ChartBaseline> baseline;
    std::vector<qsizetype> setAside; // counted from 0, in order
};
// `byRanges` false sets aside only values beyond the limits: a range beyond its limit comes
// from an in-control process once in 100 points, and setting those aside narrows the limits.
RevisedBaseline ReviseBaseline(std::span<const SubgroupPoint> points, int subgroupSize,
                               bool byRanges = true);

// Individuals with moving ranges (size 1) or X-bar with R (2 to 10), and the points that
// break the run rules on the X chart (rules 1 to 4) or lie beyond the range chart's limits
// (rule 5), in point order. Single pieces against frozen limits also show the drift
// watch's signals (rules 6 and 7; see driftcheck.h).
struct ControlChart
{
    std::vector<SubgroupPoint> points;
    ChartBaseline baseline;
    bool frozen = false;
    // The first points' trial limits set these aside (none with a frozen baseline).
    std::vector<qsizetype> setAside;
    ChartLimits limits;
    // No spread, or one below the readings' resolution, flags nothing.
    Spread spread = Spread::Resolved;
    std::vector<RunRuleHit> hits;

    bool provisional() const
    {
        return baseline.points + qsizetype(setAside.size())
               < SettledBaselinePoints(limits.subgroupSize);
    }
};

// The chart of the readings of consecutive pieces (none: left out). None when the size is
// not 1 to 10 or no baseline can be formed.
std::optional<ControlChart> BuildControlChart(std::span<const std::optional<double>> readings,
                                              int subgroupSize,
                                              const std::optional<ChartBaseline> &frozen = {});

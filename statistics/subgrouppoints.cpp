/*
 * Turns readings of consecutive pieces, some of them left out, into control-chart points, and
 * estimates sigma within subgroups from those points. SubgroupPoints uses MeanOf and RangeOf to
 * form either single values with moving ranges or subgroup means and ranges, starting afresh after
 * each left-out piece. AverageRange averages whatever ranges exist. SigmaWithin divides that
 * average by RangeToSigma for the subgroup size, first splitting the readings by station when they
 * come from more than one station.
 */
#include "statistics/subgrouppoints.h"

#include "statistics/controlconstants.h"

#include <algorithm>
#include <array>

double MeanOf(std::span<const double> group)
{
    // Summed as distances from the first value: readings that are all alike give that
    // reading exactly, where a plain sum of 1.1s ends a few units of the last digit off.
    if (group.empty())
        return 0;
    const double origin = group.front();
    double sum = 0;
    for (double v : group)
        sum += v - origin;
    return origin + sum / double(group.size());
}

double RangeOf(std::span<const double> group)
{
    if (group.empty())
        return 0;
    const auto [low, high] = std::minmax_element(group.begin(), group.end());
    return *high - *low;
}

std::vector<SubgroupPoint> SubgroupPoints(std::span<const std::optional<double>> readings,
                                          int subgroupSize)
{
    std::vector<SubgroupPoint> points;
    if (!IsValidSubgroupSize(subgroupSize))
        return points;
    const size_t k = size_t(subgroupSize);
    // Single values give at most one point per reading, and subgroups of k give at most size / k
    // points.
    points.reserve(k == 1 ? readings.size() : readings.size() / k);
    std::vector<double> group;
    group.reserve(k);
    double previous = 0;
    bool hasPrevious = false; // the piece before was read
    for (const std::optional<double> &reading : readings) {
        if (!reading) {
            // A left-out piece drops any partial subgroup and breaks the moving range.
            group.clear();
            hasPrevious = false;
            continue;
        }
        if (k == 1) {
            SubgroupPoint point{*reading, {}};
            // Readings 5, 7, 4 give the points 5 (no range), 7 (range 2) and 4 (range 3).
            if (hasPrevious)
                point.range = RangeOf(std::array{previous, *reading});
            previous = *reading;
            hasPrevious = true;
            points.push_back(point);
            continue;
        }
        group.push_back(*reading);
        // With k = 3 and the readings a, b, left out, c, d, e, the pair a, b is dropped at the gap
        // and c, d, e form one point.
        if (group.size() == k) {
            points.push_back({MeanOf(group), RangeOf(group)});
            group.clear();
        }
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
    // Only points that carry a range count toward the divisor, so the first single value and each
    // one after a gap are not included.
    return sum / count;
}

std::optional<double> SigmaWithin(std::span<const std::optional<double>> readings,
                                  int subgroupSize,
                                  std::span<const std::uint16_t> stations)
{
    std::vector<SubgroupPoint> points;
    // When there is no station for each reading, or every reading shares one station, the readings
    // are treated as a single series. Empty inputs also take this path.
    if (stations.size() != readings.size()
        || std::all_of(stations.begin(), stations.end(),
                       [&](std::uint16_t s) { return s == stations.front(); })) {
        points = SubgroupPoints(readings, subgroupSize);
    } else {
        const std::uint16_t last = *std::max_element(stations.begin(), stations.end());
        std::vector<std::optional<double>> own;
        // Station numbers are tried from 0 up to the largest one present, and a 32-bit counter
        // lets the loop reach 65535 without wrapping. Each station keeps its readings in piece
        // order, so its ranges only join its own pieces.
        for (std::uint32_t station = 0; station <= last; ++station) {
            own.clear();
            for (size_t i = 0; i < readings.size(); ++i) {
                if (stations[i] == station)
                    own.push_back(readings[i]);
            }
            const std::vector<SubgroupPoint> ownPoints = SubgroupPoints(own, subgroupSize);
            points.insert(points.end(), ownPoints.begin(), ownPoints.end());
        }
    }
    const std::optional<double> rangeBar = AverageRange(points);
    if (!rangeBar)
        return std::nullopt;
    // The points pooled from all stations share one average range and one divisor.
    return *rangeBar / RangeToSigma(subgroupSize);
}

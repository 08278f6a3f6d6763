#include "statistics/runrules.h"

#include <cmath>

QString RunRuleText(RunRule rule)
{
    switch (rule) {
    case RunRule::BeyondThreeSigma:
        return QStringLiteral("one point beyond 3 sigma");
    case RunRule::TwoOfThreeBeyondTwoSigma:
        return QStringLiteral("two of three consecutive points beyond 2 sigma on the same side");
    case RunRule::FourOfFiveBeyondOneSigma:
        return QStringLiteral("four of five beyond 1 sigma on the same side");
    case RunRule::EightOnOneSide:
        return QStringLiteral("eight consecutive points on the same side of the centre");
    case RunRule::RangeBeyondLimit:
        return QStringLiteral("range beyond the range chart's limit");
    case RunRule::ShiftUp:
        return QStringLiteral("cumulative sum: the mean has shifted up");
    case RunRule::ShiftDown:
        return QStringLiteral("cumulative sum: the mean has shifted down");
    }
    return {};
}

qsizetype RunRuleTracker::earliestBeyond(int side, int level, int window, int needed) const
{
    const qsizetype newest = m_points - 1;
    qsizetype earliest = -1;
    int found = 0;
    for (qsizetype point = newest - 1; point > newest - window && point >= 0; --point) {
        const Mark &mark = m_recent[slot(point)];
        if (mark.side == side && mark.level >= level) {
            earliest = point;
            ++found;
        }
    }
    return found >= needed ? earliest : -1;
}

RunRuleHits RunRuleTracker::add(double value)
{
    const double distance = value - m_zones.centre;
    const double beyond = std::abs(distance);
    const double sigma = m_zones.sigma;
    Mark mark{value, distance > 0 ? 1 : (distance < 0 ? -1 : 0), 0};
    mark.level = beyond > 3 * sigma ? 3 : beyond > 2 * sigma ? 2 : beyond > sigma ? 1 : 0;
    const qsizetype point = m_points++;
    m_recent[slot(point)] = mark;

    RunRuleHits result;
    const auto hit = [&](RunRule rule, qsizetype first) {
        result.hits[size_t(result.count++)] = {rule, first, point};
    };
    // A sigma of 0 has no zones: every point off the centre would lie beyond 3 sigma of it.
    if (mark.side == 0 || !(sigma > 0))
        return result;
    if (mark.level == 3)
        hit(RunRule::BeyondThreeSigma, point);
    if (mark.level >= 2) {
        if (const qsizetype first = earliestBeyond(mark.side, 2, 3, 1); first >= 0)
            hit(RunRule::TwoOfThreeBeyondTwoSigma, first);
    }
    if (mark.level >= 1) {
        if (const qsizetype first = earliestBeyond(mark.side, 1, 5, 3); first >= 0)
            hit(RunRule::FourOfFiveBeyondOneSigma, first);
    }
    if (const qsizetype first = earliestBeyond(mark.side, 0, Kept, Kept - 1); first >= 0)
        hit(RunRule::EightOnOneSide, first);
    return result;
}

std::vector<RunRuleHit> FindRunRuleHits(std::span<const double> points, ZoneLimits zones)
{
    RunRuleTracker tracker(zones);
    std::vector<RunRuleHit> hits;
    for (double point : points) {
        for (const RunRuleHit &hit : tracker.add(point))
            hits.push_back(hit);
    }
    return hits;
}

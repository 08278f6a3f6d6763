#pragma once

#include <QString>
#include <QtGlobal>

#include <array>
#include <span>
#include <vector>

// The Western Electric run rules on the X or X-bar chart, numbered as the quality engineer
// knows them; then the range chart's one rule, and the drift watch's two signals (see
// driftcheck.h). The numbers are stored with the drift alarms.
enum class RunRule {
    BeyondThreeSigma = 1,
    TwoOfThreeBeyondTwoSigma = 2,
    FourOfFiveBeyondOneSigma = 3,
    EightOnOneSide = 4,
    RangeBeyondLimit = 5,
    ShiftUp = 6,
    ShiftDown = 7,
};

// "one point beyond 3 sigma" and so on.
QString RunRuleText(RunRule rule);

// The centre line and one sigma of the plotted points.
struct ZoneLimits
{
    double centre = 0;
    double sigma = 0;
};

// A rule broken at point `last`: the pattern runs from point `first` (counted from 0).
struct RunRuleHit
{
    RunRule rule = RunRule::BeyondThreeSigma;
    qsizetype first = 0;
    qsizetype last = 0;
};

// The rules a point completes, in rule order.
struct RunRuleHits
{
    std::array<RunRuleHit, 4> hits{};
    int count = 0;

    const RunRuleHit *begin() const { return hits.data(); }
    const RunRuleHit *end() const { return hits.data() + count; }
    bool empty() const { return count == 0; }
};

// Takes the points one by one and tells which rules each new point completes. It keeps only
// the last eight points, so a check costs the same after a million points. A point is
// flagged when it lies in the rule's zone and completes the pattern with the points before
// it; a point exactly on the centre line is on neither side. With a sigma of 0 nothing is
// flagged.
class RunRuleTracker
{
public:
    static constexpr int Kept = 8;

    explicit RunRuleTracker(ZoneLimits zones)
        : m_zones(zones)
    {
    }

    RunRuleHits add(double value);
    qsizetype points() const { return m_points; }
    // A value among the last `Kept` points.
    double value(qsizetype point) const { return m_recent[slot(point)].value; }

private:
    struct Mark
    {
        double value = 0;
        int side = 0;  // -1 below the centre, 1 above, 0 on it
        int level = 0; // beyond 1, 2 or 3 sigma, or 0
    };

    static size_t slot(qsizetype point) { return size_t(point % Kept); }
    // The earliest of the `window - 1` points before the newest that lies beyond `level` on
    // `side`, when at least `needed` of them do; -1 otherwise.
    qsizetype earliestBeyond(int side, int level, int window, int needed) const;

    ZoneLimits m_zones;
    std::array<Mark, Kept> m_recent{};
    qsizetype m_points = 0;
};

std::vector<RunRuleHit> FindRunRuleHits(std::span<const double> points, ZoneLimits zones);

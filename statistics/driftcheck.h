#pragma once

#include "statistics/controlchart.h"
#include "statistics/controlconstants.h"
#include "statistics/runrules.h"

#include <array>
#include <optional>
#include <vector>

// The run rules on one result, piece by piece, as production goes on. Without a frozen
// baseline the first `BaselinePoints` points form one; the rules then judge every later
// point as the control chart of the same values would. A check keeps a few numbers per
// result, so a piece of many results is checked at once.
class DriftCheck
{
public:
    explicit DriftCheck(int subgroupSize, const std::optional<ChartBaseline> &frozen = {});

    // The result of the next piece (none: over range or unreadable, left out). The rules the
    // point completed by this piece broke; none while a subgroup fills or the baseline forms.
    RunRuleHits add(std::optional<double> value);

    const std::optional<ChartBaseline> &baseline() const { return m_baseline; }
    // Points plotted so far; the values of the last `RunRuleTracker::Kept` of them.
    qsizetype points() const
    {
        return m_tracker ? m_tracker->points() : qsizetype(m_forming.size());
    }
    double pointValue(qsizetype point) const;

private:
    void startRules();

    int m_subgroupSize;
    std::optional<ChartBaseline> m_baseline;
    std::optional<RunRuleTracker> m_tracker;
    std::vector<SubgroupPoint> m_forming; // the points the baseline is formed from
    std::array<double, MaxSubgroupSize> m_group{};
    int m_grouped = 0;
    std::optional<double> m_previous; // single pieces: the moving range's other end
};

#include "statistics/driftcheck.h"

#include <cmath>

DriftCheck::DriftCheck(int subgroupSize, const std::optional<ChartBaseline> &frozen)
    : m_subgroupSize(IsValidSubgroupSize(subgroupSize) ? subgroupSize : MinSubgroupSize)
    , m_baseline(frozen)
{
    if (m_baseline)
        startRules();
    else
        m_forming.reserve(BaselinePoints);
}

void DriftCheck::startRules()
{
    m_tracker.emplace(LimitsOf(*m_baseline, m_subgroupSize).zones());
    // The baseline's own points go through the rules unreported, so that a pattern that
    // begins among them is seen as the chart sees it.
    for (const SubgroupPoint &point : m_forming)
        m_tracker->add(point.value);
    m_forming = {};
}

double DriftCheck::pointValue(qsizetype point) const
{
    return m_tracker ? m_tracker->value(point) : m_forming[size_t(point)].value;
}

RunRuleHits DriftCheck::add(std::optional<double> value)
{
    if (!value || !std::isfinite(*value))
        return {};
    SubgroupPoint point;
    if (m_subgroupSize == 1) {
        point.value = *value;
        if (m_previous)
            point.range = RangeOf(std::array{*m_previous, *value});
        m_previous = value;
    } else {
        m_group[size_t(m_grouped++)] = *value;
        if (m_grouped < m_subgroupSize)
            return {};
        const std::span<const double> group(m_group.data(), size_t(m_subgroupSize));
        point = {MeanOf(group), RangeOf(group)};
        m_grouped = 0;
    }
    if (m_tracker)
        return m_tracker->add(point.value);
    m_forming.push_back(point);
    if (m_forming.size() == size_t(BaselinePoints)) {
        m_baseline = BaselineOf(m_forming, m_subgroupSize);
        if (m_baseline)
            startRules();
    }
    return {};
}

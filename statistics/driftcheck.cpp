#include "statistics/driftcheck.h"

#include "statistics/spread.h"

#include <algorithm>
#include <cmath>

DriftCheck::DriftCheck(const std::optional<ChartBaseline> &frozen, CusumDesign design)
    : m_design(design)
    , m_baseline(frozen)
{
    if (m_baseline)
        startJudging();
    else
        m_forming.reserve(BaselinePieces);
}

void DriftCheck::startJudging()
{
    m_forming = {};
    // Limits the readings cannot resolve judge nothing: every piece off the centre would
    // seem a shift.
    const double resolution = ReadingResolution(m_baseline->centre);
    m_judging = SpreadOf(m_baseline->sigmaWithin, resolution) == Spread::Resolved;
}

std::optional<RunRuleHit> DriftCheck::add(std::optional<double> value)
{
    if (!m_baseline) {
        const bool readable = value && std::isfinite(*value);
        m_forming.push_back(readable ? value : std::nullopt);
        m_formingValues += readable ? 1 : 0;
        if (m_formingValues < BaselinePieces)
            return std::nullopt;
        m_baseline = ReviseBaseline(SubgroupPoints(m_forming, 1), 1, false).baseline;
        if (m_baseline) {
            startJudging();
        } else { // no two readable pieces in a row: start again
            m_forming.clear();
            m_formingValues = 0;
        }
        return std::nullopt;
    }
    if (!value || !std::isfinite(*value) || !m_judging)
        return std::nullopt;
    const qsizetype point = m_points++;
    m_recent[size_t(point % Kept)] = *value;
    const double z = (*value - m_baseline->centre) / m_baseline->sigmaWithin;
    if (m_upper == 0)
        m_upperFrom = point;
    if (m_lower == 0)
        m_lowerFrom = point;
    m_upper = std::max(0.0, m_upper + z - m_design.reference);
    m_lower = std::max(0.0, m_lower - z - m_design.reference);
    std::optional<RunRuleHit> signal;
    if (m_upper > m_design.decision)
        signal = RunRuleHit{RunRule::ShiftUp, std::max(m_upperFrom, point - Kept + 1), point};
    else if (m_lower > m_design.decision)
        signal = RunRuleHit{RunRule::ShiftDown, std::max(m_lowerFrom, point - Kept + 1), point};
    if (signal) {
        m_upper = 0;
        m_lower = 0;
    }
    return signal;
}

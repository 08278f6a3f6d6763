// Feeding the chart: the Y range tracked over the recorded points, the axes rescaled to
// the lines, zoom, and the Graph Setup dialog's titles and increment.

#include "sweep/sweepmodel.h"

#include "instrument/driver7180.h"
#include "instrument/engineeringvalues.h"
#include "sweep/sweepcontrols.h"

using namespace SweepControls;

void TSweepModel::resetAxesToDefault()
{
    m_bottomBase = {0, 1000, 10};
    m_leftBase = {0, 10, 1};
    m_bottomView = m_bottomBase;
    m_leftView = m_leftBase;
    emit axesChanged();
}

TAxisRange TSweepModel::Zoomed(const TAxisRange &range, int percent)
{
    const double shift = (range.max - range.min) * (percent - 100) / 100.0;
    return {range.min + shift, range.max - shift, range.increment};
}

void TSweepModel::ZoomBy(int percent)
{
    m_bottomView = Zoomed(m_bottomView, percent);
    m_leftView = Zoomed(m_leftView, percent);
    emit axesChanged();
    enable({btnResetZoom}, true);
}

void TSweepModel::MouseZoomed(const TAxisRange &bottom, const TAxisRange &left)
{
    m_bottomView = bottom;
    m_leftView = left;
    enable({btnResetZoom}, true);
}

void TSweepModel::BtnResetZoomClick()
{
    RescaleAxes();
}

void TSweepModel::setBaseAxis(TAxisRange &axis, double min, double max)
{
    // Each limit is set only when it keeps the minimum at or below the maximum; the order
    // lets a range move past the old one.
    const auto applyMax = [&] {
        if (max >= axis.min)
            axis.max = max;
    };
    const auto applyMin = [&] {
        if (min <= axis.max)
            axis.min = min;
    };
    if (max > axis.max) {
        applyMax();
        applyMin();
    } else {
        applyMin();
        applyMax();
    }
}

void TSweepModel::TrackYRange()
{
    const std::array<double, 2> values{NumberOrZero(m_driver.StepResult.MajorMantissa),
                                       NumberOrZero(m_driver.StepResult.MinorMantissa)};
    ++m_s.PlotCount;
    for (size_t i = 0; i < 2; ++i) {
        const double value = values[i];
        const double margin = value / 100 * 5;
        if (margin < 0) {
            m_upper[i] = value - margin;
            m_lower[i] = value + margin;
        } else if (margin > 0) {
            m_upper[i] = value + margin;
            m_lower[i] = value - margin;
        }
        double &yMax = i == 0 ? m_s.YMaxMajor : m_s.YMaxMinor;
        double &yMin = i == 0 ? m_s.YMinMajor : m_s.YMinMinor;
        if (m_s.PlotCount == 1) {
            if (m_upper[i] > yMax)
                yMax = m_upper[i];
            yMin = m_lower[i];
        } else {
            yMax = qMax(yMax, m_upper[i]);
            yMin = qMin(yMin, m_lower[i]);
        }
        (i == 0 ? m_s.YMarginMajor : m_s.YMarginMinor) = margin;
    }
}

void TSweepModel::RescaleAxes()
{
    enable({btnResetZoom}, false);
    setBaseAxis(m_bottomBase, m_s.XMin, m_s.XMax);
    m_bottomBase.increment = 1;
    const double yMin = m_minor ? m_s.YMinMinor : m_s.YMinMajor;
    const double yMax = m_minor ? m_s.YMaxMinor : m_s.YMaxMajor;
    if (yMin < 0 || yMax > 0) {
        // Here the minimum must stay strictly below the maximum.
        if (yMax > m_leftBase.max) {
            if (yMax > m_leftBase.min)
                m_leftBase.max = yMax;
            if (yMin < m_leftBase.max)
                m_leftBase.min = yMin;
        } else {
            if (yMin < m_leftBase.max)
                m_leftBase.min = yMin;
            if (yMax > m_leftBase.min)
                m_leftBase.max = yMax;
        }
    }
    m_leftBase.increment = qAbs(m_minor ? m_s.YMarginMinor : m_s.YMarginMajor) / 15;
    m_bottomView = m_bottomBase;
    m_leftView = m_leftBase;
    emit axesChanged();
}

void TSweepModel::SetSetupTexts(const QString &chart, const QString &left,
                                const QString &bottom, std::optional<double> leftIncrement)
{
    m_chartTitle = chart;
    m_leftTitle = left;
    m_bottomTitle = bottom;
    emit textsChanged();
    if (leftIncrement && *leftIncrement > 0) {
        m_leftView.increment = *leftIncrement;
        emit axesChanged();
    }
}

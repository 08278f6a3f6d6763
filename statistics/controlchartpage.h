#pragma once

#include "reports/reportlayout.h"
#include "statistics/controlchartpainter.h"

// A control chart as a printed page: landscape, one page, the chart and a footer with the
// print date. The window's "Print" and "PDF" and the headless PDF all take this page.
class TControlChartPage final : public TReportLayout
{
public:
    TControlChartPage(ControlChart chart, ControlChartCaption caption);

    QPageLayout::Orientation orientation() const override { return QPageLayout::Landscape; }
    int pageCount(const QSizeF &) const override { return 1; }
    void paintPage(QPainter &painter, const QRectF &area, int page, int pages) const override;

private:
    ControlChart m_chart;
    ControlChartCaption m_caption;
};

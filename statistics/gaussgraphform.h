#pragma once

#include "reports/reportlayout.h"
#include "statistics/capabilitytext.h"
#include "statistics/gaussreport.h"

#include <memory>

class QChart;

// The Gauss report page: portrait, one page; the title, the header labels of the data file
// (test program, data file, date and time, description, the header inputs), the bar chart
// of the classes, the labels of the step, limits and counts, and the footer.
class TGaussGraphForm final : public TReportLayout
{
public:
    explicit TGaussGraphForm(TGaussReport report);
    ~TGaussGraphForm() override;

    const TGaussReport &report() const { return m_report; }

    QPageLayout::Orientation orientation() const override { return QPageLayout::Portrait; }
    int pageCount(const QSizeF &) const override { return 1; }
    void paintPage(QPainter &painter, const QRectF &area, int page, int pages) const override;

private:
    TGaussReport m_report;
};

// The capability figures the page and the gauss command show: those of every capability,
// then the over-range values left out of them.
QList<CapabilityFigure> GaussCapabilityFigures(const Capability &capability);

// The bar chart of the classes: one bar per class, full width, every second bar labelled
// with its bound, the bottom axis from one width below the low limit to one width above
// the high limit.
std::unique_ptr<QChart> GaussChart(const TGaussReport &report);

/*
 * Prints one control chart as a single landscape page. The chart painter fills the area above a
 * footer that carries a rule, the print date on the left and the page number on the right.
 */
#include "statistics/controlchartpage.h"

#include <QDate>
#include <QLocale>
#include <QPainter>

namespace {
constexpr qreal FooterHeight = 20;
} // namespace

TControlChartPage::TControlChartPage(ControlChart chart, ControlChartCaption caption)
    : m_chart(std::move(chart))
    , m_caption(std::move(caption))
{}

void TControlChartPage::paintPage(QPainter &painter, const QRectF &area, int page, int) const
{
    // The chart ends 4 units above the footer, so its lowest labels stay clear of the footer's
    // rule.
    PaintControlChart(painter, area.adjusted(0, 0, 0, -FooterHeight - 4), m_chart, m_caption);
    const QRectF footer(area.left(), area.bottom() - FooterHeight, area.width(), FooterHeight);
    painter.setPen(Qt::black);
    painter.drawLine(footer.topLeft(), footer.topRight());
    painter.setFont(ReportPaint::font(8));
    ReportPaint::text(painter, footer,
                      QStringLiteral("Printed : ")
                          + QLocale::system().toString(QDate::currentDate(),
                                                       QLocale::ShortFormat));
    // The page number counts from 1; the page count is not used because the page is always alone.
    ReportPaint::text(painter, footer, QStringLiteral("Page : %1").arg(page + 1), Qt::AlignRight);
}

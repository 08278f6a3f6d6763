/*
 * Turns a TReportLayout into pages: an A4 layout with 10 mm margins, painting page by page onto a
 * printer or PDF writer, and a PDF rendered in memory and then written to a file. Layouts draw in
 * points, and PaintReport scales the painter from device pixels so that a point-sized area fills
 * the paint rectangle. The ReportPaint helpers supply the report font and draw single-line text
 * that is elided or shrunk to fit.
 */
#include "reports/reportlayout.h"

#include "base/stationfile.h"
#include "reports/datafilelines.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

#include <cmath>

namespace {
constexpr qreal MarginMm = 10;
}

QPageLayout ReportPageLayout(QPageLayout::Orientation orientation)
{
    return QPageLayout(QPageSize(QPageSize::A4),
                       orientation,
                       QMarginsF(MarginMm, MarginMm, MarginMm, MarginMm),
                       QPageLayout::Millimeter);
}

QSizeF ReportPageSize(QPageLayout::Orientation orientation)
{
    return ReportPageLayout(orientation).paintRectPoints().size();
}

int PaintReport(QPagedPaintDevice &device, const TReportLayout &layout)
{
    const QPageLayout pageLayout = device.pageLayout();
    // The page count comes from the same point size that each page is painted into, and is known
    // before the painter begins.
    const QSizeF size = pageLayout.paintRectPoints().size();
    const int pages = layout.pageCount(size);
    QPainter painter;
    // A device that cannot be painted on yields 0 pages, which WriteReportPdf treats as a failure.
    if (!painter.begin(&device))
        return 0;
    // Device dots per point: at 300 dpi each point becomes about 4.17 pixels. The scale is applied
    // inside save/restore for each page, so it never compounds.
    const qreal scaleX = device.logicalDpiX() / 72.0;
    const qreal scaleY = device.logicalDpiY() / 72.0;
    for (int page = 0; page < pages; ++page) {
        // Every page after the first starts a new device page; the first is already open after
        // begin.
        if (page > 0)
            device.newPage();
        painter.save();
        painter.scale(scaleX, scaleY);
        layout.paintPage(painter, QRectF(QPointF(0, 0), size), page, pages);
        painter.restore();
    }
    painter.end();
    return pages;
}

QString WriteReportPdf(const QString &path, const TReportLayout &layout, int *pages)
{
    // Painted in memory first, then written through the checked writer: a full disk never
    // leaves half a PDF in place of an older one.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    int painted = 0;
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(300);
        writer.setPageLayout(ReportPageLayout(layout.orientation()));
        writer.setCreator(QStringLiteral("Ravik View"));
        painted = PaintReport(writer, layout);
    }
    // The target file is touched only when at least one page was painted.
    const QString problem = painted == 0 ? QStringLiteral("nothing could be painted")
                                         : ReplaceFileContent(path, buffer.data());
    if (!problem.isEmpty())
        return QStringLiteral("The PDF file %1 cannot be written: %2")
            .arg(ShownFileName(path), problem);
    if (pages)
        *pages = painted;
    return {};
}

namespace ReportPaint {

QFont font(qreal points, bool bold)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setStyleHint(QFont::SansSerif);
    // No ligatures: a text copied out of the PDF reads as it was written.
    f.setStyleStrategy(QFont::PreferNoShaping);
    // Pixel sizes follow the painter's point scale on every device.
    f.setPixelSize(qMax(1, qRound(points)));
    f.setBold(bold);
    return f;
}

void text(QPainter &painter, const QRectF &rect, const QString &text, int flags)
{
    const QFontMetricsF metrics(painter.font());
    // Text wider than the rect ends in an ellipsis; vertical centring is always added to the
    // flags.
    const QString shown = metrics.elidedText(text, Qt::ElideRight, rect.width());
    painter.drawText(rect, (flags ? flags : Qt::AlignLeft) | Qt::AlignVCenter, shown);
}

void fittedText(QPainter &painter, const QRectF &rect, const QString &text, int flags)
{
    const QFont font = painter.font();
    const qreal width = QFontMetricsF(font).horizontalAdvance(text);
    // A zero width, as for an empty text, takes the plain path, which avoids dividing by it below.
    if (width <= rect.width() || width <= 0) {
        ReportPaint::text(painter, rect, text, flags);
        return;
    }
    // The report fonts are sized in whole pixels, which are points on a report page.
    QFont smaller = font;
    // The size shrinks in proportion to the overflow: a font of 8 pixels, text 120 wide and a rect
    // 90 wide give floor(8 × 90 / 120) = 6. Below MinFittedPoints the text keeps 4 pixels and
    // text() elides the rest; the painter's font is restored afterwards.
    smaller.setPixelSize(
        qMax(MinFittedPoints, int(std::floor(font.pixelSize() * rect.width() / width))));
    painter.setFont(smaller);
    ReportPaint::text(painter, rect, text, flags);
    painter.setFont(font);
}

} // namespace ReportPaint

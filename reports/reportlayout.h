#pragma once

#include <QFont>
#include <QPageLayout>
#include <QRectF>
#include <QString>

class QPagedPaintDevice;
class QPainter;

// A printed list: how many pages it takes and how each page looks. Pages are painted in
// points (1/72 inch) inside the printable area of an A4 page; row heights are fixed, so
// the count is known before painting, as the "of N" in the footer needs.
class TReportLayout
{
public:
    virtual ~TReportLayout() = default;
    virtual QPageLayout::Orientation orientation() const = 0;
    // The pages the list takes on a printable area of `size` points.
    virtual int pageCount(const QSizeF &size) const = 0;
    // Paints page `page` (counted from 0) of `pages` into `area` (points).
    virtual void paintPage(QPainter &painter, const QRectF &area, int page, int pages) const = 0;
};

// A4 with the layout's orientation and 10 mm margins.
QPageLayout ReportPageLayout(QPageLayout::Orientation orientation);
// The printable area of a report page in points.
QSizeF ReportPageSize(QPageLayout::Orientation orientation);

// Paints every page of `layout` onto `device` (a printer or a PDF writer) whose page
// layout has been set. Returns the number of pages painted.
int PaintReport(QPagedPaintDevice &device, const TReportLayout &layout);

// Writes `layout` as a PDF file through a temporary file. Returns an empty text or a
// message naming the file; `pages` receives the page count.
QString WriteReportPdf(const QString &path, const TReportLayout &layout, int *pages = nullptr);

// Helpers of the layouts.
namespace ReportPaint {
// The report font at `pixels` points.
QFont font(qreal points, bool bold = false);
// `text` left-aligned (or by `flags`) in `rect`, shortened with "..." when too wide.
void text(QPainter &painter, const QRectF &rect, const QString &text, int flags = 0);
// `text` whole in `rect`: a text too wide for the painter's font is drawn smaller, down to
// MinFittedPoints; only beyond that is it shortened.
inline constexpr int MinFittedPoints = 4;
void fittedText(QPainter &painter, const QRectF &rect, const QString &text, int flags = 0);
} // namespace ReportPaint

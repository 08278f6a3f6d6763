/*
 * Lays out and paints the printed result list one page at a time; orientation, pageCount and
 * paintPage are the TReportLayout overrides. TPagedRows, built from the page height and the fixed
 * band heights, decides how many rows fit and which rows fall on each page. paintPage asks it for
 * the rows of its page and paints the title band on page 0 only. It then paints the column
 * headings, the rows with their rules, and the footer. The texts, the columns and rows, and the
 * TResultList behind the header entries and counts all come in through Data.
 */
#include "reports/resultlistlayout.h"

#include "language/translations.h"

#include <QDate>
#include <QLocale>
#include <QPainter>

namespace {
// Height reserved for the title band, on the first page only.
constexpr qreal TitleHeight = 110;
constexpr qreal HeadingRowHeight = 9;
constexpr qreal HeadingGap = 4;
constexpr qreal FooterHeight = 34;
constexpr qreal RowHeight = 10;
constexpr qreal NoWidth = 36;
constexpr qreal MaxColumnWidth = 48;
constexpr qreal TextPoints = 6.5;

// Height of the heading block, one row per label plus a gap; with six labels this is 6 × 9 + 4 =
// 58.
qreal headingHeight()
{
    return ResultHeadingLabels().size() * HeadingRowHeight + HeadingGap;
}
} // namespace

QPageLayout::Orientation TResultListLayout::orientation() const
{
    // Up to PortraitColumns shown result columns fit a portrait page; one more switches the page
    // to landscape.
    return m_data.columns.size() <= PortraitColumns ? QPageLayout::Portrait
                                                    : QPageLayout::Landscape;
}

TPagedRows TResultListLayout::paging(const QSizeF &size) const
{
    // The title height is passed apart from headings plus footer because paintPage paints the
    // title on page 0 only, while headings and footer go on every page. The row count is narrowed
    // to int.
    return {size.height(),
            TitleHeight,
            headingHeight() + FooterHeight,
            RowHeight,
            int(m_data.rows.size())};
}

int TResultListLayout::pageCount(const QSizeF &size) const
{
    return paging(size).pageCount();
}

qreal TResultListLayout::paintTitle(QPainter &painter, const QRectF &area) const
{
    const TResultList &list = *m_data.list;
    qreal y = area.top();
    painter.setFont(ReportPaint::font(16, true));
    ReportPaint::text(
        painter, QRectF(area.left(), y, area.width(), 24), m_data.title, Qt::AlignHCenter);
    // Steps past the 24-high title and 6 of space before the entry lines.
    y += 30;
    painter.setFont(ReportPaint::font(8));
    const QList<QPair<QString, QString>> left{{"Testfile", list.testFileName},
                                              {"Datafile", list.fileName},
                                              {"Last modified", list.lastModified}};
    const QList<QPair<QString, QString>> right{{"Component", list.component},
                                               {"Order", list.order},
                                               {"Description", list.description},
                                               {"Size", list.size}};
    const qreal half = area.width() / 2;
    // Runs over the right-hand list, which has four entries; the left list has three, so its
    // fourth line stays empty.
    for (int i = 0; i < right.size(); ++i) {
        const qreal lineY = y + i * 13;
        if (i < left.size())
            ReportPaint::text(painter,
                              QRectF(area.left(), lineY, half - 4, 13),
                              left.at(i).first + QStringLiteral(" : ") + left.at(i).second);
        ReportPaint::text(painter,
                          QRectF(area.left() + half, lineY, half, 13),
                          right.at(i).first + QStringLiteral(" : ") + right.at(i).second);
    }
    // The entries take 30 + 4 × 13 = 82 units, but the band's fixed bottom is returned, so the
    // headings start where paging reserved them.
    return area.top() + TitleHeight;
}

void TResultListLayout::paintFooter(QPainter &painter,
                                    const QRectF &area,
                                    int page,
                                    int pages) const
{
    const TResultList &list = *m_data.list;
    // The footer occupies the last FooterHeight of the area, below the rows that paging allowed.
    const QRectF footer(area.left(), area.bottom() - FooterHeight, area.width(), FooterHeight);
    painter.drawLine(footer.topLeft(), footer.topRight());
    painter.setFont(ReportPaint::font(8));
    const qreal lineY = footer.top() + 4;
    const QStringList parts{QStringLiteral("Printed : ") + m_data.printedDate,
                            QStringLiteral("Quantity : %1").arg(list.quantity()),
                            QStringLiteral("PASS : %1").arg(list.passed()),
                            QStringLiteral("FAIL : %1").arg(list.failures),
                            QStringLiteral("* = FAIL Result")};
    // The print date takes one and a half parts, the page number the last part.
    const qreal part = area.width() / (parts.size() + 1.5);
    // Example: a width of 520 gives part = 80, so the date gets 120 and the four other parts 80
    // each. That leaves x at 440 from the left and 80 for the page number. Each text is drawn 4
    // narrower than its share to keep a gap.
    qreal x = area.left();
    for (int i = 0; i < parts.size(); ++i) {
        const qreal width = i == 0 ? 1.5 * part : part;
        ReportPaint::text(painter, QRectF(x, lineY, width - 4, 12), parts.at(i));
        x += width;
    }
    // page is zero-based, so page 0 prints as 1; ofText goes straight before the total, with no
    // space added here.
    ReportPaint::text(painter,
                      QRectF(x, lineY, area.right() - x, 12),
                      QStringLiteral("Page : %1 %2%3").arg(page + 1).arg(m_data.ofText).arg(pages),
                      Qt::AlignRight);
}

void TResultListLayout::paintPage(QPainter &painter, const QRectF &area, int page, int pages) const
{
    // Computed from this area's size, so firstRow and rowsOn agree with pageCount only when
    // pageCount was given the same size.
    const TPagedRows paged = paging(area.size());
    qreal y = page == 0 ? paintTitle(painter, area) : area.top();

    const int columns = int(m_data.columns.size());
    // Columns share what is left after the No column, at most 48 each, and zero columns give width
    // 0 instead of dividing by zero. Example: width 520 with 17 columns gives 484 / 17 ≈ 28.5; 5
    // columns would give 96.8, capped to 48.
    const qreal columnWidth
        = columns == 0 ? 0 : qMin(MaxColumnWidth, (area.width() - NoWidth) / columns);
    const auto columnLeft = [&](int c) { return area.left() + NoWidth + c * columnWidth; };

    const qreal top = y;
    painter.setFont(ReportPaint::font(TextPoints, true));
    const QStringList &labels = ResultHeadingLabels();
    // Each label row draws its label bold, switches to the plain face for that line of every
    // column heading, then returns to bold for the next label.
    for (int r = 0; r < labels.size(); ++r) {
        const qreal rowY = y + r * HeadingRowHeight;
        ReportPaint::text(
            painter, QRectF(area.left(), rowY, NoWidth - 2, HeadingRowHeight), labels.at(r));
        painter.setFont(ReportPaint::font(TextPoints));
        // heading.value(r) yields an empty text where a heading has fewer lines than there are
        // labels.
        for (int c = 0; c < columns; ++c)
            ReportPaint::text(painter,
                              QRectF(columnLeft(c) + 1.5, rowY, columnWidth - 3, HeadingRowHeight),
                              m_data.columns.at(c).heading.value(r));
        painter.setFont(ReportPaint::font(TextPoints, true));
    }
    y += headingHeight();
    // The rule under the headings sits 2 above the first row and ends at the right edge of the
    // last column, not of the area.
    painter.drawLine(QPointF(area.left(), y - 2), QPointF(columnLeft(columns), y - 2));

    painter.setFont(ReportPaint::font(TextPoints));
    const int first = paged.firstRow(page);
    // Only the rows that paging assigns to this page are drawn; params.value(c) gives an empty
    // value where a row has fewer params than there are columns.
    for (int r = first; r < first + paged.rowsOn(page); ++r) {
        const TReportRow &row = m_data.rows.at(r);
        ReportPaint::text(painter, QRectF(area.left(), y, NoWidth - 2, RowHeight), row.no);
        for (int c = 0; c < columns; ++c)
            ReportPaint::fittedText(painter,
                                    QRectF(columnLeft(c) + 1.5, y, columnWidth - 3, RowHeight),
                                    row.params.value(c));
        y += RowHeight;
    }
    // Draws columns + 1 vertical rules, one left of each column and one closing the last, from the
    // top of the headings to below the last row.
    for (int c = 0; c <= columns; ++c)
        painter.drawLine(QPointF(columnLeft(c), top), QPointF(columnLeft(c), y));

    paintFooter(painter, area, page, pages);
}

TResultListLayout::Data
ResultListData(const TResultList &list, const TColumnRange &range, const QList<TReportRow> &rows)
{
    TResultListLayout::Data data;
    data.title = MessageText(tlPrintStatus, 4);
    data.ofText = MessageText(tlPrintStatus, 6);
    // Today's date in the system locale's short form, fixed when the data is built rather than
    // when a page is painted.
    data.printedDate = QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat);
    // Only the address is kept, so the list must outlive the layout, since paintTitle and
    // paintFooter dereference it.
    data.list = &list;
    // QList::mid returns fewer columns, or none, when the range runs past the end of the list.
    data.columns = list.columns.mid(range.first, range.count);
    data.rows = rows;
    return data;
}

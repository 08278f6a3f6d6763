#include "reports/programlistlayout.h"

#include "language/translations.h"
#include "reports/programlist.h"

#include <QPainter>

namespace {
constexpr qreal TitleHeight = 64;
constexpr qreal HeaderHeight = 18;
constexpr qreal FooterHeight = 20;
constexpr qreal RowHeight = 12;
constexpr qreal NoWidth = 24;
constexpr qreal ModeWidth = 28;
// Freq., Level, Bias, Bias on, Major, limits, unit, Minor, limits, unit, circuit, speed and
// the four contacts; the description takes the rest.
constexpr qreal ParamWidths[]
    = {34, 38, 34, 40, 30, 32, 32, 24, 30, 32, 32, 24, 34, 32, 16, 16, 16, 16};
constexpr qreal TextPoints = 7;
} // namespace

TPagedRows TProgramListLayout::paging(const QSizeF &size) const
{
    return {size.height(),
            TitleHeight,
            HeaderHeight + FooterHeight,
            RowHeight,
            int(m_data.rows.size())};
}

int TProgramListLayout::pageCount(const QSizeF &size) const
{
    return paging(size).pageCount();
}

void TProgramListLayout::paintPage(QPainter &painter, const QRectF &area, int page, int pages) const
{
    const TPagedRows paged = paging(area.size());
    qreal y = area.top();
    if (page == 0) {
        painter.setFont(ReportPaint::font(16, true));
        ReportPaint::text(painter,
                          QRectF(area.left(), y, area.width(), 24),
                          QStringLiteral("Test Steps List Report"),
                          Qt::AlignHCenter);
        painter.setFont(ReportPaint::font(9));
        ReportPaint::text(painter,
                          QRectF(area.left(), y + 30, area.width(), 14),
                          QStringLiteral("File name        : ") + m_data.fileName);
        ReportPaint::text(painter,
                          QRectF(area.left(), y + 44, area.width(), 14),
                          QStringLiteral("Last modified : ") + m_data.lastModified);
        y += TitleHeight;
    }

    // Column positions: number, mode, 18 parameters and the description in what is left.
    QList<qreal> lefts{area.left(), area.left() + NoWidth};
    qreal x = area.left() + NoWidth + ModeWidth;
    for (const qreal width : ParamWidths) {
        lefts << x;
        x += width;
    }
    lefts << x;
    const auto width = [&](int column) {
        return column + 1 < lefts.size() ? lefts.at(column + 1) - lefts.at(column)
                                         : area.right() - lefts.at(column);
    };

    painter.setFont(ReportPaint::font(TextPoints, true));
    const QStringList titles = QStringList{"No", "Mode"} + ProgramListColumnTitles();
    for (int c = 0; c < titles.size(); ++c)
        ReportPaint::text(
            painter, QRectF(lefts.at(c) + 1, y, width(c) - 2, HeaderHeight), titles.at(c));
    y += HeaderHeight;
    painter.drawLine(QPointF(area.left(), y - 2), QPointF(area.right(), y - 2));

    painter.setFont(ReportPaint::font(TextPoints));
    const int first = paged.firstRow(page);
    for (int r = first; r < first + paged.rowsOn(page); ++r) {
        const TProgramListRow &row = m_data.rows.at(r);
        const QStringList cells = QStringList{QString::number(row.no), row.mode} + row.params;
        for (int c = 0; c < qMin(cells.size(), lefts.size()); ++c)
            ReportPaint::text(
                painter, QRectF(lefts.at(c) + 1, y, width(c) - 2, RowHeight), cells.at(c));
        y += RowHeight;
    }

    const QRectF footer(area.left(), area.bottom() - FooterHeight, area.width(), FooterHeight);
    painter.drawLine(footer.topLeft(), footer.topRight());
    painter.setFont(ReportPaint::font(8));
    ReportPaint::text(
        painter,
        footer,
        QStringLiteral("Page : %1   %2%3").arg(page + 1).arg(m_data.ofText).arg(pages),
        Qt::AlignRight);
}

TProgramListLayout::Data ProgramListData(const QString &fileName,
                                         const QString &lastModified,
                                         const QList<TProgramListRow> &rows)
{
    return {fileName, lastModified, MessageText(tlPrintStatus, 6), rows};
}

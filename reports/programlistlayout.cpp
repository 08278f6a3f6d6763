#include "reports/programlistlayout.h"

#include "language/translations.h"
#include "reports/programlist.h"

#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace {
constexpr qreal TitleHeight = 64;
constexpr qreal HeaderHeight = 18;
// The second heading line, of Transformer steps.
constexpr qreal TransformerHeaderHeight = 12;
constexpr qreal FooterHeight = 20;
constexpr qreal RowHeight = 12;
constexpr qreal NoWidth = 24;
constexpr qreal ModeWidth = 28;
// Freq., Level, Bias, Bias on, Major, limits, unit, Minor, limits, unit, circuit, speed and
// the four contacts; the description takes the rest.
constexpr qreal ParamWidths[]
    = {34, 38, 34, 40, 30, 32, 32, 24, 30, 32, 32, 24, 34, 32, 16, 16, 16, 16};
constexpr qreal TextPoints = 7;

qreal paramsRight()
{
    qreal x = NoWidth + ModeWidth;
    for (const qreal width : ParamWidths)
        x += width;
    return x;
}

bool hasTransformerRows(const QList<TProgramListRow> &rows)
{
    return std::any_of(rows.cbegin(), rows.cend(), [](const TProgramListRow &row) {
        return row.mode == QLatin1String("T");
    });
}
} // namespace

QStringList ProgramListDescriptionLines(const QString &text, qreal width)
{
    QTextLayout layout(text, ReportPaint::font(TextPoints));
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    if (lines.isEmpty())
        lines << QString();
    return lines;
}

qreal TProgramListLayout::headerHeight() const
{
    return HeaderHeight + (hasTransformerRows(m_data.rows) ? TransformerHeaderHeight : 0);
}

const QList<int> &TProgramListLayout::pageStarts(const QSizeF &size) const
{
    if (!m_starts.isEmpty() && m_startsSize == size)
        return m_starts;
    // A row is as high as its description's lines; a row never breaks across pages.
    const qreal descriptionWidth = size.width() - paramsRight() - 2;
    QList<int> starts{0};
    qreal room = size.height() - TitleHeight - headerHeight() - FooterHeight;
    qreal used = 0;
    for (int r = 0; r < m_data.rows.size(); ++r) {
        const QString description = ProgramListCells(m_data.rows.at(r)).value(ParamColumns - 1);
        const qreal height = RowHeight
                             * ProgramListDescriptionLines(description, descriptionWidth).size();
        if (used > 0 && used + height > room) {
            starts << r;
            room = size.height() - headerHeight() - FooterHeight;
            used = 0;
        }
        used += height;
    }
    m_startsSize = size;
    m_starts = starts;
    return m_starts;
}

int TProgramListLayout::pageCount(const QSizeF &size) const
{
    return int(pageStarts(size).size());
}

void TProgramListLayout::paintPage(QPainter &painter, const QRectF &area, int page, int pages) const
{
    const QList<int> &starts = pageStarts(area.size());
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

    // Normal steps' captions; below them, when the list has any, the captions of
    // Transformer steps' fields in the same columns.
    painter.setFont(ReportPaint::font(TextPoints, true));
    const auto heading = [&](const QStringList &titles, qreal height) {
        for (int c = 0; c < titles.size(); ++c)
            ReportPaint::text(
                painter, QRectF(lefts.at(c) + 1, y, width(c) - 2, height), titles.at(c));
        y += height;
    };
    heading(QStringList{"No", "Mode"} + ProgramListColumnTitles(), HeaderHeight);
    if (hasTransformerRows(m_data.rows)) {
        painter.setFont(ReportPaint::font(TextPoints, true));
        QFont italic = painter.font();
        italic.setItalic(true);
        painter.setFont(italic);
        heading(QStringList{QString(), QStringLiteral("T:")} + ProgramListTransformerTitles(),
                TransformerHeaderHeight);
    }
    painter.drawLine(QPointF(area.left(), y - 2), QPointF(area.right(), y - 2));

    painter.setFont(ReportPaint::font(TextPoints));
    const int description = int(lefts.size()) - 1;
    const int first = starts.at(page);
    const int end = page + 1 < starts.size() ? starts.at(page + 1) : int(m_data.rows.size());
    for (int r = first; r < end; ++r) {
        const TProgramListRow &row = m_data.rows.at(r);
        const QStringList cells = QStringList{QString::number(row.no), row.mode}
                                  + ProgramListCells(row);
        for (int c = 0; c < qMin(cells.size(), description); ++c)
            ReportPaint::text(
                painter, QRectF(lefts.at(c) + 1, y, width(c) - 2, RowHeight), cells.at(c));
        // The description wraps in the room that is left, one line under the other.
        const QStringList lines
            = ProgramListDescriptionLines(cells.value(description), width(description) - 2);
        for (const QString &line : lines) {
            ReportPaint::text(
                painter, QRectF(lefts.at(description) + 1, y, width(description) - 2, RowHeight),
                line);
            y += RowHeight;
        }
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

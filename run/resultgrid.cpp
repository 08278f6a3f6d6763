#include "run/resultgrid.h"

#include "base/operator.h"
#include "language/translations.h"

#include <cmath>

namespace {
const QString BlankCell = QStringLiteral(" ");

QStringList blankCells()
{
    return QStringList(TResultGrid::ColumnCount, BlankCell);
}
} // namespace

TResultGrid::TResultGrid()
{
    setRowCount(LargeGridRows);
}

QList<int> TResultGrid::columnWidths()
{
    return {35, 180, 100, 150, 100, 100};
}

QString TResultGrid::headerText(int column)
{
    switch (column) {
    case StepColumn:
        return MessageText(tlMain, 83);
    case DescriptionColumn:
        return MessageText(tlMain, 84);
    case LowColumn:
        return MessageText(tlMain, 85);
    case ResultColumn:
        return MessageText(tlMain, 86);
    case HighColumn:
        return MessageText(tlMain, 87);
    case StatusColumn:
        return MessageText(tlMain, 88);
    default:
        return {};
    }
}

void TResultGrid::setViewHeight(int pixels)
{
    m_viewHeight = qMax(pixels, 0);
}

void TResultGrid::setRowCount(int rows)
{
    const int wanted = qMax(rows - 1, 0);
    while (m_rows.size() > wanted)
        m_rows.removeLast();
    while (m_rows.size() < wanted)
        m_rows.append(Row{blankCells(), ClearedRow, false});
}

void TResultGrid::SizeResultGrid(int resultRows)
{
    setEnabled(false);
    if (m_viewHeight > 0) {
        m_visibleRows = int(std::lround(double(m_viewHeight) / RowPitch));
        if (resultRows < LargeGridRows && m_viewHeight < MinimumHeight)
            Operator::instance().showStandardMessage(
                QStringLiteral("Monitor screen resolutation to small"), mkWarning);
    }
    if (resultRows >= LargeGridRows) {
        setRowCount(resultRows + 1);
        m_rowHeight = SmallRowHeight;
        m_fontSize = SmallFontSize;
    } else {
        setRowCount(LargeGridRows);
        m_rowHeight = LargeRowHeight;
        m_fontSize = LargeFontSize;
    }
    // Without a view every row counts as visible: nothing needs scrolling.
    if (m_viewHeight == 0)
        m_visibleRows = rowCount() - 1;
    emit layoutChanged();
}

void TResultGrid::ClearResultGrid()
{
    for (Row &r : m_rows) {
        r.cells = blankCells();
        r.kind = ClearedRow;
        r.fail = false;
    }
    setTopRow(1);
    emit rowsChanged();
}

void TResultGrid::WriteRow(int row, int kind, const QStringList &cells, bool fail)
{
    if (row < 1)
        return;
    // A program whose steps were not all counted still shows every row it writes.
    if (row >= rowCount())
        setRowCount(row + 1);
    Row &r = m_rows[row - 1];
    r.cells = cells;
    while (r.cells.size() < ColumnCount)
        r.cells.append(BlankCell);
    r.kind = kind;
    r.fail = fail;
    if (row == 1)
        setTopRow(1);
    else if (row > m_visibleRows)
        setTopRow(row - m_visibleRows + 1);
    emit rowsChanged();
}

const TResultGrid::Row &TResultGrid::row(int row) const
{
    static const Row none{blankCells(), ClearedRow, false};
    if (row < 1 || row > m_rows.size())
        return none;
    return m_rows.at(row - 1);
}

QString TResultGrid::cell(int row, int column) const
{
    if (row == 0)
        return headerText(column);
    return this->row(row).cells.value(column);
}

void TResultGrid::setTopRow(int row)
{
    const int top = qMax(row, 1);
    if (top == m_topRow)
        return;
    m_topRow = top;
    emit topRowChanged(top);
}

void TResultGrid::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    emit enabledChanged(enabled);
}

void TResultGrid::setScrollBarsVisible(bool visible)
{
    if (visible == m_scrollBars)
        return;
    m_scrollBars = visible;
    emit scrollBarsChanged(visible);
}

QColor TResultGrid::cellColour(int row, int column) const
{
    if (row == 0)
        return HeaderColour;
    const Row &r = this->row(row);
    if (column == StepColumn || r.kind == ClearedRow)
        return CellColour;
    if (r.fail)
        return FailColour;
    return column == StatusColumn ? PassColour : CellColour;
}

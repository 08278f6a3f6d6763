#include "run/resultgridwidget.h"

#include "run/resultgrid.h"

#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>

#include <algorithm>

ResultGridWidget::ResultGridWidget(TResultGrid &grid, QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_grid(grid)
{
    setObjectName(QStringLiteral("StringGridResult"));
    setFrameShape(QFrame::NoFrame);
    m_widths = TResultGrid::columnWidths();
    verticalScrollBar()->setSingleStep(1);
    verticalScrollBar()->setPageStep(1);

    connect(&m_grid, &TResultGrid::layoutChanged, this, [this] {
        updateScrollRange();
        viewport()->update();
    });
    connect(&m_grid, &TResultGrid::rowsChanged, this, [this] {
        updateScrollRange();
        viewport()->update();
    });
    connect(&m_grid, &TResultGrid::topRowChanged, this, [this](int row) {
        updateScrollRange();
        verticalScrollBar()->setValue(row);
        viewport()->update();
    });
    connect(&m_grid, &TResultGrid::enabledChanged, this, &QWidget::setEnabled);
    connect(&m_grid, &TResultGrid::scrollBarsChanged, this, &ResultGridWidget::applyScrollBars);
    applyScrollBars(m_grid.scrollBarsVisible());
    updateScrollRange();
}

int ResultGridWidget::pitch() const
{
    return m_grid.rowHeight() + TResultGrid::GridLineWidth;
}

int ResultGridWidget::firstVisibleRow() const
{
    return m_grid.topRow();
}

int ResultGridWidget::lastVisibleRow() const
{
    const int whole = (viewport()->height() - pitch() + TResultGrid::GridLineWidth) / pitch();
    return qMin(m_grid.topRow() + whole - 1, m_grid.rowCount() - 1);
}

QRect ResultGridWidget::cellRect(int row, int column) const
{
    int x = 0;
    for (int c = 0; c < column && c < m_widths.size(); ++c)
        x += m_widths.at(c) + TResultGrid::GridLineWidth;
    const int y = row == 0 ? 0 : (row - m_grid.topRow() + 1) * pitch();
    return {x, y, m_widths.value(column), m_grid.rowHeight()};
}

QList<int> ResultGridWidget::fittedColumnWidths(int width)
{
    QList<int> widths = TResultGrid::columnWidths();
    int needed = 0;
    for (int w : widths)
        needed += w + TResultGrid::GridLineWidth;
    if (width > needed)
        widths[TResultGrid::DescriptionColumn] += width - needed;
    return widths;
}

void ResultGridWidget::updateScrollRange()
{
    const int rows = m_grid.rowCount() - 1;
    const int whole = qMax(1, (viewport()->height() - pitch()) / pitch());
    const int last = std::max({1, rows - whole + 1, m_grid.topRow()});
    QScrollBar *bar = verticalScrollBar();
    const QSignalBlocker quiet(bar);
    bar->setRange(1, last);
    bar->setValue(m_grid.topRow());
    int width = 0;
    for (int w : m_widths)
        width += w + TResultGrid::GridLineWidth;
    horizontalScrollBar()->setRange(0, qMax(0, width - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
}

void ResultGridWidget::applyScrollBars(bool visible)
{
    const Qt::ScrollBarPolicy policy = visible ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
    setVerticalScrollBarPolicy(policy);
    setHorizontalScrollBarPolicy(policy);
}

void ResultGridWidget::scrollContentsBy(int, int)
{
    m_grid.setTopRow(verticalScrollBar()->value());
    viewport()->update();
}

void ResultGridWidget::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    m_widths = fittedColumnWidths(viewport()->width());
    m_grid.setViewHeight(height());
    updateScrollRange();
}

void ResultGridWidget::paintCell(QPainter &painter, int row, int column)
{
    const QRect rect = cellRect(row, column);
    painter.fillRect(rect, m_grid.cellColour(row, column));
    painter.setPen(TResultGrid::TextColour);
    if (row == 0) {
        painter.drawText(rect.adjusted(0, TResultGrid::HeaderTextTop, 0, 0),
                         Qt::AlignHCenter | Qt::AlignTop,
                         m_grid.cell(0, column));
        return;
    }
    const int m = TResultGrid::CellMargin;
    painter.drawText(
        rect.adjusted(m, m, -m, -m), Qt::AlignHCenter | Qt::AlignTop, m_grid.cell(row, column));
}

void ResultGridWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), GridLineColour);
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(m_grid.fontSize());
    painter.setFont(font);
    painter.translate(-horizontalScrollBar()->value(), 0);
    const int height = viewport()->height();
    for (int row = m_grid.topRow(); row < m_grid.rowCount(); ++row) {
        if (cellRect(row, 0).top() >= height)
            break;
        for (int column = 0; column < TResultGrid::ColumnCount; ++column)
            paintCell(painter, row, column);
    }
    // The header stays on top of the rows.
    for (int column = 0; column < TResultGrid::ColumnCount; ++column)
        paintCell(painter, 0, column);
}

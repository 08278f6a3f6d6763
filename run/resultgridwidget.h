#pragma once

#include <QAbstractScrollArea>

class TResultGrid;

// The result grid of the result sheet ("StringGridResult"): a fixed header row and one row
// per result, each cell painted by its own row's kind and fail flag, so older rows keep
// their colours when they are painted again after scrolling or being covered.
class ResultGridWidget final : public QAbstractScrollArea
{
    Q_OBJECT
public:
    static inline const QColor GridLineColour{96, 96, 96};

    explicit ResultGridWidget(TResultGrid &grid, QWidget *parent = nullptr);

    // The first and last grid rows shown whole below the header.
    int firstVisibleRow() const;
    int lastVisibleRow() const;
    // The rectangle of a cell in viewport coordinates (row 0 is the header).
    QRect cellRect(int row, int column) const;
    // The column widths on a viewport `width` px wide: the program's widths at least, and
    // the width left over goes to the description, which needs it most.
    static QList<int> fittedColumnWidths(int width);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    int pitch() const;
    void updateScrollRange();
    void applyScrollBars(bool visible);
    void paintCell(QPainter &painter, int row, int column);

    TResultGrid &m_grid;
    QList<int> m_widths;
};

#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

// The result grid of the result sheet, without widgets: one row per evaluated result of the
// pass in progress, each painted by its own kind and fail flag. The grid widget shows it;
// the run controller writes it.
class TResultGrid final : public QObject
{
    Q_OBJECT
public:
    enum RowKind { MajorRow = 1, MinorRow = 2, ClearedRow = 3 };
    enum Column {
        StepColumn,
        DescriptionColumn,
        LowColumn,
        ResultColumn,
        HighColumn,
        StatusColumn,
        ColumnCount
    };

    static constexpr int RowPitch = 21;       // pixels per row when counting visible rows
    static constexpr int MinimumHeight = 679; // below this 25 large rows do not fit
    static constexpr int LargeGridRows = 25;  // rows of a grid for up to 24 results
    static constexpr int SmallRowHeight = 17;
    static constexpr int SmallFontSize = 8;
    static constexpr int LargeRowHeight = 24;
    static constexpr int LargeFontSize = 11;
    static constexpr int GridLineWidth = 3;
    static constexpr int HeaderTextBase = 83; // main texts 83 to 88
    static constexpr int HeaderTextTop = 3;
    static constexpr int CellMargin = 3;

    static inline const QColor CellColour{0, 0, 0};
    static inline const QColor PassColour{31, 224, 40};
    static inline const QColor FailColour{251, 100, 83};
    static inline const QColor HeaderColour{192, 192, 192};
    static inline const QColor TextColour{255, 255, 255};

    struct Row
    {
        QStringList cells;
        int kind = ClearedRow;
        bool fail = false;
    };

    TResultGrid();

    // Column widths of a new program's grid.
    static QList<int> columnWidths();
    // The caption the header cell of `column` shows.
    static QString headerText(int column);

    // The height of the widget that shows the grid; 0 while none does (a headless run).
    void setViewHeight(int pixels);
    int viewHeight() const { return m_viewHeight; }

    // Sizes the grid for `resultRows` results when START is pressed and disables it. A short
    // grid for up to 24 results first gets the warning that the screen is too small.
    void SizeResultGrid(int resultRows);
    // Marks every row cleared, blanks its cells and scrolls to the first row.
    void ClearResultGrid();
    // Row `row` (from 1) gets `cells` and is painted by `kind` and `fail` from now on; the
    // grid scrolls so that this row, the newest, stays visible.
    void WriteRow(int row, int kind, const QStringList &cells, bool fail);

    // The grid's rows including the header row.
    int rowCount() const { return int(m_rows.size()) + 1; }
    const Row &row(int row) const;
    QString cell(int row, int column) const;
    int rowHeight() const { return m_rowHeight; }
    int fontSize() const { return m_fontSize; }
    int visibleRows() const { return m_visibleRows; }
    int topRow() const { return m_topRow; }
    void setTopRow(int row);
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    bool scrollBarsVisible() const { return m_scrollBars; }
    void setScrollBarsVisible(bool visible);

    // The fill of a cell by the painting rule: a header cell in the header colour, the step
    // column and cleared rows black, the status of a passed row green, every cell but the
    // step of a failed row red-orange.
    QColor cellColour(int row, int column) const;

signals:
    // Row count, row height or font changed.
    void layoutChanged();
    void rowsChanged();
    void topRowChanged(int row);
    void enabledChanged(bool enabled);
    void scrollBarsChanged(bool visible);

private:
    void setRowCount(int rows);

    QList<Row> m_rows; // grid rows 1 and following
    int m_viewHeight = 0;
    int m_rowHeight = LargeRowHeight;
    int m_fontSize = LargeFontSize;
    int m_visibleRows = LargeGridRows;
    int m_topRow = 1;
    bool m_enabled = true;
    bool m_scrollBars = true;
};

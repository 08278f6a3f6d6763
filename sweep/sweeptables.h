#pragma once

#include "sweep/sweepstate.h"

#include <QObject>

#include <array>

class QStandardItemModel;

// The line tables behind the chart and the grid, kept in memory and emptied at every
// opening: for every line and result a numeric table ("Parameter", "Result": the chart's
// points) and a text table ("no", "Parameter", "Result": the grid's rows).
class TSweepTables final : public QObject
{
    Q_OBJECT
public:
    enum Column { NumericParameter = 0, NumericResult = 1 };
    enum TextColumn { TextNo = 0, TextParameter = 1, TextResult = 2 };

    explicit TSweepTables(QObject *parent = nullptr);

    // Line 1..10; `minor` picks the minor-result table.
    QStandardItemModel *numeric(int line, bool minor) const;
    QStandardItemModel *text(int line, bool minor) const;

    // Empties the four tables of `line`.
    void clearLine(int line);
    void clearAll();
    // Appends one point to the four tables of `line`; the row number counts from 1 per line.
    void AppendPointRows(int line,
                         double x,
                         double major,
                         double minor,
                         const QString &xText,
                         const QString &majorDisplay,
                         const QString &minorDisplay);
    // Appends one point to the numeric and the text table of one result of `line`.
    void AppendPointRow(int line, bool minor, double x, double value, const QString &xText,
                        const QString &display);

private:
    static int index(int line, bool minor);
    std::array<QStandardItemModel *, 2 * MaxSweepLines> m_numeric{};
    std::array<QStandardItemModel *, 2 * MaxSweepLines> m_text{};
};

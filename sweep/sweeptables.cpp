#include "sweep/sweeptables.h"

#include <QStandardItemModel>

namespace {
QStandardItem *cell(const QVariant &value)
{
    auto *item = new QStandardItem;
    item->setData(value, Qt::DisplayRole);
    item->setData(int(Qt::AlignRight | Qt::AlignVCenter), Qt::TextAlignmentRole);
    item->setEditable(false);
    return item;
}
} // namespace

TSweepTables::TSweepTables(QObject *parent)
    : QObject(parent)
{
    for (int i = 0; i < 2 * MaxSweepLines; ++i) {
        m_numeric[size_t(i)] = new QStandardItemModel(0, 2, this);
        m_numeric[size_t(i)]->setHorizontalHeaderLabels({"Parameter", "Result"});
        m_text[size_t(i)] = new QStandardItemModel(0, 3, this);
        m_text[size_t(i)]->setHorizontalHeaderLabels({"no", "Parameter", "Result"});
    }
}

int TSweepTables::index(int line, bool minor)
{
    return qBound(1, line, MaxSweepLines) - 1 + (minor ? MaxSweepLines : 0);
}

QStandardItemModel *TSweepTables::numeric(int line, bool minor) const
{
    return m_numeric[size_t(index(line, minor))];
}

QStandardItemModel *TSweepTables::text(int line, bool minor) const
{
    return m_text[size_t(index(line, minor))];
}

void TSweepTables::clearLine(int line)
{
    for (bool minor : {false, true}) {
        numeric(line, minor)->removeRows(0, numeric(line, minor)->rowCount());
        text(line, minor)->removeRows(0, text(line, minor)->rowCount());
    }
}

void TSweepTables::clearAll()
{
    for (int line = 1; line <= MaxSweepLines; ++line)
        clearLine(line);
}

void TSweepTables::AppendPointRows(int line,
                                   double x,
                                   double major,
                                   double minor,
                                   const QString &xText,
                                   const QString &majorDisplay,
                                   const QString &minorDisplay)
{
    AppendPointRow(line, false, x, major, xText, majorDisplay);
    AppendPointRow(line, true, x, minor, xText, minorDisplay);
}

void TSweepTables::AppendPointRow(int line, bool minor, double x, double value,
                                  const QString &xText, const QString &display)
{
    numeric(line, minor)->appendRow({cell(x), cell(value)});
    const int row = text(line, minor)->rowCount() + 1;
    text(line, minor)->appendRow({cell(row), cell(xText), cell(display)});
}

#include "sweep/sweeptables.h"

#include "instrument/engineeringvalues.h"

#include <QStandardItemModel>

namespace {
QString unitOf(const QString &display)
{
    const qsizetype blank = display.lastIndexOf(QLatin1Char(' '));
    return blank < 0 ? QString() : display.mid(blank + 1);
}

// The unit without its prefix: "mH" and "uH" are both "H".
QString baseUnit(const QString &unit)
{
    return unit.size() > 1 && LimitUnitExponent(unit) != 0 ? unit.mid(1) : unit;
}

// `display` ("998.2 uH") in `unit` ("0.9982 mH") when both name the same quantity; an
// over-range value or a text of another quantity stays as it is.
QString displayIn(const QString &display, const QString &unit)
{
    const QString own = unitOf(display);
    const QString mantissa = display.left(display.size() - own.size()).trimmed();
    if (own.isEmpty() || own == unit || baseUnit(own) != baseUnit(unit)
        || mantissa == OverrangeText || !IsNumberText(mantissa))
        return display;
    const int shift = LimitUnitExponent(own) - LimitUnitExponent(unit);
    return DisplayText(ShortestFloatText(ReadNumberText(mantissa, shift).value), unit);
}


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
    QStandardItemModel *rows = text(line, minor);
    const int row = rows->rowCount() + 1;
    // One line reads in one unit, its first point's, although the analyser changes its
    // unit as the value crosses a decade.
    const QString shown
        = row == 1 ? display
                   : displayIn(display, unitOf(rows->item(0, TextResult)->text()));
    rows->appendRow({cell(row), cell(xText), cell(shown)});
}

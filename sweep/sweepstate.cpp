#include "sweep/sweepstate.h"

QString TPointTable::at(int row, int column) const
{
    if (row < 1 || row > m_rows.size())
        return {};
    return m_rows.at(row - 1).value(column - 1);
}

void TPointTable::set(int row, int column, const QString &text)
{
    if (row < 1 || row > PointTableRows || column < 1)
        return;
    if (m_rows.size() < row)
        m_rows.resize(row);
    QStringList &cells = m_rows[row - 1];
    if (cells.size() < column)
        cells.resize(column);
    cells[column - 1] = text;
}

QString SweepKindName(int kind)
{
    switch (kind) {
    case skLevel:
        return QStringLiteral("Level");
    case skBias:
        return QStringLiteral("Bias");
    default:
        return QStringLiteral("Frequency");
    }
}

const QStringList &SweepUnitChoices(int kind)
{
    static const std::array<QStringList, SweepKindCount> units{
        QStringList{"Hz", "KHz", "MHz"},
        QStringList{"mVac", "Vac", "mAac"},
        QStringList{"mAdc", "Adc", "mVdc", "Vdc"},
    };
    return units.at(size_t(qBound(0, kind, SweepKindCount - 1)));
}

TSweepInputs SweepDefaultInputs(int kind)
{
    static const std::array<QString, SweepKindCount> units{"KHz", "mVac", "mAdc"};
    return {QStringLiteral("1"),
            QStringLiteral("200"),
            units.at(size_t(qBound(0, kind, 2))),
            QStringLiteral("10")};
}

int SweepField(int kind)
{
    return 3 + qBound(0, kind, SweepKindCount - 1);
}

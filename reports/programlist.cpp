#include "reports/programlist.h"

#include "testprogram/testprogram.h"

namespace {
constexpr int FirstParamField = 3;
constexpr int LastNormalField = 21;
constexpr int LastTransformerField = 16;

// The Transformer field printed in each column, 0 for none: frequency and level as a
// Normal step's, limits and unit under the Normal limits, the terminals beside them, the
// description in the description column.
constexpr int TransformerFields[] = {3, 4, 5, 6, 7, 9, 10, 11, 8, 12, 13, 14, 15, 0, 0, 0, 0,
                                     0, 16};
} // namespace

QList<TProgramListRow> ProgramListRows(const TTestProgram &program)
{
    QList<TProgramListRow> rows;
    for (int step = 1; step <= program.StepCount; ++step) {
        const QString mode = TrimField(program.GetField(2, step));
        const bool transformer = mode == TransformerMode;
        TProgramListRow row;
        row.no = step;
        row.step = TrimField(program.GetField(1, step));
        row.mode = transformer          ? QStringLiteral("T")
                   : mode == NormalMode ? QStringLiteral("N")
                                        : QString();
        const int last = transformer ? LastTransformerField : LastNormalField;
        for (int field = FirstParamField; field <= last; ++field)
            row.params << TrimField(program.GetField(field, step));
        rows.append(row);
    }
    return rows;
}

const QStringList &ProgramListColumnTitles()
{
    static const QStringList titles{"Freq.",
                                    "Level",
                                    "Bias",
                                    "Bias on",
                                    "Major",
                                    "L.Limit",
                                    "H.Limit",
                                    "Unit",
                                    "Minor",
                                    "L.Limit",
                                    "H.Limit",
                                    "Unit",
                                    "Circuit",
                                    "Speed",
                                    "H1",
                                    "L1",
                                    "H2",
                                    "L2",
                                    "Description"};
    return titles;
}

const QStringList &ProgramListTransformerTitles()
{
    static const QStringList titles{"Freq.",
                                    "Level",
                                    "Quantity",
                                    "Form",
                                    "Speed",
                                    "L.Limit",
                                    "H.Limit",
                                    "Unit",
                                    "Turns",
                                    "Prim.H",
                                    "Prim.L",
                                    "Sec.H",
                                    "Sec.L",
                                    "",
                                    "",
                                    "",
                                    "",
                                    "",
                                    "Description"};
    return titles;
}

QStringList ProgramListCells(const TProgramListRow &row)
{
    if (row.mode != QLatin1String("T"))
        return row.params;
    QStringList cells;
    for (const int field : TransformerFields)
        cells << (field ? row.params.value(field - FirstParamField) : QString());
    return cells;
}

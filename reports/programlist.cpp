#include "reports/programlist.h"

#include "testprogram/testprogram.h"

namespace {
constexpr int FirstParamField = 3;
constexpr int LastNormalField = 21;
constexpr int LastTransformerField = 16;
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

#include "testprogram/gotosteplist.h"

#include "language/translations.h"
#include "testprogram/testprogram.h"

namespace {

bool isLcr(const QString &mode)
{
    return mode == NormalMode || mode == QLatin1String("LCR");
}

bool isTransformer(const QString &mode)
{
    return mode == TransformerMode || mode == QLatin1String("HS");
}

} // namespace

QList<TStepListEntry> GoToStepEntries(const TTestProgram &program)
{
    QList<TStepListEntry> entries;
    for (int n = 1; n <= program.StepCount; ++n) {
        const QString mode = TrimField(program.GetField(2, n));
        const QString number = QString::number(n);
        if (isLcr(mode)) {
            entries.append({n,
                            MessageText(tlStep, 0) + number + QStringLiteral(", ") + mode
                                + MessageText(tlStep, 1) + program.GetField(7, n)
                                + QStringLiteral(", Minor: ") + program.GetField(11, n)});
        } else if (isTransformer(mode)) {
            entries.append({n, MessageText(tlStep, 4) + number + QStringLiteral(", ") + mode});
        }
    }
    return entries;
}

QList<TStepListEntry> DataFileStepEntries(const QList<TDataFileStep> &steps)
{
    QList<TStepListEntry> entries;
    for (int i = 0; i < steps.size(); ++i) {
        const TDataFileStep &s = steps.at(i);
        const int n = i + 1;
        const QString number = QString::number(n);
        if (isLcr(s.mode)) {
            entries.append({n,
                            MessageText(tlStep, 2) + number + QStringLiteral(", ") + s.mode
                                + QStringLiteral(", Major: ") + s.majorResult
                                + MessageText(tlStep, 3) + s.minorResult});
        } else if (isTransformer(s.mode)) {
            entries.append({n, MessageText(tlStep, 4) + number + QStringLiteral(", ") + s.mode});
        }
    }
    return entries;
}

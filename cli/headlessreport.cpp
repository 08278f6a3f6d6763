#include "cli/headlessreport.h"

QString
PieceReportLine(const QString &id, bool passed, const QList<TPassResult> &results, qint64 cycleMs)
{
    QString line = id + (passed ? QStringLiteral(" PASS") : QStringLiteral(" FAIL"));
    for (const TPassResult &result : results) {
        line += QStringLiteral("  %1: %2")
                    .arg(result.step)
                    .arg(result.display.isEmpty() ? QStringLiteral("-") : result.display);
        if (result.fail)
            line += QStringLiteral(" (FAIL)");
    }
    return line + QStringLiteral("  cycle %1 ms").arg(cycleMs);
}

void TRunSummary::addPiece(bool passed, qint64 cycleMs)
{
    ++pieces;
    if (!passed)
        ++failures;
    totalCycleMs += cycleMs;
    maxCycleMs = qMax(maxCycleMs, cycleMs);
}

QString TRunSummary::text() const
{
    const qint64 mean = pieces > 0 ? (totalCycleMs + pieces / 2) / pieces : 0;
    return QStringLiteral("pieces %1, failures %2, cycle time mean %3 ms, max %4 ms, "
                          "CPU time %5 s")
        .arg(pieces)
        .arg(failures)
        .arg(mean)
        .arg(maxCycleMs)
        .arg(cpuSeconds, 0, 'f', 3);
}

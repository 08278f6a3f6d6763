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

qint64 TRunSummary::meanCycleMs() const
{
    return pieces > 0 ? (totalCycleMs + pieces / 2) / pieces : 0;
}

QString TRunSummary::text() const
{
    const qint64 mean = meanCycleMs();
    return QStringLiteral("pieces %1, failures %2, cycle time mean %3 ms, max %4 ms, "
                          "CPU time %5 s")
        .arg(pieces)
        .arg(failures)
        .arg(mean)
        .arg(maxCycleMs)
        .arg(cpuSeconds, 0, 'f', 3);
}

TProgressLine::TProgressLine(std::FILE *stream, bool terminal, int passes)
    : m_stream(stream)
    , m_enabled(terminal && passes > 1)
    , m_passes(passes)
{
}

void TProgressLine::show(const TRunSummary &summary)
{
    if (!m_enabled)
        return;
    // Back to the line's start and the rest of it erased, as terminals understand.
    const QString text = QStringLiteral("\r\x1b[Kpass %1 of %2, failures %3, cycle time mean %4 ms")
                             .arg(summary.pieces)
                             .arg(m_passes)
                             .arg(summary.failures)
                             .arg(summary.meanCycleMs());
    std::fputs(text.toLocal8Bit().constData(), m_stream);
    std::fflush(m_stream);
    m_shown = true;
}

void TProgressLine::clear()
{
    if (!m_shown)
        return;
    std::fputs("\r\x1b[K", m_stream);
    std::fflush(m_stream);
    m_shown = false;
}

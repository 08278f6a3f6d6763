#pragma once

#include "run/runstate.h"

#include <QList>
#include <QString>

#include <cstdio>

// One line per piece: id, verdict, every result (step: value and unit, failing ones
// marked) and the cycle time.
QString
PieceReportLine(const QString &id, bool passed, const QList<TPassResult> &results, qint64 cycleMs);

// What a headless run did, for its closing line.
struct TRunSummary
{
    qint64 pieces = 0;
    qint64 failures = 0;
    qint64 totalCycleMs = 0;
    qint64 maxCycleMs = 0;
    double cpuSeconds = 0;

    void addPiece(bool passed, qint64 cycleMs);
    qint64 meanCycleMs() const;
    QString text() const;
};

// The one line of progress that a terminal user sees on standard error while many passes
// run, drawn again in place after every piece and cleared before any other line is
// written. Where standard error is no terminal nothing is ever written.
class TProgressLine
{
public:
    TProgressLine(std::FILE *stream, bool terminal, int passes);
    ~TProgressLine() { clear(); }

    void show(const TRunSummary &summary);
    void clear();

private:
    std::FILE *m_stream;
    bool m_enabled;
    int m_passes;
    bool m_shown = false;
};

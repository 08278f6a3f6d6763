#pragma once

#include "run/runstate.h"

#include <QList>
#include <QString>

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
    QString text() const;
};

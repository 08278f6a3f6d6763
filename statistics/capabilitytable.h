#pragma once

#include "results/resultsseries.h"
#include "statistics/capability.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The capability of one result of one step of one program.
struct CapabilityRow
{
    QString program;
    int step = 0;
    bool major = true;
    QString unit;
    SpecLimits limits;
    Capability capability;
};

// One row per series, in the series' order.
QList<CapabilityRow> CapabilityRows(const QList<StepReadings> &series, int subgroupSize);

// The rows as a table of aligned columns with a header line.
QString CapabilityTableText(const QList<CapabilityRow> &rows);
// The rows as CSV with a header line: program, step, result, unit, low and high limit and
// every figure, numbers exact.
QByteArray CapabilityCsv(const QList<CapabilityRow> &rows);

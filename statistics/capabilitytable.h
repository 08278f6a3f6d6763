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

// What to say when a selection holds no values: "no values of step 3 of Coil.ziz in the
// results store" and so on.
QString NoValuesText(const SeriesFilter &filter);

// The rows as a table of aligned columns with a header line.
QString CapabilityTableText(const QList<CapabilityRow> &rows);
// The rows as CSV with a header line: program, step, result, unit, low and high limit and
// every figure, numbers exact.
QByteArray CapabilityCsv(const QList<CapabilityRow> &rows);

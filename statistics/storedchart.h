#pragma once

#include "statistics/chartcaption.h"
#include "statistics/controlchart.h"

#include <QSqlDatabase>
#include <QString>

// The control chart of one result of one step of a program, from the results store.
struct StoredChartRequest
{
    QString program; // the test program's file name
    int step = 0;
    bool major = true;
    int subgroupSize = 1;
    qint64 lastPieces = 0; // only the most recent this many pieces; 0: all
    // Whose frozen baseline holds; empty: the latest frozen on any station.
    QString stationId;
    // Only the values this station measured; empty: those of every station.
    QString valuesOf;
    // Limits from the chart's own points, frozen ones not read (to freeze them).
    bool ownLimits = false;
};

struct StoredChart
{
    ControlChart chart;
    ControlChartCaption caption;
    int values = 0;
    int leftOut = 0; // over-range and unreadable results
};

// Reads the values and the frozen baseline, if there is one, and forms the chart. An empty
// text, or what is wrong: no values of that step, too few for a chart, a failed query.
QString LoadStoredChart(QSqlDatabase db, const StoredChartRequest &request, StoredChart *chart);

// Where the limits come from, as every chart and its summary say it: "limits from the first
// 25 points (point 21 beyond the trial limits set aside)", "provisional limits from the
// first 6 subgroups", "limits frozen", with ", no variation: nothing flagged" when so.
QString ChartLimitsText(const ControlChart &chart);

// A flagged point as the station tells it, points counted from 1: "point 37: rule 2 two of
// three consecutive points beyond 2 sigma on the same side (points 35-37)".
QString RunRuleHitLine(const RunRuleHit &hit);

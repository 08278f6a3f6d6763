#pragma once

#include <QStringList>
#include <QTextStream>

// `ravik-view results chart`: the control chart of one result of one step from the
// station's results store (or the line's central database) as a PDF, PNG or SVG file, and
// the points that break the run rules, one line each. `args` follow the word "chart".
int RunResultsChartCommand(const QStringList &args);
int RunResultsChartCommand(const QStringList &args, QTextStream &out);

// `ravik-view results freeze|unfreeze`: freezes the limits of one result's chart in the
// station's results store (formed from the chart's own points, as "Freeze limits" does), or
// releases them. `args` begin with the word "freeze" or "unfreeze".
int RunResultsFreezeCommand(const QStringList &args, QTextStream &out);

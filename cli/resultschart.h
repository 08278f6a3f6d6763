#pragma once

#include <QStringList>
#include <QTextStream>

// `ravik-view results chart`: the control chart of one result of one step from the
// station's results store (or the line's central database) as a PDF, PNG or SVG file, and
// the points that break the run rules, one line each. `args` follow the word "chart".
int RunResultsChartCommand(const QStringList &args);
int RunResultsChartCommand(const QStringList &args, QTextStream &out);

#pragma once

#include <QStringList>
#include <QTextStream>

// `ravik-view results yield|export`: the yield of the station's results store or of the
// line's central database, and every measurement as a CSV table.
int RunResultsCommand(const QStringList &args);
int RunResultsCommand(const QStringList &args, QTextStream &out);

#pragma once

#include <QTextStream>

// `ravik-view results upgrade --central`: the tables of the line's central database brought
// to this program's version as one job, with a line per step, before the line's stations
// are updated (a station does it too, but the line waits for it meanwhile). Waits for a
// station that does it just now, then finds the work done.
int UpgradeCentralResults(QTextStream &out);

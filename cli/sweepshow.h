#pragma once

#include <QStringList>

class QTextStream;

// "ravik-view sweep-show FILE.csv [--chart OUT.png|bmp|pdf|svg] [--station DIR]": reads a sweep
// data file of either layout with the sweep window's loader and prints what it loaded:
// the kind, the units, and for each line its description and its points as X, major and
// minor value. `--chart` renders the loaded chart offscreen. A file the loader refuses
// prints the loader's message and what it read before, and ends with status 2.
int RunSweepShowCommand(int argc, char *argv[]);
// The command itself; `args` are the arguments after "sweep-show". A QApplication must
// exist.
int RunSweepShow(const QStringList &args, QTextStream &out);

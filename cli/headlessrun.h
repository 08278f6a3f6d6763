#pragma once

#include <QStringList>

class QTextStream;

// "ravik-view run PROGRAM.ziz [--passes N] [--data FILE] [--store-option 0|1|2]
// [--virtual-time] [--link-log FILE] [--station DIR]": production passes without a window,
// through the same run controller and data store as the station window. One line per piece
// and a closing summary go to standard output; messages and break texts go to the installed
// operator (standard error on the console). `args` are the arguments after "run"; a
// QCoreApplication must exist.
//
// Exit status: 0 every piece passed, 1 some piece failed, 2 an error (arguments, station
// folder, settings, test file, analyser link, data file, a pass that could not finish).
int RunHeadless(const QStringList &args);
int RunHeadless(const QStringList &args, QTextStream &out);

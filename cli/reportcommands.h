#pragma once

#include <QStringList>

class QTextStream;

// "ravik-view print spec PROGRAM.ziz --pdf OUT.pdf" and "ravik-view print results DATAFILE
// --pdf OUT.pdf [--range N]": the program or result list written as a PDF without a
// window, laid out as the report window's preview shows it. `args` are the arguments after
// "print"; a QApplication must exist. One line naming the PDF and its page count goes to
// `out`; messages go to the installed operator. Exit status 0, or 2 with a message.
int RunPrintCommand(const QStringList &args);
int RunPrintCommand(const QStringList &args, QTextStream &out);

// "ravik-view gauss DATAFILE --step N [--minor] [--low A --high B] --pdf OUT.pdf": the Gauss
// report page of one step's major (or minor) result, with the limits given or stored.
// Limits stored as "0" and not given make no chart: exit status 2.
int RunGaussCommand(const QStringList &args);
int RunGaussCommand(const QStringList &args, QTextStream &out);

#pragma once

#include <QStringList>

class QTextStream;

// "ravik-view print spec PROGRAM.ziz --pdf OUT.pdf" and "ravik-view print results DATAFILE
// --pdf OUT.pdf [--range N]": the specification or result list written as a PDF without a
// window, laid out as the report window's preview shows it. `args` are the arguments after
// "print"; a QApplication must exist. One line naming the PDF and its page count goes to
// `out`; messages go to the installed operator. Exit status 0, or 2 with a message.
int RunPrintCommand(const QStringList &args);
int RunPrintCommand(const QStringList &args, QTextStream &out);

#pragma once

#include <QStringList>

class QTextStream;
class TSweepModel;

// "ravik-view sweep PROGRAM.ziz --step N --kind frequency|level|bias --start A --stop B
// --step-size C --unit U [--lines K] [--out FILE.csv] [--chart FILE] [--virtual-time]
// [--station DIR]": K sweep lines ("Line 1", ...) of step N through the same sweep model
// as the sweep window, without a window. One line per recorded point goes to standard
// output (line, X with its unit, major and minor value with their units); messages go to
// standard error. `--out` writes the sweep data file, `--chart` the chart as a picture,
// rendered offscreen.
//
// Exit status: 0 done; 2 an error (arguments, station folder, settings, test file, a step
// that is not Normal, the analyser link, a file that cannot be written).

// The whole command: answers --help without a display and creates the application.
int RunSweepCommand(int argc, char *argv[]);
// The sweep itself; `args` are the arguments after "sweep". An application must exist, a
// QApplication when a chart is asked for.
int RunHeadlessSweep(const QStringList &args, QTextStream &out);
// The chart of `model` in print colours as a picture (".png", ".bmp", ".pdf" or ".svg"), drawn
// offscreen. Empty on success, otherwise what went wrong, naming the file.
QString SaveSweepChart(TSweepModel &model, const QString &path);

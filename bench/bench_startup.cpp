// The station's start-up to the enabled main window, in real time on the built-in simulator,
// once with each link timing. The same start-up is first run in virtual time, where the
// clock moves only by the waits (the splash pause, the controller's restart or the pause
// after it, the scanner box's start-up, the analyser's settling waits): what remains of the
// real time is the program's own work. The traffic log gives the controller's part.
//
// Prints one line per timing; not part of the test suite.

#include "app/stationprogram.h"
#include "base/consoleoperator.h"
#include "base/stationfolder.h"
#include "base/virtualwaitservice.h"
#include "base/waitservice.h"
#include "link/linklog.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

struct Figures
{
    qint64 totalMs = -1;
    qint64 controllerMs = -1; // from "++rst" to the first set-up line after it
};

// A fresh station folder whose settings choose `timing`.
bool makeStation(const QString &dir, const QByteArray &timing)
{
    if (!StationFolder::populate(dir).isEmpty())
        return false;
    QFile file(dir + QStringLiteral("/ravik.dsf"));
    if (!file.open(QIODevice::ReadWrite))
        return false;
    QByteArray settings = file.readAll();
    settings.replace("LinkTiming=Standard;", "LinkTiming=" + timing + ";");
    return file.resize(0) && file.seek(0) && file.write(settings) == settings.size();
}

qint64 tickOf(const QString &line)
{
    return line.left(10).trimmed().toLongLong();
}

Figures startOnce(const QByteArray &timing, bool virtualTime)
{
    Figures figures;
    QTemporaryDir dir;
    if (!makeStation(dir.path(), timing))
        return figures;
    VirtualWaitService clock;
    if (virtualTime)
        WaitService::install(&clock);
    const QString log = dir.filePath(QStringLiteral("link.log"));
    LinkLog::instance().open(log);
    const qint64 startTick = TickCount();
    {
        StationProgram program(dir.path());
        QElapsedTimer wall;
        wall.start();
        if (program.start() == 0)
            figures.totalMs = virtualTime ? TickCount() - startTick : wall.elapsed();
    }
    LinkLog::instance().close();
    WaitService::install(nullptr);
    QFile file(log);
    if (file.open(QIODevice::ReadOnly)) {
        qint64 reset = -1;
        for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
            if (line.endsWith(QLatin1String("> Prologix ++rst")))
                reset = tickOf(line);
            else if (reset >= 0 && line.endsWith(QLatin1String("> Prologix ++clr"))) {
                figures.controllerMs = tickOf(line) - reset;
                break;
            }
        }
    }
    return figures;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ConsoleOperator console;
    Operator::install(&console);
    QTextStream out(stdout);
    bool ok = true;
    for (const char *timing : {"Standard", "Fast"}) {
        const Figures waits = startOnce(timing, true);
        const Figures real = startOnce(timing, false);
        if (waits.totalMs < 0 || real.totalMs < 0) {
            out << timing << ": the station did not start\n";
            ok = false;
            continue;
        }
        // Virtual time holds the waits alone; of them, 1000 ms are the splash pause and the
        // controller's part is measured; the others are the scanner box's start-up and the
        // analyser's settling, with standard timing also the link's pauses.
        out << timing << " timing: main window enabled after " << real.totalMs << " ms"
            << " = splash pause 1000 ms + controller " << real.controllerMs << " ms"
            << " + other waits " << waits.totalMs - 1000 - waits.controllerMs
            << " ms + own work " << real.totalMs - waits.totalMs - (real.controllerMs - waits.controllerMs)
            << " ms (all waits in virtual time: " << waits.totalMs << " ms)\n";
    }
    Operator::install(nullptr);
    return ok ? 0 : 1;
}

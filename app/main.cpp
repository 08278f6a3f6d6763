/*
 * Picks what to run from argv[1]: the simulator server, a headless run, the results commands,
 * commands that paint without a window, the sweep commands, or, failing all of these, the station
 * window. Each branch creates its own application object only after this choice, so commands
 * without widgets never need a display. Painting commands get the offscreen platform unless help
 * is asked for or a platform is already set. The window path first parses its options with a core
 * application and checks for a display. Only then does it create the widget application, install
 * the widget operator, open the optional link log and start the station program before entering
 * the event loop.
 */
#include "app/stationprogram.h"
#include "base/operator.h"
#include "base/stationfolder.h"
#include "cli/headlessrun.h"
#include "cli/headlesssweep.h"
#include "cli/reportcommands.h"
#include "cli/linecommand.h"
#include "cli/resultschart.h"
#include "cli/resultscommands.h"
#include "cli/sweepshow.h"
#include "link/linklog.h"
#include "sim/simserver.h"
#include "widgets/widgetoperator.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>

#include <cstdio>
#include <optional>

namespace {
// A wrong command line, as every command ends on one.
constexpr int ExitUsage = 2;

// mid(2) drops the program path and the command word, so the command sees only its own options.
int runSimServer(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    return RunSimServer(app.arguments().mid(2));
}

int runHeadless(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    return RunHeadless(app.arguments().mid(2));
}

int runResults(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    return RunResultsCommand(app.arguments().mid(2));
}

// The lists are painted without a window, so they need no display; their help is text.
int runReportCommand(int argc, char *argv[], int (*command)(const QStringList &))
{
    // When help is asked for, only a core application is made, so the help text prints even where
    // painting could not start.
    for (int i = 2; i < argc; ++i) {
        if (qstrcmp(argv[i], "--help") == 0 || qstrcmp(argv[i], "-h") == 0) {
            QCoreApplication app(argc, argv);
            return command(app.arguments().mid(2));
        }
    }
    // An explicit platform choice is kept. Otherwise offscreen lets these commands paint files
    // with no display at all.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return command(app.arguments().mid(2));
}

// Why no display can be opened, as far as can be seen without opening one: no display is
// named, or a local X display's socket is not there. Empty when one may be opened.
QString missingDisplay()
{
    // A chosen platform or a Wayland display cannot be checked from here, so it is assumed to
    // work.
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")
        || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return {};
    const QString display = qEnvironmentVariable("DISPLAY");
    if (display.isEmpty())
        return QStringLiteral("DISPLAY and WAYLAND_DISPLAY are not set");
    // ":0", "unix:1" and ":1.0" match, and capture 2 is the display number. "host:0" does not
    // match, so a remote display is not checked.
    static const QRegularExpression local(QStringLiteral("^(unix)?:(\\d+)(\\.\\d+)?$"));
    const QRegularExpressionMatch match = local.match(display);
    // For DISPLAY=":1" the socket looked for is /tmp/.X11-unix/X1.
    if (match.hasMatch()
        && !QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X") + match.captured(2)))
        return QStringLiteral("the X display %1 is not running").arg(display);
    return {};
}

// What the window takes from the command line.
struct WindowOptions
{
    QString station;
    QString linkLog;
};

// Reads the window's command line without a display: help and version are printed, a wrong
// option or an unknown command is named in one line. Nothing when the program ends here;
// `status` is then its exit status.
std::optional<WindowOptions> readWindowOptions(int argc, char *argv[], int *status)
{
    // This core application exists only inside this function, so it is gone before the caller
    // creates the widget application; only one application object exists at a time.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ravik-view"));
    QCoreApplication::setApplicationVersion(StationProgram::VersionText);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Ravik View test station.\n"
                       "Commands:\n"
                       "  ravik-view run PROGRAM.ziz [--passes N] [--data FILE] "
                       "[--store-option 0|1|2] [--virtual-time] [--link-log FILE] "
                       "[--station DIR]\n"
                       "  ravik-view sweep PROGRAM.ziz --step N --kind frequency|level|bias "
                       "--start A --stop B --step-size C --unit U [--lines K] [--out FILE.csv] "
                       "[--chart FILE] [--virtual-time] [--station DIR]\n"
                       "  ravik-view sweep-show FILE.csv [--chart OUT.png|bmp|pdf|svg] "
                       "[--station DIR]\n"
                       "  ravik-view sim-server [--station DIR] [--port N] "
                       "[--bind ADDRESS] [--fixture FILE]\n"
                       "  ravik-view print spec PROGRAM.ziz --pdf OUT.pdf\n"
                       "  ravik-view print results DATAFILE --pdf OUT.pdf [--range N]\n"
                       "  ravik-view gauss DATAFILE --step N [--minor] [--low A --high B] "
                       "--pdf OUT.pdf\n"
                       "  ravik-view results yield [--since DATE] [--program NAME] "
                       "[--station-id ID] [--by station|program|day|step] [--central] "
                       "[--station DIR]\n"
                       "  ravik-view results export --csv FILE [--since DATE] "
                       "[--program NAME] [--central] [--station DIR]\n"
                       "  ravik-view results capability [--program NAME] [--step N] "
                       "[--since DATE] [--subgroup K] [--central] [--csv FILE] [--station DIR]\n"
                       "  ravik-view results import DATAFILE... [--station DIR]\n"
                       "  ravik-view results chart --program NAME --step N [--minor] "
                       "[--subgroup K] [--last N] [--central] [--station DIR] "
                       "--pdf|--png|--svg FILE\n"
                       "  ravik-view line-server [--central OPTIONS] [--station DIR] "
                       "[--bind ADDRESS] [--port N] [--token-file FILE] [--stale-minutes N]"));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    // Without --station the option's value is the default station folder.
    const QCommandLineOption station(QStringLiteral("station"),
                                     QStringLiteral("Station folder (default %1).")
                                         .arg(StationFolder::defaultPath()),
                                     QStringLiteral("DIR"),
                                     StationFolder::defaultPath());
    const QCommandLineOption linkLog(QStringLiteral("link-log"),
                                     QStringLiteral("Record every line to and from the "
                                                    "controller in FILE."),
                                     QStringLiteral("FILE"));
    parser.addOptions({station, linkLog});
    *status = ExitUsage;
    if (!parser.parse(app.arguments())) {
        std::fprintf(stderr, "ravik-view: %s\n", qPrintable(parser.errorText()));
        return std::nullopt;
    }
    if (parser.isSet(help)) {
        std::printf("%s", qPrintable(parser.helpText()));
        *status = 0;
        return std::nullopt;
    }
    if (parser.isSet(version)) {
        std::printf("ravik-view %s\n", qPrintable(StationProgram::VersionText));
        *status = 0;
        return std::nullopt;
    }
    // Any positional word that main did not dispatch ends up here, so a misspelt command such as
    // "sweeps" is reported instead of opening the window.
    if (!parser.positionalArguments().isEmpty()) {
        std::fprintf(stderr,
                     "ravik-view: unknown command '%s' (ravik-view --help lists the commands)\n",
                     qPrintable(parser.positionalArguments().constFirst()));
        return std::nullopt;
    }
    // Without a display the window's platform would abort the program.
    if (const QString missing = missingDisplay(); !missing.isEmpty()) {
        std::fprintf(stderr,
                     "ravik-view: no display to open the station window on (%s); the "
                     "commands of ravik-view --help run without one\n",
                     qPrintable(missing));
        return std::nullopt;
    }
    *status = 0;
    return WindowOptions{parser.value(station), parser.value(linkLog)};
}

int runStationWindow(int argc, char *argv[])
{
    int status = 0;
    const std::optional<WindowOptions> options = readWindowOptions(argc, argv, &status);
    if (!options)
        return status;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ravik-view"));
    QApplication::setApplicationVersion(StationProgram::VersionText);
    // The program does not end when its last window closes; the main window's close handler ends
    // it with an explicit quit.
    QApplication::setQuitOnLastWindowClosed(false);

    WidgetOperator stationOperator;
    // The operator is installed before anything that may show a message, including the link log's
    // problem just below.
    Operator::install(&stationOperator);
    if (!options->linkLog.isEmpty()) {
        // The station runs without the log rather than not at all.
        if (const QString problem = LinkLog::instance().open(options->linkLog);
            !problem.isEmpty())
            Operator::instance().showStandardMessage(problem, mkWarning);
    }
    // A non-zero start status returns before the event loop, and the station program is destroyed
    // on that return.
    StationProgram program(options->station);
    if (const int status = program.start(); status != 0)
        return status;
    return app.exec();
}
} // namespace

int main(int argc, char *argv[])
{
    // Order matters here: "results chart" and "results freeze/unfreeze" are tested before plain
    // "results", because they need the painting application.
    if (argc > 1 && qstrcmp(argv[1], "sim-server") == 0)
        return runSimServer(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "run") == 0)
        return runHeadless(argc, argv);
    if (argc > 2 && qstrcmp(argv[1], "results") == 0 && qstrcmp(argv[2], "chart") == 0)
        return runReportCommand(argc, argv, [](const QStringList &a) {
            // The chart command gets its options without the "chart" word, while the freeze
            // command below still gets "freeze" or "unfreeze" first.
            return RunResultsChartCommand(a.mid(1));
        });
    if (argc > 2 && qstrcmp(argv[1], "results") == 0
        && (qstrcmp(argv[2], "freeze") == 0 || qstrcmp(argv[2], "unfreeze") == 0)) {
        return runReportCommand(argc, argv, [](const QStringList &a) {
            QTextStream out(stdout);
            return RunResultsFreezeCommand(a, out);
        });
    }
    if (argc > 1 && qstrcmp(argv[1], "results") == 0)
        return runResults(argc, argv);
    // Its charts are painted without a window, as the lists are.
    if (argc > 1 && qstrcmp(argv[1], "line-server") == 0)
        return runReportCommand(argc, argv,
                                [](const QStringList &a) { return RunLineServerCommand(a); });
    if (argc > 1 && qstrcmp(argv[1], "print") == 0)
        return runReportCommand(argc, argv,
                                [](const QStringList &a) { return RunPrintCommand(a); });
    if (argc > 1 && qstrcmp(argv[1], "gauss") == 0)
        return runReportCommand(argc, argv,
                                [](const QStringList &a) { return RunGaussCommand(a); });
    // The sweep commands take the raw argc and argv and create their own application.
    if (argc > 1 && qstrcmp(argv[1], "sweep") == 0)
        return RunSweepCommand(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "sweep-show") == 0)
        return RunSweepShowCommand(argc, argv);
    // No command word, or only options such as --station, opens the station window.
    return runStationWindow(argc, argv);
}

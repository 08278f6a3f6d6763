#include "cli/sweepshow.h"

#include "base/commandline.h"
#include "cli/headlessstation.h"
#include "cli/headlesssweep.h"

#include "config/graphsettings.h"
#include "config/systemsettings.h"
#include "instrument/driver7180.h"
#include "link/controllerlink.h"
#include "sweep/sweepfile.h"
#include "sweep/sweepfilereader.h"
#include "sweep/sweepmodel.h"
#include "testprogram/testprogram.h"

#include <QApplication>
#include <QFileInfo>
#include <QTextStream>

#include <cstdio>

namespace {
constexpr int ExitDone = 0;

struct TShowOptions
{
    QString file;
    QString chart;
    QString station;
    bool help = false;
};

struct ShowCommandLine
{
    TCommandLine line{QStringLiteral("sweep-show"),
                      QStringLiteral("FILE.csv [options]"),
                      QStringLiteral("Reads a sweep data file of either layout and prints what "
                                     "it holds; draws its chart on request. Exit status 0 "
                                     "read, 2 a file the sweep window would refuse.")};
    QCommandLineOption chart{QStringLiteral("chart"),
                             QStringLiteral("Draw the chart into OUT (PNG, BMP, PDF or SVG by "
                                            "its ending)."),
                             QStringLiteral("OUT")};
    QCommandLineOption station = TCommandLine::StationOption();

    ShowCommandLine()
    {
        line.add(chart);
        line.add(station);
        line.addArgument(QStringLiteral("FILE.csv"), QStringLiteral("The sweep data file."));
    }
};

QString parse(const QStringList &args, TShowOptions *options)
{
    ShowCommandLine o;
    const auto fail = [&o](const QString &problem) { return o.line.complaint(problem); };
    if (const QString problem = o.line.parse(args); !problem.isEmpty())
        return fail(problem);
    if (o.line.helpAsked()) {
        options->help = true;
        return {};
    }
    options->chart = o.line.value(o.chart);
    options->station = o.line.value(o.station);
    const QStringList files = o.line.positional();
    if (files.size() > 1)
        return fail(QStringLiteral("only one sweep data file can be shown"));
    if (files.isEmpty())
        return fail(QStringLiteral("the sweep data file is missing"));
    options->file = files.constFirst();
    if (!options->chart.isEmpty() && !IsSweepPicturePath(options->chart))
        return fail(QStringLiteral("--chart takes a %1 file").arg(SweepPictureKinds));
    return {};
}

void print(const TSweepModel &model, QTextStream &out)
{
    const TSweepState &s = model.state();
    out << "kind\t" << SweepKindName(model.page()) << '\n';
    out << "units\t" << model.inputs(model.page()).unit << '\t' << s.SweepMajorUnit << '\t'
        << s.SweepMinorUnit << '\n';
    const int lines = qMax(s.MajorLineCount, s.MinorLineCount);
    for (int line = 1; line <= lines; ++line) {
        const TSweepLine &entry = s.MajorLines[size_t(line)].Description.isEmpty()
                                      ? s.MinorLines[size_t(line)]
                                      : s.MajorLines[size_t(line)];
        out << "line " << line << '\t' << entry.Description << '\n';
        for (int row = 1; row <= s.MajorPoints.rowCount(); ++row) {
            const QString major = s.MajorPoints.at(row, 1 + line);
            const QString minor = s.MinorPoints.at(row, 1 + line);
            if (major.isEmpty() && minor.isEmpty())
                continue;
            out << s.MajorPoints.at(row, 1) << '\t' << major << '\t' << minor << '\n';
        }
    }
    out.flush();
}

} // namespace

int RunSweepShowCommand(int argc, char *argv[])
{
    QStringList args;
    for (int i = 2; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    TShowOptions options;
    if (const QString problem = parse(args, &options); !problem.isEmpty())
        return HeadlessError(problem);
    if (options.help) {
        std::printf("%s", qPrintable(ShowCommandLine().line.helpText()));
        return ExitDone;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    return RunSweepShow(args, out);
}

int RunSweepShow(const QStringList &args, QTextStream &out)
{
    TShowOptions options;
    if (const QString problem = parse(args, &options); !problem.isEmpty())
        return HeadlessError(problem);
    // Reading a file needs no real time: the window's waits run on the virtual clock.
    THeadlessStation station;
    if (const QString problem = station.open(options.station, true, THeadlessStation::ReadOnly);
        !problem.isEmpty())
        return HeadlessError(problem);
    if (const std::optional<SettingsFileError> problem = ReadGraphSettings())
        return HeadlessError(problem->message);

    TTestProgram program;
    Driver7180 driver(program, ControllerLink::instance());
    TSweepModel model(program, driver);
    model.Open(skFrequency);
    const QString path = QFileInfo(options.file).absoluteFilePath();
    // A refused file gets one line naming the file, the line and what is wrong, and nothing
    // of it is printed: the window's loader would print its half and warn as well.
    const bool chinese = SystemSettings().CharacterSet == QLatin1String("CN");
    if (const TSweepFileData checked = ReadSweepFileFrom(path, chinese);
        !checked.failure.isEmpty())
        return HeadlessError(QStringLiteral("%1: %2").arg(path, checked.detail));
    if (const TSweepFileData data = model.LoadSweepFileFrom(path); !data.failure.isEmpty())
        return HeadlessError(QStringLiteral("%1: %2").arg(path, data.detail));
    print(model, out);
    if (!options.chart.isEmpty()) {
        if (const QString chartProblem
            = SaveSweepChart(model, QFileInfo(options.chart).absoluteFilePath());
            !chartProblem.isEmpty())
            return HeadlessError(chartProblem);
    }
    return ExitDone;
}

#include "cli/sweepshow.h"

#include "cli/headlessstation.h"
#include "cli/headlesssweep.h"

#include "config/graphsettings.h"
#include "instrument/driver7180.h"
#include "link/controllerlink.h"
#include "sweep/sweepfile.h"
#include "sweep/sweepmodel.h"
#include "testprogram/testprogram.h"

#include <QApplication>
#include <QFileInfo>
#include <QTextStream>

#include <cstdio>

namespace {
constexpr int ExitDone = 0;

const QString usage = QStringLiteral("Usage: ravik-view sweep-show FILE.csv [--chart "
                                     "OUT.png|OUT.bmp|OUT.pdf|OUT.svg] [--station DIR]");

struct TShowOptions
{
    QString file;
    QString chart;
    QString station;
};

QString parse(const QStringList &args, TShowOptions *options)
{
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        if (arg == QLatin1String("--chart") || arg == QLatin1String("--station")) {
            if (i + 1 >= args.size())
                return arg + QStringLiteral(" needs a value");
            (arg == QLatin1String("--chart") ? options->chart : options->station) = args.at(++i);
        } else if (arg.startsWith(QLatin1String("--"))) {
            return QStringLiteral("unknown option ") + arg;
        } else if (options->file.isEmpty()) {
            options->file = arg;
        } else {
            return QStringLiteral("only one sweep data file can be shown");
        }
    }
    if (options->file.isEmpty())
        return QStringLiteral("the sweep data file is missing");
    if (!options->chart.isEmpty() && !IsSweepPicturePath(options->chart))
        return QStringLiteral("--chart takes a %1 file").arg(SweepPictureKinds);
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
    if (args.contains(QLatin1String("--help")) || args.contains(QLatin1String("-h"))) {
        std::printf("%s\n", qPrintable(usage));
        return ExitDone;
    }
    TShowOptions options;
    if (const QString problem = parse(args, &options); !problem.isEmpty())
        return HeadlessError(problem + QLatin1Char('\n') + usage);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    return RunSweepShow(args, out);
}

int RunSweepShow(const QStringList &args, QTextStream &out)
{
    TShowOptions options;
    if (const QString problem = parse(args, &options); !problem.isEmpty())
        return HeadlessError(problem + QLatin1Char('\n') + usage);
    // Reading a file needs no real time: the window's waits run on the virtual clock.
    THeadlessStation station;
    if (const QString problem = station.open(options.station, true); !problem.isEmpty())
        return HeadlessError(problem);
    if (const std::optional<SettingsFileError> problem = ReadGraphSettings())
        return HeadlessError(problem->message);

    TTestProgram program;
    Driver7180 driver(program, ControllerLink::instance());
    TSweepModel model(program, driver);
    model.Open(skFrequency);
    const QString path = QFileInfo(options.file).absoluteFilePath();
    // The loader tells its own failure; the details name the file and the line.
    const TSweepFileData data = model.LoadSweepFileFrom(path);
    print(model, out);
    if (!data.failure.isEmpty())
        return HeadlessError(QStringLiteral("%1: %2").arg(path, data.detail));
    if (!options.chart.isEmpty()) {
        if (const QString chartProblem
            = SaveSweepChart(model, QFileInfo(options.chart).absoluteFilePath());
            !chartProblem.isEmpty())
            return HeadlessError(chartProblem);
    }
    return ExitDone;
}

#include "cli/headlesssweep.h"

#include "cli/headlessstation.h"
#include "cli/sweepoptions.h"
#include "config/graphsettings.h"
#include "config/systemsettings.h"
#include "instrument/driver7180.h"
#include "instrument/fixturecontrol.h"
#include "link/controllerlink.h"
#include "station/stationcore.h"
#include "sweep/sweepchart.h"
#include "sweep/sweepmodel.h"

#include <QApplication>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTextStream>

#include <cstdio>
#include <optional>

namespace {
constexpr int ExitDone = 0;

// The point just recorded: line, X with unit, the plotted major and minor values.
QString pointLine(int line, const TSweepModel &model, const TStepResult &result)
{
    const TSweepState &s = model.state();
    return QStringLiteral("%1\t%2 %3\t%4 %5\t%6 %7")
        .arg(line)
        .arg(s.PointXText,
             model.inputs(model.page()).unit,
             result.MajorMantissa,
             s.SweepMajorUnit,
             result.MinorMantissa,
             s.SweepMinorUnit);
}

int sweep(const TSweepOptions &options, StationCore &core, QTextStream &out)
{
    ControllerLink &link = ControllerLink::instance();
    Driver7180 &driver = core.driver;
    const auto closeLink = qScopeGuard([&link] { link.close(); });
    FixtureControl fixture(SystemSettings(), link, core.state);
    if (const QString problem
        = OpenHeadlessAnalyser(link, driver, fixture, QStringLiteral("nothing is swept"));
        !problem.isEmpty())
        return HeadlessError(problem);

    TSweepModel model(core.program, driver);
    model.askDescription
        = [](int line) { return std::optional<QString>(QStringLiteral(" Line %1 ").arg(line)); };
    QObject::connect(&model, &TSweepModel::pointRecorded, &model, [&](int line) {
        out << pointLine(line, model, driver.StepResult) << '\n';
        out.flush();
    });
    model.Open(options.kind);
    model.setInputText(options.kind, TSweepModel::ifStart, options.start);
    model.setInputText(options.kind, TSweepModel::ifStop, options.stop);
    model.setInputText(options.kind, TSweepModel::ifUnit, options.unit);
    model.setInputText(options.kind, TSweepModel::ifStep, options.stepSize);
    for (int line = 1; line <= options.lines; ++line) {
        if (!model.BtnStartClick())
            return HeadlessError(QStringLiteral("Line %1 could not be started.").arg(line));
        if (!link.isOpen())
            return HeadlessError(QStringLiteral("The analyser link (%1) failed during line %2.")
                                     .arg(link.deviceText())
                                     .arg(line));
    }
    if (!options.out.isEmpty()) {
        if (const QString problem
            = model.WriteSweepFileTo(QFileInfo(options.out).absoluteFilePath());
            !problem.isEmpty())
            return HeadlessError(problem);
    }
    if (!options.chart.isEmpty()) {
        if (const QString problem
            = SaveSweepChart(model, QFileInfo(options.chart).absoluteFilePath());
            !problem.isEmpty())
            return HeadlessError(problem);
    }
    return ExitDone;
}
} // namespace

QString SaveSweepChart(TSweepModel &model, const QString &path)
{
    SweepChart chart(model);
    chart.resize(1200, 800);
    chart.ApplyGraphSettings(GraphSettings());
    chart.ApplyChartLook(GraphSettings());
    chart.setColors(SweepChart::printColors());
    return chart.savePicture(path);
}

int RunSweepCommand(int argc, char *argv[])
{
    QStringList args;
    for (int i = 2; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    TSweepOptions options;
    if (const QString problem = ParseSweepOptions(args, &options); !problem.isEmpty())
        return HeadlessError(problem);
    if (options.help) {
        std::printf("%s", qPrintable(SweepHelp()));
        return ExitDone;
    }
    // The chart is drawn without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    return RunHeadlessSweep(args, out);
}

int RunHeadlessSweep(const QStringList &args, QTextStream &out)
{
    TSweepOptions options;
    if (const QString problem = ParseSweepOptions(args, &options); !problem.isEmpty())
        return HeadlessError(problem);

    THeadlessStation station;
    if (const QString stationProblem = station.open(options.station, options.virtualTime);
        !stationProblem.isEmpty())
        return HeadlessError(stationProblem);
    if (const std::optional<SettingsFileError> problem = ReadGraphSettings())
        return HeadlessError(problem->message);

    StationCore core;
    core.state.modelId = QStringLiteral("fd7180");
    TTestProgram loaded;
    if (const QString problem = LoadHeadlessProgram(options.program, loaded); !problem.isEmpty())
        return HeadlessError(problem);
    if (options.step > loaded.StepCount
        || TrimField(loaded.GetField(2, options.step)) != NormalMode)
        return HeadlessError(QStringLiteral("Step %1 of %2 is not a Normal step; only Normal steps "
                                            "can be swept.")
                                 .arg(options.step)
                                 .arg(loaded.TestFileName));
    // The sweep takes the current step as its template when it opens.
    core.editor.replaceProgram(loaded);
    core.program.CurrentStep = options.step;
    return sweep(options, core, out);
}

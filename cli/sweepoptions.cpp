#include "cli/sweepoptions.h"

#include "base/commandline.h"
#include "sweep/sweepfile.h"
#include "sweep/sweepmodel.h"

namespace {
const QStringList kindNames{"frequency", "level", "bias"};

bool positiveNumber(const QString &text)
{
    const std::optional<double> value = TSweepModel::InputNumber(text);
    return value && *value > 0;
}

bool nonNegativeNumber(const QString &text)
{
    const std::optional<double> value = TSweepModel::InputNumber(text);
    return value && *value >= 0;
}
struct SweepCommandLine
{
    TCommandLine line{
        QStringLiteral("sweep"),
        QStringLiteral("PROGRAM.ziz --step N --kind frequency|level|bias --start A --stop B "
                       "--step-size C --unit U [options]"),
        QStringLiteral("A sweep of one step of a test program on the analyser: one line per "
                       "point on standard output, the sweep data file and the chart on request. "
                       "Exit status 0 done, 2 an error.")};
    QCommandLineOption step{QStringLiteral("step"),
                            QStringLiteral("The Normal step whose settings the sweep takes."),
                            QStringLiteral("N")};
    QCommandLineOption kind{QStringLiteral("kind"),
                            QStringLiteral("What is swept: frequency, level or bias."),
                            QStringLiteral("KIND")};
    QCommandLineOption start{QStringLiteral("start"),
                             QStringLiteral("The first value, in the unit."),
                             QStringLiteral("A")};
    QCommandLineOption stop{QStringLiteral("stop"),
                            QStringLiteral("The last value, in the unit."),
                            QStringLiteral("B")};
    QCommandLineOption stepSize{QStringLiteral("step-size"),
                                QStringLiteral("The step between two points, above 0."),
                                QStringLiteral("C")};
    QCommandLineOption unit{QStringLiteral("unit"),
                            QStringLiteral("The unit of the values, one of the sweep page's."),
                            QStringLiteral("U")};
    QCommandLineOption lines{QStringLiteral("lines"),
                             QStringLiteral("Lines to sweep, 1 to 10 (default 1)."),
                             QStringLiteral("K")};
    QCommandLineOption out{QStringLiteral("out"),
                           QStringLiteral("Write the sweep data file FILE.csv."),
                           QStringLiteral("FILE.csv")};
    QCommandLineOption chart{QStringLiteral("chart"),
                             QStringLiteral("Draw the chart into FILE (PNG, BMP, PDF or SVG by "
                                            "its ending)."),
                             QStringLiteral("FILE")};
    QCommandLineOption virtualTime = TCommandLine::VirtualTimeOption();
    QCommandLineOption station = TCommandLine::StationOption();

    SweepCommandLine()
    {
        for (const QCommandLineOption &option :
             {step, kind, start, stop, stepSize, unit, lines, out, chart, virtualTime, station})
            line.add(option);
        line.addArgument(QStringLiteral("PROGRAM.ziz"), QStringLiteral("The test file."));
    }
};
} // namespace

QString SweepHelp()
{
    return SweepCommandLine().line.helpText();
}

QString ParseSweepOptions(const QStringList &args, TSweepOptions *options)
{
    SweepCommandLine o;
    const auto fail = [&o](const QString &problem) { return o.line.complaint(problem); };
    if (const QString problem = o.line.parse(args); !problem.isEmpty())
        return fail(problem);
    TSweepOptions parsed;
    if (o.line.helpAsked()) {
        parsed.help = true;
        *options = parsed;
        return {};
    }
    if (o.line.isSet(o.step)) {
        bool whole = false;
        parsed.step = o.line.value(o.step).toInt(&whole);
        if (!whole || parsed.step < 1 || parsed.step > 200)
            return fail(QStringLiteral("--step needs a step number from 1 to 200"));
    }
    const bool kindGiven = o.line.isSet(o.kind);
    if (kindGiven) {
        const QString name = o.line.value(o.kind);
        parsed.kind = int(kindNames.indexOf(name.toLower()));
        if (parsed.kind < 0)
            return fail(QStringLiteral("--kind needs frequency, level or bias, not %1").arg(name));
    }
    parsed.start = o.line.value(o.start);
    parsed.stop = o.line.value(o.stop);
    parsed.stepSize = o.line.value(o.stepSize);
    parsed.unit = o.line.value(o.unit);
    if (o.line.isSet(o.lines)) {
        bool whole = false;
        parsed.lines = o.line.value(o.lines).toInt(&whole);
        if (!whole || parsed.lines < 1 || parsed.lines > MaxSweepLines)
            return fail(QStringLiteral("--lines needs a number from 1 to %1").arg(MaxSweepLines));
    }
    parsed.out = o.line.value(o.out);
    parsed.chart = o.line.value(o.chart);
    if (o.line.isSet(o.chart) && !IsSweepPicturePath(parsed.chart))
        return fail(
            QStringLiteral("--chart needs a %1 file, not %2").arg(SweepPictureKinds, parsed.chart));
    parsed.virtualTime = o.line.isSet(o.virtualTime);
    parsed.station = o.line.value(o.station);
    const QStringList files = o.line.positional();
    if (files.size() > 1)
        return fail(
            QStringLiteral("only one test file can be swept, not also %1").arg(files.at(1)));
    if (files.isEmpty())
        return fail(QStringLiteral("the test file is missing"));
    parsed.program = files.constFirst();
    if (parsed.step == 0)
        return fail(QStringLiteral("--step is missing"));
    if (!kindGiven)
        return fail(QStringLiteral("--kind is missing"));
    if (!SweepUnitChoices(parsed.kind).contains(parsed.unit))
        return fail(QStringLiteral("--unit of a %1 sweep is one of %2")
                        .arg(kindNames.at(parsed.kind),
                             SweepUnitChoices(parsed.kind).join(QLatin1String(", "))));
    if (!nonNegativeNumber(parsed.start))
        return fail(QStringLiteral("--start needs a number of 0 or more"));
    if (!nonNegativeNumber(parsed.stop))
        return fail(QStringLiteral("--stop needs a number of 0 or more"));
    if (!positiveNumber(parsed.stepSize))
        return fail(QStringLiteral("--step-size needs a number above 0"));
    *options = parsed;
    return {};
}

#include "cli/sweepoptions.h"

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
} // namespace

QString ParseSweepOptions(const QStringList &args, TSweepOptions *options)
{
    TSweepOptions parsed;
    bool kindGiven = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        QString value;
        const auto take = [&](const QString &what) {
            if (i + 1 >= args.size() || args.at(i + 1).startsWith(QLatin1String("--")))
                return QStringLiteral("%1 needs %2").arg(arg, what);
            value = args.at(++i);
            return QString();
        };
        QString problem;
        if (arg == QLatin1String("--step")) {
            problem = take(QStringLiteral("a step number"));
            bool whole = false;
            parsed.step = value.toInt(&whole);
            if (problem.isEmpty() && (!whole || parsed.step < 1 || parsed.step > 200))
                problem = QStringLiteral("--step needs a step number from 1 to 200");
        } else if (arg == QLatin1String("--kind")) {
            problem = take(QStringLiteral("frequency, level or bias"));
            parsed.kind = int(kindNames.indexOf(value.toLower()));
            kindGiven = true;
            if (problem.isEmpty() && parsed.kind < 0)
                problem
                    = QStringLiteral("--kind needs frequency, level or bias, not %1").arg(value);
        } else if (arg == QLatin1String("--start")) {
            problem = take(QStringLiteral("a start value"));
            parsed.start = value;
        } else if (arg == QLatin1String("--stop")) {
            problem = take(QStringLiteral("a stop value"));
            parsed.stop = value;
        } else if (arg == QLatin1String("--step-size")) {
            problem = take(QStringLiteral("a step size"));
            parsed.stepSize = value;
        } else if (arg == QLatin1String("--unit")) {
            problem = take(QStringLiteral("a unit"));
            parsed.unit = value;
        } else if (arg == QLatin1String("--lines")) {
            problem = take(QStringLiteral("a number of lines"));
            bool whole = false;
            parsed.lines = value.toInt(&whole);
            if (problem.isEmpty() && (!whole || parsed.lines < 1 || parsed.lines > MaxSweepLines))
                problem = QStringLiteral("--lines needs a number from 1 to %1").arg(MaxSweepLines);
        } else if (arg == QLatin1String("--out")) {
            problem = take(QStringLiteral("a sweep data file"));
            parsed.out = value;
        } else if (arg == QLatin1String("--chart")) {
            problem = take(QStringLiteral("a picture file"));
            parsed.chart = value;
            if (problem.isEmpty() && !IsSweepPicturePath(value))
                problem = QStringLiteral("--chart needs a %1 file, not %2")
                              .arg(SweepPictureKinds, value);
        } else if (arg == QLatin1String("--virtual-time")) {
            parsed.virtualTime = true;
        } else if (arg == QLatin1String("--station")) {
            problem = take(QStringLiteral("a folder"));
            parsed.station = value;
        } else if (arg.startsWith(QLatin1String("--"))) {
            problem = QStringLiteral("unknown option %1").arg(arg);
        } else if (parsed.program.isEmpty()) {
            parsed.program = arg;
        } else {
            problem = QStringLiteral("only one test file can be swept, not also %1").arg(arg);
        }
        if (!problem.isEmpty())
            return problem;
    }
    if (parsed.program.isEmpty())
        return QStringLiteral("the test file is missing");
    if (parsed.step == 0)
        return QStringLiteral("--step is missing");
    if (!kindGiven)
        return QStringLiteral("--kind is missing");
    if (!SweepUnitChoices(parsed.kind).contains(parsed.unit))
        return QStringLiteral("--unit of a %1 sweep is one of %2")
            .arg(kindNames.at(parsed.kind),
                 SweepUnitChoices(parsed.kind).join(QLatin1String(", ")));
    if (!nonNegativeNumber(parsed.start))
        return QStringLiteral("--start needs a number of 0 or more");
    if (!nonNegativeNumber(parsed.stop))
        return QStringLiteral("--stop needs a number of 0 or more");
    if (!positiveNumber(parsed.stepSize))
        return QStringLiteral("--step-size needs a number above 0");
    *options = parsed;
    return {};
}

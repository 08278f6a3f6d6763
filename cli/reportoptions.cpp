#include "cli/reportoptions.h"

namespace {

bool number(const QString &text, int *value)
{
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok || n < 1)
        return false;
    *value = n;
    return true;
}

// The options both commands share; `extra` takes the others. Positional arguments go to
// `positional`.
template<typename Extra>
QString
parse(const QStringList &args, TReportOptions &options, QStringList &positional, Extra extra)
{
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        // A value may be a negative number ("--low -5"), so only an option name is refused.
        const auto value = [&](QString *out) {
            if (i + 1 >= args.size()
                || (args.at(i + 1).startsWith(QLatin1String("--")) && args.at(i + 1).size() > 2
                    && args.at(i + 1).at(2).isLetter()))
                return false;
            *out = args.at(++i);
            return true;
        };
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            options.help = true;
        } else if (arg == QLatin1String("--pdf")) {
            if (!value(&options.pdf))
                return QStringLiteral("--pdf needs the PDF file to write");
        } else if (arg == QLatin1String("--station")) {
            if (!value(&options.station))
                return QStringLiteral("--station needs a folder");
        } else if (arg.startsWith(QLatin1String("--"))) {
            const QString problem = extra(arg, value);
            if (!problem.isEmpty())
                return problem;
        } else {
            positional << arg;
        }
    }
    return {};
}

} // namespace

QString ParsePrintOptions(const QStringList &args, TReportOptions *options)
{
    TReportOptions parsed;
    QStringList positional;
    const QString problem
        = parse(args, parsed, positional, [&parsed](const QString &arg, auto value) {
              QString text;
              if (arg != QLatin1String("--range"))
                  return QStringLiteral("unknown option %1").arg(arg);
              if (!value(&text) || !number(text, &parsed.range))
                  return QStringLiteral("--range needs a range number from 1 up");
              return QString();
          });
    if (!problem.isEmpty())
        return problem;
    if (parsed.help) {
        *options = parsed;
        return {};
    }
    const QStringList lists{QStringLiteral("spec"), QStringLiteral("results")};
    if (positional.size() != 2 || !lists.contains(positional.at(0)))
        return QStringLiteral("print needs \"spec\" with a test file or \"results\" with a data "
                              "file");
    if (parsed.pdf.isEmpty())
        return QStringLiteral("--pdf and the PDF file to write are missing");
    parsed.list = positional.at(0);
    parsed.input = positional.at(1);
    *options = parsed;
    return {};
}

QString ParseGaussOptions(const QStringList &args, TReportOptions *options)
{
    TReportOptions parsed;
    QStringList positional;
    const QString problem
        = parse(args, parsed, positional, [&parsed](const QString &arg, auto value) {
              QString text;
              if (arg == QLatin1String("--step")) {
                  if (!value(&text) || !number(text, &parsed.step))
                      return QStringLiteral("--step needs a step number from 1 up");
              } else if (arg == QLatin1String("--minor")) {
                  parsed.minor = true;
              } else if (arg == QLatin1String("--low")) {
                  if (!value(&parsed.low))
                      return QStringLiteral("--low needs a limit");
              } else if (arg == QLatin1String("--high")) {
                  if (!value(&parsed.high))
                      return QStringLiteral("--high needs a limit");
              } else {
                  return QStringLiteral("unknown option %1").arg(arg);
              }
              return QString();
          });
    if (!problem.isEmpty())
        return problem;
    if (parsed.help) {
        *options = parsed;
        return {};
    }
    if (positional.size() != 1)
        return QStringLiteral("gauss needs exactly one data file");
    if (parsed.step == 0)
        return QStringLiteral("--step and the step number are missing");
    if (parsed.pdf.isEmpty())
        return QStringLiteral("--pdf and the PDF file to write are missing");
    parsed.input = positional.at(0);
    *options = parsed;
    return {};
}

#include "cli/reportoptions.h"

#include "base/commandline.h"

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

// The options both commands share.
struct ReportCommandLine
{
    TCommandLine line;
    QCommandLineOption pdf{QStringLiteral("pdf"),
                           QStringLiteral("The PDF document to write."),
                           QStringLiteral("OUT.pdf")};
    QCommandLineOption station = TCommandLine::StationOption();

    ReportCommandLine(const QString &command, const QString &arguments, const QString &what)
        : line(command, arguments, what)
    {
        line.add(pdf);
        line.add(station);
    }
};

struct PrintCommandLine : ReportCommandLine
{
    QCommandLineOption range{QStringLiteral("range"),
                             QStringLiteral("results: the range of 25 result columns, counted "
                                            "from 1 (default 1)."),
                             QStringLiteral("N")};

    PrintCommandLine()
        : ReportCommandLine(
            QStringLiteral("print"),
            QStringLiteral("spec PROGRAM.ziz | results DATAFILE --pdf OUT.pdf [options]"),
            QStringLiteral("The printed list of a test program's steps (spec) or of a data "
                           "file's results (results), as a PDF document. Exit status 0 "
                           "written, 2 an error."))
    {
        line.add(range);
        line.addArgument(QStringLiteral("LIST"), QStringLiteral("spec or results."));
        line.addArgument(QStringLiteral("FILE"),
                         QStringLiteral("The test file (spec) or the data file (results)."));
    }
};

struct GaussCommandLine : ReportCommandLine
{
    QCommandLineOption step{QStringLiteral("step"),
                            QStringLiteral("The step whose result is counted."),
                            QStringLiteral("N")};
    QCommandLineOption minor{QStringLiteral("minor"),
                             QStringLiteral("Count the step's minor result, not the major one.")};
    QCommandLineOption low{QStringLiteral("low"),
                           QStringLiteral("Low limit of the chart instead of the step's."),
                           QStringLiteral("A")};
    QCommandLineOption high{QStringLiteral("high"),
                            QStringLiteral("High limit of the chart instead of the step's."),
                            QStringLiteral("B")};

    GaussCommandLine()
        : ReportCommandLine(
            QStringLiteral("gauss"),
            QStringLiteral("DATAFILE --step N --pdf OUT.pdf [options]"),
            QStringLiteral("The Gauss distribution chart of one result of a data file, as a "
                           "PDF document. Exit status 0 written, 2 an error."))
    {
        for (const QCommandLineOption &option : {step, minor, low, high})
            line.add(option);
        line.addArgument(QStringLiteral("DATAFILE"), QStringLiteral("The result data file."));
    }
};

// The options both commands share; true when the command goes on (no help asked).
bool readCommon(const ReportCommandLine &o, TReportOptions &parsed)
{
    parsed.pdf = o.line.value(o.pdf);
    parsed.station = o.line.value(o.station);
    parsed.help = o.line.helpAsked();
    return !parsed.help;
}

} // namespace

QString PrintHelp()
{
    return PrintCommandLine().line.helpText();
}

QString GaussHelp()
{
    return GaussCommandLine().line.helpText();
}

QString ParsePrintOptions(const QStringList &args, TReportOptions *options)
{
    PrintCommandLine o;
    const auto fail = [&o](const QString &problem) { return o.line.complaint(problem); };
    if (const QString problem = o.line.parse(args); !problem.isEmpty())
        return fail(problem);
    TReportOptions parsed;
    if (!readCommon(o, parsed)) {
        *options = parsed;
        return {};
    }
    if (o.line.isSet(o.range) && !number(o.line.value(o.range), &parsed.range))
        return fail(QStringLiteral("--range needs a range number from 1 up"));
    const QStringList positional = o.line.positional();
    const QStringList lists{QStringLiteral("spec"), QStringLiteral("results")};
    if (positional.size() != 2 || !lists.contains(positional.at(0)))
        return fail(QStringLiteral("print needs \"spec\" with a test file or \"results\" with a "
                                   "data file"));
    if (parsed.pdf.isEmpty())
        return fail(QStringLiteral("--pdf and the PDF file to write are missing"));
    parsed.list = positional.at(0);
    parsed.input = positional.at(1);
    *options = parsed;
    return {};
}

QString ParseGaussOptions(const QStringList &args, TReportOptions *options)
{
    GaussCommandLine o;
    const auto fail = [&o](const QString &problem) { return o.line.complaint(problem); };
    if (const QString problem = o.line.parse(args); !problem.isEmpty())
        return fail(problem);
    TReportOptions parsed;
    if (!readCommon(o, parsed)) {
        *options = parsed;
        return {};
    }
    if (o.line.isSet(o.step) && !number(o.line.value(o.step), &parsed.step))
        return fail(QStringLiteral("--step needs a step number from 1 up"));
    parsed.minor = o.line.isSet(o.minor);
    parsed.low = o.line.value(o.low);
    parsed.high = o.line.value(o.high);
    const QStringList positional = o.line.positional();
    if (positional.size() != 1)
        return fail(QStringLiteral("gauss needs exactly one data file"));
    if (parsed.step == 0)
        return fail(QStringLiteral("--step and the step number are missing"));
    if (parsed.pdf.isEmpty())
        return fail(QStringLiteral("--pdf and the PDF file to write are missing"));
    parsed.input = positional.at(0);
    *options = parsed;
    return {};
}

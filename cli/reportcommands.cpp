#include "cli/reportcommands.h"

#include "cli/headlessstation.h"

#include "cli/reportoptions.h"
#include "config/systemsettings.h"
#include "reports/datafilelines.h"
#include "reports/programlist.h"
#include "reports/programlistlayout.h"
#include "reports/resultlistlayout.h"
#include "statistics/gaussgraphform.h"
#include "statistics/gaussoption.h"
#include "testprogram/testprogram.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace {

constexpr int ExitDone = 0;

int writePdf(const TReportOptions &options, const TReportLayout &layout, QTextStream &out)
{
    int pages = 0;
    if (const QString problem = WriteReportPdf(options.pdf, layout, &pages); !problem.isEmpty())
        return HeadlessError(problem);
    out << QDir::toNativeSeparators(options.pdf) << ": " << pages
        << (pages == 1 ? " page" : " pages") << '\n';
    out.flush();
    return ExitDone;
}

int printProgramList(const TReportOptions &options, QTextStream &out)
{
    TTestProgram program;
    if (const QString problem = LoadHeadlessProgram(options.input, program); !problem.isEmpty())
        return HeadlessError(problem);
    const TProgramListLayout layout(ProgramListData(
        program.TestFileName, FileDateText(program.TestFilePath), ProgramListRows(program)));
    return writePdf(options, layout, out);
}

int printResults(const TReportOptions &options, QTextStream &out)
{
    const QString path = HeadlessInputPath(options.input, SystemSettings().DataFiles);
    TResultList list;
    if (const QString problem = ReadResultList(path, &list); !problem.isEmpty())
        return HeadlessError(problem);
    const QList<TColumnRange> ranges = ResultColumnRanges(int(list.columns.size()));
    if (options.range > ranges.size())
        return HeadlessError(
            QStringLiteral("The data file %1 has %2 result columns: --range goes from "
                           "1 to %3.")
                .arg(ShownFileName(path))
                .arg(list.columns.size())
                .arg(ranges.size()));
    const TColumnRange &range = ranges.at(options.range - 1);
    const TResultListLayout layout(ResultListData(list, range, ResultReportRows(list, range)));
    return writePdf(options, layout, out);
}

int gaussReport(const TReportOptions &options, QTextStream &out)
{
    const QString path = HeadlessInputPath(options.input, SystemSettings().DataFiles);
    TGaussGraphOption gauss;
    if (!gauss.loadFile(path).isEmpty())
        return HeadlessExitError;
    if (!gauss.isLoaded())
        return HeadlessError(
            QStringLiteral("The data file %1 holds no piece.").arg(ShownFileName(path)));
    const TGaussData &data = gauss.data();
    if (options.step > data.stepCount())
        return HeadlessError(
            QStringLiteral("The data file %1 has %2 steps: --step goes from 1 to %2.")
                .arg(ShownFileName(path))
                .arg(data.stepCount()));
    gauss.chooseStep(options.step);
    if (options.minor ? !data.hasMinor(options.step) : !data.hasMajor(options.step))
        return HeadlessError(
            QStringLiteral("Step %1 of %2 has no %3 result.")
                .arg(options.step)
                .arg(ShownFileName(path),
                     options.minor ? QStringLiteral("minor") : QStringLiteral("major")));
    gauss.chooseResult(options.minor);
    gauss.setLimits(options.low, options.high);
    int status = ExitDone;
    gauss.showPreview = [&](const TGaussReport &report) {
        status = writePdf(options, TGaussGraphForm(report), out);
        if (status != ExitDone)
            return;
        for (const CapabilityFigure &figure : GaussCapabilityFigures(report.capability))
            out << figure.name << ": " << figure.text << '\n';
        out.flush();
    };
    const bool made = gauss.preview();
    gauss.close();
    if (!made)
        return HeadlessError(
            QStringLiteral("No chart of step %1 of %2: its limits are not known or "
                           "not usable (--low and --high give them).")
                .arg(options.step)
                .arg(ShownFileName(path)));
    return status;
}

} // namespace

// The steps both commands share: the arguments, "--help", the station, then `work`.
template<typename Parse, typename Help, typename Work>
int runCommand(const QStringList &args, QTextStream &out, Parse parse, Help help, Work work)
{
    TReportOptions options;
    if (const QString problem = parse(args, &options); !problem.isEmpty())
        return HeadlessError(problem);
    if (options.help) {
        out << help();
        return ExitDone;
    }
    THeadlessStation station;
    if (const QString problem = station.open(options.station, false, THeadlessStation::ReadOnly);
        !problem.isEmpty())
        return HeadlessError(problem);
    return work(options, out);
}

int RunPrintCommand(const QStringList &args)
{
    QTextStream out(stdout);
    return RunPrintCommand(args, out);
}

int RunPrintCommand(const QStringList &args, QTextStream &out)
{
    return runCommand(args,
                      out,
                      ParsePrintOptions,
                      PrintHelp,
                      [](const TReportOptions &options, QTextStream &stream) {
                          return options.list == QLatin1String("spec")
                                     ? printProgramList(options, stream)
                                     : printResults(options, stream);
                      });
}

int RunGaussCommand(const QStringList &args)
{
    QTextStream out(stdout);
    return RunGaussCommand(args, out);
}

int RunGaussCommand(const QStringList &args, QTextStream &out)
{
    return runCommand(args, out, ParseGaussOptions, GaussHelp, gaussReport);
}

#include "cli/headlessoptions.h"

#include "base/commandline.h"

namespace {

bool wholeNumber(const QString &text, int low, int high, int *value)
{
    bool ok = false;
    const int number = text.toInt(&ok);
    if (!ok || number < low || number > high)
        return false;
    *value = number;
    return true;
}

struct RunCommandLine
{
    TCommandLine line{QStringLiteral("run"),
                      QStringLiteral("[options] PROGRAM.ziz"),
                      QStringLiteral("Production passes without a window: one line per piece "
                                     "and a summary on standard output. Exit status 0 every "
                                     "piece passed, 1 some piece failed, 2 an error.")};
    QCommandLineOption passes{QStringLiteral("passes"),
                              QStringLiteral("Test passes to run (default 1)."),
                              QStringLiteral("N")};
    QCommandLineOption data{QStringLiteral("data"),
                            QStringLiteral("Store the pieces in the data FILE (a new one gets "
                                           "its header, an existing one is continued); without "
                                           "it the settings decide."),
                            QStringLiteral("FILE")};
    QCommandLineOption storeOption{QStringLiteral("store-option"),
                                   QStringLiteral("Which pieces are stored: 0 all, 1 PASS, "
                                                  "2 PASS/FAIL (default: the settings)."),
                                   QStringLiteral("0|1|2")};
    QCommandLineOption virtualTime = TCommandLine::VirtualTimeOption();
    QCommandLineOption linkLog{QStringLiteral("link-log"),
                               QStringLiteral("Record every line to and from the controller "
                                              "in FILE."),
                               QStringLiteral("FILE")};
    QCommandLineOption station = TCommandLine::StationOption();

    RunCommandLine()
    {
        for (const QCommandLineOption &option :
             {passes, data, storeOption, virtualTime, linkLog, station})
            line.add(option);
        line.addArgument(QStringLiteral("PROGRAM.ziz"),
                         QStringLiteral("The test file, in the station's test file folder or "
                                        "by its path."));
    }
};

} // namespace

QString HeadlessHelp()
{
    return RunCommandLine().line.helpText();
}

QString ParseHeadlessOptions(const QStringList &args, THeadlessOptions *options)
{
    RunCommandLine o;
    if (const QString problem = o.line.parse(args); !problem.isEmpty())
        return o.line.complaint(problem);
    THeadlessOptions parsed;
    if (o.line.helpAsked()) {
        parsed.help = true;
        *options = parsed;
        return {};
    }
    if (o.line.isSet(o.passes) && !wholeNumber(o.line.value(o.passes), 1, 1000000, &parsed.passes))
        return o.line.complaint(QStringLiteral("--passes needs a number of passes from 1 up"));
    if (o.line.isSet(o.storeOption)) {
        int option = 0;
        if (!wholeNumber(o.line.value(o.storeOption), 0, 2, &option))
            return o.line.complaint(
                QStringLiteral("--store-option needs 0 (all), 1 (PASS) or 2 (PASS/FAIL)"));
        parsed.storeOption = option;
    }
    parsed.dataFile = o.line.value(o.data);
    parsed.virtualTime = o.line.isSet(o.virtualTime);
    parsed.linkLog = o.line.value(o.linkLog);
    parsed.station = o.line.value(o.station);
    const QStringList files = o.line.positional();
    if (files.isEmpty())
        return o.line.complaint(QStringLiteral("the test file to run is missing"));
    if (files.size() > 1)
        return o.line.complaint(
            QStringLiteral("only one test file can be run, not also %1").arg(files.at(1)));
    parsed.program = files.constFirst();
    *options = parsed;
    return {};
}

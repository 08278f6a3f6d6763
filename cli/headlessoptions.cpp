#include "cli/headlessoptions.h"

#include <QCommandLineParser>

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

struct RunOptions
{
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
    QCommandLineOption virtualTime{QStringLiteral("virtual-time"),
                                   QStringLiteral("Waits advance a virtual clock instead of "
                                                  "the real one (the simulated analyser).")};
    QCommandLineOption linkLog{QStringLiteral("link-log"),
                               QStringLiteral("Record every line to and from the controller "
                                              "in FILE."),
                               QStringLiteral("FILE")};
    QCommandLineOption station{QStringLiteral("station"),
                               QStringLiteral("Station folder (default: the user's)."),
                               QStringLiteral("DIR")};
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")},
                            QStringLiteral("Show this help.")};

    void addTo(QCommandLineParser &parser) const
    {
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        parser.setApplicationDescription(
            QStringLiteral("Production passes without a window: one line per piece and a "
                           "summary on standard output. Exit status 0 every piece passed, 1 "
                           "some piece failed, 2 an error."));
        parser.addOptions({passes, data, storeOption, virtualTime, linkLog, station, help});
        parser.addPositionalArgument(QStringLiteral("PROGRAM.ziz"),
                                     QStringLiteral("The test file, in the station's test "
                                                    "file folder or by its path."),
                                     QStringLiteral("run PROGRAM.ziz"));
    }
};

} // namespace

QString HeadlessHelp()
{
    QCommandLineParser parser;
    RunOptions().addTo(parser);
    QString text = parser.helpText();
    // The parser names the program by its path; the command is what the reader types.
    const qsizetype usageEnd = text.indexOf(QLatin1Char('\n'));
    return QStringLiteral("Usage: ravik-view run [options] PROGRAM.ziz") + text.mid(usageEnd);
}

QString ParseHeadlessOptions(const QStringList &args, THeadlessOptions *options)
{
    QCommandLineParser parser;
    const RunOptions o;
    o.addTo(parser);
    if (!parser.parse(QStringList{QStringLiteral("ravik-view")} + args))
        return parser.errorText();
    THeadlessOptions parsed;
    if (parser.isSet(o.help)) {
        parsed.help = true;
        *options = parsed;
        return {};
    }
    if (parser.isSet(o.passes)
        && !wholeNumber(parser.value(o.passes), 1, 1000000, &parsed.passes))
        return QStringLiteral("--passes needs a number of passes from 1 up");
    if (parser.isSet(o.storeOption)) {
        int option = 0;
        if (!wholeNumber(parser.value(o.storeOption), 0, 2, &option))
            return QStringLiteral("--store-option needs 0 (all), 1 (PASS) or 2 (PASS/FAIL)");
        parsed.storeOption = option;
    }
    parsed.dataFile = parser.value(o.data);
    parsed.virtualTime = parser.isSet(o.virtualTime);
    parsed.linkLog = parser.value(o.linkLog);
    parsed.station = parser.value(o.station);
    const QStringList files = parser.positionalArguments();
    if (files.isEmpty())
        return QStringLiteral("the test file to run is missing");
    if (files.size() > 1)
        return QStringLiteral("only one test file can be run, not also %1").arg(files.at(1));
    parsed.program = files.constFirst();
    *options = parsed;
    return {};
}

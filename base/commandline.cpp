/*
 * Wraps QCommandLineParser for one subcommand. It adds a help option, takes positional arguments,
 * parses a list that lacks the program name, and phrases help and error texts with the command
 * named. Static functions build the shared station-folder and virtual-time options.
 */
#include "base/commandline.h"

TCommandLine::TCommandLine(const QString &command,
                           const QString &arguments,
                           const QString &description)
    : m_command(command)
    , m_arguments(arguments)
    , m_help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help."))
{
    // With this mode -station is read like --station.
    m_parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    m_parser.setApplicationDescription(description);
    m_parser.addOption(m_help);
}

void TCommandLine::addArgument(const QString &name, const QString &description)
{
    m_parser.addPositionalArgument(name, description);
}

QString TCommandLine::parse(const QStringList &args)
{
    // A program name is put first because QCommandLineParser::parse skips the first element.
    if (!m_parser.parse(QStringList{QStringLiteral("ravik-view")} + args))
        return m_parser.errorText();
    return {};
}

QString TCommandLine::helpText() const
{
    const QString text = m_parser.helpText();
    // The parser names the program by its path; the reader types the command.
    return QStringLiteral("Usage: ravik-view %1 %2").arg(m_command, m_arguments)
           + text.mid(text.indexOf(QLatin1Char('\n')));
}

QString TCommandLine::complaint(const QString &problem) const
{
    return QStringLiteral("%1 (ravik-view %2 --help lists the options)").arg(problem, m_command);
}

QCommandLineOption TCommandLine::StationOption()
{
    return {QStringLiteral("station"),
            QStringLiteral("Station folder (default: the user's)."),
            QStringLiteral("DIR")};
}

QCommandLineOption TCommandLine::VirtualTimeOption()
{
    return {QStringLiteral("virtual-time"),
            QStringLiteral("Waits advance a virtual clock instead of the real one (the "
                           "simulated analyser).")};
}

#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <QStringList>

// The arguments of one command of ravik-view, read with Qt's parser as every command reads
// them: "--name value" or "--name=value" (a value may begin with "-", as in "--low -5"), and
// "-h" or "--help" for the description of every option.
class TCommandLine
{
public:
    // `command`: the command word ("sweep"); `arguments`: what follows it in the usage line
    // ("PROGRAM.ziz --step N ..."); `description`: what the command does.
    TCommandLine(const QString &command, const QString &arguments, const QString &description);

    void add(const QCommandLineOption &option) { m_parser.addOption(option); }
    void addArgument(const QString &name, const QString &description);

    // Reads the arguments after the command word: an empty text, or what is wrong (Qt's
    // message naming the option).
    QString parse(const QStringList &args);

    bool helpAsked() const { return m_parser.isSet(m_help); }
    bool isSet(const QCommandLineOption &option) const { return m_parser.isSet(option); }
    QString value(const QCommandLineOption &option) const { return m_parser.value(option); }
    QStringList positional() const { return m_parser.positionalArguments(); }

    // "Usage: ravik-view COMMAND ARGUMENTS", the description and every option.
    QString helpText() const;
    // `problem` with the pointer to the help, as one line.
    QString complaint(const QString &problem) const;

    // The options several commands share: "--station DIR" and "--virtual-time".
    static QCommandLineOption StationOption();
    static QCommandLineOption VirtualTimeOption();

private:
    QString m_command;
    QString m_arguments;
    QCommandLineParser m_parser;
    QCommandLineOption m_help;
};

#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// The program run as the operator runs a command of it, in a process of its own. The test
// target defines RAVIK_VIEW_BINARY.
struct RavikCommandResult
{
    int status = -1; // -1: it did not end in time
    QString out;
    QString err;
};

inline RavikCommandResult RunRavikCommand(const QStringList &args)
{
    QProcess process;
    process.start(QStringLiteral(RAVIK_VIEW_BINARY), args);
    RavikCommandResult result;
    if (!process.waitForFinished(120000))
        return result;
    result.status = process.exitCode();
    result.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    result.err = QString::fromLocal8Bit(process.readAllStandardError());
    return result;
}

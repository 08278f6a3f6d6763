#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The arguments of "ravik-view run".
struct THeadlessOptions
{
    QString program; // the test file
    int passes = 1;
    QString dataFile; // empty: the settings decide
    std::optional<int> storeOption;
    bool virtualTime = false; // waits advance a virtual clock instead of the real one
    QString linkLog;
    QString station; // empty: the default station folder
};

inline const QString HeadlessUsage = QStringLiteral(
    "usage: ravik-view run PROGRAM.ziz [--passes N] [--data FILE] [--store-option 0|1|2] "
    "[--virtual-time] [--link-log FILE] [--station DIR]");

// Reads the arguments after "run". Returns an empty text, or what is wrong with them.
QString ParseHeadlessOptions(const QStringList &args, THeadlessOptions *options);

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
    bool help = false; // "--help": the options are described, nothing runs
};

// The description of every option of "run", for "--help".
QString HeadlessHelp();

// Reads the arguments after "run". Returns an empty text, or what is wrong with them.
QString ParseHeadlessOptions(const QStringList &args, THeadlessOptions *options);

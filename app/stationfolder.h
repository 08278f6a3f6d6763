#pragma once

#include <QString>

// The station folder: settings, translations, model lists, test programs, databases.
// What the original program called its program folder.
class StationFolder
{
public:
    // `$XDG_DATA_HOME/ravik-view`, normally `~/.local/share/ravik-view`.
    static QString defaultPath();

    // Creates `dir` when needed and copies in every file of the shipped default station
    // that is missing; existing files are never overwritten. Returns an empty text on
    // success, otherwise a message naming the folder or file and what went wrong.
    static QString populate(const QString &dir);

    // The program-wide station folder, set once at start.
    static void setRoot(const QString &dir);
    static QString root();
    // A path below the station folder; `relative` uses "/".
    static QString filePath(const QString &relative);
};

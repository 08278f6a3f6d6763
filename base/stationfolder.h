#pragma once

#include <QString>
#include <QStringList>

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
    // `restored` receives the files (relative, "/") copied into a folder that already held
    // files: there a shipped default stands in for something the station had lost. It
    // stays empty for a new or empty folder.
    static QString populate(const QString &dir, QStringList *restored = nullptr);

    // Creates each folder that is missing; a relative one below the station folder.
    // Returns an empty text, or a message naming the folders that cannot be created.
    static QString createFolders(const QStringList &folders);
    // `folder` made absolute: a relative one is taken below the station folder.
    static QString absoluteFolder(const QString &folder);

    // The program-wide station folder, set once at start.
    static void setRoot(const QString &dir);
    static QString root();
    // A path below the station folder; `relative` uses "/".
    static QString filePath(const QString &relative);
};

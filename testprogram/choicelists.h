#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// The entries of the step editor's drop-down lists, by control name, as the model folder's
// list files give them.
struct TChoiceLists
{
    QHash<QString, QStringList> lists;

    QStringList entries(const QString &control) const { return lists.value(control); }
    // The entry that equals `text` ignoring letter case; empty when none does.
    QString matchingEntry(const QString &control, const QString &text) const;
};

// One list file: one entry per line, kept as written (a final line break adds no entry).
// With `microToU` an entry beginning with the micro sign begins with "u" instead. Returns
// an empty text on success, otherwise a message naming the file.
QString ReadChoiceListFile(const QString &path, bool microToU, QStringList &entries);

// The file names of the lists of both pages, LCR first, and the controls each one fills.
// `controlType` 5 (the SCAN-517 with its 30 channels) takes the "517" contact files.
struct TChoiceListFile
{
    QString fileName;
    QStringList controls;
    // A unit list: with the "CN" character set its micro signs become "u".
    bool unitList = false;
};
QList<TChoiceListFile> ChoiceListFiles(int controlType);

// Empties and fills every list of both pages from `modelFolder`. Files that cannot be read
// are reported to the operator in one message naming them; their lists stay empty.
void LoadChoiceLists(TChoiceLists &lists,
                     const QString &modelFolder,
                     int controlType,
                     const QString &characterSet);

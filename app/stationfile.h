#pragma once

#include <QByteArray>
#include <QString>

// Whole-file reads and writes of the station's own files (test programs, settings, the
// password file, data-file headers, text files).

// Replaces `path` with `content` through a temporary file in the same folder and a
// rename. The data is written unbuffered, every write's count, the flush and the sync to
// disk are checked before the rename: a full disk must never leave an empty or cut file
// in place of the old one (QSaveFile alone lets a failed buffered write pass its
// commit). Returns an empty text on success, otherwise the system's reason; the old file
// is then untouched.
QString ReplaceFileContent(const QString &path, const QByteArray &content);

// The same with a message for the operator: "File <path> cannot be written: <reason>".
QString WriteStationFile(const QString &path, const QByteArray &content);

// Reads a whole file; an empty text on success, otherwise a message naming the file.
QString ReadStationFile(const QString &path, QByteArray &content);

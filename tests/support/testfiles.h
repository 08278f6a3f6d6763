#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Station files as tests write and read them: whole, in one go.

// Replaces `path` with `bytes`, making its folder; false when the file cannot be written
// whole.
bool writeBytes(const QString &path, const QByteArray &bytes);
// The whole of `path`; empty when it cannot be read.
QByteArray readBytes(const QString &path);

// Writes single-byte lines, each ended by CR LF, as the station's text files hold them.
bool writeLines(const QString &path, const QStringList &lines);
// The single-byte CR LF lines of `path`; a missing file reads as one line naming it, so a
// comparison shows which file was not there.
QStringList readLines(const QString &path);

#pragma once

#include <QString>
#include <QStringList>

// The lines of a result data file as the readers of reports and charts take them:
// single-byte text, CR LF or LF line ends, no line end kept. Returns an empty text, or a
// message naming the file (missing, unreadable, not beginning with "START;").
QString ReadDataFileLines(const QString &path, QStringList *lines);

// The ";"-separated fields of a line, each trimmed; the empty text after the last ";" is
// not a field.
QStringList DataFileFields(const QString &line);

// The name of a file as messages show it.
QString ShownFileName(const QString &path);

// The last change of a file in the system's short date and time form.
QString FileDateText(const QString &path);

#pragma once

#include "run/datafile.h"

#include <QString>
#include <QStringList>

// The ";"-separated fields of a line, each trimmed; the empty text after the last ";" is
// not a field.
QStringList DataFileFields(const QString &line);

// The name of a file as messages show it.
QString ShownFileName(const QString &path);

// The last change of a file in the system's short date and time form.
QString FileDateText(const QString &path);

#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The positional record format shared by `ravik.dsf` and `graphic.dsf`: "=" ends a field,
// ";" ends a field and its record, every other character (line breaks included) belongs to
// the current field, and text after the last ";" is dropped. Values are taken by position.
QList<QStringList> ParseSettingsRecords(const QString &text, int maxRecords, int maxFields);

// Field 2 of record `record` (both counted from 1); empty when the file has no such field.
QString SettingsValue(const QList<QStringList> &records, int record);

// Station text files were written single-byte by the old program; files written here are
// UTF-8. Valid UTF-8 is read as UTF-8, anything else as Latin-1.
QString DecodeStationText(const QByteArray &bytes);

// Replaces `path` through a temporary file and a rename. Returns an empty text on success,
// otherwise a message naming the file and what went wrong.
QString WriteStationFile(const QString &path, const QByteArray &content);

// Reads a whole file; an empty text on success, otherwise a message naming the file.
QString ReadStationFile(const QString &path, QByteArray &content);

// A problem with one record of a settings file, ready to be shown to the operator.
struct SettingsFileError
{
    QString file;
    int record = 0;
    QString key;
    QString value;
    QString message; // the operator's message text followed by the details
};

// "<file>: record <n> (<key>) holds "<value>", which is not <expected>."
QString DescribeBadRecord(const QString &file,
                          int record,
                          const QString &key,
                          const QString &value,
                          const QString &expected);

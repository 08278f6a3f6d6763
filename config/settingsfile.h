#pragma once

#include "base/stationfile.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <span>

// The positional record format shared by `ravik.dsf` and `graphic.dsf`: "=" ends a field,
// ";" ends a field and its record, every other character (line breaks included) belongs to
// the current field, and text after the last ";" is dropped. Values are taken by position.
QList<QStringList> ParseSettingsRecords(const QString &text, int maxRecords, int maxFields);

// Field 2 of record `record` (both counted from 1); empty when the file has no such field.
QString SettingsValue(const QList<QStringList> &records, int record);

// Station text files were written single-byte by the old program; files written here are
// UTF-8. Valid UTF-8 is read as UTF-8, anything else as Latin-1.
QString DecodeStationText(const QByteArray &bytes);
bool IsUtf8Text(const QByteArray &bytes);

// A problem with one record of a settings file, ready to be shown to the operator.
struct SettingsFileError
{
    QString file;
    int record = 0;
    QString key;
    QString value;
    QString message; // the operator's message text followed by the details
    QString expected; // what the record must hold, e.g. "a whole number from 0 to 30"
};

// "<file>: record <n> (<key>) holds "<value>", which is not <expected>."
QString DescribeBadRecord(const QString &file,
                          int record,
                          const QString &key,
                          const QString &value,
                          const QString &expected);

// Takes the values of one settings file's records by position, `keys` naming them in file
// order, and keeps the first bad value as the operator's error: `headline`, then which
// record holds what.
class SettingsRecordReader
{
public:
    SettingsRecordReader(const QList<QStringList> &records,
                         const QString &file,
                         std::span<const char *const> keys,
                         const QString &headline);

    QString text(int record) const { return SettingsValue(m_records, record); }
    bool integer(int record, int &target);
    // The same, refusing values outside low..high (bounds included).
    bool integerIn(int record, int &target, int low, int high);
    bool realIn(int record, double &target, double low, double high);
    // Notes that `record` does not hold `expected`; returns false for the caller to stop.
    bool fail(int record, const QString &expected);
    std::optional<SettingsFileError> error() const { return m_error; }

private:
    QString key(int record) const;

    const QList<QStringList> &m_records;
    QString m_file;
    std::span<const char *const> m_keys;
    QString m_headline;
    std::optional<SettingsFileError> m_error;
};

// The error for a settings file that cannot be read: `headline`, then the read problem.
SettingsFileError
UnreadableSettingsFile(const QString &file, const QString &headline, const QString &problem);

// One "key=value;" line per record, in the order of `keys`.
QByteArray SettingsRecordsText(std::span<const char *const> keys, const QStringList &values);

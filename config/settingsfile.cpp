#include "config/settingsfile.h"

#include <QDir>
#include <QStringDecoder>

#include <cmath>

QList<QStringList> ParseSettingsRecords(const QString &text, int maxRecords, int maxFields)
{
    QList<QStringList> records;
    QStringList fields;
    QString token;
    const auto storeToken = [&] {
        if (records.size() < maxRecords && fields.size() < maxFields)
            fields.append(token);
        token.clear();
    };
    for (const QChar c : text) {
        if (c == QLatin1Char('=')) {
            storeToken();
        } else if (c == QLatin1Char(';')) {
            storeToken();
            if (records.size() < maxRecords)
                records.append(fields);
            fields.clear();
        } else {
            token.append(c);
        }
    }
    return records;
}

QString SettingsValue(const QList<QStringList> &records, int record)
{
    if (record < 1 || record > records.size())
        return {};
    const QStringList &fields = records.at(record - 1);
    return fields.size() >= 2 ? fields.at(1) : QString();
}

bool IsUtf8Text(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8.decode(bytes); // decodes only when taken as a text
    return !utf8.hasError();
}

QString DecodeStationText(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return QString::fromLatin1(bytes);
}

QString DescribeBadRecord(const QString &file,
                          int record,
                          const QString &key,
                          const QString &value,
                          const QString &expected)
{
    return QStringLiteral("%1: record %2 (%3) holds \"%4\", which is not %5.")
        .arg(QDir::toNativeSeparators(file))
        .arg(record)
        .arg(key, value, expected);
}

SettingsRecordReader::SettingsRecordReader(const QList<QStringList> &records,
                                           const QString &file,
                                           std::span<const char *const> keys,
                                           const QString &headline)
    : m_records(records)
    , m_file(file)
    , m_keys(keys)
    , m_headline(headline)
{
}

bool SettingsRecordReader::integer(int record, int &target)
{
    bool ok = false;
    const int value = text(record).toInt(&ok);
    if (!ok)
        return fail(record, QStringLiteral("a whole number"));
    target = value;
    return true;
}

bool SettingsRecordReader::integerIn(int record, int &target, int low, int high)
{
    bool ok = false;
    const int value = text(record).toInt(&ok);
    if (!ok || value < low || value > high)
        return fail(record, QStringLiteral("a whole number from %1 to %2").arg(low).arg(high));
    target = value;
    return true;
}

bool SettingsRecordReader::realIn(int record, double &target, double low, double high)
{
    bool ok = false;
    const double value = text(record).toDouble(&ok);
    if (!ok || !(value >= low && value <= high))
        return fail(record, QStringLiteral("a number from %1 to %2").arg(low).arg(high));
    target = value;
    return true;
}

bool SettingsRecordReader::fail(int record, const QString &expected)
{
    const QString value = text(record);
    m_error = SettingsFileError{m_file, record, key(record), value, {}, expected};
    m_error->message = m_headline + QLatin1Char('\n')
                       + DescribeBadRecord(m_file, record, key(record), value, expected);
    return false;
}

QString SettingsRecordReader::key(int record) const
{
    return QString::fromLatin1(m_keys[std::size_t(record - 1)]);
}

SettingsFileError
UnreadableSettingsFile(const QString &file, const QString &headline, const QString &problem)
{
    return SettingsFileError{file, 0, {}, {}, headline + QLatin1Char('\n') + problem, {}};
}

QByteArray SettingsRecordsText(std::span<const char *const> keys, const QStringList &values)
{
    QString text;
    for (std::size_t i = 0; i < keys.size(); ++i)
        text += QString::fromLatin1(keys[i]) + values.value(qsizetype(i)) + QStringLiteral(";\r\n");
    return text.toUtf8();
}

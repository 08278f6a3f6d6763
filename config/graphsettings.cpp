#include "config/graphsettings.h"

#include "app/stationfolder.h"
#include "config/translations.h"

#include <QFileInfo>

#include <array>

namespace {

constexpr int RecordCount = 8;

const std::array<const char *, RecordCount> keys = {
    "graVisible=",
    "graStartColor=",
    "graEndColor=",
    "graDirection=",
    "graColor=",
    "graWidth=",
    "graLogScale=",
    "graTitle=",
};

QString key(int record)
{
    return QString::fromLatin1(keys.at(record - 1));
}

SettingsFileError badRecord(const QString &file, int record, const QString &value)
{
    SettingsFileError error{file, record, key(record), value, {}};
    error.message
        = MessageText(tlMain, 74) + QLatin1Char('\n')
          + DescribeBadRecord(file, record, key(record), value, QStringLiteral("a whole number"));
    return error;
}

// The first `count` comma-separated parts of `text` as whole numbers.
template<std::size_t N>
bool readList(const QString &text, std::size_t count, std::array<int, N> &target)
{
    const QStringList parts = (text + QLatin1Char(',')).split(QLatin1Char(','));
    if (std::size_t(parts.size()) < count + 1)
        return false;
    std::array<int, N> values = target;
    for (std::size_t i = 0; i < count; ++i) {
        bool ok = false;
        values[i] = parts.at(qsizetype(i)).toInt(&ok);
        if (!ok)
            return false;
    }
    target = values;
    return true;
}

QString joined(const std::array<int, TGraphSettings::LineCount> &values)
{
    QStringList parts;
    for (const int value : values)
        parts << QString::number(value);
    return parts.join(QLatin1Char(','));
}

} // namespace

const QStringList &TGraphSettings::directionNames()
{
    static const QStringList names = {
        QStringLiteral("Top Bottom"),
        QStringLiteral("Bottom Top"),
        QStringLiteral("Left Right"),
        QStringLiteral("Right Left"),
        QStringLiteral("From Center"),
        QStringLiteral("From Top Left"),
        QStringLiteral("From Bottom Left"),
    };
    return names;
}

void TGraphSettings::setDirection(int index)
{
    if (index < 0 || index >= directionNames().size())
        return;
    GradientDirection = index;
    GradientDirectionName = directionNames().at(index);
}

void TGraphSettings::setLookDefaults()
{
    GradientVisible = 1;
    GradientStartColor = 0;
    GradientEndColor = 0;
    AxisTextColor = 16777215;
    setDirection(3);
}

QColor ColorFromNumber(int number)
{
    return QColor(number & 0xFF, (number >> 8) & 0xFF, (number >> 16) & 0xFF);
}

int ColorNumber(const QColor &color)
{
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}

TGraphSettings &GraphSettings()
{
    static TGraphSettings settings;
    return settings;
}

QString GraphSettingsFilePath()
{
    return StationFolder::filePath(QStringLiteral("graphic.dsf"));
}

std::optional<SettingsFileError>
ParseGraphSettings(const QString &text, const QString &file, TGraphSettings &settings)
{
    const QList<QStringList> records = ParseSettingsRecords(text, RecordCount, 2);
    const auto value = [&](int record) { return SettingsValue(records, record); };
    const auto integer = [&](int record, int &target) {
        bool ok = false;
        const int number = value(record).toInt(&ok);
        if (ok)
            target = number;
        return ok;
    };

    for (const auto &[record, target] : {std::pair{1, &settings.GradientVisible},
                                         std::pair{2, &settings.GradientStartColor},
                                         std::pair{3, &settings.GradientEndColor}}) {
        if (!integer(record, *target))
            return badRecord(file, record, value(record));
    }
    settings.GradientDirectionName = value(4);
    if (const int index = TGraphSettings::directionNames().indexOf(value(4)); index >= 0)
        settings.GradientDirection = index;
    if (!readList(value(5), TGraphSettings::LineCount, settings.LineColors))
        return badRecord(file, 5, value(5));
    if (!readList(value(6), TGraphSettings::LineCount, settings.LineWidths))
        return badRecord(file, 6, value(6));
    std::array<int, 2> log = {settings.LogLeftAxis, settings.LogBottomAxis};
    if (!readList(value(7), 2, log))
        return badRecord(file, 7, value(7));
    settings.LogLeftAxis = log[0];
    settings.LogBottomAxis = log[1];
    if (!integer(8, settings.AxisTextColor))
        return badRecord(file, 8, value(8));
    return std::nullopt;
}

std::optional<SettingsFileError> ReadGraphSettings(TGraphSettings &settings)
{
    const QString path = GraphSettingsFilePath();
    if (!QFileInfo::exists(path)) {
        settings = TGraphSettings{};
        return std::nullopt;
    }
    QByteArray content;
    if (const QString problem = ReadStationFile(path, content); !problem.isEmpty()) {
        SettingsFileError error{path, 0, {}, {}, {}};
        error.message = MessageText(tlMain, 74) + QLatin1Char('\n') + problem;
        return error;
    }
    return ParseGraphSettings(DecodeStationText(content), path, settings);
}

QByteArray GraphSettingsFileText(const TGraphSettings &s)
{
    const QStringList values = {
        QString::number(s.GradientVisible),
        QString::number(s.GradientStartColor),
        QString::number(s.GradientEndColor),
        s.GradientDirectionName,
        joined(s.LineColors),
        joined(s.LineWidths),
        QString::number(s.LogLeftAxis) + QLatin1Char(',') + QString::number(s.LogBottomAxis),
        QString::number(s.AxisTextColor),
    };
    QString text;
    for (int record = 1; record <= RecordCount; ++record)
        text += key(record) + values.at(record - 1) + QStringLiteral(";\r\n");
    return text.toUtf8();
}

QString WriteGraphSettings(const TGraphSettings &settings)
{
    return WriteStationFile(GraphSettingsFilePath(), GraphSettingsFileText(settings));
}

#include "config/graphsettings.h"

#include "base/stationfolder.h"
#include "language/translations.h"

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
    SettingsRecordReader r(records, file, keys, MessageText(tlMain, 74));
    const auto list = [&r](int record, std::size_t count, auto &target) {
        return readList(r.text(record), count, target)
               || r.fail(record, QStringLiteral("a whole number"));
    };

    if (!r.integer(1, settings.GradientVisible) || !r.integer(2, settings.GradientStartColor)
        || !r.integer(3, settings.GradientEndColor))
        return r.error();
    settings.GradientDirectionName = r.text(4);
    if (const int index = TGraphSettings::directionNames().indexOf(r.text(4)); index >= 0)
        settings.GradientDirection = index;
    std::array<int, 2> log = {settings.LogLeftAxis, settings.LogBottomAxis};
    if (!list(5, TGraphSettings::LineCount, settings.LineColors)
        || !list(6, TGraphSettings::LineCount, settings.LineWidths) || !list(7, 2, log))
        return r.error();
    settings.LogLeftAxis = log[0];
    settings.LogBottomAxis = log[1];
    if (!r.integer(8, settings.AxisTextColor))
        return r.error();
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
    if (const QString problem = ReadStationFile(path, content, FileLimit::Settings); !problem.isEmpty())
        return UnreadableSettingsFile(path, MessageText(tlMain, 74), problem);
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
    return SettingsRecordsText(keys, values);
}

QString WriteGraphSettings(const TGraphSettings &settings)
{
    return WriteStationFile(GraphSettingsFilePath(), GraphSettingsFileText(settings));
}

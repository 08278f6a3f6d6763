#include "config/systemsettings.h"

#include "base/operator.h"
#include "base/stationfolder.h"
#include "language/translations.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <limits>

namespace {

constexpr int MaxRecords = 28;
constexpr int MaxFields = 20;
const QString shippedSettings = QStringLiteral(":/station/ravik.dsf");

const std::array<const char *, 28> keys = {
    "automodetime=",     "automodetimeUnit=",
    "storeflag=",        "AutoOpenDatafileFlag=",
    "InputNumberFlag=",  "chrDecimalSymbol=",
    "ZIZFiles=",         "DataFiles=",
    "AdapterFiles=",     "IEEE=",
    "cvdisplay=",        "ALCflag=",
    "PASSBeep=",         "FAILBeep=",
    "Passwordprotect=",  "Terminalflag=",
    "PCI-Address=",      "DCFixtureAdjust=",
    "GraphicFile=",      "GraphicBitmap=",
    "Lan-IPAdresse=",    "LAN-Port=",
    "Interface=",        "Control=",
    "ControllerSerial=", "LinkTiming=",
    "CentralDatabase=",  "DriftWatch=",
};

// A negative pause, an address beyond the bus, an unknown store option or a fixture
// correction that would change a result's sign or more than double it are no settings to
// run with. "Control=" is kept as a small signed number; a larger value would wrap.
const std::array<SettingsBound, 5> bounds = {{
    {1, 0, std::numeric_limits<int>::max()}, // automodetime
    {3, 0, 2},                               // storeflag
    {10, 0, 30},                             // IEEE
    {18, -99, 100},                          // DCFixtureAdjust
    {24, -128, 127},                         // Control
}};

const SettingsBound *boundOf(int record)
{
    const auto found = std::find_if(bounds.cbegin(), bounds.cend(), [record](const auto &b) {
        return b.record == record;
    });
    return found == bounds.cend() ? nullptr : &*found;
}

// An integer record within its bounds, if it has any.
bool readInteger(SettingsRecordReader &r, int record, int &target)
{
    const SettingsBound *bound = boundOf(record);
    return bound ? r.integerIn(record, target, int(bound->low), int(bound->high))
                 : r.integer(record, target);
}

bool readControlValue(SettingsRecordReader &r, int record, TSystemSettings &settings)
{
    int value = 0;
    if (!readInteger(r, record, value))
        return false;
    settings.setControlValue(value);
    return true;
}

} // namespace

void TSystemSettings::setControlValue(int value)
{
    if (value > 10) {
        ControlKind = value - 10;
        DataFormat = DatFormat;
    } else {
        ControlKind = value;
        DataFormat = CsvFormat;
    }
}

QString TSystemSettings::dataFileExtension() const
{
    return DataFormat == DatFormat ? QStringLiteral(".dat") : QStringLiteral(".csv");
}

void TSystemSettings::setDefaultFolders()
{
    ZIZFiles = StationFolder::filePath(QStringLiteral("Ziz"));
    DataFiles = StationFolder::filePath(QStringLiteral("Apgdata"));
    AdapterFiles = StationFolder::filePath(QStringLiteral("Ziz"));
    GraphicFile = StationFolder::filePath(QStringLiteral("Graphic/Datafiles"));
    GraphicBitmap = StationFolder::filePath(QStringLiteral("Graphic/Bitmaps"));
}

TSystemSettings &SystemSettings()
{
    static TSystemSettings settings;
    return settings;
}

QString SettingsFilePath()
{
    return StationFolder::filePath(QStringLiteral("ravik.dsf"));
}

std::optional<SettingsFileError>
ParseSettings(const QString &text, const QString &file, TSystemSettings &settings)
{
    const QList<QStringList> records = ParseSettingsRecords(text, MaxRecords, MaxFields);
    SettingsRecordReader r(records, file, keys, MessageText(tlMain, 73));
    TSystemSettings &s = settings;

    if (!readInteger(r, 1, s.automodetime))
        return r.error();
    s.automodetimeUnit = r.text(2);
    if (!readInteger(r, 3, s.storeflag) || !readInteger(r, 4, s.AutoOpenDatafileFlag)
        || !readInteger(r, 5, s.InputNumberFlag))
        return r.error();
    const QString symbol = r.text(6);
    if (!symbol.isEmpty())
        s.DecimalSymbol = symbol.at(0);
    s.CharacterSet = symbol.mid(2, 2);
    if (r.text(7).isEmpty()) {
        s.setDefaultFolders();
    } else {
        s.ZIZFiles = r.text(7);
        s.DataFiles = r.text(8);
        s.AdapterFiles = r.text(9);
        s.GraphicFile = r.text(19);
        s.GraphicBitmap = r.text(20);
    }
    const SettingsBound *fixture = boundOf(18);
    if (!readInteger(r, 10, s.GpibAddress) || !readInteger(r, 11, s.cvdisplay)
        || !readInteger(r, 12, s.ALCflag) || !readInteger(r, 13, s.PASSBeep)
        || !readInteger(r, 14, s.FAILBeep) || !readInteger(r, 15, s.Passwordprotect)
        || !readInteger(r, 16, s.Terminalflag) || !readInteger(r, 17, s.PCIAddress)
        || !r.realIn(18, s.DCFixtureAdjust, fixture->low, fixture->high))
        return r.error();
    s.LanIPAdresse = r.text(21);
    s.LANPort = r.text(22);
    s.Interface = r.text(23);
    if (!readControlValue(r, 24, s))
        return r.error();
    s.ControllerSerial = r.text(25);
    // Empty in files written before the record existed.
    const QString timing = r.text(26);
    if (timing.isEmpty())
        s.linkTiming = LinkTiming::Standard;
    else if (const std::optional<LinkTiming> named = LinkTimingNamed(timing))
        s.linkTiming = *named;
    else {
        r.fail(26, QStringLiteral("\"Standard\" or \"Fast\""));
        return r.error();
    }
    // Its value holds "=" itself: the rest of the record is the value.
    s.CentralDatabase = records.value(26).mid(1).join(QLatin1Char('=')).trimmed();
    // Empty in files written before the record existed.
    const QString drift = r.text(28);
    if (drift.isEmpty()) {
        s.driftWatch = DriftWatchMode::Off;
    } else if (const std::optional<DriftWatchMode> named = DriftWatchModeNamed(drift)) {
        s.driftWatch = *named;
    } else {
        r.fail(28, QStringLiteral("\"Off\", \"Warn\" or \"Stop\""));
        return r.error();
    }
    return std::nullopt;
}

std::span<const SettingsBound> SettingsBounds()
{
    return bounds;
}

std::optional<SettingsFileError> CheckSettings(const TSystemSettings &settings)
{
    TSystemSettings read;
    return ParseSettings(DecodeStationText(SettingsFileText(settings)), SettingsFilePath(), read);
}

std::optional<SettingsFileError> ReadSettings(TSystemSettings &settings)
{
    const QString path = SettingsFilePath();
    QByteArray content;
    if (!QFileInfo::exists(path)) {
        QString problem = ReadStationFile(shippedSettings, content, FileLimit::Settings);
        if (problem.isEmpty())
            problem = WriteStationFile(path, content);
        QString note = QStringLiteral("Settings file %1 was missing; the station's default "
                                      "settings are used")
                           .arg(QDir::toNativeSeparators(path));
        note += problem.isEmpty() ? QStringLiteral(" and were written to it.")
                                  : QStringLiteral(".\n") + problem;
        ShowMessageDialog(note, mkInformation, mbOk);
        return ParseSettings(DecodeStationText(content), path, settings);
    }
    if (const QString problem = ReadStationFile(path, content, FileLimit::Settings); !problem.isEmpty())
        return UnreadableSettingsFile(path, MessageText(tlMain, 73), problem);
    return ParseSettings(DecodeStationText(content), path, settings);
}

QByteArray SettingsFileText(const TSystemSettings &s)
{
    const QString symbol = QString(s.DecimalSymbol) + QLatin1Char(',') + s.CharacterSet;
    const QStringList values = {
        QString::number(s.automodetime),
        s.automodetimeUnit,
        QString::number(s.storeflag),
        QString::number(s.AutoOpenDatafileFlag),
        QString::number(s.InputNumberFlag),
        symbol,
        s.ZIZFiles,
        s.DataFiles,
        s.AdapterFiles,
        QString::number(s.GpibAddress),
        QString::number(s.cvdisplay),
        QString::number(s.ALCflag),
        QString::number(s.PASSBeep),
        QString::number(s.FAILBeep),
        QString::number(s.Passwordprotect),
        QString::number(s.Terminalflag),
        QString::number(s.PCIAddress),
        QString::number(s.DCFixtureAdjust, 'g', 15),
        s.GraphicFile,
        s.GraphicBitmap,
        s.LanIPAdresse,
        s.LANPort,
        s.Interface,
        QString::number(s.controlValue()),
        s.ControllerSerial,
        LinkTimingName(s.linkTiming),
        s.CentralDatabase,
        DriftWatchModeName(s.driftWatch),
    };
    return SettingsRecordsText(keys, values);
}

QString DriftWatchModeName(DriftWatchMode mode)
{
    switch (mode) {
    case DriftWatchMode::Warn:
        return QStringLiteral("Warn");
    case DriftWatchMode::Stop:
        return QStringLiteral("Stop");
    case DriftWatchMode::Off:
        break;
    }
    return QStringLiteral("Off");
}

std::optional<DriftWatchMode> DriftWatchModeNamed(const QString &name)
{
    for (const DriftWatchMode mode :
         {DriftWatchMode::Off, DriftWatchMode::Warn, DriftWatchMode::Stop}) {
        if (name == DriftWatchModeName(mode))
            return mode;
    }
    return std::nullopt;
}

QString WriteSettings(const TSystemSettings &settings)
{
    return WriteStationFile(SettingsFilePath(), SettingsFileText(settings));
}

QString CreateSettingsFolders(const TSystemSettings &s)
{
    return StationFolder::createFolders(
        {s.ZIZFiles, s.DataFiles, s.AdapterFiles, s.GraphicFile, s.GraphicBitmap});
}

QString StoreStatusText(int storeflag)
{
    switch (storeflag) {
    case 0:
        return MessageText(tlMain, 23);
    case 1:
        return MessageText(tlMain, 24);
    case 2:
        return MessageText(tlMain, 25);
    }
    return {};
}

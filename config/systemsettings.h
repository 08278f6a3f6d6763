#pragma once

#include "config/settingsfile.h"
#include "link/linksettings.h"

#include <QChar>
#include <QString>

#include <optional>
#include <span>

// The station's settings, one record for the whole program, kept in `ravik.dsf` of the
// station folder. The file holds one "key=value;" line per record in a fixed order and is
// read by position, not by key:
//
//   1 automodetime=         ms between automatic passes           13 PASSBeep=
//   2 automodetimeUnit=     "mSec.", "Seconds" or "Minutes"       14 FAILBeep=
//   3 storeflag=            0 all, 1 PASS, 2 PASS/FAIL results    15 Passwordprotect=
//   4 AutoOpenDatafileFlag=                                       16 Terminalflag=
//   5 InputNumberFlag=                                            17 PCI-Address=
//   6 chrDecimalSymbol=     symbol, ",", character set ".,UK"     18 DCFixtureAdjust=
//   7 ZIZFiles=             empty: all five folders default       19 GraphicFile=
//   8 DataFiles=                                                  20 GraphicBitmap=
//   9 AdapterFiles=                                               21 Lan-IPAdresse=
//  10 IEEE=                 GPIB address of the analyser          22 LAN-Port=
//  11 cvdisplay=            0 display on, 1 off                   23 Interface=
//  12 ALCflag=              0 ALC on, 1 off                       24 Control=
//  25 ControllerSerial=     FTDI serial number of the GPIB-USB controller; empty: the
//                           first controller found.
//  26 LinkTiming=           "Standard" (the default) or "Fast" (see LinkTiming).
//  27 CentralDatabase=      the line's central results database in libpq's keyword form,
//                           "host=... port=... dbname=... user=..." (never a password);
//                           empty: the results stay on the station.
//  28 DriftWatch=           "Off" (the default), "Warn" or "Stop": each counted piece's
//                           results are checked against their control limits with the run
//                           rules; "Stop" also ends the automode after a piece that breaks one.
// Records 25 and later come after every older record, so files without them read as
// before, with their defaults.
//
// "Interface=" chooses the link to the analyser: "SIMULATOR", "GPIB", "LAN" (at
// "Lan-IPAdresse=" and "LAN-Port=") or a serial device path such as "/dev/ttyUSB0".
// "Control=" is the scanner control kind, plus 10 when result data files use ".dat".
// What the station does when a piece's result breaks a run rule of its control chart.
enum class DriftWatchMode { Off, Warn, Stop };
QString DriftWatchModeName(DriftWatchMode mode);
std::optional<DriftWatchMode> DriftWatchModeNamed(const QString &name);

struct TSystemSettings
{
    enum DataFileFormat { CsvFormat, DatFormat };

    int automodetime = 1000;
    QString automodetimeUnit = QStringLiteral("mSec.");
    int storeflag = 0;
    int AutoOpenDatafileFlag = 0;
    int InputNumberFlag = 0;
    QChar DecimalSymbol = QLatin1Char('.');
    QString CharacterSet = QStringLiteral("UK");
    QString ZIZFiles;
    QString DataFiles;
    QString AdapterFiles;
    int GpibAddress = 6; // "IEEE="
    int cvdisplay = 0;
    int ALCflag = 1;
    int PASSBeep = 0;
    int FAILBeep = 0;
    int Passwordprotect = 0;
    int Terminalflag = 0;
    int PCIAddress = 888;
    double DCFixtureAdjust = 0.0;
    QString GraphicFile;
    QString GraphicBitmap;
    QString LanIPAdresse;
    QString LANPort;
    QString Interface;
    // Split from "Control=": the scanner control kind and the data file format.
    int ControlKind = 0;
    DataFileFormat DataFormat = CsvFormat;
    QString ControllerSerial;
    LinkTiming linkTiming = LinkTiming::Standard;
    QString CentralDatabase;
    DriftWatchMode driftWatch = DriftWatchMode::Off;

    // The stored "Control=" value: the kind, plus 10 for ".dat" files.
    int controlValue() const { return ControlKind + (DataFormat == DatFormat ? 10 : 0); }
    void setControlValue(int value);
    // ".dat" or ".csv".
    QString dataFileExtension() const;

    // The five folders as the "Default" button and an empty "ZIZFiles=" set them.
    void setDefaultFolders();
};

// The program-wide settings record. Every subsystem reads it; the setup dialog edits it.
TSystemSettings &SystemSettings();

QString SettingsFilePath();

// Fills `settings` from `ravik.dsf`. A value that is not what its record needs gives an
// error naming the record and the value found (main text 73 first); records before it
// keep their new values. A missing file is replaced by the shipped defaults, which are
// used, written and reported to the operator.
std::optional<SettingsFileError> ReadSettings(TSystemSettings &settings = SystemSettings());

// The bounds the reader holds numeric records to (record number counted from 1, lowest
// and highest value, both allowed); an integer record not listed takes any whole number.
struct SettingsBound
{
    int record;
    double low;
    double high;
};
std::span<const SettingsBound> SettingsBounds();

// The reader's verdict on `settings` as they would be written: nullopt when the next
// start takes them. The setup dialog asks it before it writes anything.
std::optional<SettingsFileError> CheckSettings(const TSystemSettings &settings);

// Fills `settings` from the text of a settings file; `file` names it in an error.
std::optional<SettingsFileError>
ParseSettings(const QString &text, const QString &file, TSystemSettings &settings);

// The file text of `settings`: one "key=value;" line per record, CR LF line ends.
QByteArray SettingsFileText(const TSystemSettings &settings);

// Replaces `ravik.dsf`; an empty text on success, otherwise what went wrong.
QString WriteSettings(const TSystemSettings &settings = SystemSettings());

// Creates the folders `settings` name for test, data, adapter and graphic files, so files
// are stored and dialogs open where the settings say: the window's start-up and every
// headless command make the same ones. Empty, or which folder cannot be created.
QString CreateSettingsFolders(const TSystemSettings &settings = SystemSettings());

// The main window's store-status label for a store option (main texts 23 to 25).
QString StoreStatusText(int storeflag);

#pragma once

#include "config/systemsettings.h"
#include "link/linksettings.h"

#include <QObject>
#include <QString>

#include <array>
#include <optional>

struct TGraphSettings;

// What the setup dialog's controls hold, apart from the graphic tab (which edits the graph
// settings at once) and the password check box (which edits the record at once).
struct SetupValues
{
    enum Folder { ZizFiles, DataFiles, AdapterFiles, GraphicFile, GraphicBitmap, FolderCount };

    int storeflag = 0;
    int AutoOpenDatafileFlag = 0;
    int InputNumberFlag = 0;
    QString decimalSymbol; // "." or ","; empty keeps the stored symbol
    QString characterSet;  // "UK" or "CN"; empty keeps the stored set
    std::array<QString, FolderCount> folders;
    QString addressText;
    int cvdisplay = 0;
    int ALCflag = 1;
    int Terminalflag = 0;
    qint64 automodeValue = 0;
    QString automodeUnit;
    int PASSBeep = 0;
    int FAILBeep = 0;
    QString interfaceText;
    QString ipText;
    QString portText;
    LinkTiming linkTiming = LinkTiming::Standard;
    DriftWatchMode driftWatch = DriftWatchMode::Off;
};

// The milliseconds of one automode unit: 1 for "mSec.", 1000 for "Seconds", 60000 for
// "Minutes"; 0 for any other text.
int AutomodeUnitFactor(const QString &unit);

// The controls' values for `settings`: the automode time in its unit (whole-number
// division; milliseconds for an unknown unit).
SetupValues SetupValuesFrom(const TSystemSettings &settings);

// Copies `values` into `settings`. Everything is checked first: a GPIB address that is not
// a whole number, an automode time that does not fit, a text holding a character that
// would shift the settings file's records, or any value the settings reader would refuse
// at the next start gives a message naming the field and copies nothing.
std::optional<QString> CopySetupValues(const SetupValues &values, TSystemSettings &settings);

// The state behind the setup dialog: whether changes are pending (the apply button's
// caption), and what Apply and Default do to the record, the files and the analyser.
class SetupModel final : public QObject
{
    Q_OBJECT
public:
    SetupModel(TSystemSettings &settings, TGraphSettings &graph, QObject *parent = nullptr);

    TSystemSettings &settings() { return m_settings; }
    TGraphSettings &graph() { return m_graph; }

    bool pending() const { return m_pending; }
    void setPending(bool pending);
    // Setup text 4 while changes are pending, setup text 7 otherwise.
    QString applyCaption() const;

    // The apply button. Pending: asks setup text 6; on Yes copies, writes both files, runs
    // the basic set-up and clears the pending state; returns false (the dialog stays).
    // Nothing pending: returns true (the dialog closes).
    bool apply(const SetupValues &values);

    // The "Default" button: asks setup text 5; on Yes applies the defaults as above and
    // puts them into `values`. Returns false when the operator said No or the defaults
    // could not be applied; the record, the graph settings and `values` are then as they
    // were.
    bool restoreDefaults(SetupValues &values);

    // The header text of tab `index` (setup texts 8 to 11).
    static QString tabHeader(int index);
    // The store-status text of the main window (setup texts 0 to 2).
    static QString storeStatus(int storeflag);

signals:
    void pendingChanged(bool pending);
    // Run the analyser's basic set-up with the new values.
    void basicSetupRequested();
    void storeStatusChanged(const QString &text);

private:
    // Checks `values` into `settings`, writes both files and only then makes `settings` and
    // `graph` the station's. False, with a message, when something could not be applied.
    bool store(const SetupValues &values, TSystemSettings settings, const TGraphSettings &graph);

    TSystemSettings &m_settings;
    TGraphSettings &m_graph;
    bool m_pending = false;
};

/*
 * Converts between the settings record and the dialog's SetupValues, checks the values and stores
 * them to the settings and graph files. apply and restoreDefaults both go through store. store
 * runs CopySetupValues on a copy of the record, writes the settings file and then the graph file,
 * and only after both takes the graph record, asks for the basic set-up and clears the pending
 * flag. Each failure shows a message, sets pending again and leaves unchanged the record whose
 * file was not written.
 */
#include "config/setupmodel.h"

#include "base/operator.h"
#include "config/graphsettings.h"
#include "config/systemsettings.h"
#include "language/translations.h"

#include <limits>

namespace {

// These are the field names used in messages, indexed like SetupValues' folders.
const std::array<const char *, SetupValues::FolderCount> folderNames = {
    "Test and Text files folder",
    "Data files folder",
    "Adapter files folder",
    "Graphic Datafiles folder",
    "Graphic Bitmap folder",
};

// "=" and ";" end fields and records of the settings file, so a value holding one would
// shift every later record on the next start.
std::optional<QString> fileTextProblem(const QString &field, const QString &text)
{
    // A Data files folder of a;b is refused with a message that names that field and the ";".
    for (const QChar c : {QLatin1Char(';'), QLatin1Char('=')}) {
        if (text.contains(c))
            return QStringLiteral("%1 \"%2\" holds \"%3\", which the settings file cannot keep. "
                                  "Nothing was applied.")
                .arg(field, text, QString(c));
    }
    return std::nullopt;
}

std::optional<QString> textProblem(const SetupValues &v)
{
    // Folders are checked first, then the other texts in the listed order, and only the first
    // problem is reported.
    for (int i = 0; i < SetupValues::FolderCount; ++i) {
        if (auto problem = fileTextProblem(QString::fromLatin1(folderNames.at(i)), v.folders.at(i)))
            return problem;
    }
    const std::array<std::pair<const char *, const QString *>, 6> texts = {{
        {"Automode time unit", &v.automodeUnit},
        {"Interface", &v.interfaceText},
        {"IP address", &v.ipText},
        {"Port", &v.portText},
        {"Decimal symbol", &v.decimalSymbol},
        {"Character set", &v.characterSet},
    }};
    for (const auto &[field, text] : texts) {
        if (auto problem = fileTextProblem(QString::fromLatin1(field), *text))
            return problem;
    }
    return std::nullopt;
}

// The setup dialog's name of the control behind a settings record.
QString setupFieldName(int record, const QString &key)
{
    // Only these record numbers have a dialog name. For any other record, CheckSettings' key is
    // shown as it is.
    static const std::array<std::pair<int, const char *>, 12> names = {{
        {1, "Automode time (ms)"},
        {3, "Data Store Option"},
        {4, "Auto open data file"},
        {5, "Data store input number"},
        {10, "GPIB Address Corvane"},
        {11, "CV instruments display"},
        {12, "ALC Function"},
        {13, "PASS beep count"},
        {14, "FAIL beep count"},
        {16, "Terminal"},
        {26, "Link timing"},
        {28, "Drift watch"},
    }};
    for (const auto &[number, name] : names) {
        if (number == record)
            return QString::fromLatin1(name);
    }
    return key;
}

} // namespace

int AutomodeUnitFactor(const QString &unit)
{
    if (unit == QLatin1String("mSec."))
        return 1;
    if (unit == QLatin1String("Seconds"))
        return 1000;
    if (unit == QLatin1String("Minutes"))
        return 60000;
    // An unknown unit gives 0, and both callers test for this before dividing or storing.
    return 0;
}

SetupValues SetupValuesFrom(const TSystemSettings &s)
{
    SetupValues v;
    v.storeflag = s.storeflag;
    v.AutoOpenDatafileFlag = s.AutoOpenDatafileFlag;
    v.InputNumberFlag = s.InputNumberFlag;
    v.decimalSymbol = QString(s.DecimalSymbol);
    v.characterSet = s.CharacterSet;
    v.folders = {s.ZIZFiles, s.DataFiles, s.AdapterFiles, s.GraphicFile, s.GraphicBitmap};
    v.addressText = QString::number(s.GpibAddress);
    v.cvdisplay = s.cvdisplay;
    v.ALCflag = s.ALCflag;
    v.Terminalflag = s.Terminalflag;
    const int factor = AutomodeUnitFactor(s.automodetimeUnit);
    // Stored milliseconds are divided by the unit's factor with integer division. For example,
    // 5000 with Seconds shows 5, and with an unknown unit the raw milliseconds are shown.
    v.automodeValue = s.automodetime / (factor > 0 ? factor : 1);
    v.automodeUnit = s.automodetimeUnit;
    v.PASSBeep = s.PASSBeep;
    v.FAILBeep = s.FAILBeep;
    v.interfaceText = s.Interface;
    v.ipText = s.LanIPAdresse;
    v.portText = s.LANPort;
    v.linkTiming = s.linkTiming;
    v.driftWatch = s.driftWatch;
    return v;
}

std::optional<QString> CopySetupValues(const SetupValues &v, TSystemSettings &settings)
{
    bool ok = false;
    // The address must parse as a whole number. Empty or other text returns a refusal before any
    // field is copied.
    const int address = v.addressText.toInt(&ok);
    if (!ok)
        return QStringLiteral("The GPIB address \"%1\" is not a whole number. Nothing was "
                              "applied.")
            .arg(v.addressText);
    const int factor = AutomodeUnitFactor(v.automodeUnit);
    // The product is taken in qint64, so 40000 Minutes gives 2,400,000,000 ms, which is above
    // INT_MAX and is refused. With an unknown unit the factor is 0, and the check passes.
    const qint64 automode = v.automodeValue * factor;
    if (automode < 0 || automode > std::numeric_limits<int>::max())
        return QStringLiteral("The automode time %1 %2 is out of range. Nothing was applied.")
            .arg(v.automodeValue)
            .arg(v.automodeUnit);
    if (auto problem = textProblem(v))
        return problem;

    // All fields go to a copy, and settings is assigned only after CheckSettings accepts that
    // copy.
    TSystemSettings s = settings;
    s.storeflag = v.storeflag;
    s.AutoOpenDatafileFlag = v.AutoOpenDatafileFlag;
    s.InputNumberFlag = v.InputNumberFlag;
    // Only the first character of the symbol and the first two of the character set are kept, and
    // empty texts keep the old values.
    if (!v.decimalSymbol.isEmpty())
        s.DecimalSymbol = v.decimalSymbol.at(0);
    if (!v.characterSet.isEmpty())
        s.CharacterSet = v.characterSet.left(2);
    s.ZIZFiles = v.folders[SetupValues::ZizFiles];
    s.DataFiles = v.folders[SetupValues::DataFiles];
    s.AdapterFiles = v.folders[SetupValues::AdapterFiles];
    s.GraphicFile = v.folders[SetupValues::GraphicFile];
    s.GraphicBitmap = v.folders[SetupValues::GraphicBitmap];
    s.GpibAddress = address;
    s.cvdisplay = v.cvdisplay;
    s.ALCflag = v.ALCflag;
    s.Terminalflag = v.Terminalflag;
    // With a unit the dialog does not know, the stored time stays as it was.
    if (factor > 0) {
        s.automodetime = int(automode);
        s.automodetimeUnit = v.automodeUnit;
    }
    s.PASSBeep = v.PASSBeep;
    s.FAILBeep = v.FAILBeep;
    s.LANPort = v.portText;
    s.LanIPAdresse = v.ipText;
    s.Interface = v.interfaceText;
    s.linkTiming = v.linkTiming;
    s.driftWatch = v.driftWatch;
    // What the next start would refuse is not written: the reader itself judges.
    if (const auto refused = CheckSettings(s)) {
        return QStringLiteral("%1 \"%2\" is not %3. Nothing was applied.")
            .arg(setupFieldName(refused->record, refused->key), refused->value, refused->expected);
    }
    settings = s;
    return std::nullopt;
}

SetupModel::SetupModel(TSystemSettings &settings, TGraphSettings &graph, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_graph(graph)
{
}

void SetupModel::setPending(bool pending)
{
    // pendingChanged is emitted only when the flag really changes.
    if (pending == m_pending)
        return;
    m_pending = pending;
    emit pendingChanged(pending);
}

QString SetupModel::applyCaption() const
{
    return m_pending ? MessageText(tlSetup, 4) : MessageText(tlSetup, 7);
}

bool SetupModel::apply(const SetupValues &values)
{
    // With nothing pending, true lets the dialog close without writing anything.
    if (!m_pending)
        return true;
    // Answering No writes nothing and leaves pending set. Either way the method returns false,
    // which keeps the dialog open.
    if (ShowMessageDialog(MessageText(tlSetup, 6), mkConfirmation, mbYesNo) == mrYes)
        store(values, m_settings, m_graph);
    return false;
}

bool SetupModel::restoreDefaults(SetupValues &values)
{
    if (ShowMessageDialog(MessageText(tlSetup, 5), mkConfirmation, mbYesNo) != mrYes)
        return false;
    // A fresh record with the default folders supplies the defaults.
    TSystemSettings defaults;
    defaults.setDefaultFolders();
    const SetupValues d = SetupValuesFrom(defaults);
    // The defaults go to copies: the record and the graph look change only once every
    // value has been checked and written.
    SetupValues shown = values;
    // Only these fields take defaults. Decimal symbol, character set, interface, IP, port, link
    // timing and drift watch keep the values passed in.
    shown.automodeValue = d.automodeValue;
    shown.automodeUnit = d.automodeUnit;
    shown.storeflag = d.storeflag;
    shown.AutoOpenDatafileFlag = d.AutoOpenDatafileFlag;
    shown.InputNumberFlag = d.InputNumberFlag;
    shown.folders = d.folders;
    shown.addressText = d.addressText;
    shown.cvdisplay = d.cvdisplay;
    shown.ALCflag = d.ALCflag;
    shown.Terminalflag = d.Terminalflag;
    shown.PASSBeep = d.PASSBeep;
    shown.FAILBeep = d.FAILBeep;
    TSystemSettings settings = m_settings;
    // The PCI address and password protection are reset in the record copy because SetupValues has
    // no field for them.
    settings.PCIAddress = defaults.PCIAddress;
    settings.Passwordprotect = defaults.Passwordprotect;
    TGraphSettings graph = m_graph;
    graph.setLookDefaults();
    if (!store(shown, settings, graph))
        return false;
    // values changes only after the store has succeeded.
    values = shown;
    return true;
}

// settings is taken by value, so CopySetupValues fills a copy and the model's record stays
// untouched until the settings file is written.
bool SetupModel::store(const SetupValues &values,
                       TSystemSettings settings,
                       const TGraphSettings &graph)
{
    if (const auto problem = CopySetupValues(values, settings)) {
        ShowMessageDialog(*problem, mkWarning, mbOk);
        setPending(true);
        return false;
    }
    // The record follows its file: what could not be written is not taken either.
    QString problem = WriteSettings(settings);
    if (problem.isEmpty()) {
        // The settings record is taken as soon as its file is written, before the graph file. If
        // the graph write then fails, the new settings stay in place while the graph record stays
        // old and pending is set.
        m_settings = settings;
        emit storeStatusChanged(storeStatus(m_settings.storeflag));
        problem = WriteGraphSettings(graph);
    }
    if (!problem.isEmpty()) {
        ShowMessageDialog(problem, mkError, mbOk);
        setPending(true);
        return false;
    }
    // The graph record is taken only after both files were written, and basicSetupRequested fires
    // after that.
    m_graph = graph;
    emit basicSetupRequested();
    setPending(false);
    return true;
}

QString SetupModel::tabHeader(int index)
{
    // Indexes 0 to 3 follow the dialog's tab order, and any other index gives an empty header.
    switch (index) {
    case 0:
        return MessageText(tlSetup, 8);
    case 1:
        return MessageText(tlSetup, 9);
    case 2:
        return MessageText(tlSetup, 10);
    case 3:
        return MessageText(tlSetup, 11);
    }
    return {};
}

QString SetupModel::storeStatus(int storeflag)
{
    // Store flags 0 to 2 each have a status text, and any other flag gives an empty one.
    switch (storeflag) {
    case 0:
        return MessageText(tlSetup, 0);
    case 1:
        return MessageText(tlSetup, 1);
    case 2:
        return MessageText(tlSetup, 2);
    }
    return {};
}

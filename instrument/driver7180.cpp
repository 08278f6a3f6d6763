#include "instrument/driver7180.h"

#include "base/waitservice.h"
#include "config/systemsettings.h"
#include "instrument/settingcommand.h"
#include "link/controllerlink.h"
#include "testprogram/stepeditor.h"
#include "testprogram/testfilecommands.h"
#include "testprogram/testprogram.h"

namespace {
// Scanner kinds of "Control=" that have a box to start.
constexpr int scan371B = 1;
constexpr int scan517 = 5;

LinkSettings linkSettingsOf(const TSystemSettings &settings)
{
    LinkSettings link;
    link.interfaceName = settings.Interface;
    link.gpibAddress = settings.GpibAddress;
    link.lanAddress = settings.LanIPAdresse;
    link.lanPort = settings.LANPort.trimmed().toInt();
    link.controllerSerial = settings.ControllerSerial;
    link.timing = settings.linkTiming;
    return link;
}
} // namespace

Driver7180::Driver7180(TTestProgram &program, ControllerLink &link, QObject *parent)
    : QObject(parent)
    , m_program(program)
    , m_link(link)
{
}

QString Driver7180::field(int field, int step) const
{
    return m_program.GetField(field, step);
}

void Driver7180::send(const QString &command)
{
    m_link.SendCommand(command);
}

void Driver7180::sendSetting(const QString &prefix, int field, int step)
{
    // A field without a translation ("Angle" as minor result) has no command: its prefix
    // alone would be a malformed command to the analyser.
    const QString value = BuildSettingCommand(field, step);
    if (!value.isEmpty())
        send(prefix + value);
}

void Driver7180::InitInstrument()
{
    const TSystemSettings &settings = SystemSettings();
    emit modelTextChanged(QStringLiteral(" 7180B/7185B/") + QString::number(settings.ControlKind));
    m_link.setSettings(linkSettingsOf(settings));
    emit progressTextChanged(QStringLiteral("Resetting controller..."));
    m_link.OpenGpibUsbController();
    if (!m_scanner)
        return;
    if (settings.ControlKind == scan371B || settings.ControlKind == scan517) {
        emit modelTextChanged(settings.ControlKind == scan371B ? QStringLiteral(" SCAN-371B")
                                                               : QStringLiteral(" SCAN-517"));
        emit progressTextChanged(QStringLiteral("Starting scanner..."));
        m_scanner->StartScannerBox();
        WaitMs(1000);
    }
}

void Driver7180::PrepareInstrument()
{
    emit progressTextChanged(QStringLiteral("Setting up analyser..."));
    BasicSetup();
    SweepActive = false;
    for (int entry = 0; entry <= 5; ++entry)
        m_sent.clearEntry(entry);
    send(QStringLiteral("IMP;"));
    if (m_scanner)
        m_scanner->ResetSwitchingCounter();
}

void Driver7180::BasicSetup()
{
    const TSystemSettings &settings = SystemSettings();
    // A timing chosen in the setup applies at once; the interface at the next start.
    m_link.setTiming(settings.linkTiming);
    send(QStringLiteral("IMP;"));
    send(QStringLiteral("IMP:TEST:AC;"));
    send(settings.Terminalflag == 1 ? QStringLiteral("TERM 4;") : QStringLiteral("TERM 2;"));
    send(QStringLiteral("GLOBAL OFF;"));
    if (settings.cvdisplay != 0) {
        send(QStringLiteral("DISP OFF;"));
        send(QStringLiteral("SETUP OFF;"));
    } else {
        send(QStringLiteral("DISP ON;"));
        send(QStringLiteral("SETUP ON;"));
    }
    send(QStringLiteral("IMP;"));
    send(QStringLiteral("IMP:TEST:AC;"));
    send(QStringLiteral("IMP:RANGE AUTO;"));
    send(QStringLiteral("IMP:BIAS OFF;"));
    WaitMs(500);
    send(QStringLiteral("IMP:BIAS INT;"));
    WaitMs(500);
    send(settings.ALCflag != 0 ? QStringLiteral("IMP:ALC OFF;") : QStringLiteral("IMP:ALC ON;"));
    if (m_scanner) {
        m_scanner->SetRelayRest(Scanner::NormalRest);
        for (int terminal = 1; terminal <= 4; ++terminal)
            m_scanner->ConnectTerminal(terminal, 0);
        m_scanner->SetRelayRest(Scanner::NormalRest);
    }
    BiasSource = BiasOffSource;
    // The set-up switched the bias off, the internal source on and the AC test: what the
    // cache says was sent before no longer holds.
    markSettingsStale();
}

void Driver7180::BiasOff()
{
    send(QStringLiteral("IMP:BIAS OFF;"));
    BiasSource = BiasOffSource;
    m_sent.clearEntry(5);
}

QString Driver7180::query(const QString &command)
{
    send(command);
    m_link.LinkPause(50);
    m_link.ReadReply();
    const QString reading = ReadingText(m_link.ReplyBuffer());
    m_link.LinkPause(50);
    return reading;
}

void Driver7180::QueryLevel()
{
    LevelReading = query(QStringLiteral("IMP:LEV?;"));
}

void Driver7180::QueryBias()
{
    const double amperes = ReadNumberText(query(QStringLiteral("IMP:BIAS?;"))).value;
    BiasReading = FixedText(amperes, 3);
    if (amperes == 0)
        m_sent.clearEntry(5);
}

void Driver7180::QueryFrequency()
{
    FrequencyReading = query(QStringLiteral("IMP:FREQ?;"));
}

QString Driver7180::BuildSettingCommand(int field, int step)
{
    const bool transformer = this->field(2, step) == TransformerMode;
    const TSettingValue value
        = BuildSettingValue(field, transformer, this->field(field, step), this->field(5, step));
    if (value.biasField) {
        ExternalBias = value.externalBias;
        if (value.biasSource != 0)
            BiasSource = value.biasSource;
    }
    return value.text;
}

void Driver7180::RememberNormalStep(int step)
{
    m_sent.RememberNormalStep(m_program, step);
}

void Driver7180::RememberTransformerStep(int step)
{
    m_sent.RememberTransformerStep(m_program, step);
}

void Driver7180::followProgramEdits(const TStepEditor &editor, const TTestFileCommands &commands)
{
    connect(&editor, &TStepEditor::settingsCacheStale, this, &Driver7180::markSettingsStale);
    connect(
        &commands, &TTestFileCommands::settingsCacheStale, this, &Driver7180::markSettingsStale);
}

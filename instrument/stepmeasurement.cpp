// The measurement of one step: contacts, the settings that changed, the DC delay, up to
// three triggered measurements, the derived results and the limit evaluation.

#include "instrument/driver7180.h"

#include "base/operator.h"
#include "base/waitservice.h"
#include "config/systemsettings.h"
#include "instrument/instrumentlogging.h"
#include "instrument/settingcommand.h"
#include "instrument/settingranges.h"
#include "link/controllerlink.h"
#include "testprogram/testprogram.h"

namespace {
// Step fields of a normal step.
enum NormalField {
    nfMode = 2,
    nfFrequency = 3,
    nfLevel = 4,
    nfBiasValue = 5,
    nfBiasOnOff = 6,
    nfMajorResult = 7,
    nfMinorResult = 11,
    nfArt = 15,
    nfSpeed = 16,
    nfContact1a = 17,
    nfContact1b = 18,
    nfContact2a = 19,
    nfContact2b = 20,
    nfDcDelay = 23,
};

// Step fields of a transformer step.
enum TransformerField {
    tfFrequency = 3,
    tfLevel = 4,
    tfArt1 = 5,
    tfArt2 = 6,
    tfSpeed = 7,
    tfPrimWinding = 8,
    tfPrimary1 = 12,
    tfPrimary2 = 13,
    tfSecondary1 = 14,
    tfSecondary2 = 15,
};

// The cache entry of a field of each mode.
constexpr int normalEntry(int field)
{
    return field - 1;
}
constexpr int transformerEntry(int field)
{
    // Transformer field 2 maps to entry 31 and field 20 to entry 49.
    return TSentSettings::TransformerFirst + field - 2;
}

const QString noDelay = QStringLiteral("0 Sec.");
constexpr int div24Kind = 5;

bool isDerived(const QString &major)
{
    return major == QLatin1String("RATIO") || major == QLatin1String("DIFF")
           || major == QLatin1String("DELTA");
}

// The fourth character of the bias status answer: "1" when the external source is
// selected, "0" for the internal one.
QChar selectedSource(const QString &status)
{
    // A reply shorter than four characters gives a null character, which matches neither "0" nor
    // "1", so no source command follows.
    return status.size() > 3 ? status.at(3) : QChar();
}

int contactNumber(const QString &text)
{
    // A blank or non-numeric contact reads as 0.
    return text.trimmed().toInt();
}
} // namespace

void Driver7180::MeasureStep()
{
    const int step = m_program.CurrentStep;
    if (SystemSettings().ControlKind == div24Kind && m_scanner)
        m_scanner->MaintainScannerBox();
    // Once the cache is empty, every field with text differs and is sent, while an empty field
    // matches its empty entry and sends nothing.
    if (!m_sent.isValid())
        ResetSentSettings();
    // Both results start failed, so a step that is never evaluated, such as one without a mode,
    // stays failed.
    StepResult.MajorFail = true;
    StepResult.MinorFail = true;
    // The replacement is written into the program, so the step keeps the minor result R and sends
    // it.
    if (SweepActive && field(nfMinorResult, step) == QLatin1String("OFF"))
        m_program.SetField(nfMinorResult, step, QStringLiteral("R"));

    const QString mode = field(nfMode, step);
    // The check runs before any contact is switched or setting sent, so a refused step touches
    // neither scanner nor analyser.
    if (const QString problem = settingProblem(step); !problem.isEmpty())
        refuseStep(step, problem);
    else if (mode == NormalMode)
        measureNormalStep(step);
    else if (mode == TransformerMode)
        measureTransformerStep(step);
    else
        qCWarning(lcInstrument) << "step" << step << "has no mode to measure:" << mode;
}

void Driver7180::evaluate(TResultKind which, int step)
{
    EvaluateLimits(StepResult, which, m_program, step, SystemSettings().CharacterSet, SweepActive);
}

QString Driver7180::settingProblem(int step) const
{
    struct Sent
    {
        int field;
        QString prefix;
    };
    const QString mode = field(nfMode, step);
    const bool transformer = mode == TransformerMode;
    QList<Sent> sent;
    if (mode == NormalMode) {
        // The checked commands are those sendNormalSettings could send, checked whatever the cache
        // holds.
        const QString major = field(nfMajorResult, step);
        // A derived step sends nothing, a DC resistance step none of these.
        if (isDerived(major) || major == QLatin1String("RDC"))
            return {};
        sent = {{nfFrequency, QStringLiteral("IMP:FREQ ")},
                {nfLevel, QStringLiteral("IMP:LEVEL ")},
                {nfBiasValue, QStringLiteral("IMP:")}};
    } else if (transformer) {
        sent = {{tfFrequency, QStringLiteral("TRAN:FREQ ")},
                {tfLevel, QStringLiteral("TRAN:LEVEL ")}};
        // The winding is only sent, and so only checked, when the first quantity is NS.
        if (field(tfArt1, step) == QLatin1String("NS"))
            sent.append({tfPrimWinding, QStringLiteral("TRAN:FUNC:NS ")});
    }
    for (const Sent &value : sent) {
        const QString text = field(value.field, step);
        if (const QString problem = SettingRangeProblem(value.field, transformer, text);
            !problem.isEmpty())
            return problem;
        // The winding goes out as its raw text and a semicolon, as sendTransformerSettings writes
        // it; other fields go through the same translation as when they are sent.
        const QString valueText
            = transformer && value.field == tfPrimWinding
                  ? text + QLatin1Char(';')
                  : BuildSettingValue(value.field, transformer, text, field(tfArt1, step)).text;
        const QString command = value.prefix + valueText;
        // The link sends no more than its message length: the rest would be cut off.
        const qsizetype end = command.indexOf(QLatin1Char(';'));
        // Only the characters before the first semicolon count: "IMP:FREQ 1000KHz;" measures 16.
        if ((end < 0 ? command.size() : end) > ControllerLink::MessageLength) {
            return QStringLiteral("field %1 (\"%2\") makes the command \"%3\" longer than "
                                  "the %4 characters the analyser is sent")
                .arg(value.field)
                .arg(text.left(40), command.left(end))
                .arg(ControllerLink::MessageLength);
        }
    }
    return {};
}

void Driver7180::refuseStep(int step, const QString &problem)
{
    const bool transformer = field(nfMode, step) == TransformerMode;
    // MeasuredKind follows the step's mode, so a step with an unknown mode is refused as a normal
    // step.
    MeasuredKind = transformer ? TransformerStep : NormalStep;
    // Both replies take overrange values before evaluation, and StepFail is set whatever the
    // evaluation finds.
    StepResult.MajorReply = OverrangeSentinel;
    StepResult.MinorReply = transformer ? OverrangeText : OverrangeSentinel;
    evaluate(rkMajor, step);
    evaluate(rkMinor, step);
    // The step keeps its place in the history of the derived results, without a value.
    if (!transformer) {
        History.RatioPrevious = History.RatioLast;
        History.RatioLast = StepResult.MajorReply;
    }
    StepFail = true;
    const QString message = QStringLiteral("Step %1 is not measured: %2.").arg(step).arg(problem);
    qCWarning(lcInstrument).noquote() << message;
    Operator::instance().showStandardMessage(message, mkError);
}

void Driver7180::measureNormalStep(int step)
{
    MeasuredKind = NormalStep;
    const QString major = field(nfMajorResult, step);
    const bool derived = isDerived(major);
    // A derived step switches no contacts and sends nothing; its result comes from earlier steps'
    // values.
    if (!derived) {
        switchNormalContacts(step);
        sendNormalSettings(step);
        if (field(nfDcDelay, step) != noDelay)
            DcDelay(step);
    }

    // Up to Tries attempts, stopping at the first where both results pass; each measured attempt
    // shifts the delta history.
    for (int attempt = 0; attempt < Tries; ++attempt) {
        if (major == QLatin1String("RATIO")) {
            StepResult.MajorReply = History.Ratio();
        } else if (major == QLatin1String("DIFF")) {
            StepResult.MajorReply = History.Difference();
        } else if (major == QLatin1String("DELTA")) {
            StepResult.MajorReply = History.PercentageChange();
        } else {
            send(QStringLiteral("IMP:TRIG;"));
            ReadResult(major == QLatin1String("RDC"));
            History.DeltaOlder = History.DeltaNewer;
            History.DeltaNewer = StepResult.MajorReply;
        }
        evaluate(rkMajor, step);
        evaluate(rkMinor, step);
        if (!StepResult.MajorFail && !StepResult.MinorFail)
            break;
    }

    // DELTA steps and measured steps enter the ratio history; RATIO and DIFF steps do not.
    if (major != QLatin1String("RATIO") && major != QLatin1String("DIFF")) {
        History.RatioPrevious = History.RatioLast;
        History.RatioLast = StepResult.MajorReply;
    }
    if (StepResult.MajorFail || StepResult.MinorFail)
        StepFail = true;
    // The cache keeps what the analyser was sent: a derived step sends nothing, a DC
    // resistance step none of the AC settings.
    if (major == QLatin1String("RDC"))
        m_sent.RememberResistanceStep(m_program, step);
    else if (!derived)
        RememberNormalStep(step);
}

void Driver7180::switchNormalContacts(int step)
{
    if (!m_scanner)
        return;
    // Terminals 1 and 2 take their high contacts; terminals 3 and 4 are opened first so no low
    // contact of the previous step remains, and switch to the low-terminal rest only when the step
    // names a low contact, e.g. "5" in field 18 connects terminal 3 to 5.
    m_scanner->SetRelayRest(Scanner::NormalRest);
    m_scanner->ConnectTerminal(1, contactNumber(field(nfContact1a, step)));
    m_scanner->ConnectTerminal(2, contactNumber(field(nfContact2a, step)));
    const int low1 = contactNumber(field(nfContact1b, step));
    m_scanner->ConnectTerminal(3, 0);
    if (low1 != 0) {
        m_scanner->SetRelayRest(Scanner::LowTerminalRest);
        m_scanner->ConnectTerminal(3, low1);
    }
    const int low2 = contactNumber(field(nfContact2b, step));
    m_scanner->ConnectTerminal(4, 0);
    if (low2 != 0) {
        m_scanner->SetRelayRest(Scanner::LowTerminalRest);
        m_scanner->ConnectTerminal(4, low2);
    }
}

void Driver7180::sendNormalSettings(int step)
{
    // Compares the raw field text with the cached text of the same field, so "1KHz" after "1 KHz"
    // is sent again.
    const auto differs
        = [&](int field) { return m_sent.entry(normalEntry(field)) != this->field(field, step); };
    const QString major = field(nfMajorResult, step);
    // TSentSettings::RememberTransformerStep marks entry 1 unsent, so after such a transformer
    // step the mode differs and IMP; goes out again.
    if (differs(nfMode))
        send(QStringLiteral("IMP;"));
    // A DC resistance step sends its test command only when the last major result sent was not
    // RDC, and none of the AC settings.
    if (major == QLatin1String("RDC")) {
        if (m_sent.entry(normalEntry(nfMajorResult)) != major)
            send(QStringLiteral("IMP:TEST:RDC;"));
    } else {
        // Any change of the major result, including the return from RDC, sends the AC test command
        // first.
        if (differs(nfMajorResult))
            send(QStringLiteral("IMP:TEST:AC;"));
        if (differs(nfFrequency)) {
            sendSetting(QStringLiteral("IMP:FREQ "), nfFrequency, step);
            // The analyser gets 120 ms after a frequency change before the next command.
            WaitMs(120);
        }
        if (differs(nfLevel))
            sendSetting(QStringLiteral("IMP:LEVEL "), nfLevel, step);
        // Runs before the bias value so that a value cleared by the source exchange is sent in
        // this step.
        sendBiasSource(step);
        if (differs(nfBiasValue))
            sendSetting(QStringLiteral("IMP:"), nfBiasValue, step);
        if (differs(nfBiasOnOff))
            sendSetting(QStringLiteral("IMP:"), nfBiasOnOff, step);
        if (differs(nfMajorResult))
            sendSetting(QStringLiteral("IMP:"), nfMajorResult, step);
        // A minor result of OFF is never sent.
        if (field(nfMinorResult, step) != QLatin1String("OFF") && differs(nfMinorResult))
            sendSetting(QStringLiteral("IMP:"), nfMinorResult, step);
        if (differs(nfArt))
            sendSetting(QStringLiteral("IMP:"), nfArt, step);
    }
    // Speed is sent for DC resistance and AC steps alike.
    if (differs(nfSpeed))
        sendSetting(QStringLiteral("IMP:"), nfSpeed, step);
}

void Driver7180::sendBiasSource(int step)
{
    // Translating the bias field chooses the source, whether or not it is sent.
    BuildSettingCommand(nfBiasOnOff, step);
    if (m_sent.entry(normalEntry(nfBiasOnOff)) == field(nfBiasOnOff, step))
        return;
    // External source: the bias goes to 0, the status is read, and the source is switched only if
    // the internal one is selected.
    if (BiasSource == ExternalBiasSource) {
        send(QStringLiteral("IMP:BIAS 0;"));
        WaitMs(100);
        send(QStringLiteral("IMP:BIAS-STAT?;"));
        m_link.ReadReply();
        if (selectedSource(m_link.ReplyBuffer()) == QLatin1Char('0'))
            send(QStringLiteral("IMP:BIAS EEXT;"));
        // A 200 ms pause follows, whether or not the source was switched.
        WaitMs(200);
        // The exchange set the bias value to 0: the step's own value must follow.
        m_sent.clearEntry(normalEntry(nfBiasValue));
    } else {
        // Internal source: the status is read each time the bias field differs from the cache.
        send(QStringLiteral("IMP:BIAS-STAT?;"));
        m_link.ReadReply();
        // A step on the internal source after one on the external source: nothing else
        // switches the analyser back.
        if (selectedSource(m_link.ReplyBuffer()) == QLatin1Char('1'))
            send(QStringLiteral("IMP:BIAS INT;"));
    }
}

QString Driver7180::DcDelayText(int seconds)
{
    // 5 gives " 5 Sec. DC delay time active".
    return QLatin1Char(' ') + QString::number(seconds)
           + QStringLiteral(" Sec. DC delay time active");
}

void Driver7180::DcDelay(int step)
{
    if (SkipDcDelay)
        return;
    // An empty delay field is written back into the program as "0 Sec.".
    if (field(nfDcDelay, step).isEmpty())
        m_program.SetField(nfDcDelay, step, noDelay);
    const QString bias = field(nfBiasOnOff, step);
    // The delay runs only when the field reads exactly INT ON or EXT ON.
    if (bias != QLatin1String("INT ON") && bias != QLatin1String("EXT ON"))
        return;
    const QString delay = field(nfDcDelay, step).trimmed();
    const qsizetype blank = delay.indexOf(QLatin1Char(' '));
    bool whole = false;
    // The count is the text before the first blank: "15 Sec." gives 15.
    DcDelayCount = (blank < 0 ? delay : delay.left(blank)).toInt(&whole);
    // A text such as "abc Sec." warns and measures without the delay.
    if (!whole) {
        Operator::instance().showStandardMessage(
            QStringLiteral("The DC bias delay \"%1\" of step %2 is not a whole number of "
                           "seconds; the step is measured without the delay.")
                .arg(delay)
                .arg(step),
            mkWarning);
        DcDelayCount = 0;
        return;
    }
    // Zero, negative counts and counts at or above DcDelayLimit run no delay, without a message.
    if (DcDelayCount <= 0 || DcDelayCount >= DcDelayLimit)
        return;

    qCInfo(lcInstrument) << "DC delay of" << DcDelayCount << "s at step" << step;
    emit dcDelayActiveChanged(true);
    emit dcDelayTextChanged(DcDelayText(DcDelayCount));
    // Escape sets the count to 1, which ends the delay at the next tick; a count set
    // lower still ends it there.
    do {
        WaitMs(1000);
        --DcDelayCount;
        emit dcDelayTextChanged(DcDelayText(DcDelayCount));
    } while (DcDelayCount > 0);
    emit dcDelayActiveChanged(false);
}

void Driver7180::ReadResult(bool singleResult)
{
    // Waits 50 ms on the link before reading the result reply.
    m_link.LinkPause(50);
    m_link.ReadReply();
    const TResultReply reply = ParseResultReply(m_link.ReplyBuffer(), singleResult);
    StepResult.MajorReply = reply.major;
    StepResult.MinorReply = reply.minor;
    const double adjustment = SystemSettings().DCFixtureAdjust;
    // The fixture adjustment applies only with the external bias and a nonzero DCFixtureAdjust.
    if (ExternalBias && adjustment != 0)
        StepResult.MajorReply = FixtureAdjusted(StepResult.MajorReply, adjustment);
}

void Driver7180::measureTransformerStep(int step)
{
    MeasuredKind = TransformerStep;
    // All four terminals take their contacts directly, 0 included, under the transformer rest.
    if (m_scanner) {
        m_scanner->SetRelayRest(Scanner::TransformerRest);
        m_scanner->ConnectTerminal(1, contactNumber(field(tfPrimary1, step)));
        m_scanner->ConnectTerminal(2, contactNumber(field(tfPrimary2, step)));
        m_scanner->ConnectTerminal(3, contactNumber(field(tfSecondary1, step)));
        m_scanner->ConnectTerminal(4, contactNumber(field(tfSecondary2, step)));
    }
    sendTransformerSettings(step);
    // Only the major result is evaluated and retried here; the minor result is not checked.
    for (int attempt = 0; attempt < Tries; ++attempt) {
        send(QStringLiteral("TRAN:TRIG;"));
        ReadResult(true);
        evaluate(rkMajor, step);
        if (!StepResult.MajorFail)
            break;
    }
    if (StepResult.MajorFail)
        StepFail = true;
    // Remembered whether or not the step passed.
    RememberTransformerStep(step);
}

void Driver7180::sendTransformerSettings(int step)
{
    const auto differs = [&](int field) {
        return m_sent.entry(transformerEntry(field)) != this->field(field, step);
    };
    // TSentSettings::RememberNormalStep writes Unsent into entry 31, so after a normal step
    // remembered that way the mode differs and TRAN; goes out.
    if (differs(nfMode))
        send(QStringLiteral("TRAN;"));
    if (differs(tfFrequency))
        sendSetting(QStringLiteral("TRAN:FREQ "), tfFrequency, step);
    if (differs(tfLevel))
        sendSetting(QStringLiteral("TRAN:LEVEL "), tfLevel, step);
    if (differs(tfArt1)) {
        sendSetting(QStringLiteral("TRAN:"), tfArt1, step);
        // A new first quantity needs its function and winding again.
        m_sent.clearEntry(transformerEntry(tfArt2));
        m_sent.clearEntry(transformerEntry(tfPrimWinding));
    }
    if (differs(tfArt2))
        sendSetting(QStringLiteral("TRAN:"), tfArt2, step);
    if (differs(tfSpeed))
        sendSetting(QStringLiteral("TRAN:"), tfSpeed, step);
    // The winding goes out as raw text, only for the NS quantity.
    if (field(tfArt1, step) == QLatin1String("NS") && differs(tfPrimWinding))
        send(QStringLiteral("TRAN:FUNC:NS ") + field(tfPrimWinding, step) + QLatin1Char(';'));
}

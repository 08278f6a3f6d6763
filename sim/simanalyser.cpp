#include "sim/simanalyser.h"

#include "sim/simfixture.h"
#include "sim/simlogging.h"
#include "sim/simnumbers.h"
#include "sim/simrecords.h"

#include <QHash>

namespace {
constexpr double minimumFrequency = 20;
constexpr double maximumFrequency = 3e6;

bool isTriggerHeader(const QByteArray &header)
{
    return header == "IMP:TRIG" || header == "TRAN:TRIG";
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The numbers of an answer with every exponent written with at least `digits` digits.
QByteArray withExponentDigits(const QByteArray &text, int digits)
{
    QByteArray out;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        out += text[i];
        if (text[i] != 'E' || i == 0 || !isDigit(text[i - 1]))
            continue;
        qsizetype j = i + 1;
        if (j < n && (text[j] == '+' || text[j] == '-'))
            out += text[j++];
        qsizetype end = j;
        while (end < n && isDigit(text[end]))
            ++end;
        if (end > j)
            out += QByteArray(qMax<qsizetype>(0, digits - (end - j)), '0');
        out += text.mid(j, end - j);
        i = end - 1;
    }
    return out;
}
} // namespace

SimAnalyser::SimAnalyser(SimFixture *fixture, SimFaults *faults, const SimNoise &noise)
    : m_fixture(fixture)
    , m_faults(faults)
    , m_noise(noise)
{
}

void SimAnalyser::reset()
{
    m_mode = Impedance;
    m_imp = {};
    m_tran = {};
    m_fourTerminal = false;
    m_display = true;
    m_setupScreen = true;
    m_global = false;
    m_alc = false;
    m_output.reset();
}

bool SimAnalyser::onOff(const QByteArray &argument, bool *value)
{
    if (argument == "ON" || argument == "1")
        *value = true;
    else if (argument == "OFF" || argument == "0")
        *value = false;
    else
        return false;
    return true;
}

bool SimAnalyser::speed(const QByteArray &argument, SimSpeed *value)
{
    static const QHash<QByteArray, SimSpeed> speeds{{"MAX", SimSpeed::Max},
                                                    {"FAST", SimSpeed::Fast},
                                                    {"MED", SimSpeed::Med},
                                                    {"SLOW", SimSpeed::Slow}};
    const auto it = speeds.constFind(argument);
    if (it == speeds.constEnd())
        return false;
    *value = it.value();
    return true;
}

bool SimAnalyser::frequency(const QByteArray &argument, double *value)
{
    double number = 0;
    QByteArray unit;
    if (!SimParseQuantity(argument, &number, &unit))
        return false;
    static const QHash<QByteArray, double> factors{{"", 1}, {"HZ", 1}, {"KHZ", 1e3}, {"MHZ", 1e6}};
    const auto it = factors.constFind(unit);
    if (it == factors.constEnd())
        return false;
    *value = qBound(minimumFrequency, number * it.value(), maximumFrequency);
    return true;
}

bool SimAnalyser::level(const QByteArray &argument, double *value, bool *isCurrent)
{
    double number = 0;
    QByteArray unit;
    if (!SimParseQuantity(argument, &number, &unit) || unit.isEmpty())
        return false;
    const char kind = unit.back();
    if (kind != 'V' && kind != 'A')
        return false;
    const QByteArray prefix = unit.chopped(1);
    double factor = 1;
    if (prefix == "M")
        factor = 1e-3;
    else if (prefix == "U")
        factor = 1e-6;
    else if (!prefix.isEmpty())
        return false;
    *isCurrent = kind == 'A';
    *value = *isCurrent ? qBound(1e-5, number * factor, 1.0) : qBound(1e-3, number * factor, 10.0);
    return true;
}

const QHash<QByteArray, SimAnalyser::Handler> &SimAnalyser::handlers()
{
    using A = SimAnalyser;
    using Arg = const QByteArray &;
    static const QHash<QByteArray, Handler> table{
        // Modes and the basic set-up.
        {"IMP", [](A &a, Arg, qint64) { return a.m_mode = Impedance, true; }},
        {"TRAN", [](A &a, Arg, qint64) { return a.m_mode = Transformer, true; }},
        {"CAL", [](A &a, Arg, qint64) { return a.m_mode = Calibration, true; }},
        {"TERM",
         [](A &a, Arg v, qint64) {
             if (v != "2" && v != "4")
                 return false;
             a.m_fourTerminal = v == "4";
             return true;
         }},
        {"GLOBAL", [](A &a, Arg v, qint64) { return onOff(v, &a.m_global); }},
        {"DISP", [](A &a, Arg v, qint64) { return onOff(v, &a.m_display); }},
        {"SETUP", [](A &a, Arg v, qint64) { return onOff(v, &a.m_setupScreen); }},
        {"*IDN?",
         [](A &a, Arg, qint64 now) { return a.answer("RAVIK,SIM-7180,0,1.0", now), true; }},
        {"*RST", [](A &a, Arg, qint64) { return a.reset(), true; }},
        {"*CLS", [](A &a, Arg, qint64) { return a.m_rejected.clear(), true; }},
        {"STAT:OPER:ENAB",
         [](A &a, Arg v, qint64) {
             bool ok = false;
             a.m_operationEnable = v.toInt(&ok);
             return ok;
         }},
        // No operation runs for longer than the station waits for it.
        {"STAT:OPER:CON?", [](A &a, Arg, qint64 now) { return a.answer("0", now), true; }},

        // Impedance mode.
        {"IMP:TEST:AC", [](A &a, Arg, qint64) { return a.m_imp.rdc = false, true; }},
        {"IMP:TEST:RDC", [](A &a, Arg, qint64) { return a.m_imp.rdc = true, true; }},
        {"IMP:RANGE",
         [](A &, Arg v, qint64) {
             double n = 0;
             QByteArray unit;
             return v == "AUTO" || SimParseQuantity(v, &n, &unit);
         }},
        {"IMP:FREQ", [](A &a, Arg v, qint64) { return frequency(v, &a.m_imp.frequency); }},
        {"IMP:LEVEL",
         [](A &a, Arg v, qint64) { return level(v, &a.m_imp.level, &a.m_imp.levelIsCurrent); }},
        {"IMP:ALC", [](A &a, Arg v, qint64) { return onOff(v, &a.m_alc); }},
        {"IMP:BIAS",
         [](A &a, Arg v, qint64) {
             if (v == "ON" || v == "OFF")
                 a.m_imp.biasOn = v == "ON";
             else if (v == "INT" || v == "EEXT" || v == "EXT")
                 a.m_imp.externalBias = v != "INT";
             else {
                 double n = 0;
                 QByteArray unit;
                 if (!SimParseQuantity(v, &n, &unit) || !(unit.isEmpty() || unit == "A"))
                     return false;
                 a.m_imp.biasValue = n;
             }
             return true;
         }},
        {"IMP:FUNC:L", [](A &a, Arg, qint64) { return a.m_imp.major = 'L', true; }},
        {"IMP:FUNC:C", [](A &a, Arg, qint64) { return a.m_imp.major = 'C', true; }},
        {"IMP:FUNC:Z", [](A &a, Arg, qint64) { return a.m_imp.major = 'Z', true; }},
        {"IMP:FUNC:Q", [](A &a, Arg, qint64) { return a.m_imp.minor = 'Q', true; }},
        {"IMP:FUNC:R", [](A &a, Arg, qint64) { return a.m_imp.minor = 'R', true; }},
        {"IMP:FUNC:D", [](A &a, Arg, qint64) { return a.m_imp.minor = 'D', true; }},
        {"IMP:EQU-CCT",
         [](A &a, Arg v, qint64) {
             if (v != "SER" && v != "PAR")
                 return false;
             a.m_imp.parallel = v == "PAR";
             return true;
         }},
        {"IMP:SPEED", [](A &a, Arg v, qint64) { return speed(v, &a.m_imp.speed); }},
        {"IMP:TRIG", [](A &a, Arg, qint64 now) { return a.trigger(now, false), true; }},
        {"IMP:FREQ?",
         [](A &a, Arg, qint64 now) {
             return a.answer(SimEngineering(a.m_imp.frequency), now), true;
         }},
        {"IMP:LEV?",
         [](A &a, Arg, qint64 now) { return a.answer(SimEngineering(a.m_imp.level), now), true; }},
        {"IMP:BIAS?",
         [](A &a, Arg, qint64 now) {
             return a.answer(SimEngineering(a.m_imp.biasOn ? a.m_imp.biasValue : 0.0), now), true;
         }},
        // Output on (1) or off, then the external source selected (1) or the internal one.
        {"IMP:BIAS-STAT?",
         [](A &a, Arg, qint64 now) {
             const QByteArray text = QByteArray::number(int(a.m_imp.biasOn)) + ", "
                                     + QByteArray::number(int(a.m_imp.externalBias));
             return a.answer(text, now), true;
         }},

        // Transformer mode.
        {"TRAN:FREQ", [](A &a, Arg v, qint64) { return frequency(v, &a.m_tran.frequency); }},
        {"TRAN:LEVEL",
         [](A &a, Arg v, qint64) { return level(v, &a.m_tran.level, &a.m_tran.levelIsCurrent); }},
        {"TRAN:TEST:RATIO", [](A &, Arg, qint64) { return true; }},
        {"TRAN:FUNC:NS/NP",
         [](A &a, Arg, qint64) {
             return a.m_tran.function = SimTransformerSettings::NsOverNp, true;
         }},
        {"TRAN:FUNC:NP/NS",
         [](A &a, Arg, qint64) {
             return a.m_tran.function = SimTransformerSettings::NpOverNs, true;
         }},
        {"TRAN:FUNC:NS",
         [](A &a, Arg v, qint64) {
             if (!v.isEmpty()) {
                 bool ok = false;
                 const double turns = v.toDouble(&ok);
                 if (!ok || turns <= 0)
                     return false;
                 a.m_tran.primaryTurns = turns;
             }
             a.m_tran.function = SimTransformerSettings::SecondaryTurns;
             return true;
         }},
        {"TRAN:SPEED", [](A &a, Arg v, qint64) { return speed(v, &a.m_tran.speed); }},
        {"TRAN:TRIG", [](A &a, Arg, qint64 now) { return a.trigger(now, true), true; }},
        {"TRAN:FREQ?",
         [](A &a, Arg, qint64 now) {
             return a.answer(SimEngineering(a.m_tran.frequency), now), true;
         }},
        {"TRAN:LEV?",
         [](A &a, Arg, qint64 now) {
             return a.answer(SimEngineering(a.m_tran.level), now), true;
         }},

        // Trim procedures: the corrections are taken at once.
        {"CAL:SELF-CAL", [](A &, Arg, qint64) { return true; }},
        {"CAL:HF-CAL", [](A &, Arg, qint64) { return true; }},
        {"CAL:SC-TRIM-P", [](A &, Arg v, qint64) { return v == "1" || v == "4"; }},
        {"CAL:OC-TRIM-P", [](A &, Arg v, qint64) { return v == "1" || v == "4"; }},
        {"CAL:SC-TRIM-S", [](A &, Arg v, qint64) { return v == "1" || v == "4"; }},
        {"CAL:OC-TRIM-PS", [](A &, Arg v, qint64) { return v == "1" || v == "4"; }},
        {"CAL:RES?",
         [](A &a, Arg, qint64 now) {
             return a.answer(QByteArray::number(a.m_trimResult), now), true;
         }},
    };
    return table;
}

void SimAnalyser::message(const QByteArray &line, qint64 now)
{
    if (m_gone)
        return;
    const QByteArray text = line.trimmed().toUpper();
    if (text.isEmpty())
        return;
    const qsizetype blank = text.indexOf(' ');
    const QByteArray header = blank < 0 ? text : text.left(blank);
    const QByteArray argument = blank < 0 ? QByteArray() : text.mid(blank + 1).trimmed();

    m_struck = m_faults ? m_faults->strike(header, isTriggerHeader(header)) : QList<SimFault>();
    for (const SimFault &fault : std::as_const(m_struck)) {
        if (fault.kind == SimFault::DeviceGone) {
            qCInfo(lcSim) << "fault: the controller disappears at" << header;
            m_gone = true;
            return;
        }
    }
    const auto it = handlers().constFind(header);
    if (it == handlers().constEnd() || !it.value()(*this, argument, now)) {
        qCWarning(lcSim) << "analyser rejects" << line;
        AppendRecord(m_rejected, line, RejectedKept);
    }
    m_struck.clear();
}

void SimAnalyser::answer(const QByteArray &text, qint64 readyAt)
{
    Reply reply{withExponentDigits(text, m_exponentDigits), readyAt, 0};
    for (const SimFault &fault : std::as_const(m_struck)) {
        switch (fault.kind) {
        case SimFault::NoAnswer:
            qCInfo(lcSim) << "fault: no answer";
            // A new query still discards the previous answer.
            m_output.reset();
            return;
        case SimFault::Garbage:
            reply.text = fault.text;
            break;
        case SimFault::Slow:
            reply.readyAt += fault.delayMs;
            break;
        case SimFault::Split:
            reply.splitGapMs = qMax(fault.gapMs, 1);
            break;
        case SimFault::DeviceGone:
            break;
        }
    }
    m_output = reply;
}

void SimAnalyser::trigger(qint64 now, bool transformer)
{
    // The trigger's own node decides what is measured; the answer is ready once the
    // measurement time of the speed has passed.
    if (transformer) {
        const int ms = SimMeasurementTimeMs(m_tran.speed, m_tran.frequency);
        answer(SimMeasureTransformer(m_tran, *m_fixture, m_noise), now + ms);
    } else {
        const int ms = m_imp.rdc ? SimResistanceTimeMs(m_imp.speed)
                                 : SimMeasurementTimeMs(m_imp.speed, m_imp.frequency);
        answer(SimMeasureImpedance(m_imp, *m_fixture, m_noise), now + ms);
    }
    m_fixture->measured(m_fixture->terminalChannel(1), m_fixture->terminalChannel(2));
}

int SimAnalyser::statusByte(qint64 now) const
{
    return m_output && m_output->readyAt <= now ? 16 : 0;
}

#include "sim/simconfig.h"

#include "base/stationfile.h"
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace {
// Collects the first problem found, with the place it was found.
class Reader
{
public:
    explicit Reader(const QString &source)
        : m_source(source)
    {
    }

    bool failed() const { return !m_error.isEmpty(); }
    QString error() const { return m_error; }

    void fail(const QString &where, const QString &what)
    {
        if (m_error.isEmpty())
            m_error = QStringLiteral("%1: %2 %3").arg(m_source, where, what);
    }

    double number(const QJsonObject &o,
                  const QString &key,
                  const QString &where,
                  double fallback,
                  bool positive)
    {
        const QJsonValue v = o.value(key);
        if (v.isUndefined())
            return fallback;
        const double x = v.toDouble(std::nan(""));
        if (!v.isDouble() || !std::isfinite(x) || x < 0 || (positive && x == 0)) {
            fail(where,
                 QStringLiteral("has \"%1\" that is not a %2 number")
                     .arg(key,
                          positive ? QStringLiteral("positive") : QStringLiteral("non-negative")));
            return fallback;
        }
        return x;
    }

    int integer(const QJsonObject &o,
                const QString &key,
                const QString &where,
                int fallback,
                int low,
                int high)
    {
        const QJsonValue v = o.value(key);
        if (v.isUndefined())
            return fallback;
        const double x = v.toDouble(std::nan(""));
        if (!v.isDouble() || x != std::floor(x) || x < low || x > high) {
            fail(where,
                 QStringLiteral("has \"%1\" that is not a whole number from %2 to %3")
                     .arg(key)
                     .arg(low)
                     .arg(high));
            return fallback;
        }
        return int(x);
    }

    bool channels(const QJsonObject &o, const QString &key, const QString &where, int *a, int *b)
    {
        const QJsonArray pair = o.value(key).toArray();
        const auto channel = [](const QJsonValue &v) {
            const double x = v.toDouble(-1);
            return v.isDouble() && x == std::floor(x) && x >= 1 && x <= 999 ? int(x) : -1;
        };
        if (pair.size() != 2 || channel(pair[0]) < 0 || channel(pair[1]) < 0) {
            fail(where,
                 QStringLiteral("needs \"%1\" as two channel numbers from 1 to 999").arg(key));
            return false;
        }
        *a = channel(pair[0]);
        *b = channel(pair[1]);
        return true;
    }

private:
    QString m_source;
    QString m_error;
};

// The amounts a part's values change by with every measurement of it.
void readDrift(Reader &r, const QJsonObject &o, const QString &where, SimComponent *part)
{
    const QJsonValue value = o.value(QStringLiteral("drift"));
    if (value.isUndefined())
        return;
    if (!value.isObject()) {
        r.fail(where, QStringLiteral("has \"drift\" that is not an object of amounts"));
        return;
    }
    using Drift = SimComponent::Drift;
    static const QHash<QString, double Drift::*> amounts{
        {QStringLiteral("inductance"), &Drift::inductance},
        {QStringLiteral("resistance"), &Drift::resistance},
        {QStringLiteral("capacitance"), &Drift::capacitance},
    };
    const QJsonObject drift = value.toObject();
    for (auto it = drift.begin(); it != drift.end(); ++it) {
        if (!amounts.contains(it.key())) {
            r.fail(where,
                   QStringLiteral("has \"drift\" of the unknown value \"%1\" (inductance, "
                                  "resistance or capacitance)")
                       .arg(it.key()));
            return;
        }
        const double amount = it.value().toDouble(std::nan(""));
        if (!it.value().isDouble() || !std::isfinite(amount)) {
            r.fail(where,
                   QStringLiteral("has \"drift\" of \"%1\" that is not a number").arg(it.key()));
            return;
        }
        part->drift.*amounts.value(it.key()) = amount;
    }
}

void readComponent(Reader &r, const QJsonObject &o, int index, SimFixture *fixture)
{
    SimComponent part;
    part.name = o.value(QStringLiteral("name")).toString();
    const QString where
        = part.name.isEmpty()
              ? QStringLiteral("component %1").arg(index + 1)
              : QStringLiteral("component %1 (\"%2\")").arg(index + 1).arg(part.name);
    static const QHash<QString, SimComponent::Kind> kinds{
        {QStringLiteral("inductor"), SimComponent::Inductor},
        {QStringLiteral("capacitor"), SimComponent::Capacitor},
        {QStringLiteral("resistor"), SimComponent::Resistor},
        {QStringLiteral("transformer"), SimComponent::Transformer},
        {QStringLiteral("short"), SimComponent::Short},
        {QStringLiteral("open"), SimComponent::Open},
    };
    const QString type = o.value(QStringLiteral("type")).toString();
    if (!kinds.contains(type)) {
        r.fail(where,
               QStringLiteral("has the unknown type \"%1\" (inductor, capacitor, resistor, "
                              "transformer, short or open)")
                   .arg(type));
        return;
    }
    part.kind = kinds.value(type);
    const bool transformer = part.kind == SimComponent::Transformer;
    if (transformer) {
        if (!r.channels(o, QStringLiteral("primary"), where, &part.a, &part.b)
            || !r.channels(o, QStringLiteral("secondary"), where, &part.c, &part.d))
            return;
    } else if (!r.channels(o, QStringLiteral("channels"), where, &part.a, &part.b)) {
        return;
    }
    const bool needsL = part.kind == SimComponent::Inductor || transformer;
    const bool needsC = part.kind == SimComponent::Capacitor;
    part.inductance = r.number(o, QStringLiteral("inductance"), where, 0, needsL);
    if (needsL && part.inductance == 0)
        r.fail(where, QStringLiteral("needs \"inductance\""));
    part.capacitance = r.number(o, QStringLiteral("capacitance"), where, 0, needsC);
    if (needsC && part.capacitance == 0)
        r.fail(where, QStringLiteral("needs \"capacitance\""));
    const double defaultResistance = part.kind == SimComponent::Short ? 1e-3 : 0;
    part.resistance = r.number(o, QStringLiteral("resistance"), where, defaultResistance, false);
    if (part.kind == SimComponent::Resistor && !o.contains(QStringLiteral("resistance")))
        r.fail(where, QStringLiteral("needs \"resistance\""));
    part.saturationCurrent = r.number(o, QStringLiteral("saturationCurrent"), where, 0, false);
    part.primaryTurns = r.number(o, QStringLiteral("primaryTurns"), where, 1, true);
    part.secondaryTurns = r.number(o, QStringLiteral("secondaryTurns"), where, 1, true);
    part.secondaryResistance = r.number(o, QStringLiteral("secondaryResistance"), where, 0, false);
    readDrift(r, o, where, &part);
    fixture->addComponent(part);
}

void readFault(Reader &r, const QJsonObject &o, int index, SimFaults *faults)
{
    const QString where = QStringLiteral("fault %1").arg(index + 1);
    SimFault fault;
    const QString kind = o.value(QStringLiteral("kind")).toString();
    if (!SimFaultKindFromName(kind, &fault.kind)) {
        r.fail(where,
               QStringLiteral("has the unknown kind \"%1\" (noAnswer, garbage, split, "
                              "slow or deviceGone)")
                   .arg(kind));
        return;
    }
    fault.command = o.value(QStringLiteral("command")).toString().trimmed().toUpper().toLatin1();
    fault.occurrence = r.integer(o, QStringLiteral("occurrence"), where, 0, 0, 1000000);
    fault.trigger = r.integer(o, QStringLiteral("trigger"), where, 0, 0, 1000000);
    if (fault.command.isEmpty() == (fault.trigger == 0)) {
        r.fail(where, QStringLiteral("needs either \"command\" or \"trigger\""));
        return;
    }
    fault.gapMs = r.integer(o, QStringLiteral("gapMs"), where, fault.gapMs, 1, 60000);
    fault.delayMs = r.integer(o, QStringLiteral("delayMs"), where, fault.delayMs, 0, 600000);
    if (o.contains(QStringLiteral("text")))
        fault.text = o.value(QStringLiteral("text")).toString().toLatin1();
    faults->add(fault);
}
} // namespace

bool SimConfig::parse(const QByteArray &json,
                      const QString &source,
                      SimConfig *config,
                      QString *error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        *error = parseError.error != QJsonParseError::NoError
                     ? QStringLiteral("%1: not valid JSON at character %2: %3")
                           .arg(source)
                           .arg(parseError.offset)
                           .arg(parseError.errorString())
                     : QStringLiteral("%1: the file holds no JSON object").arg(source);
        return false;
    }
    const QJsonObject root = document.object();
    Reader r(source);
    SimConfig result;

    const QJsonObject analyser = root.value(QStringLiteral("analyser")).toObject();
    result.gpibAddress = r.integer(
        analyser, QStringLiteral("gpibAddress"), QStringLiteral("\"analyser\""), 6, 0, 30);
    result.trimResult = r.integer(
        analyser, QStringLiteral("trimResult"), QStringLiteral("\"analyser\""), 1, 0, 1);
    result.exponentDigits = r.integer(
        analyser, QStringLiteral("exponentDigits"), QStringLiteral("\"analyser\""), 1, 1, 2);
    const QJsonObject noise = root.value(QStringLiteral("noise")).toObject();
    result.seed = quint64(r.integer(
        noise, QStringLiteral("seed"), QStringLiteral("\"noise\""), 7180, 0, 2147483647));
    result.noiseScale
        = r.number(noise, QStringLiteral("scale"), QStringLiteral("\"noise\""), 1, false);

    const QJsonArray terminals = root.value(QStringLiteral("terminals")).toArray();
    if (root.contains(QStringLiteral("terminals"))
        && terminals.size() != SimFixture::terminalCount)
        r.fail(QStringLiteral("\"terminals\""), QStringLiteral("needs four channel numbers"));
    for (int t = 0; t < terminals.size() && t < SimFixture::terminalCount; ++t) {
        // Checked before the conversion: a number beyond int has no int value.
        const double channel = terminals[t].toDouble(-1);
        if (!terminals[t].isDouble() || channel < 0 || channel > 999
            || channel != std::floor(channel)) {
            r.fail(QStringLiteral("\"terminals\""),
                   QStringLiteral("needs whole channel numbers from 0 to 999 (0: not connected)"));
            break;
        }
        result.fixture.setTerminalChannel(t + 1, int(channel));
    }
    const QJsonArray components = root.value(QStringLiteral("components")).toArray();
    for (int i = 0; i < components.size() && !r.failed(); ++i)
        readComponent(r, components[i].toObject(), i, &result.fixture);
    const QJsonArray faults = root.value(QStringLiteral("faults")).toArray();
    for (int i = 0; i < faults.size() && !r.failed(); ++i)
        readFault(r, faults[i].toObject(), i, &result.faults);

    if (r.failed()) {
        *error = r.error();
        return false;
    }
    *config = result;
    return true;
}

bool SimConfig::load(const QString &path, SimConfig *config, QString *error)
{
    QByteArray content;
    if (const QString reason = ReadBoundedFile(path, FileLimit::SimFixture, content);
        !reason.isEmpty()) {
        *error = QStringLiteral("%1 cannot be read: %2").arg(path, reason);
        return false;
    }
    return parse(content, path, config, error);
}

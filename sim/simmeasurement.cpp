#include "sim/simmeasurement.h"

#include "sim/simfixture.h"
#include "sim/simnumbers.h"

#include <cmath>
#include <complex>
#include <numbers>

namespace {
// Impedances beyond this are an open circuit to the analyser.
constexpr double maximumImpedance = 1e9;

struct SpeedTiming
{
    int fixedMs;
    int periods;
};

SpeedTiming timing(SimSpeed speed)
{
    switch (speed) {
    case SimSpeed::Max:
        return {9, 1};
    case SimSpeed::Fast:
        return {38, 2};
    case SimSpeed::Med:
        return {192, 8};
    case SimSpeed::Slow:
        return {768, 32};
    }
    return {192, 8};
}

QByteArray overRangePair()
{
    return QByteArray(SimOverRange) + ", " + SimOverRange;
}

QByteArray
resistanceReply(const SimImpedanceSettings &s, const SimFixture &fixture, SimNoise &noise)
{
    double ohms = 0;
    if (!fixture.dcResistance(fixture.terminalChannel(1), fixture.terminalChannel(2), &ohms)
        || ohms > maximumImpedance)
        return SimOverRange;
    return SimEngineering(ohms * (1 + noise.spread(s.speed)));
}
} // namespace

int SimMeasurementTimeMs(SimSpeed speed, double frequency)
{
    const SpeedTiming t = timing(speed);
    return t.fixedMs + int(std::ceil(t.periods * 1000.0 / qMax(frequency, 1.0)));
}

int SimResistanceTimeMs(SimSpeed speed)
{
    return 2 * (timing(speed).fixedMs + timing(speed).periods);
}

QByteArray
SimMeasureImpedance(const SimImpedanceSettings &s, const SimFixture &fixture, SimNoise &noise)
{
    if (s.rdc)
        return resistanceReply(s, fixture, noise);

    const SimFixture::Drive drive{
        s.frequency, s.level, s.levelIsCurrent, s.biasOn ? s.biasValue : 0.0};
    std::complex<double> z;
    if (!fixture.impedance(fixture.terminalChannel(1), fixture.terminalChannel(2), drive, &z)
        || std::abs(z) > maximumImpedance)
        return overRangePair();
    z *= (1 + noise.spread(s.speed)) * std::polar(1.0, noise.spread(s.speed));

    const double w = 2 * std::numbers::pi * s.frequency;
    const std::complex<double> y = z == 0.0 ? std::complex<double>(INFINITY, 0) : 1.0 / z;
    const double x = z.imag();
    const double b = y.imag();

    if (s.major == 'Z') {
        const double degrees = std::arg(z) * 180 / std::numbers::pi;
        return SimEngineering(std::abs(z)) + ", " + SimFixed(degrees, 3);
    }
    double major = 0;
    if (s.major == 'C')
        major = s.parallel ? b / w : (x == 0 ? INFINITY : -1 / (w * x));
    else
        major = s.parallel ? (b == 0 ? INFINITY : -1 / (w * b)) : x / w;

    const double dissipation = x == 0 ? INFINITY : std::abs(z.real() / x);
    QByteArray minor;
    switch (s.minor) {
    case 'R':
        minor = SimEngineering(s.parallel ? (y.real() == 0 ? INFINITY : 1 / y.real()) : z.real());
        break;
    case 'D':
        minor = SimFixed(dissipation, 6);
        break;
    default:
        minor = SimFixed(z.real() == 0 ? INFINITY : std::abs(x / z.real()), 4);
        break;
    }
    return SimEngineering(major) + ", " + minor;
}

QByteArray
SimMeasureTransformer(const SimTransformerSettings &s, const SimFixture &fixture, SimNoise &noise)
{
    double ratio = 0;
    if (!fixture.voltageRatio(fixture.terminalChannel(1),
                              fixture.terminalChannel(2),
                              fixture.terminalChannel(3),
                              fixture.terminalChannel(4),
                              s.frequency,
                              &ratio))
        return SimOverRange;
    ratio *= 1 + noise.spread(s.speed);
    switch (s.function) {
    case SimTransformerSettings::NsOverNp:
        return SimSignificant(ratio);
    case SimTransformerSettings::NpOverNs:
        return ratio == 0 ? QByteArray(SimOverRange) : SimSignificant(1 / ratio);
    case SimTransformerSettings::SecondaryTurns:
        return SimSignificant(s.primaryTurns * ratio);
    }
    return SimOverRange;
}

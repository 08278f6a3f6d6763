#include "sim/simfixture.h"

#include <cmath>

namespace {
// The analyser's source resistance: a voltage level drives the part through it.
constexpr double sourceResistance = 100;

bool samePair(int a, int b, int x, int y)
{
    return (a == x && b == y) || (a == y && b == x);
}
} // namespace

void SimFixture::setTerminalChannel(int terminal, int channel)
{
    if (terminal >= 1 && terminal <= terminalCount)
        m_terminals[size_t(terminal - 1)] = qMax(channel, 0);
}

int SimFixture::terminalChannel(int terminal) const
{
    if (terminal < 1 || terminal > terminalCount)
        return 0;
    return m_terminals[size_t(terminal - 1)];
}

bool SimFixture::impedance(int x, int y, const Drive &drive, std::complex<double> *z) const
{
    if (x <= 0 || y <= 0)
        return false;
    if (x == y) {
        *z = 0;
        return true;
    }
    std::complex<double> admittance = 0;
    bool conducts = false;
    for (const SimComponent &part : m_components) {
        std::complex<double> partZ;
        if (samePair(part.a, part.b, x, y)) {
            // The AC current through the part adds to the DC bias in the core.
            std::complex<double> small;
            if (!part.impedance(drive.frequency, drive.dcCurrent, &small))
                continue;
            const double ac = drive.levelIsCurrent
                                  ? drive.level
                                  : drive.level / std::abs(small + sourceResistance);
            part.impedance(
                drive.frequency, std::abs(drive.dcCurrent) + ac * std::sqrt(2.0), &partZ);
        } else if (part.kind == SimComponent::Transformer && samePair(part.c, part.d, x, y)) {
            partZ = part.secondaryImpedance(drive.frequency);
        } else {
            continue;
        }
        if (partZ == 0.0) {
            *z = 0;
            return true;
        }
        admittance += 1.0 / partZ;
        conducts = true;
    }
    if (!conducts || admittance == 0.0)
        return false;
    *z = 1.0 / admittance;
    return true;
}

bool SimFixture::dcResistance(int x, int y, double *ohms) const
{
    if (x <= 0 || y <= 0)
        return false;
    if (x == y) {
        *ohms = 0;
        return true;
    }
    double conductance = 0;
    bool conducts = false;
    for (const SimComponent &part : m_components) {
        double r = 0;
        if (samePair(part.a, part.b, x, y)) {
            if (!part.dcResistance(&r))
                continue;
        } else if (part.kind == SimComponent::Transformer && samePair(part.c, part.d, x, y)) {
            r = part.secondaryResistance;
        } else {
            continue;
        }
        if (r <= 0) {
            *ohms = 0;
            return true;
        }
        conductance += 1 / r;
        conducts = true;
    }
    if (!conducts)
        return false;
    *ohms = 1 / conductance;
    return true;
}

void SimFixture::measured(int x, int y)
{
    for (SimComponent &part : m_components) {
        if (samePair(part.a, part.b, x, y)
            || (part.kind == SimComponent::Transformer && samePair(part.c, part.d, x, y)))
            part.advanceDrift();
    }
}

bool SimFixture::voltageRatio(
    int p1, int p2, int s1, int s2, double frequency, double *ratio) const
{
    std::complex<double> primary;
    if (!impedance(p1, p2, Drive{frequency, 1, false, 0}, &primary))
        return false;
    *ratio = 0;
    for (const SimComponent &part : m_components) {
        if (part.kind != SimComponent::Transformer)
            continue;
        if (samePair(part.a, part.b, p1, p2) && samePair(part.c, part.d, s1, s2)) {
            *ratio = part.voltageRatio(frequency);
            return true;
        }
        if (samePair(part.c, part.d, p1, p2) && samePair(part.a, part.b, s1, s2)) {
            // Driven from the secondary: the secondary's own resistance divides instead.
            const std::complex<double> magnetising
                = part.secondaryImpedance(frequency) - part.secondaryResistance;
            const double coupled
                = std::abs(magnetising / (magnetising + part.secondaryResistance));
            *ratio = part.primaryTurns / part.secondaryTurns * coupled;
            return true;
        }
    }
    return true;
}

#include "sim/simcomponent.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
double omega(double frequency)
{
    return 2 * std::numbers::pi * frequency;
}
} // namespace

const char *SimComponentKindName(SimComponent::Kind kind)
{
    switch (kind) {
    case SimComponent::Inductor:
        return "inductor";
    case SimComponent::Capacitor:
        return "capacitor";
    case SimComponent::Resistor:
        return "resistor";
    case SimComponent::Transformer:
        return "transformer";
    case SimComponent::Short:
        return "short";
    case SimComponent::Open:
        return "open";
    }
    return "";
}

double SimComponent::effectiveInductance(double current) const
{
    if (saturationCurrent <= 0)
        return inductance;
    // A soft core: flat well below saturation, half at the saturation current, then falling
    // off steeply.
    const double x = std::abs(current) / saturationCurrent;
    return inductance / (1 + x * x * x * x);
}

bool SimComponent::impedance(double frequency, double current, std::complex<double> *z) const
{
    const double w = omega(frequency);
    switch (kind) {
    case Inductor: {
        const std::complex<double> winding(resistance, w * effectiveInductance(current));
        if (capacitance <= 0) {
            *z = winding;
            return true;
        }
        // The winding's own capacitance parallels it and sets the self-resonance.
        const std::complex<double> stray(0, -1 / (w * capacitance));
        *z = winding * stray / (winding + stray);
        return true;
    }
    case Capacitor:
        if (capacitance <= 0)
            return false;
        *z = std::complex<double>(resistance, -1 / (w * capacitance));
        return true;
    case Resistor:
    case Short:
        *z = std::complex<double>(resistance, 0);
        return true;
    case Transformer:
        *z = std::complex<double>(resistance, w * inductance);
        return true;
    case Open:
        return false;
    }
    return false;
}

std::complex<double> SimComponent::secondaryImpedance(double frequency) const
{
    const double n = secondaryTurns / primaryTurns;
    return {secondaryResistance, omega(frequency) * inductance * n * n};
}

bool SimComponent::dcResistance(double *ohms) const
{
    switch (kind) {
    case Inductor:
    case Resistor:
    case Short:
    case Transformer:
        *ohms = resistance;
        return true;
    case Capacitor:
    case Open:
        return false;
    }
    return false;
}

void SimComponent::advanceDrift()
{
    inductance = std::max(0.0, inductance + drift.inductance);
    resistance = std::max(0.0, resistance + drift.resistance);
    capacitance = std::max(0.0, capacitance + drift.capacitance);
}

double SimComponent::voltageRatio(double frequency) const
{
    if (kind != Transformer || primaryTurns <= 0)
        return 0;
    // The primary's resistance and magnetising inductance divide the applied voltage; only
    // the part across the inductance is transformed.
    const std::complex<double> magnetising(0, omega(frequency) * inductance);
    const double coupled = std::abs(magnetising / (magnetising + resistance));
    return secondaryTurns / primaryTurns * coupled;
}

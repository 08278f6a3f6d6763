#pragma once

#include <QString>

#include <complex>

// One part wired into the simulated fixture between two channels (a transformer between
// two pairs). Values are in SI units: henry, ohm, farad, ampere.
struct SimComponent
{
    enum Kind { Inductor, Capacitor, Resistor, Transformer, Short, Open };

    Kind kind = Open;
    QString name;
    int a = 0; // channels of the part, or of a transformer's primary
    int b = 0;
    int c = 0; // channels of a transformer's secondary
    int d = 0;

    double inductance = 0;        // inductor; a transformer's primary inductance
    double resistance = 0;        // winding resistance, series resistance, resistor value, short
    double capacitance = 0;       // capacitor value; an inductor's self-capacitance (0: none)
    double saturationCurrent = 0; // inductor: current at which inductance halves (0: none)
    double primaryTurns = 1;      // transformer
    double secondaryTurns = 1;
    double secondaryResistance = 0;

    // How much the values change with every measurement of the part: a process that drifts
    // (wire tension, core lot, temperature). Amounts may be negative; a value stops at 0.
    struct Drift
    {
        double inductance = 0;
        double resistance = 0;
        double capacitance = 0;
    };
    Drift drift;

    // The inductance the core still has with `current` amperes through the winding.
    double effectiveInductance(double current) const;
    // Impedance between a and b (a transformer's primary with open secondary); `current`
    // is the peak current through the part. False for an open.
    bool impedance(double frequency, double current, std::complex<double> *z) const;
    // A transformer's secondary winding, seen between c and d with the primary open.
    std::complex<double> secondaryImpedance(double frequency) const;
    // Resistance to direct current between a and b; false when no direct current flows.
    bool dcResistance(double *ohms) const;
    // Open-circuit voltage of the secondary over that of the primary.
    double voltageRatio(double frequency) const;
    // The part was measured: its drifting values take their next step.
    void advanceDrift();
};

const char *SimComponentKindName(SimComponent::Kind kind);

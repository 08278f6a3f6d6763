#pragma once

#include "sim/simnoise.h"

#include <QByteArray>

class SimFixture;

// Impedance-mode settings ("IMP:" commands).
struct SimImpedanceSettings
{
    double frequency = 1000;
    double level = 1; // volts or amperes, r.m.s.
    bool levelIsCurrent = false;
    double biasValue = 0; // amperes
    bool biasOn = false;
    bool externalBias = false;
    bool rdc = false; // "IMP:TEST:RDC" instead of "IMP:TEST:AC"
    char major = 'L'; // L, C or Z
    char minor = 'Q'; // Q, R or D; an angle whenever the major result is Z
    bool parallel = false;
    SimSpeed speed = SimSpeed::Med;
};

// Transformer-mode settings ("TRAN:" commands).
struct SimTransformerSettings
{
    enum Function { NsOverNp, NpOverNs, SecondaryTurns };

    double frequency = 1000;
    double level = 1;
    bool levelIsCurrent = false;
    Function function = NsOverNp;
    double primaryTurns = 1; // given with "TRAN:FUNC:NS"
    SimSpeed speed = SimSpeed::Med;
};

// How long one measurement takes: a fixed part by speed and a number of signal periods.
// At 1 kHz: MAX 10 ms, FAST 40 ms, MED 200 ms, SLOW 800 ms.
int SimMeasurementTimeMs(SimSpeed speed, double frequency);
int SimResistanceTimeMs(SimSpeed speed);

// The answer to "IMP:TRIG": major, ",", one blank, minor; a single number for DC resistance.
QByteArray SimMeasureImpedance(const SimImpedanceSettings &settings,
                               const SimFixture &fixture,
                               SimNoise &noise);
// The answer to "TRAN:TRIG": a single number.
QByteArray SimMeasureTransformer(const SimTransformerSettings &settings,
                                 const SimFixture &fixture,
                                 SimNoise &noise);

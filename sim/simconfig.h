#pragma once

#include "sim/simfaults.h"
#include "sim/simfixture.h"

#include <QString>

// The simulated station as the station folder's "Database/simulator.json" describes it:
//
//   {
//     "analyser":   { "gpibAddress": 6, "trimResult": 1, "exponentDigits": 1 },
//     "noise":      { "seed": 7180, "scale": 1 },
//     "terminals":  [1, 2, 0, 0],
//     "components": [
//       { "type": "inductor", "name": "L1", "channels": [1, 2], "inductance": 1e-3,
//         "resistance": 0.8, "capacitance": 25e-12, "saturationCurrent": 0.5 },
//       { "type": "capacitor", "channels": [3, 4], "capacitance": 1e-7, "resistance": 0.05 },
//       { "type": "resistor", "channels": [5, 6], "resistance": 1000 },
//       { "type": "transformer", "primary": [7, 8], "secondary": [9, 10],
//         "inductance": 0.01, "resistance": 1.5, "primaryTurns": 100,
//         "secondaryTurns": 10, "secondaryResistance": 0.1 },
//       { "type": "inductor", "name": "L2", "channels": [15, 16], "inductance": 1e-3,
//         "resistance": 1, "drift": { "inductance": 2e-7, "resistance": -1e-4 } },
//       { "type": "short", "channels": [11, 12] },
//       { "type": "open", "channels": [13, 14] }
//     ],
//     "faults": [
//       { "command": "IMP:TRIG", "occurrence": 3, "kind": "split", "gapMs": 20 },
//       { "trigger": 5, "kind": "noAnswer" }
//     ]
//   }
//
// "exponentDigits" 2 makes the analyser write every exponent with two digits ("E-03"), as
// some firmware does. "terminals" are the channels that terminals 1 to 4 reach when no
// scanner switches them.
// "drift" makes a part's values change with every measurement of it (a trigger with the
// measuring terminals on its channels, or on a transformer's primary or secondary), by the
// given amount of "inductance", "resistance" or "capacitance" in henry, ohm or farad; the
// first measurement sees the values as given, and a value never falls below 0. A program
// that measures the part once per piece thus makes it drift per piece.
// Fault kinds: "noAnswer", "garbage" (with "text"), "split" (with "gapMs"), "slow" (with
// "delayMs"), "deviceGone". Every key may be left out; then the defaults above apply.
struct SimConfig
{
    SimFixture fixture;
    SimFaults faults;
    int gpibAddress = 6;
    int trimResult = 1;
    int exponentDigits = 1;
    quint64 seed = 7180;
    double noiseScale = 1;

    // False with a message naming `source` and what is wrong.
    static bool
    parse(const QByteArray &json, const QString &source, SimConfig *config, QString *error);
    static bool load(const QString &path, SimConfig *config, QString *error);
};

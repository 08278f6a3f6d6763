#pragma once

#include <QByteArray>

// A simulated inductor whose value rises by 0.14 uH with every trigger, from 1 mH, and a
// one-step program that measures it; the step triggers three times a piece and keeps the
// last reading, so piece k reads 1 mH + (3k - 1) x 0.14 uH. Against a frozen centre of
// 1 mH and a sigma within of 1 uH (`DriftingPartCentre`, `DriftingPartSigma`, in mH) the
// pieces lie 0.28, 0.70, 1.12, 1.54, 1.96, 2.38, 2.80, 3.22 sigma above the centre: rule 3
// (four of five beyond 1 sigma) breaks at the 6th piece, rule 2 (two of three beyond 2
// sigma) at the 7th, rules 1 (beyond 3 sigma) and 4 (eight on one side) at the 8th.
inline const QByteArray DriftingPartFixture = R"({ "noise": { "scale": 0 },
    "terminals": [1, 2, 0, 0],
    "components": [ { "type": "inductor", "channels": [1, 2], "inductance": 0.001,
                      "drift": { "inductance": 1.4e-7 } } ] })";
inline const QByteArray DriftingPartProgram
    = "Last saved Jan 15, 2024;10:30:00 AM;Coil.ziz;;;\r\n"
      "S1;Normal;1 KHz;100 mVac;0 mAdc;BIAS OFF;L;0.9;1.1;mH;OFF;0;0;Ohm;Series;Medium;1;0;2;"
      "0;Inductance;;0 Sec.;;\r\n";
constexpr double DriftingPartCentre = 1.0;
constexpr double DriftingPartSigma = 0.001;

#pragma once

#include <QString>

#include <optional>

// The analyser's ranges for the settings the driver sends with a value. Every such value
// is checked against them before it is sent: a text the command translation would garble
// ("1e308 KHz" goes out as 1308eKHz, "NaN KHz" as NaNKHz) or a value the analyser would
// clamp or refuse is never sent, so nothing is measured at a setting other than the step's.
//
//   frequency (both modes)   20 Hz to 3 MHz; units Hz, KHz (or kHz), MHz
//   level (both modes)       1 mV to 10 V, or 10 uA to 1 A; units V, mV, A, mA (each
//                            also with "ac")
//   bias value (Normal)      0 to 25 A (or V) in whole milli-units; units A, mA, V, mV
//                            (each also with "dc")
//   primary winding (NS)     above 0 and at most 100000 turns, a plain number
//
// A value is a plain decimal number (digits and at most one "."), then the unit.

// The field numbers the table covers.
inline constexpr int FrequencySettingField = 3;
inline constexpr int LevelSettingField = 4;
inline constexpr int BiasSettingField = 5;
inline constexpr int WindingSettingField = 8;

// A message such as "the frequency "1e308 KHz" is no setting the analyser takes (20 Hz to
// 3 MHz)" when `text`, the text of field `field` of a step (a transformer step when
// `transformer`), cannot be sent as it asks; empty when it can or when the field carries no
// value of the table.
QString SettingRangeProblem(int field, bool transformer, const QString &text);

// The lowest value the analyser takes for field `field` of a Normal step, in `unit`; none
// when the field or unit is not in the table or its range excludes its bound.
std::optional<double> LowestSetting(int field, const QString &unit);

#pragma once

#include <QByteArray>

// The analyser's over-range answer.
inline constexpr char SimOverRange[] = "999.9E+15";

// A reply number as the analyser writes it: six significant digits and an exponent that is
// a multiple of three, written "E-3", "E-12", "E+3" (none from 1 to 999); over range for
// magnitudes of 1E15 and more and for values that are not finite.
QByteArray SimEngineering(double value);
// Six significant digits without exponent (ratios, turns), over range as above.
QByteArray SimSignificant(double value);
// Fixed decimals without exponent (dissipation, quality, angle), over range as above.
QByteArray SimFixed(double value, int decimals);

// Reads a command argument such as "1KHz", "50E-03V", "1A" or "0.100": the number and the
// unit letters after it, upper-cased. False when the text does not start with a number.
bool SimParseQuantity(const QByteArray &text, double *value, QByteArray *unit);

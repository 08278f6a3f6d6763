#pragma once

#include <QList>
#include <QString>

// Where the ticks of a chart axis go and how their labels read: plain arithmetic, free of
// any chart library, shared by the station's charts and the pictures the line server draws.

// The range and tick interval an axis of the station's charts shows.
struct TAxisTicks
{
    double min = 0;
    double max = 1;
    double interval = 1;
};

// The most labelled ticks an axis draws, whatever values it shows: the chart library
// lays out one item per tick, so an unbounded count freezes the window.
inline constexpr int MaxAxisTicks = 12;
// The fewest labelled ticks an axis shows: with fewer no value can be read off it.
inline constexpr int MinAxisTicks = 3;

// `value` when it is finite, clamped to the largest value whose spans still fit a double;
// `fallback` otherwise.
double FiniteAxisValue(double value, double fallback);

// The range to show for the wanted `min` to `max` and the interval between its ticks:
// finite, the minimum below the maximum (a single value still gets room to draw in), a
// span the numbers can tell apart at their size, and `increment` when it gives at most
// MaxAxisTicks ticks, otherwise a round interval (1, 2 or 5 times a power of ten) that does.
TAxisTicks BoundedAxisTicks(double min, double max, double increment);

// The tick values of `ticks`: the multiples of its interval from its minimum to its maximum.
QList<double> LinearTickValues(const TAxisTicks &ticks);

// The tick values of a logarithmic axis from `min` to `max` (both above 0): powers of ten,
// or 1, 2 and 5 times them, or 1 to 9 times them, the first of these that gives at least
// MinAxisTicks ticks (a wide range takes every n-th power of ten to keep below
// MaxAxisTicks). A range too narrow for any of them gets round linear ticks.
QList<double> LogTickValues(double min, double max);

// A tick label in the format "###0.###": at most three decimals, no trailing zeros, no
// exponent, no thousands separator. Ticks `resolution` apart that three decimals cannot tell
// apart get the decimals they need; values beyond 1e15 are written with an exponent.
QString AxisLabelText(double value, double resolution);

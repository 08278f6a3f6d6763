#pragma once

class QAbstractAxis;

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

// The range to show for the wanted `min` to `max` and the interval between its ticks:
// finite, the minimum below the maximum (a single value still gets room to draw in), a
// span the numbers can tell apart at their size, and `increment` when it gives at most
// MaxAxisTicks ticks, otherwise a round interval (1, 2 or 5 times a power of ten) that does.
TAxisTicks BoundedAxisTicks(double min, double max, double increment);

// Sets a value axis or a logarithmic axis to show `min` to `max` with BoundedAxisTicks.
// The axis never holds a range with a tick interval too fine for it, not even between
// the two settings: it lays out its ticks at each of them. A logarithmic axis shows only
// values above 0 and no more than MaxAxisTicks powers of its base. Any other axis takes
// the range as given.
void SetBoundedAxisRange(QAbstractAxis *axis, double min, double max, double increment);

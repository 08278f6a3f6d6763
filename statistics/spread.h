#pragma once

#include <cstddef>
#include <span>

// Whether a spread can be told from the readings it comes from. The analyser reports six
// significant digits: a sigma smaller than one step of the last of them is rounding, and
// figures divided by it (Cp, Pp, run rules, the drift watch) would be noise.
enum class Spread {
    Resolved,
    None,            // exactly 0: every reading the same
    BelowResolution, // above 0 but below one step of the readings' last digit
};

// One step of the last of six significant digits at the magnitude of `value`; 0 for 0.
double ReadingResolution(double value);
// The resolution of a series: that of its largest magnitude.
double ReadingResolution(std::span<const double> values);
Spread SpreadOf(double sigma, double resolution);

// "no variation", "variation below the reading resolution"; empty for a resolved spread.
const char *SpreadText(Spread spread);

// The von Neumann ratio test for a series in piece order: the mean square successive
// difference against the variance. A process that holds still has a ratio near 2; one that
// shifts or drifts between pieces has far less, as its overall spread outgrows the spread
// from piece to piece. The normal approximation's z value; none below 3 values or with no
// spread.
struct SuccessiveDifferences
{
    double ratio = 0; // sum of squared successive differences over sum of squared deviations
    double z = 0;     // (ratio - 2) over its standard deviation 2 sqrt((n - 2) / (n^2 - 1))
};
bool SuccessiveDifferencesOf(std::span<const double> values, SuccessiveDifferences *test);
// The ratio at `z` for `n` values by the normal approximation: 2 + z sd.
double SuccessiveDifferencesRatioAt(size_t n, double z);
// The z below which a series is called not stable: one-sided, 0.1 %.
constexpr double NotStableZ = -3.09;

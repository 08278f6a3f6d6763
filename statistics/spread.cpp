/*
 * Compares a sigma with the resolution its readings carry and runs the von Neumann
 * successive-difference test. ReadingResolution gives the step of the sixth significant digit,
 * which SpreadOf weighs a sigma against, and SpreadText words the two cases that are not resolved.
 * SuccessiveDifferencesOf takes the mean from MeanOf and scales its ratio by the standard
 * deviation that SuccessiveDifferencesRatioAt gives at z = 1.
 */
#include "statistics/spread.h"

#include "statistics/subgrouppoints.h"

#include <algorithm>
#include <cmath>

double ReadingResolution(double value)
{
    const double magnitude = std::abs(value);
    // The negated test also catches NaN, so 0, NaN and infinity all give 0.
    if (!(magnitude > 0) || !std::isfinite(magnitude))
        return 0;
    // For 123.456, floor(log10) is 2, so this gives 10^(2 - 5) = 0.001, one step of the sixth
    // digit.
    return std::pow(10.0, std::floor(std::log10(magnitude)) - 5);
}

double ReadingResolution(std::span<const double> values)
{
    double largest = 0;
    for (double v : values)
        largest = std::max(largest, std::abs(v));
    return ReadingResolution(largest);
}

Spread SpreadOf(double sigma, double resolution)
{
    // A NaN sigma fails this test too and counts as None.
    if (!(sigma > 0))
        return Spread::None;
    return sigma < resolution ? Spread::BelowResolution : Spread::Resolved;
}

const char *SpreadText(Spread spread)
{
    switch (spread) {
    case Spread::None:
        return "no variation";
    case Spread::BelowResolution:
        return "variation below the reading resolution";
    case Spread::Resolved:
        break;
    }
    return "";
}

bool SuccessiveDifferencesOf(std::span<const double> values, SuccessiveDifferences *test)
{
    const size_t n = values.size();
    if (n < 3)
        return false;
    const double mean = MeanOf(values);
    double squares = 0;
    double successive = 0;
    for (size_t i = 0; i < n; ++i) {
        squares += (values[i] - mean) * (values[i] - mean);
        // The first value has no predecessor, so n values give n - 1 differences against n
        // deviations.
        if (i > 0)
            successive += (values[i] - values[i - 1]) * (values[i] - values[i - 1]);
    }
    if (!(squares > 0))
        return false;
    test->ratio = successive / squares;
    // SuccessiveDifferencesRatioAt(n, 1) - 2 is the ratio's standard deviation: for n = 3 it is 2
    // sqrt(1/8), about 0.707, so a ratio of 1 gives z of about -1.41.
    test->z = (test->ratio - 2) / (SuccessiveDifferencesRatioAt(n, 1) - 2);
    return true;
}

double SuccessiveDifferencesRatioAt(size_t n, double z)
{
    const double size = double(n);
    return 2 + z * 2 * std::sqrt((size - 2) / (size * size - 1));
}

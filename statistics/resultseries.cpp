#include "statistics/resultseries.h"

#include <cmath>

ResultSeries MakeResultSeries(std::span<const std::optional<double>> readings)
{
    ResultSeries series;
    series.values.reserve(readings.size());
    for (const std::optional<double> &reading : readings) {
        if (reading && std::isfinite(*reading))
            series.values.push_back(*reading);
        else
            ++series.leftOut;
    }
    return series;
}

SpecLimits SpecLimits::fromStep(std::optional<double> low, std::optional<double> high)
{
    if (low == 0.0 && high == 0.0)
        return {};
    return {low, high};
}

bool SpecLimits::outside(double value) const
{
    return (low && value < *low) || (high && value > *high);
}

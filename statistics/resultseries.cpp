#include "statistics/resultseries.h"

#include <cmath>

ResultSeries MakeResultSeries(std::span<const std::optional<double>> readings,
                              std::span<const std::uint16_t> stations)
{
    ResultSeries series;
    if (stations.size() == readings.size())
        series.stations.assign(stations.begin(), stations.end());
    series.values.reserve(readings.size());
    series.readings.reserve(readings.size());
    for (const std::optional<double> &reading : readings) {
        if (reading && std::isfinite(*reading)) {
            series.values.push_back(*reading);
            series.readings.push_back(reading);
        } else {
            ++series.leftOut;
            series.readings.push_back(std::nullopt);
        }
    }
    return series;
}

namespace {

// The units of the step editor's lists whose quantities are never below 0: henry, farad and
// ohm with their prefixes, Q, D in thousandths and the turns ratio. An angle (degrees) and
// a deviation in percent can be.
bool cannotBeNegative(const QString &unit)
{
    const QString u = unit.trimmed();
    return u.endsWith(QLatin1Char('H')) || u.endsWith(QLatin1Char('F'))
           || u.endsWith(QLatin1String("ohm"), Qt::CaseInsensitive)
           || u == QLatin1String("Q") || u == QLatin1String("D") || u == QLatin1String("mD")
           || u == QLatin1String("N");
}

} // namespace

SpecLimits SpecLimits::fromStep(std::optional<double> low, std::optional<double> high,
                                const QString &unit)
{
    if (low == 0.0 && high == 0.0)
        return {};
    if (low == 0.0 && high && *high > 0 && cannotBeNegative(unit))
        return {std::nullopt, high};
    return {low, high};
}

bool SpecLimits::outside(double value) const
{
    return (low && value < *low) || (high && value > *high);
}

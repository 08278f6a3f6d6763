#include "widgets/axisticks.h"

#include <algorithm>
#include <cmath>

namespace {
// Beyond this the span of two values overflows.
constexpr double LargestValue = 1e300;
// A span below this part of the values' size cannot be stepped through: adding a tick
// interval that small to such a value changes nothing.
constexpr double SmallestRelativeSpan = 1e-9;
// Whole numbers up to this are written out in full; beyond it a double holds no units.
constexpr double LargestPlainValue = 1e15;
constexpr int FormatDecimals = 3;
constexpr int MostDecimals = 15;

double roundInterval(double span)
{
    const double raw = span / (MaxAxisTicks - 2);
    const double magnitude = std::pow(10, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0})
        if (m * magnitude >= raw)
            return m * magnitude;
    return 10 * magnitude;
}

// The multiples of 10^k by `mantissas` in [min, max], every `decadeStep`-th decade.
QList<double> decadeValues(double min, double max, const QList<double> &mantissas, int decadeStep)
{
    QList<double> values;
    const int first = int(std::floor(std::log10(min)));
    const int last = int(std::ceil(std::log10(max)));
    const double slack = 1e-9;
    for (int decade = first - first % decadeStep; decade <= last; decade += decadeStep) {
        for (double m : mantissas) {
            const double value = m * std::pow(10.0, decade);
            if (value >= min * (1 - slack) && value <= max * (1 + slack))
                values << value;
        }
    }
    return values;
}
} // namespace

double FiniteAxisValue(double value, double fallback)
{
    return std::isfinite(value) ? std::clamp(value, -LargestValue, LargestValue) : fallback;
}

TAxisTicks BoundedAxisTicks(double min, double max, double increment)
{
    min = FiniteAxisValue(min, 0);
    max = FiniteAxisValue(max, min + 1);
    if (min > max)
        std::swap(min, max);
    if (max == min) // a single value still needs a range to draw in
        max = min + (min == 0 ? 1 : std::abs(min) / 10);
    const double size = std::max(std::abs(min), std::abs(max));
    const double smallest = size * SmallestRelativeSpan;
    if (max - min < smallest) {
        const double middle = min / 2 + max / 2;
        min = middle - smallest / 2;
        max = middle + smallest / 2;
    }
    const double span = max - min;
    const bool given
        = std::isfinite(increment) && increment > 0 && span / increment <= MaxAxisTicks;
    return {min, max, given ? increment : roundInterval(span)};
}

QList<double> LinearTickValues(const TAxisTicks &ticks)
{
    QList<double> values;
    const double first = std::ceil(ticks.min / ticks.interval) * ticks.interval;
    for (int i = 0; i <= MaxAxisTicks; ++i) {
        const double value = first + i * ticks.interval;
        if (value > ticks.max + ticks.interval * 1e-6)
            break;
        // A zero reached by adding steps is written as zero, not as a rounding rest.
        values << (std::abs(value) < ticks.interval * 1e-9 ? 0.0 : value);
    }
    return values;
}

QList<double> LogTickValues(double min, double max)
{
    if (!(min > 0) || !(max > min) || !std::isfinite(min) || !std::isfinite(max))
        return {};
    // Apart: the quotient of the extremes overflows.
    const double decades = std::log10(max) - std::log10(min);
    if (decades > MaxAxisTicks - 1) {
        const int step = std::max(1, int(std::ceil(decades / (MaxAxisTicks - 1))));
        return decadeValues(min, max, {1}, step);
    }
    for (const QList<double> &mantissas :
         {QList<double>{1}, QList<double>{1, 2, 5}, QList<double>{1, 2, 3, 4, 5, 6, 7, 8, 9}}) {
        const QList<double> values = decadeValues(min, max, mantissas, 1);
        if (values.size() > MaxAxisTicks)
            break;
        if (values.size() >= MinAxisTicks)
            return values;
    }
    return LinearTickValues(BoundedAxisTicks(min, max, 0));
}

QString AxisLabelText(double value, double resolution)
{
    if (!std::isfinite(value))
        return QString::number(value);
    if (std::abs(value) >= LargestPlainValue)
        return QString::number(value, 'g', 6);
    int decimals = FormatDecimals;
    resolution = std::abs(resolution);
    if (resolution > 0 && resolution < std::pow(10.0, -FormatDecimals))
        decimals = std::min(MostDecimals, int(std::ceil(-std::log10(resolution))) + 1);
    QString text = QString::number(value, 'f', decimals);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

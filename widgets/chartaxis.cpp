#include "widgets/chartaxis.h"

#include <QLogValueAxis>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace {
// Beyond this the span of two values overflows.
constexpr double LargestValue = 1e300;
// A span below this part of the values' size cannot be stepped through: adding a tick
// interval that small to such a value changes nothing.
constexpr double SmallestRelativeSpan = 1e-9;

double finiteOr(double value, double fallback)
{
    return std::isfinite(value) ? std::clamp(value, -LargestValue, LargestValue) : fallback;
}

double roundInterval(double span)
{
    const double raw = span / (MaxAxisTicks - 2);
    const double magnitude = std::pow(10, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0})
        if (m * magnitude >= raw)
            return m * magnitude;
    return 10 * magnitude;
}

void setLogRange(QLogValueAxis *axis, double min, double max)
{
    max = finiteOr(max, 1);
    if (max <= 0)
        max = 1;
    min = finiteOr(min, 0);
    if (min <= 0 || min >= max)
        min = max / 1000;
    // One tick per power of the base: a wider range takes a larger base.
    const double decades = std::log10(max / min);
    const double base = decades > MaxAxisTicks ? std::pow(10, std::ceil(decades / MaxAxisTicks))
                                               : 10;
    if (base > axis->base())
        axis->setBase(base);
    axis->setRange(min, max);
    if (base < axis->base())
        axis->setBase(base);
}
} // namespace

TAxisTicks BoundedAxisTicks(double min, double max, double increment)
{
    min = finiteOr(min, 0);
    max = finiteOr(max, min + 1);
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
    const bool given = std::isfinite(increment) && increment > 0
                       && span / increment <= MaxAxisTicks;
    return {min, max, given ? increment : roundInterval(span)};
}

void SetBoundedAxisRange(QAbstractAxis *axis, double min, double max, double increment)
{
    if (auto *log = qobject_cast<QLogValueAxis *>(axis)) {
        setLogRange(log, min, max);
        return;
    }
    auto *value = qobject_cast<QValueAxis *>(axis);
    if (!value) {
        axis->setRange(min, max);
        return;
    }
    const TAxisTicks ticks = BoundedAxisTicks(min, max, increment);
    // The coarser of the old and the new interval is in force while the range changes,
    // so neither the old nor the new range meets an interval too fine for it.
    const bool dynamic = value->tickType() == QValueAxis::TicksDynamic;
    const double old = dynamic && value->tickInterval() > 0 ? value->tickInterval() : 0;
    value->setTickInterval(std::max(old, ticks.interval));
    if (!dynamic) {
        value->setTickAnchor(0);
        value->setTickType(QValueAxis::TicksDynamic);
    }
    value->setRange(ticks.min, ticks.max);
    value->setTickInterval(ticks.interval);
}

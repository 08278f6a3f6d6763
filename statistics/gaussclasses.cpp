#include "statistics/gaussclasses.h"

#include <QtMath>

#include <cmath>

namespace {
// Quotients this close below a whole number count as that number: a value on a bound
// computed with rounding errors stays on the bound.
constexpr double BoundTolerance = 1e-9;
constexpr int MaxDecimals = 12;
// A width such as 0.0001 that comes out a hair smaller still needs only its 4 decimals.
constexpr double DecimalsTolerance = 1e-6;
} // namespace

QString MakeGaussClasses(double low, double high, TGaussCount *count)
{
    if (!(high > low) || !std::isfinite(low) || !std::isfinite(high))
        return QStringLiteral("The limits %1 and %2 enclose no range: the high limit must lie "
                              "above the low limit.")
            .arg(low)
            .arg(high);
    TGaussCount made;
    made.low = low;
    made.high = high;
    made.width = (high - low) / GaussClassSteps;
    made.nominal = low + (high - low) / 2;
    // Each bound from the low limit directly, the last one the high limit itself: no
    // bound is added or lost to accumulated rounding.
    for (int i = 0; i < GaussClassSteps; ++i)
        made.classes.append({low + i * made.width, 0});
    made.classes.append({high, 0});
    *count = made;
    return {};
}

void CountGaussValue(double value, TGaussCount &count)
{
    if (!(value >= count.low && value <= count.high)) {
        ++count.fail;
        return;
    }
    ++count.pass;
    const double steps = (value - count.low) / count.width;
    const int index = qBound(0, int(std::ceil(steps - BoundTolerance)) - 1, GaussClassSteps - 1);
    ++count.classes[index].pieces;
}

QString GaussBoundText(double bound, double width)
{
    int decimals = 0;
    if (width > 0 && width < 1)
        decimals = qMin(MaxDecimals, int(std::ceil(-std::log10(width) - DecimalsTolerance)));
    // A bound that rounds to zero shows without a minus sign.
    const QString text = QString::number(bound, 'f', decimals);
    return text.toDouble() == 0 ? QString::number(0.0, 'f', decimals) : text;
}

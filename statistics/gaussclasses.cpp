#include "statistics/gaussclasses.h"

#include <QRegularExpression>
#include <QtMath>

#include <cmath>

namespace {
// Quotients this close below a whole number count as that number: a value on a bound
// computed with rounding errors stays on the bound.
constexpr double BoundTolerance = 1e-9;
constexpr int MaxDecimals = 12;

// The decimals that write `width` exactly when it is a round width (1, 10, 0.0001), and
// else to two significant digits: a bound is then shown within a twentieth of a class.
// The text forms carry the rounding, so a width a hair below 0.0001 still needs only 4.
int widthDecimals(double width)
{
    const auto exponentOf = [](const QString &written) {
        return written.mid(written.indexOf(QLatin1Char('e')) + 1).toInt();
    };
    const QString round = QString::number(width, 'e', 0); // "1e-04"
    if (std::abs(round.toDouble() - width) <= width * 1e-9)
        return -exponentOf(round);
    return 1 - exponentOf(QString::number(width, 'e', 1)); // "1.1e+00"
}

// The decimals of a limit as it was written ("0.9": 1).
int limitDecimals(double limit)
{
    const QString written = QString::number(limit, 'f', MaxDecimals);
    const qsizetype lastDigit = written.lastIndexOf(QRegularExpression(QStringLiteral("[1-9]")));
    const qsizetype point = written.indexOf(QLatin1Char('.'));
    return lastDigit > point ? int(lastDigit - point) : 0;
}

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

QString GaussBoundText(double bound, const TGaussCount &count)
{
    int decimals = 0;
    if (count.width > 0 && std::isfinite(count.width)) {
        // Bounds start at the low limit: its own decimals count too, a few at most.
        const int forWidth = widthDecimals(count.width);
        decimals = qBound(0,
                          qMax(forWidth, qMin(limitDecimals(count.low), forWidth + 2)),
                          MaxDecimals);
    }
    // A bound that rounds to zero shows without a minus sign.
    const QString text = QString::number(bound, 'f', decimals);
    return text.toDouble() == 0 ? QString::number(0.0, 'f', decimals) : text;
}

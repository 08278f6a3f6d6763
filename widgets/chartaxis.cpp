#include "widgets/chartaxis.h"

#include <QCategoryAxis>
#include <QLogValueAxis>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace {
void setLogRange(QLogValueAxis *axis, double min, double max)
{
    max = FiniteAxisValue(max, 1);
    if (max <= 0)
        max = 1;
    min = FiniteAxisValue(min, 0);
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

void ShowAxisLabels(QCategoryAxis *labels, const QAbstractAxis *shown)
{
    QList<double> values;
    double resolution = 0;
    const auto *log = qobject_cast<const QLogValueAxis *>(shown);
    if (log) {
        values = LogTickValues(log->min(), log->max());
        labels->setRange(std::log10(log->min()), std::log10(log->max()));
    } else if (const auto *value = qobject_cast<const QValueAxis *>(shown)) {
        const TAxisTicks ticks{value->min(), value->max(), value->tickInterval()};
        if (ticks.interval > 0)
            values = LinearTickValues(ticks);
        resolution = ticks.interval;
        labels->setRange(value->min(), value->max());
    }
    for (const QString &label : labels->categoriesLabels())
        labels->remove(label);
    labels->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    if (!values.isEmpty())
        labels->setStartValue(log ? std::log10(values.constFirst()) : values.constFirst());
    for (const double value : values) {
        // A label names its category: two ticks with one text would be one category.
        const QString text = AxisLabelText(value, log ? value : resolution);
        if (!labels->categoriesLabels().contains(text))
            labels->append(text, log ? std::log10(value) : value);
    }
}

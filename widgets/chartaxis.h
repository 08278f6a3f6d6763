#pragma once

#include "widgets/axisticks.h"

class QAbstractAxis;
class QCategoryAxis;

// Sets a value axis or a logarithmic axis to show `min` to `max` with BoundedAxisTicks.
// The axis never holds a range with a tick interval too fine for it, not even between
// the two settings: it lays out its ticks at each of them. A logarithmic axis shows only
// values above 0 and no more than MaxAxisTicks powers of its base. Any other axis takes
// the range as given.
void SetBoundedAxisRange(QAbstractAxis *axis, double min, double max, double increment);

// Makes `labels` show the ticks of `shown` with labels in the format "###0.###": the ticks
// of its interval for a value axis, LogTickValues for a logarithmic one (then `labels`
// runs over the logarithms of the range, so that its ticks stand where the values are).
// The chart library's own labels can only be printf formats and, on a logarithmic axis,
// only powers of its base.
void ShowAxisLabels(QCategoryAxis *labels, const QAbstractAxis *shown);

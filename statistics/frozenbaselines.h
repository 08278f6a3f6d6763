#pragma once

#include "results/resultsbaselines.h"
#include "statistics/controlchart.h"

#include <QList>

#include <optional>

// The frozen baseline of one result of one step among those read from the store.
std::optional<ChartBaseline>
FrozenBaseline(const QList<StoredBaseline> &stored, int step, bool major);

// A chart's baseline as the store keeps it.
StoredBaseline BaselineToStore(int step, bool major, const ChartBaseline &baseline);

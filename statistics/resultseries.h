#pragma once

#include <optional>
#include <span>
#include <vector>

// The values of one result (major or minor) of one step, in piece order and in the limit
// unit. Over-range and unreadable readings have no value: they are left out of every
// figure and counted apart.
struct ResultSeries
{
    std::vector<double> values;
    int leftOut = 0;
};

// `readings` in piece order; an empty or non-finite reading is left out.
ResultSeries MakeResultSeries(std::span<const std::optional<double>> readings);

// The step's limits for the result. A limit pair of 0 and 0 means no limit at all, as in the
// limit test; a limit that was never given (a missing store column) is absent too.
struct SpecLimits
{
    std::optional<double> low;
    std::optional<double> high;

    static SpecLimits fromStep(std::optional<double> low, std::optional<double> high);
    bool any() const { return low.has_value() || high.has_value(); }
    bool both() const { return low.has_value() && high.has_value(); }
    // Inside means low <= value <= high, as the limit test passes it.
    bool outside(double value) const;
};

#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// The values of one result (major or minor) of one step, in piece order and in the limit
// unit. Over-range and unreadable readings have no value: they are left out of every
// figure and counted apart.
struct ResultSeries
{
    std::vector<double> values;
    // Every piece in order, none where one was left out: moving ranges and subgroups never
    // span a piece left out.
    std::vector<std::optional<double>> readings;
    // The station of each reading when they come from several (see StepReadings); empty:
    // one station.
    std::vector<std::uint16_t> stations;
    int leftOut = 0;
};

// `readings` in piece order; an empty or non-finite reading is left out.
ResultSeries MakeResultSeries(std::span<const std::optional<double>> readings,
                              std::span<const std::uint16_t> stations = {});

// The step's limits for the result. A limit pair of 0 and 0 means no limit at all, as in the
// limit test; a limit that was never given (a missing store column) is absent too. A low
// limit of 0 under a high one, for a quantity that cannot be negative (its unit one of
// inductance, capacitance, resistance or impedance, Q, D or a turns ratio), is how the
// station writes a one-sided specification: no low limit.
struct SpecLimits
{
    std::optional<double> low;
    std::optional<double> high;

    static SpecLimits fromStep(std::optional<double> low, std::optional<double> high,
                               const QString &unit = {});
    bool any() const { return low.has_value() || high.has_value(); }
    bool both() const { return low.has_value() && high.has_value(); }
    // Inside means low <= value <= high, as the limit test passes it.
    bool outside(double value) const;
};

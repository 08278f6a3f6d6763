#pragma once

#include "statistics/resultseries.h"

#include <QString>

#include <optional>

// Capability as a quality engineer rates it: by the lower of Cpk and Ppk as printed, unless
// the process is not stable (then neither means much) or its spread cannot be told from its
// readings (then neither can be formed).
enum class CapabilityStatus {
    None,
    Capable,
    Marginal,
    NotCapable,
    NotStable,
    NoVariation,
    VariationBelowResolution,
};

// Fewer values than this give figures marked "too few values".
constexpr int CapabilityMinimumValues = 25;

// The capability of one result series. A figure that cannot be formed (no values, no limits,
// a sigma of 0 or below the readings' resolution) is absent and shown as "-".
struct Capability
{
    int n = 0;
    int leftOut = 0;
    int subgroupSize = 1;
    std::optional<double> mean;
    std::optional<double> s; // overall, n - 1 in the denominator
    std::optional<double> sigmaWithin;
    // Cp and Pp need both limits; Cpk and Ppk take the limits there are.
    std::optional<double> cp;
    std::optional<double> cpk;
    std::optional<double> pp;
    std::optional<double> ppk;
    std::optional<double> ppmObserved;
    std::optional<double> ppmExpected; // from the normal distribution with mean and s
    CapabilityStatus status = CapabilityStatus::None;
    bool tooFew = true;
    // The von Neumann test's z (see spread.h); none below 3 values or without spread.
    std::optional<double> stabilityZ;
};

// Cp (potential) and Cpk (actual) of a process at `mean` with `sigma` between the limits.
struct CapabilityIndices
{
    std::optional<double> potential;
    std::optional<double> actual;
};
CapabilityIndices
IndicesOf(const SpecLimits &limits, double mean, std::optional<double> sigma);

// Parts per million outside the limits of a normal distribution.
double ExpectedPpm(const SpecLimits &limits, double mean, double sigma);

Capability
ComputeCapability(const ResultSeries &series, const SpecLimits &limits, int subgroupSize = 1);

// The indices are judged as printed, with two decimals: 1.3296 shows as 1.33 and is capable.
// The lower of the two that are present decides.
CapabilityStatus CapabilityStatusOf(std::optional<double> cpk, std::optional<double> ppk = {});
// "capable", "marginal", "not capable", "not stable", "no variation", "variation below the
// reading resolution"; empty for none.
QString CapabilityStatusText(CapabilityStatus status);
QString TooFewValuesText();

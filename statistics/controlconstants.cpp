#include "statistics/controlconstants.h"

#include <array>
#include <cstddef>

namespace {
struct Factors
{
    double d2;
    double lower; // D3
    double upper; // D4
};

// Index 0 serves single pieces: the moving range of two consecutive values.
constexpr std::array<Factors, MaxSubgroupSize> factors{{
    {1.128, 0, 3.267},
    {1.128, 0, 3.267},
    {1.693, 0, 2.574},
    {2.059, 0, 2.282},
    {2.326, 0, 2.114},
    {2.534, 0, 2.004},
    {2.704, 0.076, 1.924},
    {2.847, 0.136, 1.864},
    {2.970, 0.184, 1.816},
    {3.078, 0.223, 1.777},
}};

Factors factorsOf(int subgroupSize)
{
    return IsValidSubgroupSize(subgroupSize) ? factors[std::size_t(subgroupSize - 1)] : Factors{};
}
} // namespace

bool IsValidSubgroupSize(int size)
{
    return size >= MinSubgroupSize && size <= MaxSubgroupSize;
}

double RangeToSigma(int subgroupSize)
{
    return factorsOf(subgroupSize).d2;
}

double RangeLowerFactor(int subgroupSize)
{
    return factorsOf(subgroupSize).lower;
}

double RangeUpperFactor(int subgroupSize)
{
    return factorsOf(subgroupSize).upper;
}

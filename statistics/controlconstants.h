#pragma once

// The standard control chart factors for subgroups of 2 to 10 consecutive pieces. Single
// pieces (subgroup size 1) use the factors of 2: their moving range spans two pieces.
constexpr int MinSubgroupSize = 1;
constexpr int MaxSubgroupSize = 10;

bool IsValidSubgroupSize(int size);

// The factors for the ranges of a subgroup size (1 to 10); 0 for any other size.
// d2: the mean range of a standard normal sample, which turns an average range into sigma.
double RangeToSigma(int subgroupSize);
// D3 and D4: the lower and upper limit of the range chart as multiples of its centre line.
double RangeLowerFactor(int subgroupSize);
double RangeUpperFactor(int subgroupSize);

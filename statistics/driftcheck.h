#pragma once

#include "statistics/controlchart.h"
#include "statistics/runrules.h"

#include <array>
#include <optional>
#include <vector>

// The drift watch's check of one result, piece by piece as production goes on: a two-sided
// tabular CUSUM of the single values (Montgomery, Introduction to Statistical Quality
// Control, ch. 9.1) against a centre and sigma within, in sigma units:
//
//   C+ = max(0, C+ + z - k),  C- = max(0, C- - z - k),  z = (x - centre) / sigma,
//
// signalling when either passes h, after which both start again from 0.
// k = 1 is half the 2 sigma shift the watch is to catch; h = 7 sets the false-alarm rate:
// by Siegmund's approximation one result runs about 3,000,000 pieces to a false alarm with
// known limits, and with limits from 100 pieces a program of 40 results about 4,000 (the
// limits' own error costs the most); a shift of 2 sigma is caught after about 8 pieces.
// The rules of the control chart on every result would raise a false alarm about every
// 26th piece of one result: far too many for a program of many results.
// Without a frozen baseline the first `BaselinePieces` values form one, values beyond its
// trial limits set aside (not ranges: see ReviseBaseline); nothing is judged meanwhile. A spread of 0 or below the readings'
// resolution judges nothing. An over-range piece is left out and ends the moving range.
struct CusumDesign
{
    double reference = 1.0; // k, in sigma
    double decision = 7.0;  // h, in sigma
};

class DriftCheck
{
public:
    static constexpr int BaselinePieces = 100;
    // The values an alarm names: those since the signalling sum left 0, the last this many.
    static constexpr int Kept = 8;

    explicit DriftCheck(const std::optional<ChartBaseline> &frozen = {}, CusumDesign design = {});

    // The result of the next piece (none: over range or unreadable, left out). The signal
    // it raises: RunRule::ShiftUp or ShiftDown, with the points since the sum left 0.
    std::optional<RunRuleHit> add(std::optional<double> value);

    const std::optional<ChartBaseline> &baseline() const { return m_baseline; }
    // Whether pieces are judged: limits there are, with a spread the readings resolve.
    bool judging() const { return m_judging; }
    // The sums now, in sigma.
    double upper() const { return m_upper; }
    double lower() const { return m_lower; }
    // Points judged so far (values, counted from 0 from the first after the baseline, or
    // the first with a frozen one); the values of the last `Kept` of them.
    qsizetype points() const { return m_points; }
    double pointValue(qsizetype point) const { return m_recent[size_t(point % Kept)]; }

private:
    void startJudging();

    CusumDesign m_design;
    std::optional<ChartBaseline> m_baseline;
    bool m_judging = false;
    std::vector<std::optional<double>> m_forming; // the pieces the baseline is formed from
    int m_formingValues = 0;
    double m_upper = 0;
    double m_lower = 0;
    qsizetype m_upperFrom = 0; // the point where each sum last left 0
    qsizetype m_lowerFrom = 0;
    qsizetype m_points = 0;
    std::array<double, Kept> m_recent{};
};

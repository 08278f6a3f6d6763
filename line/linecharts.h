#pragma once

#include "results/resultsquery.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The line's bar charts as SVG pictures. Every text in them is written escaped, so a name
// from the database is shown as it stands.

// First-pass yield per day: one bar per row of the yield by day, its height the yield in
// percent, the pieces under it.
QByteArray YieldChartSvg(const QList<YieldRow> &days, const QString &title);

// Failures per step, ranked (the rows of the yield by step, failing steps first), with the
// cumulative share of the failures as a line: at most `MaxParetoBars` bars.
constexpr int MaxParetoBars = 15;
QByteArray ParetoChartSvg(const QList<YieldRow> &steps, const QString &title);

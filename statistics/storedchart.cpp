/*
 * Loads the readings of one program step from the results store, joins them with any frozen
 * baseline, builds a control chart, and words that chart's limits and flagged points.
 * LoadStoredChart queries the step's readings and turns the first series into a ResultSeries.
 * Unless the request asks for the chart's own limits, it also reads the stored baselines, then
 * hands both to BuildControlChart. Each failure comes back as a sentence that names the result,
 * and the StoredChart is filled only on success. ChartLimitsText and RunRuleHitLine number points
 * from 1 for the operator.
 */
#include "statistics/storedchart.h"

#include "results/resultsseries.h"
#include "statistics/controlconstants.h"
#include "statistics/frozenbaselines.h"
#include "statistics/resultseries.h"

#include <QStringList>

namespace {

// Two-argument arg fills %2 and %3 together: "step 4 of <program>" for a major result, "step 4
// (minor result) of <program>" otherwise.
QString resultOf(const StoredChartRequest &request)
{
    return QStringLiteral("step %1%2 of %3")
        .arg(request.step)
        .arg(request.major ? QString() : QStringLiteral(" (minor result)"), request.program);
}

} // namespace

QString LoadStoredChart(QSqlDatabase db, const StoredChartRequest &request, StoredChart *chart)
{
    SeriesFilter filter;
    filter.program = request.program;
    filter.step = request.step;
    filter.major = request.major;
    filter.lastPieces = request.lastPieces;
    filter.station = request.valuesOf;
    QList<StepReadings> series;
    if (const QString problem = QueryStepReadings(db, filter, &series); !problem.isEmpty())
        return QStringLiteral("The values of %1 cannot be read: %2")
            .arg(resultOf(request), problem);
    if (series.isEmpty())
        return QStringLiteral("no values of %1 in the results store").arg(resultOf(request));
    // Only the first series returned is charted, and its unit goes into the caption.
    const StepReadings &readings = series.constFirst();
    const ResultSeries values = MakeResultSeries(readings.readings);

    QList<StoredBaseline> stored;
    // With ownLimits the query is skipped: the problem text is empty and stored stays empty.
    if (const QString problem = request.ownLimits ? QString()
                                                  : LoadBaselines(db, request.program,
                                                                  request.stationId, &stored);
        !problem.isEmpty())
        return QStringLiteral("The frozen limits of %1 cannot be read: %2")
            .arg(request.program, problem);
    const std::optional<ControlChart> built
        = BuildControlChart(values.readings, request.subgroupSize,
                            FrozenBaseline(stored, request.step, request.major));
    if (!built) {
        // A baseline needs one range: two single values, or one whole subgroup.
        const int needed = request.subgroupSize == 1 ? 2 : request.subgroupSize;
        return QStringLiteral("%1 has too few values for a control chart: %2 (%3 over range "
                              "left out), at least %4 needed for subgroups of %5")
            .arg(resultOf(request))
            .arg(values.values.size())
            .arg(values.leftOut)
            .arg(needed)
            .arg(request.subgroupSize);
    }
    // The chart is written only here, after every check has passed, so after an error the caller's
    // StoredChart is left as it was.
    chart->chart = *built;
    chart->caption = {request.program, request.step, request.major, readings.unit};
    chart->values = int(values.values.size());
    chart->leftOut = values.leftOut;
    return {};
}

QString ChartLimitsText(const ControlChart &chart)
{
    const bool single = chart.limits.subgroupSize == 1;
    const QString unit = single ? QStringLiteral("points") : QStringLiteral("subgroups");
    QString text;
    if (chart.frozen) {
        text = chart.provisional()
                   ? QStringLiteral("provisional limits frozen from %1 %2")
                         .arg(chart.baseline.points).arg(unit)
                   : QStringLiteral("limits frozen");
    } else {
        // The trial covered the points kept in the baseline plus the ones set aside, so 24 kept
        // and 1 set aside reads "from the first 25 points".
        const qsizetype trial = chart.baseline.points + qsizetype(chart.setAside.size());
        text = QStringLiteral("%1 from the first %2 %3")
                   .arg(chart.provisional() ? QStringLiteral("provisional limits")
                                            : QStringLiteral("limits"))
                   .arg(trial)
                   .arg(unit);
        if (!chart.setAside.empty()) {
            QStringList points;
            // setAside holds indices counted from 0, and they are shown counted from 1.
            for (qsizetype point : chart.setAside)
                points << QString::number(point + 1);
            text += QStringLiteral(" (%1 %2 beyond the trial limits set aside)")
                        .arg(chart.setAside.size() == 1 ? QStringLiteral("point")
                                                        : QStringLiteral("points"),
                             points.join(QStringLiteral(", ")));
        }
    }
    // A spread that is not Resolved adds its reason after the limits text.
    if (chart.spread != Spread::Resolved)
        text += QStringLiteral(", %1: nothing flagged")
                    .arg(QLatin1String(SpreadText(chart.spread)));
    return text;
}

QString RunRuleHitLine(const RunRuleHit &hit)
{
    // A rule met by one point reads "point 37". A pattern reads "points 35-37", built from the
    // 0-based first and last indices.
    const QString pattern = hit.first == hit.last
                                ? QStringLiteral("point %1").arg(hit.last + 1)
                                : QStringLiteral("points %1-%2").arg(hit.first + 1).arg(hit.last + 1);
    return QStringLiteral("point %1: rule %2 %3 (%4)")
        .arg(hit.last + 1)
        .arg(int(hit.rule))
        .arg(RunRuleText(hit.rule), pattern);
}

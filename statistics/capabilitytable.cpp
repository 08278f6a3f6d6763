/*
 * Turns step readings into capability rows and writes those rows out in two forms: a text table
 * for reading and CSV. CapabilityRows pairs each series with its limits and its computed
 * capability. CapabilityTableText lays out the shared figure texts in padded columns under a
 * header. CapabilityCsv writes each figure unrounded, with an empty field where the table shows
 * "-". NoValuesText words the message for a selection that held no values.
 */
#include "statistics/capabilitytable.h"

#include "results/resultsquery.h"
#include "results/resultsschema.h"
#include "statistics/capabilitytext.h"

#include <QStringList>

namespace {

// 15 significant digits carry a double's value into the CSV; an absent figure becomes an empty
// field, not the "-" the table prints.
QString exact(const std::optional<double> &value)
{
    return value ? QString::number(*value, 'g', 15) : QString();
}

// Limits in the table get 6 significant digits, like the other measured figures; an absent limit
// prints "-".
QString limitText(const std::optional<double> &value)
{
    return value ? QString::number(*value, 'g', 6) : QStringLiteral("-");
}

} // namespace

QList<CapabilityRow> CapabilityRows(const QList<StepReadings> &series, int subgroupSize)
{
    QList<CapabilityRow> rows;
    rows.reserve(series.size());
    for (const StepReadings &s : series) {
        CapabilityRow row;
        row.program = s.program;
        row.step = s.step;
        row.major = s.major;
        row.unit = s.unit;
        // The limits are formed once and kept in the row, so the table and the CSV print the same
        // limits the capability was computed against.
        row.limits = SpecLimits::fromStep(s.low, s.high, s.unit);
        // Each series is judged with the same subgroup size given to this call.
        row.capability = ComputeCapability(MakeResultSeries(s.readings, s.stations),
                                           row.limits, subgroupSize);
        rows.append(row);
    }
    return rows;
}

QString NoValuesText(const SeriesFilter &filter)
{
    QStringList of;
    // A step of 0 or below counts as no step filter. Step 3 and program Coil.ziz join as "no
    // values of step 3 of Coil.ziz"; with neither set the text starts with just "no values".
    if (filter.step > 0)
        of << QStringLiteral("step %1").arg(filter.step);
    if (!filter.program.isEmpty())
        of << filter.program;
    QString text = of.isEmpty() ? QStringLiteral("no values")
                                : QStringLiteral("no values of ") + of.join(QStringLiteral(" of "));
    // Station and start are appended after the step and program part, each only when set.
    if (!filter.station.isEmpty())
        text += QStringLiteral(" from station %1").arg(filter.station);
    if (!filter.since.isEmpty())
        text += QStringLiteral(" since %1").arg(filter.since);
    return text + QStringLiteral(" in the results store");
}

QString CapabilityTableText(const QList<CapabilityRow> &rows)
{
    QList<QStringList> cells;
    QStringList header{QStringLiteral("program"),
                       QStringLiteral("step"),
                       QStringLiteral("result"),
                       QStringLiteral("unit"),
                       QStringLiteral("low"),
                       QStringLiteral("high"),
                       QStringLiteral("left out")};
    // The header names come from a default Capability because the names do not depend on the
    // values, so the header has the same columns, in the same order, as every row.
    for (const CapabilityFigure &figure : CapabilityFigures(Capability{}))
        header << figure.name;
    cells << header;
    for (const CapabilityRow &row : rows) {
        QStringList line{row.program,
                         QString::number(row.step),
                         ResultName(row.major),
                         row.unit,
                         limitText(row.limits.low),
                         limitText(row.limits.high),
                         QString::number(row.capability.leftOut)};
        for (const CapabilityFigure &figure : CapabilityFigures(row.capability))
            line << figure.text;
        cells << line;
    }
    // Each column is as wide as its widest cell, header included; every line has as many cells as
    // the header.
    QList<qsizetype> widths(header.size(), 0);
    for (const QStringList &line : std::as_const(cells))
        for (qsizetype c = 0; c < line.size(); ++c)
            widths[c] = qMax(widths[c], line.at(c).size());
    QString text;
    for (const QStringList &line : std::as_const(cells)) {
        QStringList padded;
        // Names and texts to the left, numbers to the right; the status runs to the end.
        for (qsizetype c = 0; c < line.size(); ++c) {
            // Columns 0, 2 and 3 are program, result and unit. The last column is the status,
            // which is never padded, so no line ends in trailing spaces and a long status does not
            // widen the others.
            const bool left = c == 0 || c == 2 || c == 3 || c == line.size() - 1;
            padded << (c == line.size() - 1 ? line.at(c)
                       : left              ? line.at(c).leftJustified(widths.at(c))
                                           : line.at(c).rightJustified(widths.at(c)));
        }
        // Columns are separated by two spaces and every line ends with a newline, the last one
        // included.
        text += padded.join(QStringLiteral("  ")) + QLatin1Char('\n');
    }
    return text;
}

QByteArray CapabilityCsv(const QList<CapabilityRow> &rows)
{
    // The header's 19 names must match the 19 fields below one for one and in order.
    QByteArray csv = "program,step,result,unit,low_limit,high_limit,n,left_out,mean,s,"
                     "sigma_within,cp,cpk,pp,ppk,ppm_observed,ppm_expected,status,too_few\n";
    for (const CapabilityRow &row : rows) {
        const Capability &c = row.capability;
        // Only the program and the unit go through CsvField; every other field is a number or a
        // text this code chooses.
        const QStringList fields{CsvField(row.program),
                                 QString::number(row.step),
                                 ResultName(row.major),
                                 CsvField(row.unit),
                                 exact(row.limits.low),
                                 exact(row.limits.high),
                                 QString::number(c.n),
                                 QString::number(c.leftOut),
                                 exact(c.mean),
                                 exact(c.s),
                                 exact(c.sigmaWithin),
                                 exact(c.cp),
                                 exact(c.cpk),
                                 exact(c.pp),
                                 exact(c.ppk),
                                 exact(c.ppmObserved),
                                 exact(c.ppmExpected),
                                 CapabilityStatusText(c.status),
                                 c.tooFew ? QStringLiteral("1") : QStringLiteral("0")};
        csv += fields.join(QLatin1Char(',')).toUtf8() + '\n';
    }
    return csv;
}

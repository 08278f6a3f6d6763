#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

#include <optional>

class QIODevice;

// What the line asks of the results: pieces, failures and first-pass yield per group, and
// every measurement as a table. The same SQL runs on the station's store and on the central
// database, so both give the same answers.
struct ResultsFilter
{
    QString since;   // "2026-12-01": pieces started on that day or later; empty: all
    QString program; // the test program's file name; empty: all
    QString station; // a station's id; empty: all
};

// The filter as SQL conditions on the piece table `p` joined with its run `r`, its values
// appended to `values` in order.
QString ResultsConditions(const ResultsFilter &filter, QVariantList *values);

enum class YieldGroup { Station, Program, Day, Step };

struct YieldRow
{
    QString group;
    qint64 pieces = 0;
    qint64 failures = 0;
    // Pieces with a result over range or unreadable (it has no value).
    qint64 overrange = 0;
    // Share of the pieces that passed at their first (and only) test, in percent.
    double firstPassYield() const { return pieces == 0 ? 0 : 100.0 * (pieces - failures) / pieces; }
};

// "station", "program", "day" or "step"; nothing for another text.
std::optional<YieldGroup> YieldGroupNamed(const QString &name);

// The rows of `by`, in the order of their groups; for steps the failing steps first, most
// failures first ("Coil.ziz step 3"). An empty text, or what failed.
QString QueryYield(QSqlDatabase db, YieldGroup by, const ResultsFilter &filter, QList<YieldRow> *rows);

// The yield table as the command prints it, with a total line for the piece groups.
QString YieldTableText(YieldGroup by, const QList<YieldRow> &rows);

// A CSV field: quoted when it holds a comma, a quote or a line break.
QString CsvField(const QString &text);

// One line per measurement, comma-separated with a header line, in the order stored.
// Returns the number of rows written, or -1 with `problem` set (also when the rows could
// not all be read: what was written is then no complete table).
qint64 ExportMeasurements(QSqlDatabase db, const ResultsFilter &filter, QIODevice *out, QString *problem);

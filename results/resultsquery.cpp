/*
 * Builds the SQL behind the results reports. A shared filter turns into WHERE conditions with
 * their bound values. The yield query counts pieces, failures and pieces over range, grouped by
 * station, program, day or step, and a table text lays those rows out with a total. The export
 * streams every measurement, joined to its piece, run and station, as CSV to a device. Each query
 * treats a connection lost partway through the rows as a failure and drops what it read, rather
 * than returning part of the rows as if they were all.
 */
#include "results/resultsquery.h"

#include "results/boundquery.h"
#include "results/resultsschema.h"

#include <QIODevice>
#include <QSqlQuery>
#include <QStringList>
#include <QVariantList>

// Starts from a condition that always holds, so the text can follow WHERE when no filter is set.
// Each value is appended in the order of its placeholder, after any already in `values`. The
// conditions use the aliases p for piece and r for run, which the caller's statement must define.
// `since` compares as text, so a day alone takes in every start time on that day.
QString ResultsConditions(const ResultsFilter &filter, QVariantList *values)
{
    QStringList conditions{QStringLiteral("1 = 1")};
    if (!filter.since.isEmpty()) {
        conditions << QStringLiteral("p.started >= ?");
        *values << filter.since;
    }
    if (!filter.program.isEmpty()) {
        conditions << QStringLiteral("r.program = ?");
        *values << filter.program;
    }
    if (!filter.station.isEmpty()) {
        conditions << QStringLiteral("p.station_id = ?");
        *values << filter.station;
    }
    return conditions.join(QStringLiteral(" AND "));
}

// Quotes a field only when it holds a comma, a quote or a line break, doubling the quotes inside:
// a"b becomes "a""b".
QString CsvField(const QString &text)
{
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"'))
        && !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    return QLatin1Char('"') + QString(text).replace(QStringLiteral("\""), QStringLiteral("\"\""))
           + QLatin1Char('"');
}

// Exact, case-sensitive names; any other name gives no group.
std::optional<YieldGroup> YieldGroupNamed(const QString &name)
{
    if (name == QLatin1String("station"))
        return YieldGroup::Station;
    if (name == QLatin1String("program"))
        return YieldGroup::Program;
    if (name == QLatin1String("day"))
        return YieldGroup::Day;
    if (name == QLatin1String("step"))
        return YieldGroup::Step;
    return std::nullopt;
}

QString QueryYield(QSqlDatabase db, YieldGroup by, const ResultsFilter &filter, QList<YieldRow> *rows)
{
    rows->clear();
    QVariantList values;
    const QString where = ResultsConditions(filter, &values);
    // Each statement but the step one leaves %1 for the filter's conditions and %2 for the
    // over-range join; the step statement fills its own placeholders in place.
    QString statement;
    switch (by) {
    case YieldGroup::Station:
        // Failures count every piece whose verdict is not PASS, a NULL verdict included;
        // COUNT(o.record) counts only the pieces the over-range join matched.
        statement = QStringLiteral(
            "SELECT s.host || ' ' || p.station_id, COUNT(*), "
            "SUM(CASE WHEN p.verdict = 'PASS' THEN 0 ELSE 1 END), COUNT(o.record) FROM piece p "
            "JOIN run r ON r.station_id = p.station_id AND r.run_id = p.run_id "
            "JOIN station s ON s.station_id = p.station_id %2 WHERE %1 "
            "GROUP BY s.host, p.station_id ORDER BY 1");
        break;
    case YieldGroup::Program:
        statement = QStringLiteral(
            "SELECT r.program, COUNT(*), SUM(CASE WHEN p.verdict = 'PASS' THEN 0 ELSE 1 END), "
            "COUNT(o.record) FROM piece p JOIN run r ON r.station_id = p.station_id AND "
            "r.run_id = p.run_id %2 WHERE %1 GROUP BY r.program ORDER BY 1");
        break;
    case YieldGroup::Day:
        // The first ten characters of the start text are its date part as stored, so a piece
        // belongs to the day of its own offset.
        statement = QStringLiteral(
            "SELECT SUBSTR(p.started, 1, 10), COUNT(*), "
            "SUM(CASE WHEN p.verdict = 'PASS' THEN 0 ELSE 1 END), COUNT(o.record) FROM piece p "
            "JOIN run r ON r.station_id = p.station_id AND r.run_id = p.run_id "
            "%2 WHERE %1 GROUP BY SUBSTR(p.started, 1, 10) ORDER BY 1");
        break;
    case YieldGroup::Step:
        // A piece fails a step when any result of the step failed.
        // Counted per run and step along the steps' index, then per program and step; a
        // piece counts once at a step, also with two results there. The pieces' start times
        // are read only for a --since.
        values.clear();
        // The values ResultsConditions appended belong to conditions on p and r, which this
        // statement does not use, so it binds its own.
        QStringList inner{QStringLiteral("1 = 1")};
        QString sincePart;
        if (!filter.since.isEmpty()) {
            sincePart = QStringLiteral("JOIN piece p ON p.station_id = m.station_id AND "
                                       "p.run_id = m.run_id AND p.record = m.record ");
            inner << QStringLiteral("p.started >= ?");
            values << filter.since;
        }
        // The runs of a program are found first: only their measurements are read.
        if (!filter.program.isEmpty()) {
            inner << QStringLiteral("(m.station_id, m.run_id) IN (SELECT station_id, run_id "
                                    "FROM run WHERE program = ?)");
            values << filter.program;
        }
        if (!filter.station.isEmpty()) {
            inner << QStringLiteral("m.station_id = ?");
            values << filter.station;
        }
        // For example, a piece whose two results at step 3 both failed counts once in pieces and
        // once in failures for its run and step; the runs of one program are then added up. The
        // rows with the most failures come first.
        statement
            = QStringLiteral(
                  "SELECT r.program || ' step ' || CAST(s.step AS TEXT), SUM(s.pieces), "
                  "SUM(s.failures), SUM(s.overrange) FROM (SELECT m.station_id, m.run_id, m.step, "
                  "COUNT(DISTINCT m.record) AS pieces, "
                  "COUNT(DISTINCT CASE WHEN m.pass = 0 THEN m.record END) AS failures, "
                  "COUNT(DISTINCT CASE WHEN m.overrange = 1 THEN m.record END) AS overrange "
                  "FROM measurement m %1WHERE %2 GROUP BY m.station_id, m.run_id, m.step) s "
                  "JOIN run r ON r.station_id = s.station_id AND r.run_id = s.run_id "
                  "GROUP BY r.program, s.step ORDER BY 3 DESC, r.program, s.step")
                  .arg(sincePart, inner.join(QStringLiteral(" AND ")));
        break;
    }
    QSqlQuery query(db);
    // Pieces with a result over range or unreadable, which has no value: the few such
    // results are found first, along their own index.
    const QString overrangePieces = QStringLiteral(
        "LEFT JOIN (SELECT DISTINCT station_id, run_id, record FROM measurement WHERE "
        "overrange = 1) o ON o.station_id = p.station_id AND o.run_id = p.run_id AND "
        "o.record = p.record");
    // QString::arg fills the lowest placeholder first, so the conditions go to %1 even where %2
    // comes first in the text; the step statement has no placeholders left and is left as it is.
    // DISTINCT in the over-range join leaves one row per piece, so a piece with several results
    // over range does not multiply COUNT(*).
    if (by != YieldGroup::Step)
        statement = statement.arg(where, overrangePieces);
    if (const QString problem = ExecBound(query, statement, values); !problem.isEmpty())
        return problem;
    while (query.next())
        rows->append({query.value(0).toString(),
                      query.value(1).toLongLong(),
                      query.value(2).toLongLong(),
                      query.value(3).toLongLong()});
    // Rows come as the server sends them: a connection lost midway ends the rows early.
    if (QString problem = RowsEndProblem(query); !problem.isEmpty()) {
        // The rows already appended are dropped, so none is taken for the whole.
        rows->clear();
        return problem;
    }
    return {};
}

QString YieldTableText(YieldGroup by, const QList<YieldRow> &rows)
{
    // At least five wide, the length of "total", the label of the last row.
    int width = 5;
    for (const YieldRow &row : rows)
        width = qMax(width, int(row.group.size()));
    const auto line = [width](const QString &group,
                              const QString &pieces,
                              const QString &failures,
                              const QString &yield,
                              const QString &overrange) {
        // Fixed right-aligned columns; eighteen fits the longest heading, first-pass yield.
        return group.leftJustified(width) + QLatin1Char(' ') + pieces.rightJustified(10)
               + QLatin1Char(' ') + failures.rightJustified(10) + QLatin1Char(' ')
               + yield.rightJustified(18) + QLatin1Char(' ') + overrange.rightJustified(10)
               + QLatin1Char('\n');
    };
    const auto yieldText = [](const YieldRow &row) {
        return QString::number(row.firstPassYield(), 'f', 2) + QStringLiteral(" %");
    };
    QString text = line(by == YieldGroup::Step ? QStringLiteral("step") : QStringLiteral("group"),
                        QStringLiteral("pieces"),
                        QStringLiteral("failures"),
                        by == YieldGroup::Step ? QStringLiteral("step yield")
                                               : QStringLiteral("first-pass yield"),
                        QStringLiteral("over range"));
    // The total sums the rows' counts, and its yield comes from those sums through the same
    // firstPassYield as each row.
    YieldRow total{QStringLiteral("total")};
    for (const YieldRow &row : rows) {
        text += line(row.group,
                     QString::number(row.pieces),
                     QString::number(row.failures),
                     yieldText(row),
                     QString::number(row.overrange));
        total.pieces += row.pieces;
        total.failures += row.failures;
        total.overrange += row.overrange;
    }
    // A piece is counted at every step it went through: steps have no total.
    if (by != YieldGroup::Step)
        text += line(total.group,
                     QString::number(total.pieces),
                     QString::number(total.failures),
                     yieldText(total),
                     QString::number(total.overrange));
    return text;
}

// Returns the number of measurement rows written, or -1 with `problem` set; after a failure
// partway through, the lines already written stay on `out`. Rows sort by the start moment, not its
// text, then by station, run, record, step and result.
qint64 ExportMeasurements(QSqlDatabase db, const ResultsFilter &filter, QIODevice *out, QString *problem)
{
    QVariantList values;
    const QString statement
        = QStringLiteral(
              "SELECT s.host, p.station_id, r.program, r.data_file, p.run_id, p.record, "
              "p.piece_id, "
              "p.verdict, p.started, p.cycle_ms, m.step, m.result, m.value, m.overrange, m.unit, "
              "m.low_limit, m.high_limit, m.pass, p.in_data_file FROM measurement m JOIN piece p "
              "ON "
              "p.station_id = m.station_id AND p.run_id = m.run_id AND p.record = m.record JOIN "
              "run r ON r.station_id = "
              "p.station_id AND r.run_id = p.run_id JOIN station s ON s.station_id = p.station_id "
              "WHERE %1 ORDER BY %2, p.station_id, p.run_id, p.record, m.step, m.result")
              .arg(ResultsConditions(filter, &values), ResultsInstant(db, QStringLiteral("p.started")));
    QSqlQuery query(db);
    if (*problem = ExecBound(query, statement, values); !problem->isEmpty())
        return -1;
    const QByteArray header = "host,station_id,program,data_file,run_id,record,piece_id,verdict,"
                              "started,cycle_ms,step,result,value,overrange,unit,low_limit,"
                              "high_limit,pass,in_data_file\n";
    if (out->write(header) != header.size()) {
        *problem = out->errorString();
        return -1;
    }
    qint64 count = 0;
    // As many as the select's columns and the header's names; each field is read by its index.
    const int columns = 19;
    while (query.next()) {
        QStringList fields;
        for (int c = 0; c < columns; ++c) {
            const QVariant value = query.value(c);
            // NULL becomes an empty field; doubles are written with fifteen significant digits and
            // skip quoting; every other value goes through CsvField.
            fields << (value.isNull() ? QString()
                       : value.typeId() == QMetaType::Double
                           ? QString::number(value.toDouble(), 'g', 15)
                           : CsvField(value.toString()));
        }
        const QByteArray line = fields.join(QLatin1Char(',')).toUtf8() + '\n';
        // A write that takes fewer bytes than the line stops the export with the device's error.
        if (out->write(line) != line.size()) {
            *problem = out->errorString();
            return -1;
        }
        ++count;
    }
    // A connection lost midway ends the rows early: the table would read as complete.
    if (const QString ended = RowsEndProblem(query); !ended.isEmpty()) {
        *problem = QStringLiteral("the rows could not all be read: ") + ended;
        return -1;
    }
    return count;
}

#include "results/resultsseries.h"

#include "results/boundquery.h"
#include "results/resultsschema.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariantList>

namespace {

// The moment a time text names: texts of other offsets do not sort as text.
QString instant(const QSqlDatabase &db, const QString &column)
{
    return (db.driverName() == QLatin1String("QSQLITE") ? QStringLiteral("julianday(%1)")
                                                        : QStringLiteral("CAST(%1 AS timestamptz)"))
        .arg(column);
}

// Pieces in the order they were tested (`direction` empty) or the latest first ("DESC").
QString pieceOrder(const QSqlDatabase &db, const QString &alias, const QString &direction)
{
    QStringList keys{instant(db, alias + QStringLiteral(".started"))};
    for (const char *column : {"station_id", "run_id", "record"})
        keys << alias + QLatin1Char('.') + QLatin1String(column);
    if (!direction.isEmpty())
        for (QString &key : keys)
            key += QLatin1Char(' ') + direction;
    return keys.join(QStringLiteral(", "));
}

std::optional<double> optionalNumber(const QVariant &value)
{
    return value.isNull() ? std::nullopt : std::optional<double>(value.toDouble());
}

} // namespace

QString QueryStepReadings(QSqlDatabase db, const SeriesFilter &filter, QList<StepReadings> *series)
{
    series->clear();
    QStringList conditions{QStringLiteral("1 = 1")};
    QVariantList values;
    const auto pieceConditions = [&](const QString &p, const QString &r) {
        if (!filter.since.isEmpty()) {
            conditions << p + QStringLiteral(".started >= ?");
            values << filter.since;
        }
        if (!filter.program.isEmpty()) {
            conditions << r + QStringLiteral(".program = ?");
            values << filter.program;
        }
    };
    pieceConditions(QStringLiteral("p"), QStringLiteral("r"));
    if (filter.step > 0) {
        conditions << QStringLiteral("m.step = ?");
        values << filter.step;
    }
    if (filter.major) {
        conditions << QStringLiteral("m.result = ?");
        values << ResultName(*filter.major);
    }
    if (filter.lastPieces > 0) {
        QStringList outer = conditions;
        conditions.clear();
        pieceConditions(QStringLiteral("lp"), QStringLiteral("lr"));
        outer << QStringLiteral(
                     "(p.station_id, p.run_id, p.record) IN (SELECT lp.station_id, lp.run_id, "
                     "lp.record FROM piece lp JOIN run lr ON lr.station_id = lp.station_id AND "
                     "lr.run_id = lp.run_id WHERE %1 ORDER BY %2 LIMIT %3)")
                     .arg(conditions.isEmpty() ? QStringLiteral("1 = 1")
                                               : conditions.join(QStringLiteral(" AND ")),
                          pieceOrder(db, QStringLiteral("lp"), QStringLiteral("DESC")))
                     .arg(filter.lastPieces);
        conditions = outer;
    }
    const QString statement
        = QStringLiteral(
              "SELECT r.program, m.step, m.result, m.value, m.unit, m.low_limit, m.high_limit "
              "FROM measurement m JOIN piece p ON p.station_id = m.station_id AND "
              "p.run_id = m.run_id AND p.record = m.record JOIN run r ON "
              "r.station_id = p.station_id AND r.run_id = p.run_id WHERE %1 "
              "ORDER BY r.program, m.step, m.result, %2")
              .arg(conditions.join(QStringLiteral(" AND ")),
                   pieceOrder(db, QStringLiteral("p"), QString()));
    QSqlQuery query(db);
    if (const QString problem = ExecBound(query, statement, values); !problem.isEmpty())
        return problem;
    const QString majorName = ResultName(true);
    StepReadings *current = nullptr;
    while (query.next()) {
        const int step = query.value(1).toInt();
        const bool major = query.value(2).toString() == majorName;
        const QString program = query.value(0).toString();
        if (!current || current->step != step || current->major != major
            || current->program != program) {
            StepReadings next;
            next.program = program;
            next.step = step;
            next.major = major;
            series->append(next);
            current = &series->last();
        }
        // "major" sorts before "minor", as the results are shown.
        current->readings.push_back(optionalNumber(query.value(3)));
        current->unit = query.value(4).toString();
        current->low = optionalNumber(query.value(5));
        current->high = optionalNumber(query.value(6));
    }
    // A connection lost midway ends the rows early: the series would look complete.
    if (query.lastError().isValid()) {
        series->clear();
        return query.lastError().text();
    }
    return {};
}

#pragma once

#include <QSqlQuery>
#include <QString>
#include <QVariantList>

// Prepares `statement` on `query`, binds `values` in order and runs it, read forward only;
// an empty text or what failed, never empty on a failure (also where the driver gives no
// text, as on a lost connection). The same on the station's SQLite and the line's
// PostgreSQL.
QString ExecBound(QSqlQuery &query, const QString &statement, const QVariantList &values);

// After the rows were read: what ended them early (a connection lost midway), or nothing.
QString RowsEndProblem(const QSqlQuery &query);

// Runs the statement and hands every row to `take`; an empty text, or what failed.
template<typename Take>
QString
EachBoundRow(QSqlDatabase db, const QString &statement, const QVariantList &values, Take take)
{
    QSqlQuery query(db);
    if (const QString problem = ExecBound(query, statement, values); !problem.isEmpty())
        return problem;
    while (query.next())
        take(query);
    return RowsEndProblem(query);
}

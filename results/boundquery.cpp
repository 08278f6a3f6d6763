/*
 * Runs bound SQL statements and turns their failures into texts that are non-empty even when the
 * driver reports no message.
 */
#include "results/boundquery.h"

#include <QSqlError>

namespace {

// Qt refuses a statement on a lost connection without saying why: the failure still counts.
QString failureOf(const QSqlQuery &query, const QString &what)
{
    const QString text = query.lastError().text().trimmed();
    if (!text.isEmpty())
        return text;
    return QStringLiteral("the statement could not be %1 (the connection to the database is "
                          "lost or closed)")
        .arg(what);
}

} // namespace

QString ExecBound(QSqlQuery &query, const QString &statement, const QVariantList &values)
{
    // Set before prepare and exec, so the driver may hand rows over without keeping them for going
    // back.
    query.setForwardOnly(true);
    if (!query.prepare(statement))
        return failureOf(query, QStringLiteral("prepared"));
    for (const QVariant &value : values)
        query.addBindValue(value);
    return query.exec() ? QString() : failureOf(query, QStringLiteral("run"));
}

QString RowsEndProblem(const QSqlQuery &query)
{
    // next() returns false both at the end and on an error; only a valid lastError tells the two
    // apart.
    return query.lastError().isValid() ? failureOf(query, QStringLiteral("read to its end"))
                                       : QString();
}

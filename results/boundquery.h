#pragma once

#include <QSqlQuery>
#include <QString>
#include <QVariantList>

// Prepares `statement` on `query`, binds `values` in order and runs it, read forward only;
// an empty text or what failed. The same on the station's SQLite and the line's PostgreSQL.
QString ExecBound(QSqlQuery &query, const QString &statement, const QVariantList &values);

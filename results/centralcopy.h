#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

// Many rows into a table of the central database through PostgreSQL's COPY, on the
// connection Qt opened (inside its transaction): several times faster than INSERT
// statements. Returns an empty text or the reason; `duplicate` tells that a row's key is
// there already (the table is then unchanged and the transaction must be rolled back).
// The first `skipFirst` values of each row are not sent.
QString CopyRows(QSqlDatabase db,
                 const QString &table,
                 const QString &columns,
                 const QList<QVariantList> &rows,
                 int skipFirst,
                 bool *duplicate);

// The same for rows already in COPY's text format: one line per row, fields separated by
// tabs, "\N" for nothing, backslash, tab and line breaks escaped.
QString CopyText(QSqlDatabase db,
                 const QString &table,
                 const QString &columns,
                 const QByteArray &text,
                 bool *duplicate);

// A SQLite expression giving the text column `column` as a COPY field, and the number
// column `column` (exact to the last bit, "\N" for none).
QString SqliteCopyText(const QString &column);
QString SqliteCopyNumber(const QString &column);

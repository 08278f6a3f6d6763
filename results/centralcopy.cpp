#include "results/centralcopy.h"

#include <QSqlDriver>

#include <libpq-fe.h>

namespace {

PGconn *nativeConnection(const QSqlDatabase &db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    // Qt names the type by its typedef or by the struct behind it.
    if (!handle.isValid()
        || (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
        return nullptr;
    return *static_cast<PGconn *const *>(handle.constData());
}

// A value in COPY's text format.
void appendField(QByteArray &line, const QVariant &value)
{
    if (value.isNull()) {
        line += "\\N";
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Double:
        line += QByteArray::number(value.toDouble(), 'g', 17);
        return;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        line += QByteArray::number(value.toLongLong());
        return;
    default:
        break;
    }
    for (const char c : value.toString().toUtf8()) {
        switch (c) {
        case '\\':
            line += "\\\\";
            break;
        case '\t':
            line += "\\t";
            break;
        case '\n':
            line += "\\n";
            break;
        case '\r':
            line += "\\r";
            break;
        default:
            line += c;
        }
    }
}

QString errorOf(PGconn *connection)
{
    return QString::fromUtf8(PQerrorMessage(connection)).trimmed();
}

} // namespace

QString SqliteCopyText(const QString &column)
{
    return QStringLiteral("REPLACE(REPLACE(REPLACE(REPLACE(%1, '\\', '\\\\'), char(9), '\\t'), "
                          "char(10), '\\n'), char(13), '\\r')")
        .arg(column);
}

QString SqliteCopyNumber(const QString &column)
{
    // 17 significant digits carry a double exactly; "!" lets SQLite print more than 16.
    return QStringLiteral("CASE WHEN %1 IS NULL THEN '\\N' ELSE printf('%!.17g', %1) END").arg(column);
}

QString CopyRows(QSqlDatabase db,
                 const QString &table,
                 const QString &columns,
                 const QList<QVariantList> &rows,
                 int skipFirst,
                 bool *duplicate)
{
    QByteArray text;
    for (const QVariantList &row : rows) {
        for (qsizetype c = skipFirst; c < row.size(); ++c) {
            if (c > skipFirst)
                text += '\t';
            appendField(text, row.at(c));
        }
        text += '\n';
    }
    return CopyText(db, table, columns, text, duplicate);
}

QString CopyText(QSqlDatabase db,
                 const QString &table,
                 const QString &columns,
                 const QByteArray &text,
                 bool *duplicate)
{
    *duplicate = false;
    if (text.isEmpty())
        return {};
    PGconn *connection = nativeConnection(db);
    if (!connection)
        return QStringLiteral("the connection is not one to PostgreSQL");
    PGresult *result = PQexec(
        connection,
        QStringLiteral("COPY %1 (%2) FROM STDIN").arg(table, columns).toUtf8().constData());
    const bool copying = PQresultStatus(result) == PGRES_COPY_IN;
    PQclear(result);
    if (!copying)
        return errorOf(connection);
    bool sent = true;
    constexpr qsizetype chunk = 1 << 20;
    for (qsizetype at = 0; sent && at < text.size(); at += chunk)
        sent = PQputCopyData(connection, text.constData() + at, int(qMin(chunk, text.size() - at))) == 1;
    const bool ended = PQputCopyEnd(connection, sent ? nullptr : "the rows could not be sent") == 1;
    QString problem;
    while ((result = PQgetResult(connection))) {
        if (PQresultStatus(result) != PGRES_COMMAND_OK && problem.isEmpty()) {
            problem = QString::fromUtf8(PQresultErrorMessage(result)).trimmed();
            const char *state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
            *duplicate = state && qstrcmp(state, "23505") == 0; // unique_violation
        }
        PQclear(result);
    }
    if (problem.isEmpty() && (!sent || !ended))
        problem = errorOf(connection);
    return problem;
}

#include "results/centralcopy.h"

#include <QLocale>
#include <QSqlDriver>

#include <libpq-fe.h>

#include <algorithm>
#include <cmath>

namespace {

// Lines are sent once this much has gathered.
constexpr qsizetype chunkBytes = 256 * 1024;

PGconn *nativeConnection(const QSqlDatabase &db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    // Qt names the type by its typedef or by the struct behind it.
    if (!handle.isValid()
        || (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
        return nullptr;
    return *static_cast<PGconn *const *>(handle.constData());
}

QString errorOf(PGconn *connection)
{
    return QString::fromUtf8(PQerrorMessage(connection)).trimmed();
}

void appendText(QByteArray &line, const QByteArray &text)
{
    // Station-made texts seldom hold a character COPY would take for a separator.
    const auto plain = [](char c) { return c != '\\' && c != '\t' && c != '\n' && c != '\r'; };
    if (std::all_of(text.cbegin(), text.cend(), plain)) {
        line += text;
        return;
    }
    for (const char c : text) {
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

} // namespace

void AppendCopyField(QByteArray &line, const QVariant &value)
{
    if (value.isNull()) {
        line += "\\N";
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Double: {
        const double number = value.toDouble();
        if (std::isnan(number))
            line += "NaN";
        else if (std::isinf(number))
            line += number > 0 ? "Infinity" : "-Infinity";
        else // the shortest text that reads back as the same double
            line += QByteArray::number(number, 'g', QLocale::FloatingPointShortest);
        return;
    }
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        line += QByteArray::number(value.toLongLong());
        return;
    default:
        appendText(line, value.toString().toUtf8());
    }
}

CopyStream::CopyStream(QSqlDatabase db, const QString &table, const QString &columns)
    : m_connection(nativeConnection(db))
{
    if (!m_connection) {
        m_problem = QStringLiteral("the connection is not one to PostgreSQL");
        return;
    }
    PGresult *result = PQexec(
        m_connection,
        QStringLiteral("COPY %1 (%2) FROM STDIN").arg(table, columns).toUtf8().constData());
    m_open = PQresultStatus(result) == PGRES_COPY_IN;
    PQclear(result);
    if (!m_open)
        m_problem = errorOf(m_connection);
    m_lines.reserve(chunkBytes + 4096);
}

CopyStream::~CopyStream()
{
    // Left unfinished (a failed read): the server drops the rows, the connection stays usable.
    if (m_open) {
        PQputCopyEnd(m_connection, "the rows could not all be read");
        while (PGresult *result = PQgetResult(m_connection))
            PQclear(result);
    }
}

void CopyStream::lineDone()
{
    if (m_lines.size() >= chunkBytes)
        sendLines();
}

void CopyStream::sendLines()
{
    if (m_open && m_problem.isEmpty() && !m_lines.isEmpty()
        && PQputCopyData(m_connection, m_lines.constData(), int(m_lines.size())) != 1)
        m_problem = errorOf(m_connection);
    m_lines.clear();
}

QString CopyStream::finish(bool *duplicate)
{
    *duplicate = false;
    if (!m_open)
        return m_problem;
    sendLines();
    m_open = false;
    const bool sent = m_problem.isEmpty();
    if (PQputCopyEnd(m_connection, sent ? nullptr : "the rows could not be sent") != 1
        && m_problem.isEmpty())
        m_problem = errorOf(m_connection);
    QString refused;
    while (PGresult *result = PQgetResult(m_connection)) {
        if (PQresultStatus(result) != PGRES_COMMAND_OK && refused.isEmpty()) {
            refused = QString::fromUtf8(PQresultErrorMessage(result)).trimmed();
            const char *state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
            *duplicate = state && qstrcmp(state, "23505") == 0; // unique_violation
        }
        PQclear(result);
    }
    return m_problem.isEmpty() ? refused : m_problem;
}

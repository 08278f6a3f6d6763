/*
 * Runs statements and bulk loads on the libpq connection beneath a Qt QPSQL connection, bypassing
 * Qt's query layer. ExecCentral sends each value as a separate parameter, and CopyStream feeds
 * rows to COPY FROM STDIN. AppendCopyField writes a value in COPY's text format, and ExecCentral
 * reuses it to spell numbers. A CopyStream starts the COPY when it is constructed. The caller then
 * appends lines and calls lineDone after each one, calls finish once at the end, and lets the
 * destructor abort any COPY that was left open.
 */
#include "results/centralcopy.h"

#include <QLocale>
#include <QSqlDriver>

#include <libpq-fe.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Lines are sent once this much has gathered.
constexpr qsizetype chunkBytes = 256 * 1024;

} // namespace

PGconn *NativeCentralConnection(const QSqlDatabase &db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    // Qt names the type by its typedef or by the struct behind it.
    if (!handle.isValid()
        || (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
        return nullptr;
    // The variant stores the driver's PGconn pointer itself, so dereferencing its data yields the
    // connection.
    return *static_cast<PGconn *const *>(handle.constData());
}

namespace {

QString errorOf(PGconn *connection)
{
    return QString::fromUtf8(PQerrorMessage(connection)).trimmed();
}

void appendText(QByteArray &line, const QByteArray &text)
{
    // Station-made texts seldom hold a character COPY would take for a separator.
    const auto plain = [](char c) { return c != '\\' && c != '\t' && c != '\n' && c != '\r'; };
    // Fast path: when no byte needs escaping, the text is appended in one piece.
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
    // COPY reads \N as NULL, which keeps an absent value distinct from an empty text.
    if (value.isNull()) {
        line += "\\N";
        return;
    }
    switch (value.typeId()) {
    // NaN and the infinities are written in the spellings PostgreSQL reads back.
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
        // Anything that is neither a double nor an integer goes as its UTF-8 text, escaped for
        // COPY.
        appendText(line, value.toString().toUtf8());
    }
}

// For example, a duplicate key such as 23505 counts as a row refusal, while a lost connection such
// as 08006 does not.
bool IsRowRefusal(const QByteArray &state)
{
    // 22: data exception, 23: integrity constraint violation, 54: program limit exceeded.
    return state.startsWith("22") || state.startsWith("23") || state.startsWith("54");
}

QString ExecCentral(QSqlDatabase db, const QString &statement, const QVariantList &values,
                    QByteArray *state)
{
    if (state)
        state->clear();
    PGconn *connection = NativeCentralConnection(db);
    if (!connection)
        return QStringLiteral("the connection is not one to PostgreSQL");
    QList<QByteArray> texts;
    texts.reserve(values.size());
    std::vector<const char *> pointers;
    std::vector<int> lengths;
    std::vector<int> formats;
    for (const QVariant &value : values) {
        QByteArray text;
        // Strings go as their raw UTF-8, unescaped, because parameters are not parsed as COPY
        // lines.
        if (value.typeId() == QMetaType::QString)
            text = value.toString().toUtf8();
        else if (!value.isNull())
            AppendCopyField(text, value); // numbers as COPY writes them: exact, NaN, Infinity
        // The list keeps every buffer alive until PQexecParams has run. A null pointer makes libpq
        // send SQL NULL.
        texts.append(text);
        pointers.push_back(value.isNull() ? nullptr : texts.constLast().constData());
        lengths.push_back(int(text.size()));
        // A value's text ends at its first NUL: one that holds a NUL goes in binary form,
        // all its bytes counted, and the server refuses it rather than take it cut short.
        formats.push_back(text.contains('\0') ? 1 : 0);
    }
    // Parameter types are left to the server to infer, and results come back as text.
    PGresult *result
        = PQexecParams(connection, statement.toUtf8().constData(), int(values.size()), nullptr,
                       pointers.data(), lengths.data(), formats.data(), 0);
    const ExecStatusType status = PQresultStatus(result);
    QString problem;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        problem = result ? QString::fromUtf8(PQresultErrorMessage(result)).trimmed()
                         : errorOf(connection);
        // Some failures carry no message on the result, so the connection's message is used
        // instead.
        if (problem.isEmpty())
            problem = errorOf(connection);
        if (state && result)
            *state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
    }
    PQclear(result);
    return problem;
}

CopyStream::CopyStream(QSqlDatabase db, const QString &table, const QString &columns)
    : m_connection(NativeCentralConnection(db))
{
    if (!m_connection) {
        m_problem = QStringLiteral("the connection is not one to PostgreSQL");
        return;
    }
    // The table and column names are put into the statement exactly as the caller gives them.
    PGresult *result = PQexec(
        m_connection,
        QStringLiteral("COPY %1 (%2) FROM STDIN").arg(table, columns).toUtf8().constData());
    // Only PGRES_COPY_IN means the server is waiting for rows.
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
        // Ending with an error message makes the server fail the COPY. The results are then
        // drained so the connection can take statements again.
        PQputCopyEnd(m_connection, "the rows could not all be read");
        while (PGresult *result = PQgetResult(m_connection))
            PQclear(result);
    }
}

void CopyStream::lineDone()
{
    // For example, once 262,144 bytes or more have gathered, they are sent in one call.
    if (m_lines.size() >= chunkBytes)
        sendLines();
}

void CopyStream::sendLines()
{
    // After a send has failed, later lines are discarded and only the first problem is kept.
    if (m_open && m_problem.isEmpty() && !m_lines.isEmpty()
        && PQputCopyData(m_connection, m_lines.constData(), int(m_lines.size())) != 1)
        m_problem = errorOf(m_connection);
    m_lines.clear();
}

QString CopyStream::finish(QByteArray *state)
{
    state->clear();
    if (!m_open)
        return m_problem;
    sendLines();
    m_open = false;
    const bool sent = m_problem.isEmpty();
    // If a send failed, the COPY is ended with an error, so the server stores none of the rows
    // rather than some of them.
    if (PQputCopyEnd(m_connection, sent ? nullptr : "the rows could not be sent") != 1
        && m_problem.isEmpty())
        m_problem = errorOf(m_connection);
    QString refused;
    // Every pending result is drained; the first refusal and its SQLSTATE are kept.
    while (PGresult *result = PQgetResult(m_connection)) {
        if (PQresultStatus(result) != PGRES_COMMAND_OK && refused.isEmpty()) {
            refused = QString::fromUtf8(PQresultErrorMessage(result)).trimmed();
            *state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
        }
        PQclear(result);
    }
    // A local send or end failure takes precedence over the server's refusal.
    return m_problem.isEmpty() ? refused : m_problem;
}

#pragma once

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVariantList>

struct pg_conn;

// libpq's connection behind a Qt connection to PostgreSQL; nullptr for any other.
pg_conn *NativeCentralConnection(const QSqlDatabase &db);

// Appends `value` as one field of COPY's text format: "\N" for nothing, numbers exact to
// the last bit, backslash, tab and line breaks of a text escaped.
void AppendCopyField(QByteArray &line, const QVariant &value);

// The SQLSTATE class of a refusal that lies in the row sent (a value the column cannot
// take, a text with a NUL, a key or check it breaks), not in the connection or the server:
// sending the row again would be refused again.
bool IsRowRefusal(const QByteArray &state);

// Runs `statement` on the connection Qt opened, with `values` bound to $1, $2, ...: no value
// becomes part of the statement's text (Qt's driver writes its "bound" values into the
// text). Texts go as their bytes, which the server checks (a NUL is refused, never cut off).
// An empty text or the server's reason; `state` gets its SQLSTATE.
QString ExecCentral(QSqlDatabase db, const QString &statement, const QVariantList &values,
                    QByteArray *state = nullptr);

// Many rows into a table of the central database through PostgreSQL's COPY, on the
// connection Qt opened (inside its transaction): several times faster than INSERT
// statements. The lines go to the server in chunks while the next ones are made, so the
// server stores the first rows while the station still reads the last.
class CopyStream
{
public:
    CopyStream(QSqlDatabase db, const QString &table, const QString &columns);
    ~CopyStream();
    CopyStream(const CopyStream &) = delete;
    CopyStream &operator=(const CopyStream &) = delete;

    // The lines not yet sent: append whole lines (fields separated by tabs, each line
    // ending in a line feed), then call lineDone().
    QByteArray &lines() { return m_lines; }
    void lineDone();
    // Ends the COPY. Returns an empty text or the reason, with its SQLSTATE in `state`
    // (the table is then unchanged and the transaction must be rolled back).
    QString finish(QByteArray *state);

private:
    void sendLines();

    pg_conn *m_connection = nullptr;
    QByteArray m_lines;
    QString m_problem;
    bool m_open = false; // the server is taking lines
};

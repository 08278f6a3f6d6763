#pragma once

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

struct pg_conn;

// Appends `value` as one field of COPY's text format: "\N" for nothing, numbers exact to
// the last bit, backslash, tab and line breaks of a text escaped.
void AppendCopyField(QByteArray &line, const QVariant &value);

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
    // Ends the COPY. Returns an empty text or the reason; `duplicate` tells that a row's key
    // is there already (the table is then unchanged and the transaction must be rolled back).
    QString finish(bool *duplicate);

private:
    void sendLines();

    pg_conn *m_connection = nullptr;
    QByteArray m_lines;
    QString m_problem;
    bool m_open = false; // the server is taking lines
};

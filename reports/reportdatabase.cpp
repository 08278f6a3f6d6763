/*
 * Keeps the report tables in one SQLite file, reached through a connection name that is unique to
 * each instance. ConnectReportDatabase opens the file and creates the three tables. From then on
 * m_connected gates every clear, append and read, until CloseReportDatabase drops the connection;
 * the destructor also runs it. The program list goes into tReport1 and the result list into
 * tReport3, each through one insert statement bound per row, and both come back in rowid order.
 * Each failure is logged under lcReports and returned as a message built by failure; success
 * returns an empty text.
 */
#include "reports/reportdatabase.h"

#include "base/stationfolder.h"
#include "reports/reportlogging.h"
#include "base/sqlitefile.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {

const QString ProgramListTable = QStringLiteral("tReport1");
const QString UnusedTable = QStringLiteral("tReport2");
const QString ResultTable = QStringLiteral("tReport3");

// Builds the list of Param columns, numbered from 1: paramColumns(2, " TEXT") gives "Param1 TEXT,
// Param2 TEXT", and an empty type gives the bare names used in INSERT and SELECT.
QString paramColumns(int count, const QString &type)
{
    QStringList columns;
    for (int i = 1; i <= count; ++i)
        columns << QStringLiteral("Param%1%2").arg(i).arg(type);
    return columns.join(QStringLiteral(", "));
}

// One "?" per bound value, so placeholders(3) gives "?, ?, ?".
QString placeholders(int count)
{
    QStringList marks;
    for (int i = 0; i < count; ++i)
        marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}

} // namespace

TReportDatabase::TReportDatabase()
    : m_path(defaultPath())
    , m_connection(UniqueSqliteConnection(QStringLiteral("ravik-report-")))
{
}

TReportDatabase::~TReportDatabase()
{
    CloseReportDatabase();
}

QString TReportDatabase::defaultPath()
{
    return StationFolder::filePath(QStringLiteral("Database/dbReport.sqlite"));
}

QString TReportDatabase::failure(const QString &what, const QString &reason) const
{
    // The message reads "The report database <absolute path> <what>: <reason>", with the path in
    // the platform's separators; it is logged as a warning and also returned.
    const QString text
        = QStringLiteral("The report database %1 %2: %3")
              .arg(QDir::toNativeSeparators(QFileInfo(m_path).absoluteFilePath()), what, reason);
    qCWarning(lcReports, "%s", qPrintable(text));
    return text;
}

QString TReportDatabase::OpenReportDatabase()
{
    return ConnectReportDatabase();
}

QString TReportDatabase::ConnectReportDatabase()
{
    // A second call while connected neither reopens the file nor checks the tables again.
    if (m_connected)
        return {};
    if (const QString reason = OpenSqliteFile(m_path, m_connection); !reason.isEmpty())
        return failure(QStringLiteral("cannot be opened"), reason);
    // Marked connected before the tables are made, because CloseReportDatabase does nothing unless
    // connected; a table failure then really closes the file, and the next call starts again from
    // scratch.
    m_connected = true;
    if (const QString problem = createTables(); !problem.isEmpty()) {
        CloseReportDatabase();
        return problem;
    }
    return {};
}

QString TReportDatabase::createTables()
{
    // tReport1 holds no as INTEGER plus Step, Mode and 19 Param columns; tReport2 and tReport3
    // share one shape, a TEXT no and 25 Param columns. IF NOT EXISTS leaves existing tables and
    // their rows as they are.
    const QString reason = ExecSqlite(
        m_connection,
        {QStringLiteral("CREATE TABLE IF NOT EXISTS tReport1 (no INTEGER, Step TEXT, Mode TEXT, "
                        "%1)")
             .arg(paramColumns(ProgramListParams, QStringLiteral(" TEXT"))),
         QStringLiteral("CREATE TABLE IF NOT EXISTS tReport2 (no TEXT, %1)")
             .arg(paramColumns(ResultParams, QStringLiteral(" TEXT"))),
         QStringLiteral("CREATE TABLE IF NOT EXISTS tReport3 (no TEXT, %1)")
             .arg(paramColumns(ResultParams, QStringLiteral(" TEXT")))});
    return reason.isEmpty() ? QString()
                            : failure(QStringLiteral("cannot hold the report tables"), reason);
}

QString TReportDatabase::ClearReportTable(const QString &table)
{
    // Only the three names are ever put into the statement.
    if (table != ProgramListTable && table != UnusedTable && table != ResultTable)
        return failure(QStringLiteral("has no table %1").arg(table), QStringLiteral("unknown"));
    // The name is checked before the connection, so an unknown table is reported even while
    // disconnected.
    if (!m_connected)
        return failure(QStringLiteral("is not connected"), QStringLiteral("nothing cleared"));
    const QString reason = ExecSqlite(m_connection, {QStringLiteral("DELETE FROM ") + table});
    return reason.isEmpty() ? QString() : failure(QStringLiteral("cannot be emptied"), reason);
}

QString TReportDatabase::ClearReportTables()
{
    // Stops at the first table that cannot be emptied; the tables before it stay emptied.
    for (const QString &table : {ProgramListTable, UnusedTable, ResultTable}) {
        if (const QString problem = ClearReportTable(table); !problem.isEmpty())
            return problem;
    }
    return {};
}

void TReportDatabase::CloseReportDatabase()
{
    if (!m_connected)
        return;
    CloseSqliteFile(m_connection);
    m_connected = false;
}

namespace {

// Binds exactly `count` values: missing params are bound as a null QString and any beyond `count`
// are dropped, so a short or long list still matches the placeholders.
void bindParams(QSqlQuery &query, const QStringList &params, int count)
{
    for (int i = 0; i < count; ++i)
        query.addBindValue(i < params.size() ? params.at(i) : QString());
}

} // namespace

QString TReportDatabase::appendProgramListRows(const QList<TProgramListRow> &rows)
{
    if (!m_connected)
        return failure(QStringLiteral("is not connected"), QStringLiteral("no rows written"));
    // 22 placeholders: no, Step and Mode, then the 19 Param columns in order.
    const QString statement
        = QStringLiteral("INSERT INTO tReport1 (no, Step, Mode, %1) VALUES (%2)")
              .arg(paramColumns(ProgramListParams, QString()), placeholders(ProgramListParams + 3));
    const QString reason = InsertSqliteRows(
        m_connection, statement, rows, [](QSqlQuery &query, const TProgramListRow &row) {
            query.addBindValue(row.no);
            query.addBindValue(row.step);
            query.addBindValue(row.mode);
            bindParams(query, row.params, ProgramListParams);
        });
    return reason.isEmpty() ? QString()
                            : failure(QStringLiteral("cannot take the program list"), reason);
}

QString TReportDatabase::appendResultRows(const QList<TReportRow> &rows)
{
    if (!m_connected)
        return failure(QStringLiteral("is not connected"), QStringLiteral("no rows written"));
    // 26 placeholders: no and the 25 Param columns.
    const QString statement
        = QStringLiteral("INSERT INTO tReport3 (no, %1) VALUES (%2)")
              .arg(paramColumns(ResultParams, QString()), placeholders(ResultParams + 1));
    const QString reason = InsertSqliteRows(
        m_connection, statement, rows, [](QSqlQuery &query, const TReportRow &row) {
            query.addBindValue(row.no);
            bindParams(query, row.params, ResultParams);
        });
    return reason.isEmpty() ? QString()
                            : failure(QStringLiteral("cannot take the result list"), reason);
}

QString TReportDatabase::readProgramListRows(QList<TProgramListRow> *rows) const
{
    // The output is emptied first, so on any failure the caller gets no rows.
    rows->clear();
    if (!m_connected)
        return failure(QStringLiteral("is not connected"), QStringLiteral("no rows read"));
    QSqlQuery query(QSqlDatabase::database(m_connection));
    query.setForwardOnly(true);
    // rowid order returns the rows as they were appended; columns 0 to 2 are no, Step and Mode,
    // and the params start at index 3.
    if (!query.exec(QStringLiteral("SELECT no, Step, Mode, %1 FROM tReport1 ORDER BY rowid")
                        .arg(paramColumns(ProgramListParams, QString()))))
        return failure(QStringLiteral("cannot be read"), query.lastError().text());
    while (query.next()) {
        TProgramListRow row{
            query.value(0).toInt(), query.value(1).toString(), query.value(2).toString(), {}};
        for (int i = 0; i < ProgramListParams; ++i)
            row.params << query.value(3 + i).toString();
        rows->append(row);
    }
    return {};
}

QString TReportDatabase::readResultRows(QList<TReportRow> *rows) const
{
    rows->clear();
    if (!m_connected)
        return failure(QStringLiteral("is not connected"), QStringLiteral("no rows read"));
    QSqlQuery query(QSqlDatabase::database(m_connection));
    query.setForwardOnly(true);
    // Column 0 is no, so the params start at index 1; every row gets all 25 params, and a NULL
    // value reads as an empty text.
    if (!query.exec(QStringLiteral("SELECT no, %1 FROM tReport3 ORDER BY rowid")
                        .arg(paramColumns(ResultParams, QString()))))
        return failure(QStringLiteral("cannot be read"), query.lastError().text());
    while (query.next()) {
        TReportRow row{query.value(0).toString(), {}};
        for (int i = 0; i < ResultParams; ++i)
            row.params << query.value(1 + i).toString();
        rows->append(row);
    }
    return {};
}

#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One row of a report table: its "no" and its "Param" columns in order.
struct TReportRow
{
    QString no;
    QStringList params;
};

// One row of "tReport1": a step of the test program.
struct TProgramListRow
{
    int no = 0;
    QString step;
    QString mode; // "N" or "T"
    QStringList params;
};

// The report store: `Database/dbReport.sqlite` in the station folder with the tables
// "tReport1" (program list), "tReport2" (emptied with the others) and "tReport3"
// (result list), created when missing. The lists are written here and read back by the
// layouts. It is connected only while the report window is in use. Every operation returns
// an empty text or a message naming the file and what went wrong; a locked database fails
// at once instead of waiting.
class TReportDatabase final
{
public:
    static constexpr int ProgramListParams = 19;
    static constexpr int ResultParams = 25;

    TReportDatabase();
    ~TReportDatabase();
    TReportDatabase(const TReportDatabase &) = delete;
    TReportDatabase &operator=(const TReportDatabase &) = delete;

    // `Database/dbReport.sqlite` of the station folder.
    static QString defaultPath();
    // Another file, for tests and benchmarks; takes effect at the next connection.
    void setPath(const QString &path) { m_path = path; }
    QString path() const { return m_path; }

    // Connects when not connected and makes sure the three tables exist.
    QString OpenReportDatabase();
    // The same connection; the tables are made when missing as well.
    QString ConnectReportDatabase();
    // "DELETE FROM" one of the three tables.
    QString ClearReportTable(const QString &table);
    QString ClearReportTables();
    void CloseReportDatabase();
    bool isConnected() const { return m_connected; }

    // Appends the rows in one transaction; none is kept when one fails.
    QString appendProgramListRows(const QList<TProgramListRow> &rows);
    QString appendResultRows(const QList<TReportRow> &rows);

    // The rows in the order they were appended.
    QString readProgramListRows(QList<TProgramListRow> *rows) const;
    QString readResultRows(QList<TReportRow> *rows) const;

private:
    QString failure(const QString &what, const QString &reason) const;
    QString createTables();

    QString m_path;
    QString m_connection;
    bool m_connected = false;
};

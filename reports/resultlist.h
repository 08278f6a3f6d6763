#pragma once

#include "reports/reportdatabase.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The result list of a result data file: its header entries, one column per measured
// result of its step definitions (a Normal step's major and minor result unless "OFF", a
// Transformer step's one result), and one row per tested piece.

// One result column with its six heading rows ("Freq.", "Level", "L.Limit", "H.Limit",
// "Result", "Desc.").
struct TResultColumn
{
    int step = 0; // the step line, counted from 1
    bool minor = false;
    QStringList heading;
};

// One tested piece: "no" is its id without "Q" and with "*" when it failed; the values
// are in column order, as the data file stores them.
struct TResultPiece
{
    QString no;
    bool failed = false;

    QStringList values() const;
    void addValue(const QString &value);

private:
    // Single-byte text, each value followed by ";" (no value holds one): a list of many
    // pieces keeps below the size of its data file.
    QByteArray m_values;
};

struct TResultList
{
    QString path;
    QString fileName;
    QString lastModified; // the file's date and time in the system's short form
    QString testFileName;
    QString component;
    QString order;
    QString description;
    QString size;
    QList<QStringList> steps; // the fields of each step definition line, trimmed
    QList<TResultColumn> columns;
    QList<TResultPiece> pieces;
    int failures = 0;

    int quantity() const { return int(pieces.size()); }
    int passed() const { return quantity() - failures; }
};

// A page range of result columns: `count` columns from `first` (counted from 0).
struct TColumnRange
{
    int first = 0;
    int count = 0;
    QString text; // "1 - 25 results", "26 - 50 results", ...
};

// Result columns listed on one page range, and columns on a portrait page.
inline constexpr int ColumnsPerRange = 25;
inline constexpr int PortraitColumns = 17;
// A limit or result heading is cut to this many characters.
inline constexpr int ResultTextWidth = 6;

// The row captions of the column headings.
const QStringList &ResultHeadingLabels();

// Reads the data file at `path`. Returns an empty text, or a message naming the file and
// what is wrong (missing, unreadable, no "START;" line, no empty line after the header).
QString ReadResultList(const QString &path, TResultList *list);

// The ranges of 25 columns that `columnCount` columns fill; one range for 25 or fewer.
QList<TColumnRange> ResultColumnRanges(int columnCount);

// The rows of "tReport3" for the columns of `range`.
QList<TReportRow> ResultReportRows(const TResultList &list, const TColumnRange &range);

// `Test.csv` in the station folder.
QString ResultCsvPath();
// Writes every piece as "no;" and each value followed by ";", then the row number and
// ":;" (created anew through a temporary file). Returns an empty text or a message naming
// the file.
QString WriteResultCsv(const QString &path, const TResultList &list);

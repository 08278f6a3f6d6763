#pragma once

#include "instrument/stepresult.h"

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class TTestProgram;

// Result data files: a header describing the test (date, test file, the operator's
// component texts, every step's settings and limits), an empty line, then one line per stored
// piece: its id, the value and limit unit of every result, PASS or FAIL. Single-byte text,
// CR LF line ends, every field followed by ";". Reports and the Gauss chart read them.

// The four texts of the "Data File Information" window.
struct TDataFileInfo
{
    QString component;
    QString order;
    QString buildDescription;
    QString size;
};

// A value already in the unit of the step's limits as the data file writes it: the
// analyser's six significant digits in plain decimal notation ("0.999922", "0.0123456").
QString StoreValueInLimitUnit(double value);

// "1.25" becomes "1,25": the last decimal point becomes a comma.
QString DecimalCommaText(const QString &text);

// The value text and limit unit that a result row stores: the measured value in the limit
// unit as the limit evaluation found it. A mantissa shown in the limit unit is kept as the
// analyser wrote it; any other value is written with StoreValueInLimitUnit; a result
// without a measured value (over range, unreadable) is OverrangeText, never scaled.
struct TStoredValue
{
    QString value;
    QString unit;
};
TStoredValue StoredValue(const TStepResult &result,
                         TResultKind which,
                         const QString &limitUnit,
                         QChar decimalSymbol);

// The automatic data file name of a test file: "111224Coil12.dat" or "111224-Coil12.csv".
QString AutomaticDataFileName(const QString &fileDatePrefix,
                              const QString &testFileName,
                              const QString &extension);

// The header lines: start line, the four information lines, one line per step, and the
// empty line that ends the header.
QStringList DataFileHeader(const TTestProgram &program,
                           const QString &dateText,
                           const QString &timeText,
                           const TDataFileInfo &info,
                           QChar decimalSymbol);

// A line of fields, each trimmed and followed by ";".
QString FieldLine(const QStringList &fields);

// A result row that a piece line holds (value and unit), with its limits as the header's
// step line gives them.
struct TDataFileRow
{
    int step = 0;
    bool major = true;
    QString low;
    QString high;
    QString unit; // of the limits
};
// The result rows of the header's step lines (`stepLines`: the lines after the four
// information lines), in the order a pass writes them into each piece line.
QList<TDataFileRow> DataFileRows(const QStringList &stepLines);

// What a piece of a data file is, wherever the file lies and whoever reads it: the hex
// SHA-256 of the file's start line and the piece's own line, as the file holds them.
QString DataFilePieceKey(const QString &startLine, const QString &pieceLine);

// Replaces the file with `lines` through a temporary file, so a failed write leaves the
// former file as it was. Returns an empty text or a message naming the file.
QString WriteDataFile(const QString &path, const QStringList &lines);
// Appends one whole line with one write and flushes it; a line that cannot be written whole
// is taken back out, so the file never ends in half a line. Returns an empty text or a
// message naming the file.
QString AppendDataLine(const QString &path, const QString &line);

// Reads a data file line by line, handing each line without its line end (CR LF or LF) to
// `take`; only one line is held at a time. When `cutLine` is given, a last line without its
// line end is kept apart there; otherwise it is handed on as a line. Returns an empty text,
// or a message naming the file (missing, unreadable, not beginning with "START;").
using DataFileLineTaker = std::function<void(const QString &line)>;
QString ReadDataFile(const QString &path,
                     const DataFileLineTaker &take,
                     QString *cutLine = nullptr);

// The operator's texts of a data file's header, from its lines.
TDataFileInfo DataFileInfoOf(const QStringList &lines);

// What a data file tells about the pieces already in it.
struct TDataFileSummary
{
    qint64 pieces = 0;
    qint64 failures = 0;
    // The number of the last piece's id ("Q41" gives 41); none when no piece is stored.
    std::optional<qint64> lastPieceNumber;
    // The highest number of any piece's id: pieces tested but not stored leave gaps.
    qint64 highestPieceNumber = 0;
    // A last line without its line end, cut off while it was written: its text. The
    // counts above leave it out; `wholeSize` is the file's size up to its last whole line.
    std::optional<QString> cutLine;
    qint64 wholeSize = 0;
    // The first line ("START;" with the date and time the file was written anew).
    QString startLine;
    // The operator's texts of its header.
    TDataFileInfo info;
};
// Reads an existing data file. Returns an empty text, or a message naming the file and what
// is wrong with it (missing, unreadable, not a data file, a last piece without a "Q" id).
QString ReadDataFileSummary(const QString &path, TDataFileSummary *summary);
// Cuts the file back to `size` bytes (its last whole line). Returns an empty text or a
// message naming the file.
QString CutDataFileBack(const QString &path, qint64 size);

#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>

#include <optional>

class TTestProgram;

// Result data files: a header describing the test (date, test file, the operator's
// component texts, every step's specification), an empty line, then one line per stored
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

// A value text in the unit of the step's limits: `value` in `resultUnit` expressed in
// `limitUnit`, with 12, 9, 6 or 3 decimals by its size. Units scale by their first
// character: f p n u/micro m K M G.
QString
StoreValueInLimitUnit(const QString &value, const QString &resultUnit, const QString &limitUnit);
// The factor that the first character of a unit stands for.
double UnitPrefixFactor(const QString &unit);

// "1.25" becomes "1,25": the last decimal point becomes a comma.
QString DecimalCommaText(const QString &text);

// The value text and limit unit that a result row stores: the display text ("820.000 µH")
// split at its last blank and converted into the limit unit.
struct TStoredValue
{
    QString value;
    QString unit;
};
TStoredValue StoredValue(const QString &display, const QString &limitUnit, QChar decimalSymbol);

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
// Lines as the file holds them: single-byte text, each line ended by CR LF.
QByteArray DataFileBytes(const QStringList &lines);

// Replaces the file with `lines` through a temporary file, so a failed write leaves the
// former file as it was. Returns an empty text or a message naming the file.
QString WriteDataFile(const QString &path, const QStringList &lines);
// Appends one whole line with one write and flushes it; a line that cannot be written whole
// is taken back out, so the file never ends in half a line. Returns an empty text or a
// message naming the file.
QString AppendDataLine(const QString &path, const QString &line);

// What a data file tells about the pieces already in it.
struct TDataFileSummary
{
    qint64 pieces = 0;
    qint64 failures = 0;
    // The number of the last piece's id ("Q41" gives 41); none when no piece is stored.
    std::optional<qint64> lastPieceNumber;
};
// Reads an existing data file. Returns an empty text, or a message naming the file and what
// is wrong with it (missing, unreadable, not a data file, a last piece without a "Q" id).
QString ReadDataFileSummary(const QString &path, TDataFileSummary *summary);

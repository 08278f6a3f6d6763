/*
 * Writes, reads and keys the semicolon-separated result data files. The header is built from the
 * test program's step fields through stepLine. Result values become text in the limit unit through
 * StoredValue and StoreValueInLimitUnit, and lines go to disk whole through WriteDataFile or
 * AppendDataLine. ReadDataFile reads line by line within size bounds; ReadDataFileSummary builds
 * on it to count pieces and failures, find the last piece id and measure a cut last line, whose
 * size CutDataFileBack can then trim away. DataFileRows and DataFilePieceKey interpret header step
 * lines and identify single pieces.
 */
#include "run/datafile.h"

#include "base/stationfile.h"
#include "instrument/engineeringvalues.h"
#include "testprogram/testprogram.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace {

const QString Separator = QStringLiteral(";");
// These are the fields written per step line: 21 for Normal steps and 16 for Transformer steps.
// Field 2 holds the mode.
constexpr int NormalFieldCount = 21;
constexpr int TransformerFieldCount = 16;

// These are 1-based field numbers as GetField takes them. Only these limit fields get a decimal
// comma.
bool isNormalLimitField(int field)
{
    return field == 8 || field == 9 || field == 12 || field == 13;
}

bool isTransformerLimitField(int field)
{
    return field == 9 || field == 10;
}

QString stepLine(const TTestProgram &program, int step, QChar decimalSymbol)
{
    const QString mode = TrimField(program.GetField(2, step));
    const bool normal = mode == NormalMode;
    // A step whose mode is neither Normal nor Transformer gives an empty text instead of a line of
    // fields.
    if (!normal && mode != TransformerMode)
        return {};
    const int count = normal ? NormalFieldCount : TransformerFieldCount;
    QStringList fields;
    for (int field = 1; field <= count; ++field) {
        QString text = TrimField(program.GetField(field, step));
        const bool limit = normal ? isNormalLimitField(field) : isTransformerLimitField(field);
        // Only limit fields follow the decimal symbol; every other field is written as the program
        // holds it.
        if (limit && decimalSymbol == QLatin1Char(','))
            text = DecimalCommaText(text);
        fields << text;
    }
    return FieldLine(fields);
}

// The number of a piece line's id ("Q41;..." gives 41); -1 when it has none.
qint64 pieceNumber(const QString &line)
{
    const QString id = line.section(Separator, 0, 0);
    bool number = false;
    // A missing "Q", non-digits after it, or "Q" alone leave `number` false, so the result is -1.
    const qint64 value = id.startsWith(QLatin1Char('Q')) ? id.mid(1).toLongLong(&number) : 0;
    return number ? value : -1;
}

QString fileName(const QString &path)
{
    // Messages name the file by its absolute path, whatever form `path` was given in.
    return QFileInfo(path).absoluteFilePath();
}

} // namespace

QString StoreValueInLimitUnit(double value)
{
    // Zero and non-finite values have no usable exponent to read, so they go straight to FixedText
    // with no decimals.
    if (value == 0 || !std::isfinite(value))
        return FixedText(value, 0);
    // The analyser answers with six significant digits; a conversion into the limit unit
    // keeps them all, written without an exponent because readers of data files expect none.
    constexpr int SignificantDigits = 6;
    // For 0.0123456 the rounded text is "1.23456e-02": the exponent is -2, giving 5+2 = 7
    // decimals. For 1234567 the text is "1.23457e+06": the exponent is 6, and the decimals stay at
    // 0. The magnitude is rounded, and the sign is added back afterwards.
    const QString rounded = QString::number(std::abs(value), 'e', SignificantDigits - 1);
    const int exponent = rounded.mid(rounded.indexOf(QLatin1Char('e')) + 1).toInt();
    const int decimals = std::max(0, SignificantDigits - 1 - exponent);
    const QString text = FixedText(rounded.toDouble(), decimals);
    return value < 0 ? QLatin1Char('-') + text : text;
}

QString DecimalCommaText(const QString &text)
{
    // Only the last point changes, so "1.2.5" becomes "1.2,5"; a text without a point comes back
    // unchanged.
    const qsizetype point = text.lastIndexOf(QLatin1Char('.'));
    if (point < 0)
        return text;
    return text.left(point) + QLatin1Char(',') + text.mid(point + 1);
}

TStoredValue StoredValue(const TStepResult &result,
                         TResultKind which,
                         const QString &limitUnit,
                         QChar decimalSymbol)
{
    const bool major = which == rkMajor;
    const TLimitValue &measured = major ? result.MajorLimitValue : result.MinorLimitValue;
    QString stored;
    // Over range is checked first, so such a result stores OverrangeText even when its mantissa
    // was shown in the limit unit.
    if (measured.overrange)
        stored = OverrangeText;
    else if (measured.shownInLimitUnit)
        stored = major ? result.MajorMantissa : result.MinorMantissa;
    else
        stored = StoreValueInLimitUnit(measured.value);
    // The comma is applied after the value is chosen, so a mantissa kept as the analyser wrote it
    // gets one too.
    if (decimalSymbol == QLatin1Char(','))
        stored = DecimalCommaText(stored);
    return {TrimField(stored), TrimField(limitUnit)};
}

QString AutomaticDataFileName(const QString &fileDatePrefix,
                              const QString &testFileName,
                              const QString &extension)
{
    // Only the text before the first dot is kept: "Coil12.prg" and "Coil12.v2.prg" both give
    // "Coil12". Only ".csv" gets a hyphen after the date prefix.
    const QString base = testFileName.section(QLatin1Char('.'), 0, 0);
    if (extension == QLatin1String(".csv"))
        return fileDatePrefix + QLatin1Char('-') + base + extension;
    return fileDatePrefix + base + extension;
}

QString FieldLine(const QStringList &fields)
{
    QString line;
    // Every field, the last one included, is trimmed and then followed by ";", so ["a ", "b"]
    // gives "a;b;".
    for (const QString &field : fields)
        line += TrimField(field) + Separator;
    return line;
}

QList<TDataFileRow> DataFileRows(const QStringList &stepLines)
{
    // The fields of stepLine: the mode, the major result's code, limits and unit, the minor
    // result's code, limits and unit (Normal); the limits and their unit (Transformer).
    QList<TDataFileRow> rows;
    const QString off = QStringLiteral("OFF");
    for (qsizetype i = 0; i < stepLines.size(); ++i) {
        // Index k of the split is field k+1 of stepLine. So f.value(1) is the mode, and f.value(7)
        // and f.value(8) are limit fields 8 and 9. A missing index reads as an empty text.
        const QStringList f = stepLines.at(i).split(Separator);
        const int step = int(i + 1);
        if (f.value(1) == NormalMode) {
            // A Normal result whose code field reads "OFF" gives no row. A Transformer step always
            // gives exactly one major row.
            if (f.value(6) != off)
                rows.append({step, true, f.value(7), f.value(8), f.value(9)});
            if (f.value(10) != off)
                rows.append({step, false, f.value(11), f.value(12), f.value(13)});
        } else if (f.value(1) == TransformerMode) {
            rows.append({step, true, f.value(8), f.value(9), f.value(10)});
        }
    }
    return rows;
}

QString DataFilePieceKey(const QString &startLine, const QString &pieceLine)
{
    // As the file's bytes: a character the file cannot hold reads back as what it became.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(startLine.toLatin1());
    // The newline between the two texts keeps "AB" + "C" and "A" + "BC" from hashing alike.
    hash.addData(QByteArrayView("\n"));
    hash.addData(pieceLine.toLatin1());
    return QString::fromLatin1(hash.result().toHex());
}

QStringList DataFileHeader(const TTestProgram &program,
                           const QString &dateText,
                           const QString &timeText,
                           const TDataFileInfo &info,
                           QChar decimalSymbol)
{
    QStringList lines;
    // The operator's texts are written untrimmed, each closed by ";". This lets DataFileInfoOf
    // take back everything between the line's name and its last ";".
    lines << QStringLiteral("START;") + dateText + Separator + timeText + Separator
                 + program.TestFileName + Separator;
    lines << QStringLiteral("COMPONENT;") + info.component + Separator;
    lines << QStringLiteral("ORDER;") + info.order + Separator;
    lines << QStringLiteral("BUILD DESCRIPTION;") + info.buildDescription + Separator;
    lines << QStringLiteral("SIZE;") + info.size + Separator;
    for (int step = 1; step <= program.StepCount; ++step)
        lines << stepLine(program, step, decimalSymbol);
    // This empty line ends the header. Readers treat the lines after the last empty line as
    // pieces.
    lines << QString();
    return lines;
}

QString WriteDataFile(const QString &path, const QStringList &lines)
{
    // The data files folder of a new station is made on first use.
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (const QString reason = ReplaceFileContent(path, StationTextBytes(lines)); !reason.isEmpty())
        return QStringLiteral("The data file %1 cannot be written: %2").arg(fileName(path), reason);
    return {};
}

QString AppendDataLine(const QString &path, const QString &line)
{
    // A file that has gone would come back as pieces without a header.
    if (!QFileInfo(path).isFile())
        return QStringLiteral("The data file %1 does not exist any more; the piece is not "
                              "stored.")
            .arg(fileName(path));
    QFile file(path);
    // Unbuffered: no Qt buffer keeps part of the line once this function has returned.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return QStringLiteral("The data file %1 cannot be opened for writing: %2")
            .arg(fileName(path), file.errorString());
    if (const QString reason = AppendWhole(file, StationTextBytes({line})); !reason.isEmpty())
        return QStringLiteral("The data file %1 cannot be written: %2; the piece is not stored.")
            .arg(fileName(path), reason);
    return {};
}

QString ReadDataFile(const QString &path, const DataFileLineTaker &take, QString *cutLine)
{
    const QString name = fileName(path);
    if (!QFileInfo::exists(path))
        return QStringLiteral("The data file %1 does not exist.").arg(name);
    const auto unreadable = [&name](const QString &reason) {
        return QStringLiteral("The data file %1 cannot be read: %2").arg(name, reason);
    };
    QFile file;
    if (const QString reason = OpenStationFile(path, FileLimit::DataFile, file); !reason.isEmpty())
        return unreadable(reason);
    // One line at a time: reading costs the file's size in time and one line in memory.
    qint64 read = 0;
    bool first = true;
    qint64 number = 0;
    while (!file.atEnd()) {
        // At most one line's bound and its line end are read: a longer line is refused,
        // never held whole.
        QByteArray bytes = file.readLine(FileLimit::DataFileLine + 2);
        if (bytes.isEmpty())
            break;
        ++number;
        read += bytes.size();
        const bool stoppedShort = !bytes.endsWith('\n') && !file.atEnd();
        // The size check counts the line end, so a line ending in CR LF may hold at most the bound
        // less two bytes of text.
        if (stoppedShort || bytes.size() > FileLimit::DataFileLine)
            return unreadable(QStringLiteral("line %1 is longer than the %2 bytes a line of "
                                             "such a file may have")
                                  .arg(number)
                                  .arg(FileLimit::DataFileLine));
        if (read > FileLimit::DataFile)
            return unreadable(QStringLiteral("it holds more than the %1 bytes such a file may "
                                             "have")
                                  .arg(FileLimit::DataFile));
        // A line whose end never reached the file is kept apart when the caller asks for it.
        const bool whole = bytes.endsWith('\n');
        // Without `cutLine`, an unterminated last line falls through and is taken like any other.
        // A cut first line is never kept, so the file is then reported as not beginning with
        // "START;".
        if (!whole && cutLine) {
            if (!first)
                *cutLine = QString::fromLatin1(bytes);
            break;
        }
        if (whole)
            bytes.chop(1);
        if (bytes.endsWith('\r'))
            bytes.chop(1);
        const QString line = QString::fromLatin1(bytes);
        // A first line that does not start with "START;" stops reading before any take, leaving
        // `first` set for the message below.
        if (first && !line.startsWith(QLatin1String("START;")))
            break;
        first = false;
        take(line);
    }
    if (file.error() != QFileDevice::NoError)
        return unreadable(file.errorString());
    if (first)
        return QStringLiteral("The file %1 is no data file: it does not begin with \"START;\".")
            .arg(name);
    return {};
}

TDataFileInfo DataFileInfoOf(const QStringList &lines)
{
    // "COMPONENT;text;": the text as typed, a ";" in it included.
    const auto headerText = [&](int line, const QString &name) {
        const QString text = lines.value(line);
        if (!text.startsWith(name) || !text.endsWith(Separator))
            return QString();
        return text.mid(name.size(), text.size() - name.size() - 1);
    };
    return {headerText(1, QStringLiteral("COMPONENT;")),
            headerText(2, QStringLiteral("ORDER;")),
            headerText(3, QStringLiteral("BUILD DESCRIPTION;")),
            headerText(4, QStringLiteral("SIZE;"))};
}

QString ReadDataFileSummary(const QString &path, TDataFileSummary *summary)
{
    const QString name = fileName(path);
    TDataFileSummary found;
    QString cut;
    bool headerEnded = false;
    QStringList header;
    QString lastPiece;
    // The pieces are the lines after the last empty line; the header texts are read from
    // the lines before the first one.
    const auto take = [&](const QString &line) {
        // Every empty line resets the counts, so only lines after the last one count as pieces;
        // header lines are gathered only before the first.
        if (line.isEmpty()) {
            headerEnded = true;
            found.pieces = 0;
            found.failures = 0;
            found.highestPieceNumber = 0;
            lastPiece.clear();
            return;
        }
        if (!headerEnded) {
            header << line;
            return;
        }
        ++found.pieces;
        lastPiece = line;
        found.highestPieceNumber = std::max(found.highestPieceNumber, pieceNumber(line));
        for (const QString &field : line.split(Separator)) {
            // Only the first PASS or FAIL field in a line decides; a later field with either text
            // is ignored.
            if (field == QLatin1String("PASS") || field == QLatin1String("FAIL")) {
                if (field == QLatin1String("FAIL"))
                    ++found.failures;
                break;
            }
        }
    };
    if (const QString problem = ReadDataFile(path, take, &cut); !problem.isEmpty())
        return problem;
    // Only whole lines count; a line whose end never reached the file is reported apart.
    found.wholeSize = QFileInfo(path).size() - cut.toLatin1().size();
    if (!cut.isEmpty())
        found.cutLine = cut;
    // A file whose start line is right but which has no empty line is refused here, although
    // ReadDataFile accepted it.
    if (!headerEnded)
        return QStringLiteral("The file %1 is no data file: no empty line ends its header.")
            .arg(name);
    found.startLine = header.value(0);
    found.info = DataFileInfoOf(header);
    // Only the last piece must carry a "Q" id. Earlier lines without one give -1, which leaves
    // highestPieceNumber unchanged.
    if (found.pieces > 0) {
        const qint64 value = pieceNumber(lastPiece);
        if (value < 0)
            return QStringLiteral("The data file %1 cannot be continued: its last piece line "
                                  "does not begin with a piece id such as \"Q1\".")
                .arg(name);
        found.lastPieceNumber = value;
    }
    *summary = found;
    return {};
}

QString CutDataFileBack(const QString &path, qint64 size)
{
    QFile file(path);
    // QFile::resize acts on the file at `path` directly, without the file having been opened here.
    if (!file.resize(size))
        return QStringLiteral("The data file %1 cannot be cut back to its last whole line: %2")
            .arg(fileName(path), file.errorString());
    return {};
}

/*
 * Reads a result data file line by line into a TResultList: first its opening line, header entries
 * and step definitions, then one piece per line after the header's empty line. Each step
 * definition adds its result columns with six heading texts, and each piece keeps its values as
 * packed single-byte text. The pieces are later split into 25-column ranges as tReport3 rows, or
 * written whole to the semicolon-separated export.
 */
#include "reports/resultlist.h"

#include "base/stationfile.h"
#include "base/stationfolder.h"
#include "reports/datafilelines.h"
#include "testprogram/testprogram.h"

#include <QFileInfo>

namespace {

const QString Off = QStringLiteral("OFF");

// Fields are counted from 1; a number outside the line gives an empty text.
QString field(const QStringList &fields, int number)
{
    return number >= 1 && number <= fields.size() ? fields.at(number - 1) : QString();
}

QString cut(const QString &text)
{
    // Only texts over 6 characters are cut and then trimmed: "12.3456" becomes "12.345".
    return text.size() > ResultTextWidth ? TrimField(text.left(ResultTextWidth)) : text;
}

bool isTransformer(const QString &mode)
{
    return mode == TransformerMode || mode == QLatin1String("HS");
}

QStringList heading(const QStringList &s, int low, int high, int result, int unit, int desc)
{
    // The six rows follow the order of ResultHeadingLabels: fields 3 and 4, then the cut low
    // limit, the cut high limit and the cut "result[unit]", then the description.
    return {field(s, 3),
            field(s, 4),
            cut(field(s, low)),
            cut(field(s, high)),
            cut(field(s, result) + QLatin1Char('[') + field(s, unit) + QLatin1Char(']')),
            field(s, desc)};
}

void addColumns(const QStringList &step, int number, QList<TResultColumn> &columns)
{
    // A Transformer step gives exactly one column, from fields 9, 10, 5, 11 and 16. A Normal step
    // gives a major column when field 7 is not "OFF" and a minor one when field 11 is not "OFF",
    // both described by field 21, so a Normal step yields zero to two columns.
    if (isTransformer(field(step, 2))) {
        columns.append({number, false, heading(step, 9, 10, 5, 11, 16)});
        return;
    }
    if (field(step, 7) != Off)
        columns.append({number, false, heading(step, 8, 9, 7, 10, 21)});
    if (field(step, 11) != Off)
        columns.append({number, true, heading(step, 12, 13, 11, 14, 21)});
}

// A piece line: id, then a value and its unit per result, then "PASS" or "FAIL".
TResultPiece readPiece(const QString &line)
{
    const QStringList fields = DataFileFields(line);
    TResultPiece piece;
    QString id = fields.value(0);
    piece.no = id.remove(QLatin1Char('Q'));
    // Values sit at indices 1, 3, 5 and so on, and the units between them are skipped. The first
    // "PASS" or "FAIL" in a value position ends the piece: "Q12;3.2;V;FAIL" gives no "12*" with
    // the single value "3.2".
    for (qsizetype i = 1; i < fields.size(); i += 2) {
        const QString &value = fields.at(i);
        if (value == QLatin1String("PASS") || value == QLatin1String("FAIL")) {
            piece.failed = value == QLatin1String("FAIL");
            break;
        }
        // The stored digits, all of them: the list shows what the analyser measured.
        piece.addValue(value);
    }
    if (piece.failed)
        piece.no += QLatin1Char('*');
    return piece;
}

QString secondField(const QString &line)
{
    return DataFileFields(line).value(1);
}

} // namespace

QStringList TResultPiece::values() const
{
    // Every value ends in ";", so the split leaves an empty last item to drop: "3.2;1.5;" gives
    // two values, and a piece with no values gives an empty list.
    QStringList list = QString::fromLatin1(m_values).split(QLatin1Char(';'));
    list.removeLast();
    return list;
}

void TResultPiece::addValue(const QString &value)
{
    m_values += value.toLatin1() + ';';
}

const QStringList &ResultHeadingLabels()
{
    static const QStringList labels{"Freq.", "Level", "L.Limit", "H.Limit", "Result", "Desc."};
    return labels;
}

QString ReadResultList(const QString &path, TResultList *list)
{
    TResultList read;
    read.path = path;
    const QFileInfo info(path);
    read.fileName = info.fileName();
    read.lastModified = FileDateText(path);
    static const QStringList infoKeys{"COMPONENT;", "ORDER;", "BUILD DESCRIPTION;", "SIZE;"};
    QString *const infoTexts[] = {&read.component, &read.order, &read.description, &read.size};
    // Read line by line: the first line, the header up to its empty line, then the pieces.
    enum class Part { Start, Header, Pieces };
    Part part = Part::Start;
    // `part` only moves forward. The first line sets the test file name from its fourth field,
    // header lines fill the four info entries or add a step, and the first empty line switches to
    // pieces.
    const auto take = [&](const QString &line) {
        switch (part) {
        case Part::Start:
            read.testFileName = field(DataFileFields(line), 4);
            part = Part::Header;
            return;
        case Part::Header: {
            if (line.isEmpty()) {
                part = Part::Pieces;
                return;
            }
            // The index of the first key the line starts with, or the key count when none matches;
            // a matching line stores its second field.
            const qsizetype key
                = std::find_if(infoKeys.begin(),
                               infoKeys.end(),
                               [&line](const QString &k) { return line.startsWith(k); })
                  - infoKeys.begin();
            if (key < infoKeys.size()) {
                *infoTexts[key] = secondField(line);
                return;
            }
            read.steps.append(DataFileFields(line));
            // The step's number is its position among the step lines, counted from 1.
            addColumns(read.steps.constLast(), int(read.steps.size()), read.columns);
            return;
        }
        case Part::Pieces:
            // Blank lines among the pieces are skipped rather than read as pieces.
            if (line.trimmed().isEmpty())
                return;
            read.pieces.append(readPiece(line));
            if (read.pieces.constLast().failed)
                ++read.failures;
            return;
        }
    };
    if (const QString problem = ReadDataFile(path, take); !problem.isEmpty())
        return problem;
    // A file whose header never reaches an empty line is rejected. `list` is left as it was, since
    // it is assigned only on success.
    if (part != Part::Pieces)
        return QStringLiteral("The file %1 is no data file: no empty line ends its header.")
            .arg(ShownFileName(path));
    *list = std::move(read);
    return {};
}

QList<TColumnRange> ResultColumnRanges(int columnCount)
{
    QList<TColumnRange> ranges;
    // The first range is made even for zero columns, with a count of 0. For example, 30 columns
    // give (0, 25, "1 - 25 results") and (25, 5, "26 - 50 results").
    for (int first = 0; first == 0 || first < columnCount; first += ColumnsPerRange) {
        ranges.append(
            {first,
             qMin(ColumnsPerRange, columnCount - first),
             QStringLiteral("%1 - %2 results").arg(first + 1).arg(first + ColumnsPerRange)});
    }
    return ranges;
}

QList<TReportRow> ResultReportRows(const TResultList &list, const TColumnRange &range)
{
    QList<TReportRow> rows;
    rows.reserve(list.pieces.size());
    for (const TResultPiece &piece : list.pieces)
        rows.append({piece.no, piece.values().mid(range.first, range.count)});
    return rows;
}

QString ResultCsvPath()
{
    return StationFolder::filePath(QStringLiteral("Test.csv"));
}

QString WriteResultCsv(const QString &path, const TResultList &list)
{
    QStringList lines;
    int row = 0;
    for (const TResultPiece &piece : list.pieces) {
        QString line = piece.no + QLatin1Char(';');
        for (const QString &value : piece.values())
            line += value + QLatin1Char(';');
        // Row numbers count from 1 in piece order, giving for example "12*;3.2;1.5;1:;".
        lines << line + QString::number(++row) + QStringLiteral(":;");
    }
    const QString problem = ReplaceFileContent(path, StationTextBytes(lines));
    if (!problem.isEmpty())
        return QStringLiteral("The list export %1 cannot be written: %2")
            .arg(ShownFileName(path), problem);
    return {};
}

// The sweep data file reader: the current layout written by this station and the older
// layout of one result kind per file, also after a spreadsheet saved the file again
// (quoted text cells, LF line ends, rows padded with empty fields).

#include "sweep/sweepfilereader.h"

#include "base/stationfile.h"
#include "instrument/engineeringvalues.h"
#include "language/translations.h"

#include <QFile>

#include <algorithm>
#include <optional>

namespace {
constexpr char16_t microSign = 0xB5;
const QString olderFailure = QStringLiteral("Can not read datafile!");

// A line longer than this is no line of a sweep data file (ten lines' values take a few
// hundred bytes): it is refused before it fills the memory.
constexpr qsizetype LongestLine = 64 * 1024;

// The lines of a file or a text, one at a time: LF and CR LF both end a line, and the end
// of the last line is no line of its own. Only the line being read is held.
class LineSource
{
public:
    explicit LineSource(const QByteArray &text)
        : m_text(&text)
    {
    }
    explicit LineSource(QFile &file)
        : m_file(&file)
    {
    }

    // The next line; nothing at the end, or for a line beyond LongestLine (`tooLong`).
    std::optional<QString> next()
    {
        QByteArray line;
        bool ended = false;
        if (m_text) {
            if (m_at >= m_text->size())
                return std::nullopt;
            qsizetype end = m_text->indexOf('\n', m_at);
            ended = end >= 0;
            if (!ended)
                end = m_text->size();
            if (end - m_at > LongestLine) {
                tooLong = true;
                return std::nullopt;
            }
            line = m_text->mid(m_at, end - m_at);
            m_at = end + 1;
        } else {
            if (m_file->atEnd())
                return std::nullopt;
            line = m_file->readLine(LongestLine + 2);
            ended = line.endsWith('\n');
            if (!ended && !m_file->atEnd()) {
                tooLong = true;
                return std::nullopt;
            }
            if (ended)
                line.chop(1);
        }
        if (line.endsWith('\r'))
            line.chop(1);
        return QString::fromLatin1(line);
    }

    bool tooLong = false;

private:
    const QByteArray *m_text = nullptr;
    QFile *m_file = nullptr;
    qsizetype m_at = 0;
};

// A whole number as the axis limits are read: leading blanks skipped, reading stops at the
// first character that is not a digit (after an optional sign).
int leadingWholeNumber(const QString &text)
{
    const QString t = text.trimmed();
    qsizetype end = t.startsWith(QLatin1Char('-')) ? 1 : 0;
    while (end < t.size() && t.at(end).isDigit())
        ++end;
    return t.left(end).toInt();
}

// The decimals of an older-layout value by its size.
int olderDecimals(double value)
{
    if (value <= 1)
        return 2;
    if (value <= 10)
        return 4;
    if (value <= 100)
        return 3;
    return 2;
}

class Reader
{
public:
    Reader(LineSource &source, bool chinese)
        : m_source(source)
        , m_chinese(chinese)
    {
    }

    TSweepFileData read()
    {
        const std::optional<QString> first = headerLine(0);
        if (!first || first->isEmpty())
            return fail(m_source.tooLong ? tooLong(1) : QStringLiteral("the file is empty"));
        // A spreadsheet puts the first field in quotes: its text decides the layout.
        const QStringList fields = SplitSweepFields(NormaliseLine(*first));
        m_data.currentLayout = fields.value(0).startsWith(QLatin1Char('1'));
        if (!m_data.currentLayout)
            m_data.minorFile = !fields.isEmpty() && fields.last() == MinorModeText;
        else
            pointCounts(fields);
        for (const QString &field : fields)
            if (field.startsWith(QLatin1String("Step-")))
                m_data.stepNumber = qMax(0, field.mid(5).trimmed().toInt());
        const bool header = m_data.currentLayout ? currentHeader() : olderHeader();
        if (!header)
            return m_data;
        m_data.headerRead = true;
        rows();
        return m_data;
    }

private:
    static QString tooLong(int number)
    {
        return QStringLiteral("line %1 is longer than %2 bytes").arg(number).arg(LongestLine);
    }

    // Header line `index` (from 0): the header lines are read once, in order.
    std::optional<QString> headerLine(int index)
    {
        while (m_header.size() <= index) {
            const std::optional<QString> text = m_source.next();
            if (!text)
                return std::nullopt;
            m_header << *text;
        }
        return m_header.at(index);
    }

    TSweepFileData &fail(const QString &why)
    {
        m_data.failure = SweepFileFailureText(m_data.currentLayout);
        m_data.detail = why;
        return m_data;
    }

    // The line lengths after the mark of the first line, when they are all numbers.
    void pointCounts(const QStringList &fields)
    {
        const qsizetype mark = fields.indexOf(SweepPointsMark);
        if (mark < 0)
            return;
        for (qsizetype i = mark + 1; i < fields.size() && i <= mark + MaxSweepLines; ++i) {
            bool ok = false;
            const int count = fields.at(i).trimmed().toInt(&ok);
            if (!ok || count < 0) {
                m_data.pointCounts.clear();
                return;
            }
            m_data.pointCounts << count;
        }
    }

    // Header line `index` (from 0), or nothing after a failure for a missing or empty line.
    std::optional<QString> line(int index, bool normalise, bool chinese)
    {
        const std::optional<QString> read = headerLine(index);
        return checked(read, index, normalise, chinese);
    }

    std::optional<QString>
    checked(const std::optional<QString> &read, int index, bool normalise, bool chinese)
    {
        if (m_source.tooLong) {
            fail(tooLong(index + 1));
            return std::nullopt;
        }
        if (!read || read->isEmpty()) {
            fail(QStringLiteral("line %1 is missing or empty").arg(index + 1));
            return std::nullopt;
        }
        QString text = *read;
        if (chinese && m_chinese)
            text.replace(QChar(microSign), QLatin1Char('u'));
        return normalise ? NormaliseLine(text) : text;
    }

    bool stepLine(bool chinese)
    {
        const std::optional<QString> text = line(1, false, chinese);
        if (!text)
            return false;
        for (const QString &field : SplitSweepFields(*text, true))
            if (field != QLatin1String("Normal"))
                m_data.stepFields << field;
        // Counted from 0 with the mode as 0: the limit units of the step.
        m_data.majorUnit = m_data.stepFields.value(7);
        m_data.minorUnit = m_data.stepFields.value(11);
        return true;
    }

    bool sweepLine(bool chinese, QStringList *fields)
    {
        const std::optional<QString> text = line(2, true, chinese);
        if (!text)
            return false;
        *fields = SplitSweepFields(*text);
        m_data.inputs = {fields->value(4), fields->value(5), fields->value(6), fields->value(7)};
        m_data.leftMin = leadingWholeNumber(fields->value(8));
        m_data.leftMax = leadingWholeNumber(fields->value(9));
        return true;
    }

    bool currentHeader()
    {
        QStringList fields;
        if (!stepLine(true) || !sweepLine(true, &fields))
            return false;
        m_data.majorUnit = fields.value(2);
        const std::optional<QString> minorLine = line(3, true, false);
        if (!minorLine)
            return false;
        m_data.minorUnit = SplitSweepFields(*minorLine).value(2);
        if (!line(4, true, false))
            return false;
        const std::optional<QString> names = line(5, true, false);
        if (!names)
            return false;
        const QStringList nameFields = SplitSweepFields(*names);
        m_data.kindName = nameFields.value(0);
        for (qsizetype i = 1; i < nameFields.size() && m_data.descriptions.size() < MaxSweepLines;
             i += 2)
            m_data.descriptions << nameFields.at(i);
        m_next = 6;
        return true;
    }

    bool olderHeader()
    {
        QStringList fields;
        if (!stepLine(false) || !sweepLine(false, &fields))
            return false;
        m_data.majorUnit = m_data.minorUnit = fields.value(2);
        const QString factor = fields.value(3).trimmed();
        const std::optional<double> value = ReadDecimalCommaNumber(factor);
        m_data.factor = factor.startsWith(QLatin1Char('1')) && value ? *value : 1;
        const std::optional<QString> names = line(3, true, false);
        if (!names)
            return false;
        const QStringList nameFields = SplitSweepFields(*names);
        m_data.kindName = nameFields.value(0);
        m_data.descriptions = nameFields.mid(1, MaxSweepLines);
        m_next = 4;
        return true;
    }

    // The rows a file holds for its lines: the longest line's declared points, or as many
    // as the window's point tables take.
    int rowsWanted() const
    {
        if (m_data.pointCounts.isEmpty())
            return PointTableRows;
        return qMin(PointTableRows,
                    *std::max_element(m_data.pointCounts.begin(), m_data.pointCounts.end()));
    }

    void rows()
    {
        const int wanted = rowsWanted();
        for (int index = m_next;; ++index) {
            std::optional<QString> read = m_source.next();
            if (!read && !m_source.tooLong)
                return;
            if (m_data.rows.size() >= wanted) {
                // Rows past the declared points are padding; more rows than the tables
                // take are refused, with the rows read so far kept.
                if (m_data.pointCounts.isEmpty())
                    fail(QStringLiteral("line %1: a sweep holds at most %2 rows of points")
                             .arg(index + 1)
                             .arg(PointTableRows));
                return;
            }
            const std::optional<QString> text = checked(read, index, true, false);
            if (!text || !(m_data.currentLayout ? currentRow(*text) : olderRow(*text))) {
                if (m_data.detail.isEmpty())
                    fail(QStringLiteral("line %1 holds a value that is not a number")
                             .arg(index + 1));
                return;
            }
        }
    }

    bool currentRow(const QString &text)
    {
        TSweepFileRow row;
        int field = 0;
        for (const QString &cell : SplitSweepFields(text)) {
            if (cell.isEmpty()) {
                field = 0;
                continue;
            }
            ++field;
            if (field == 1) {
                row.x = cell;
                row.x.replace(QLatin1Char(','), QLatin1Char('.'));
                row.x = row.x.trimmed();
                continue;
            }
            if (field > 1 + 2 * MaxSweepLines)
                continue;
            const std::optional<double> value = ReadDecimalCommaNumber(cell);
            if (!value)
                return false;
            // A line's cells past its declared points are the "0" of padding, no points.
            const int line = field / 2;
            if (line <= m_data.pointCounts.size()
                && m_data.rows.size() >= m_data.pointCounts.at(line - 1))
                continue;
            (field % 2 == 0 ? row.major : row.minor)[size_t(line)] = FixedText(*value, 4);
        }
        m_data.rows << row;
        return true;
    }

    bool olderRow(QString text)
    {
        text.replace(QLatin1Char(','), QLatin1Char('.'));
        const QStringList cells = SplitSweepFields(text);
        TSweepFileRow row;
        row.x = cells.value(0).trimmed();
        for (qsizetype i = 1; i < cells.size() && i <= MaxSweepLines; ++i) {
            const std::optional<double> value = ReadDecimalCommaNumber(cells.at(i));
            if (!value)
                return false;
            const double scaled = *value * m_data.factor;
            (m_data.minorFile ? row.minor : row.major)[size_t(i)]
                = FixedText(scaled, olderDecimals(scaled));
        }
        if (!m_data.rows.isEmpty() && m_data.rows.last().x == row.x)
            m_data.rows.last() = row;
        else
            m_data.rows << row;
        return true;
    }

    LineSource &m_source;
    QStringList m_header;
    bool m_chinese = false;
    TSweepFileData m_data;
    int m_next = 0;
};
} // namespace

QString NormaliseLine(const QString &line)
{
    QString text = line;
    if (!text.endsWith(QLatin1Char(';')))
        text += QLatin1Char(';');
    if (text.endsWith(QLatin1String(";;;;")))
        text.truncate(text.indexOf(QLatin1String(";;;")) + 1);
    return text;
}

QStringList SplitSweepFields(const QString &line, bool lastWithoutEnd)
{
    QStringList fields;
    QString field;
    bool quoted = false;
    bool wasQuoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (quoted) {
            if (c == QLatin1Char('"') && i + 1 < line.size() && line.at(i + 1) == c) {
                field += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"') && field.isEmpty() && !wasQuoted) {
            quoted = wasQuoted = true;
        } else if (c == QLatin1Char(';')) {
            fields << field;
            field.clear();
            wasQuoted = false;
        } else {
            field += c;
        }
    }
    if (lastWithoutEnd && !field.isEmpty())
        fields << field;
    return fields;
}

TSweepFileData ReadSweepFileText(const QByteArray &text, bool chineseCharset)
{
    LineSource lines(text);
    return Reader(lines, chineseCharset).read();
}

TSweepFileData ReadSweepFileFrom(const QString &path, bool chineseCharset)
{
    QFile file;
    if (const QString reason = OpenStationFile(path, FileLimit::SweepFile, file);
        !reason.isEmpty()) {
        TSweepFileData data;
        data.failure = SweepFileFailureText(true);
        data.detail = reason;
        return data;
    }
    // Read line by line: a file of many rows costs the rows the window takes, no more.
    LineSource lines(file);
    TSweepFileData data = Reader(lines, chineseCharset).read();
    if (file.error() != QFileDevice::NoError && data.failure.isEmpty()) {
        data.failure = SweepFileFailureText(data.currentLayout);
        data.detail = file.errorString();
    }
    return data;
}

QString SweepFileFailureText(bool currentLayout)
{
    const QString text = currentLayout ? MessageText(tlGraphic, 84) : QString();
    return text.isEmpty() ? olderFailure : text;
}

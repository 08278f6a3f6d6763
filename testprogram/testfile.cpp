/*
 * Reads and writes test files: an optional header line, then one step per line, each field ended
 * by ";". ParseTestFile refuses control bytes, too many lines or fields, over-long header fields
 * and steps that StepFieldProblem refuses. It sets CurrentStep and StepCount only after every step
 * is taken. TestFileText builds Latin-1 bytes from the header names and each step's fields,
 * refusing any character or mark that would not read back the same way. WriteTestFile writes those
 * bytes or returns why none were written.
 */
#include "testprogram/testfile.h"

#include "config/adapterreflist.h"
#include "config/settingsfile.h"
#include "config/systemsettings.h"
#include "language/translations.h"
#include "testprogram/fieldcheck.h"
#include "testprogram/testprogram.h"

#include <QDir>
#include <QRegularExpression>

namespace {

// How many leading fields a Normal and a Transformer step write; later fields stay out of the
// file.
constexpr int NormalFileFields = 24;
constexpr int TransformerFileFields = 17;
constexpr int DelayField = 23;

QString fileLabel(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Every ";"-terminated segment is a field; text after the last ";" is not one.
QStringList splitFields(const QString &line)
{
    // "a;b;" splits into a, b and an empty last piece, which is dropped; a line without ";", or an
    // empty one, gives no field.
    QStringList fields = line.split(QLatin1Char(';'));
    fields.removeLast();
    return fields;
}

// The first character that a single-byte file cannot keep, or a null character.
QChar wideCharacter(const QString &text)
{
    for (const QChar c : text) {
        // Latin-1 keeps code points up to 0xFF, the range toLatin1 can write.
        if (c.unicode() > 0xFF)
            return c;
    }
    return {};
}

// What in `text` would end a field or a line of a test file, or make it no text file for
// the reader; empty when nothing does.
QString fieldBreak(const QString &text)
{
    if (text.contains(QLatin1Char(';')))
        return QStringLiteral("a \";\"");
    if (text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n')))
        return QStringLiteral("a line break");
    for (const QChar c : text) {
        // Tab is the one control character a field may hold.
        if (c.unicode() < 32 && c != QLatin1Char('\t'))
            return QStringLiteral("the control character ") + CharacterName(c);
    }
    return {};
}

QStringList splitLines(const QString &text)
{
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    // CR LF, CR and LF endings may be mixed in one file.
    QStringList lines = text.split(lineEnd);
    // A final line end closes the last line; it does not open another.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

int LineWithBinaryData(const QByteArray &bytes)
{
    // Counts lines as splitLines does: LF, or a CR not followed by LF, ends a line, so CR LF
    // counts once. For "a", CR, LF, "b", 0x01 it returns 2; without such a byte it returns 0.
    int line = 1;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const uchar c = uchar(bytes.at(i));
        if (c == '\n' || (c == '\r' && (i + 1 == bytes.size() || bytes.at(i + 1) != '\n')))
            ++line;
        else if (c < 32 && c != '\t' && c != '\r')
            return line;
    }
    return 0;
}

QString LoadTestFile(const QString &path, TTestProgram &program)
{
    QByteArray bytes;
    // The read is bounded by the test-program file limit, and its error is returned unchanged.
    const QString error = ReadStationFile(path, bytes, FileLimit::TestProgram);
    if (!error.isEmpty())
        return error;
    return ParseTestFile(bytes, path, program);
}

QString ParseTestFile(const QByteArray &bytes, const QString &path, TTestProgram &program)
{
    if (const int line = LineWithBinaryData(bytes)) {
        return QStringLiteral("Test file %1 is not a test file: line %2 holds binary data.")
            .arg(fileLabel(path))
            .arg(line);
    }
    // Latin-1 maps every byte to one character, matching the toLatin1 of the writer.
    const QStringList lines = splitLines(QString::fromLatin1(bytes));
    const bool hasHeader = bytes.startsWith('L');
    const int firstStepLine = hasHeader ? 2 : 1;
    // A header plus 5 step lines gives 6 lines and stepLines 5; a file holding only a header, or
    // nothing, gives 0 and is refused below.
    const int stepLines = int(lines.size()) - firstStepLine + 1;
    if (stepLines > TTestProgram::MaxLoadedSteps) {
        return QStringLiteral("Test file %1 holds %2 step lines; a test program holds at most "
                              "%3 steps (line %4 would be step %5).")
            .arg(fileLabel(path))
            .arg(stepLines)
            .arg(TTestProgram::MaxLoadedSteps)
            .arg(firstStepLine + TTestProgram::MaxLoadedSteps)
            .arg(TTestProgram::MaxLoadedSteps + 1);
    }
    if (stepLines < 1)
        return QStringLiteral("Test file %1 holds no step.").arg(fileLabel(path));

    // Only from here is the program changed; the checks above leave it untouched.
    program.ClearAllSteps();
    program.HeaderFields.clear();
    program.AdapterFileName.clear();
    program.AdapterFilePath.clear();
    if (hasHeader) {
        program.HeaderFields = splitFields(lines.first());
        for (int f = 0; f < program.HeaderFields.size(); ++f) {
            if (program.HeaderFields.at(f).size() > MaxFieldLength) {
                return QStringLiteral("Test file %1: line 1, header field %2 holds %3 "
                                      "characters; a header field holds at most %4.")
                    .arg(fileLabel(path))
                    .arg(f + 1)
                    .arg(program.HeaderFields.at(f).size())
                    .arg(MaxFieldLength);
            }
        }
        // The fourth header field holds the adapter name, in the order TestFileText writes: label
        // with date, time, test file name, adapter name.
        program.AdapterFileName = TrimField(program.HeaderFields.value(3));
        if (!program.AdapterFileName.isEmpty()) {
            program.AdapterFilePath
                = AdapterFilePathFor(SystemSettings().AdapterFiles, program.AdapterFileName);
        }
    }
    for (int step = 1; step <= stepLines; ++step) {
        const int lineNumber = firstStepLine + step - 1;
        const QStringList fields = splitFields(lines.at(lineNumber - 1));
        if (fields.size() > TTestProgram::FieldCount) {
            return QStringLiteral("Test file %1: line %2 holds %3 fields; a step has at most "
                                  "%4.")
                .arg(fileLabel(path))
                .arg(lineNumber)
                .arg(fields.size())
                .arg(TTestProgram::FieldCount);
        }
        // Fields go in from field 1 on; a shorter line leaves the remaining fields as
        // ClearAllSteps left them.
        for (int f = 0; f < fields.size(); ++f)
            program.SetField(f + 1, step, fields.at(f));
        // A line without a delay field, such as a 17-field Transformer line, gets EmptyDelayText.
        if (program.GetField(DelayField, step).isEmpty())
            program.SetField(DelayField, step, EmptyDelayText);
        if (const QString problem = StepFieldProblem(program, step); !problem.isEmpty()) {
            return QStringLiteral("Test file %1: line %2 (step %3): %4.")
                .arg(fileLabel(path))
                .arg(lineNumber)
                .arg(step)
                .arg(problem);
        }
    }
    program.CurrentStep = 1;
    program.StepCount = stepLines;
    return {};
}

QByteArray TestFileText(const TTestProgram &program,
                        const QString &dateText,
                        const QString &timeText,
                        QString *error)
{
    // A field end in a name would move the adapter name out of its header field.
    for (const QString &name : {program.TestFileName, program.AdapterFileName}) {
        if (const QString mark = fieldBreak(name); !mark.isEmpty()) {
            // The error is filled only when the caller passed a place for it; the empty result is
            // returned either way.
            if (error) {
                *error = QStringLiteral("the header name \"%1\" holds %2, which would split "
                                        "its field in a test file.")
                             .arg(ShownText(name.simplified()), mark);
            }
            return {};
        }
    }
    // The header ends with an empty fifth field and CR LF; the translated label comes before the
    // date in the first field.
    QString text = MessageText(tlMain, 82) + dateText + QLatin1Char(';') + timeText
                   + QLatin1Char(';') + program.TestFileName + QLatin1Char(';')
                   + program.AdapterFileName + QStringLiteral(";;\r\n");
    // Checked on the whole header, so a character beyond Latin-1 in the label, date or time also
    // refuses the file.
    if (const QChar c = wideCharacter(text); !c.isNull()) {
        if (error) {
            *error = QStringLiteral("the header (\"%1\") holds the character \"%2\", which a "
                                    "test file cannot keep.")
                         .arg(TrimField(text), QString(c));
        }
        return {};
    }
    for (int step = 1; step <= program.StepCount; ++step) {
        const QString mode = TrimField(program.GetField(2, step));
        int count = 0;
        // A step of any other mode writes no line at all.
        if (mode == NormalMode)
            count = NormalFileFields;
        else if (mode == TransformerMode)
            count = TransformerFileFields;
        // Each field is trimmed and followed by ";", e.g. fields 1 to 24 for a Normal step.
        for (int f = 1; f <= count; ++f) {
            const QString field = TrimField(program.GetField(f, step));
            // A single-byte file cannot keep this character; refuse rather than lose it.
            if (const QChar c = wideCharacter(field); !c.isNull()) {
                if (error) {
                    *error = QStringLiteral("step %1, field %2 (\"%3\") holds the character "
                                            "\"%4\", which a test file cannot keep.")
                                 .arg(step)
                                 .arg(f)
                                 .arg(field, QString(c));
                }
                return {};
            }
            // A field end or a line break inside a field (a multi-line description) would
            // shift every later field and step when the file is read back.
            if (const QString mark = fieldBreak(field); !mark.isEmpty()) {
                if (error) {
                    *error = QStringLiteral("step %1, field %2 (\"%3\") holds %4, which would "
                                            "split the field in a test file.")
                                 .arg(step)
                                 .arg(f)
                                 .arg(ShownText(field.simplified()), mark);
                }
                return {};
            }
            // What the reader refuses is not written: the file could not be opened again.
            if (const QString problem = FieldTextProblem(mode, f, field); !problem.isEmpty()) {
                if (error)
                    *error = QStringLiteral("step %1: %2.").arg(step).arg(problem);
                return {};
            }
            text += field + QLatin1Char(';');
        }
        if (count > 0)
            text += QStringLiteral("\r\n");
    }
    // Every character was checked to be at most 0xFF, so toLatin1 loses none.
    return text.toLatin1();
}

QString TestFileNameProblem(const QString &fileName)
{
    // Only the first problem is named: a field mark, then another control character, then more
    // than MaxFieldLength characters.
    QString mark = fieldBreak(fileName);
    if (const qsizetype at = ControlCharacterIndex(fileName); mark.isEmpty() && at >= 0)
        mark = QStringLiteral("the control character ") + CharacterName(fileName.at(at));
    if (mark.isEmpty() && fileName.size() > MaxFieldLength)
        mark = QStringLiteral("more than %1 characters").arg(MaxFieldLength);
    if (mark.isEmpty())
        return {};
    return QStringLiteral("The test file name \"%1\" holds %2, which would split the header "
                          "of the test file. Please choose a name without it.")
        .arg(ShownText(fileName.simplified()), mark);
}

QString WriteTestFile(const TTestProgram &program,
                      const QString &path,
                      const QString &dateText,
                      const QString &timeText)
{
    QString error;
    const QByteArray bytes = TestFileText(program, dateText, timeText, &error);
    // A filled error means no bytes are written at all.
    if (!error.isEmpty())
        return QStringLiteral("Test file %1 is not written: %2").arg(fileLabel(path), error);
    return WriteStationFile(path, bytes);
}

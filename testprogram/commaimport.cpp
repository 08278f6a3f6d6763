/*
 * Turns a comma-separated step file into the steps of a test program, translating some values
 * through a code table. ImportCommaFile reads the bytes under the CommaImport file limit and hands
 * them to ImportCommaText. That function walks the text one character at a time and counts values
 * per step. targetOf routes each value either straight into the step or into a holding row, which
 * a Transformer step takes over when its 50th value is "1". Coded values are resolved by
 * TCodeTable::lookup, so the table must be loaded or given its lines before an import. Every
 * complete step is checked with StepFieldProblem before the program's counters are set.
 */
#include "testprogram/commaimport.h"

#include "base/stationfolder.h"
#include "config/settingsfile.h"
#include "testprogram/fieldcheck.h"
#include "testprogram/testfile.h"
#include "testprogram/testprogram.h"

#include <QDir>
#include <QRegularExpression>

#include <array>

namespace {

// Each step takes exactly this many comma-terminated values; the last one carries the mode.
constexpr int ValuesPerStep = 50;

// Where a value goes: a field of the step being filled, or of the Transformer holding
// row, taken as it is or looked up in a code-table section.
struct Target
{
    int section = 0; // 0: the value itself
    int field = 0;   // 0: ignored
    // True: the value goes into the holding row at index `field` instead of into the step.
    bool holding = false;
};

// Maps the position of a value within its step (1 to 49) to its target; positions not listed, such
// as 33, 34 and 36 to 49, get field 0 and are dropped. For example position 3 falls in the first
// range and becomes section 3, field 5; position 13 becomes section 9, field 15; position 22
// becomes holding field 5 looked up in section 17.
Target targetOf(int value)
{
    const auto code = [](int section, int field) { return Target{section, field, false}; };
    const auto text = [](int field) { return Target{0, field, false}; };
    const auto heldCode = [](int section, int field) { return Target{section, field, true}; };
    const auto heldText = [](int field) { return Target{0, field, true}; };
    if (value >= 1 && value <= 5)
        return code(value, value + 2);
    if (value >= 12 && value <= 15)
        return code(value - 4, value + 2);
    if (value >= 20 && value <= 24)
        return heldCode(value - 5, value - 17);
    switch (value) {
    case 6:
        return text(8);
    case 7:
        return text(9);
    case 8:
        return code(6, 10);
    case 9:
        return code(7, 11);
    case 10:
        return text(12);
    case 11:
        return text(13);
    case 16:
        return code(12, 19);
    case 17:
        return code(13, 18);
    case 18:
        return code(14, 20);
    case 19:
        return text(21);
    case 25:
        return heldText(9);
    case 26:
        return heldText(10);
    case 27:
        return heldCode(20, 11);
    case 28:
        return heldCode(21, 14);
    case 29:
        return heldCode(22, 12);
    case 30:
        return heldCode(23, 13);
    case 31:
        return heldCode(24, 15);
    case 32:
        return heldText(16);
    case 35:
        return heldText(8);
    default:
        return {};
    }
}

bool isSectionLine(const QString &line)
{
    // Checked by prefix only, so a line such as "990,x" also separates sections.
    return line.startsWith(QLatin1String("99"));
}

} // namespace

QString TCodeTable::load(const QString &path)
{
    QByteArray bytes;
    const QString error = ReadStationFile(path, bytes, FileLimit::CodeTable);
    if (!error.isEmpty())
        return QStringLiteral("The code table is missing. ") + error;
    // A non-zero result is the number of the first line holding binary data; the table is then
    // refused whole.
    if (const int line = LineWithBinaryData(bytes)) {
        return QStringLiteral("Code table %1 is not a text file: line %2 holds binary data.")
            .arg(QDir::toNativeSeparators(path))
            .arg(line);
    }
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = DecodeStationText(bytes).split(lineEnd);
    // A final line break leaves an empty last piece; dropping it keeps that piece from counting as
    // a code line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    setLines(lines, path);
    return {};
}

void TCodeTable::setLines(const QStringList &lines, const QString &path)
{
    m_lines = lines;
    m_path = path;
}

// The value must parse as a non-negative integer. The loop passes `section` "99" lines to find
// where the section's codes start; section 0 starts at the first line. With lines "a", "99",
// "x,foo", "y, bar", "99": section 1 starts at index 2, code 2 gives index 3 and returns "bar"
// after trimming, while code 3 reaches the closing "99" line and fails.
bool TCodeTable::lookup(int section, const QString &value, QString *text, QString *error) const
{
    const QString table = QDir::toNativeSeparators(m_path);
    bool ok = false;
    const int n = value.toInt(&ok);
    if (!ok || n < 0) {
        *error = QStringLiteral("\"%1\" is not a code of code table %2.").arg(value, table);
        return false;
    }
    // The line index just after the section's "99" line.
    qsizetype start = 0;
    for (int opened = 0; opened < section; ++opened) {
        while (start < m_lines.size() && !isSectionLine(m_lines.at(start)))
            ++start;
        if (start == m_lines.size()) {
            *error = QStringLiteral("code table %1 has no section %2.").arg(table).arg(section);
            return false;
        }
        ++start;
    }
    // Code 0 names the section's own "99" line; a code past the section names none.
    const qsizetype index = start + n - 1;
    bool found = index >= 0 && index < m_lines.size();
    // Every line from the section start up to the chosen one must be a non-section line, so a code
    // cannot reach into the next section; for code 0 the range is empty and only the bounds test
    // applies.
    for (qsizetype i = start; found && i <= index; ++i)
        found = !isSectionLine(m_lines.at(i));
    if (!found) {
        *error = QStringLiteral("code %1 selects no line of section %2 in code table %3.")
                     .arg(n)
                     .arg(section)
                     .arg(table);
        return false;
    }
    const QString &line = m_lines.at(index);
    if (!line.contains(QLatin1Char(','))) {
        *error = QStringLiteral("code %1 of section %2 selects line %3 of code table %4 "
                                "(\"%5\"), which has no second column.")
                     .arg(n)
                     .arg(section)
                     .arg(index + 1)
                     .arg(table, line);
        return false;
    }
    *text = TrimField(line.section(QLatin1Char(','), 1, 1));
    return true;
}

QString CodeTablePath()
{
    return StationFolder::filePath(QStringLiteral("cv7180a.tab"));
}

QString ImportCommaFile(const QString &path, const TCodeTable &table, TTestProgram &program)
{
    QByteArray bytes;
    const QString error = ReadStationFile(path, bytes, FileLimit::CommaImport);
    if (!error.isEmpty())
        return error;
    return ImportCommaText(bytes, path, table, program);
}

QString ImportCommaText(const QByteArray &bytes,
                        const QString &path,
                        const TCodeTable &table,
                        TTestProgram &program)
{
    const QString file = QDir::toNativeSeparators(path);
    if (const int line = LineWithBinaryData(bytes)) {
        return QStringLiteral("Step file %1 is not a text file: line %2 holds binary data.")
            .arg(file)
            .arg(line);
    }
    // Each byte becomes one character, so no byte sequence can fail to decode.
    const QString text = QString::fromLatin1(bytes);
    program.ClearAllSteps();
    // Both start afresh with every file, so a file that ends in the middle of a step
    // cannot shift the values of the next import.
    int counter = 0;
    // Indexed by field number, so indices 0 to 2 stay unused; the row is not reset between steps,
    // but positions 20 to 32 and 35 of each step overwrite its entries.
    std::array<QString, 18> holding; // Transformer fields 3 to 17
    int step = 1;
    int line = 1;
    QString value;
    // Line breaks only advance the line count used in messages; a carriage return or line feed is
    // never part of a value, so a value may span lines. Characters after the last comma form no
    // value.
    for (const QChar c : text) {
        if (c == QLatin1Char('\n'))
            ++line;
        if (c != QLatin1Char(',')) {
            if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
                value += c;
            continue;
        }
        ++counter;
        value = TrimField(value);
        // The 50th value completes the step: "1" makes it a Transformer step and copies holding
        // fields 3 to 17 over the step's own fields, "0" makes it a normal one, and anything else
        // leaves field 2 unset.
        if (counter == ValuesPerStep) {
            if (value == QLatin1String("1")) {
                program.SetField(2, step, TransformerMode);
                for (int f = 3; f <= 17; ++f)
                    program.SetField(f, step, holding[f]);
            } else if (value == QLatin1String("0")) {
                program.SetField(2, step, NormalMode);
            }
            // Checked after the step is complete, so exactly MaxLoadedSteps steps are accepted and
            // completing one more fails.
            if (step == TTestProgram::MaxLoadedSteps + 1) {
                return QStringLiteral("Step file %1 holds more than %2 steps (line %3).")
                    .arg(file)
                    .arg(TTestProgram::MaxLoadedSteps)
                    .arg(line);
            }
            ++step;
            counter = 0;
        } else if (const Target target = targetOf(counter); target.field > 0) {
            QString result = value;
            QString error;
            // An empty value names no code: its field stays empty.
            if (target.section > 0 && !value.isEmpty()
                && !table.lookup(target.section, value, &result, &error)) {
                return QStringLiteral("Step file %1, line %2: value %3 of step %4 cannot be "
                                      "taken: %5")
                    .arg(file)
                    .arg(line)
                    .arg(counter)
                    .arg(step)
                    .arg(error);
            }
            if (target.holding)
                holding[target.field] = result;
            else
                program.SetField(target.field, step, result);
        }
        value.clear();
        // Runs on every comma, also right after a step completes, so the next slot is named before
        // its first value arrives.
        program.SetField(1, step, QStringLiteral("S%1").arg(step));
    }
    const int completed = step - 1;
    // The values after the last complete step make no step; they must not leave a named
    // slot behind for the result grid to count.
    program.ClearStep(step);
    // With no complete step, the slot just cleared was the only one filled.
    if (completed == 0)
        return QStringLiteral("Step file %1 holds no complete step.").arg(file);
    // Fields are checked only after the whole file is read; the message names the first step, in
    // order, that has a problem.
    for (int s = 1; s <= completed; ++s) {
        if (const QString problem = StepFieldProblem(program, s); !problem.isEmpty())
            return QStringLiteral("Step file %1, step %2: %3.").arg(file).arg(s).arg(problem);
    }
    program.StepCount = completed;
    program.CurrentStep = 1;
    // Step 1's field 2 may have been left unset when its 50th value was neither "0" nor "1".
    program.CurrentMode = TrimField(program.GetField(2, 1));
    return {};
}

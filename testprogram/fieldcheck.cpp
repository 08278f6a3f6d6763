/*
 * Checks the text of step fields before it is kept: at most MaxFieldLength characters, and, in the
 * number fields of the step's mode, no text reading as NaN, infinity or a value beyond double
 * range. The mode decides which field table applies, so StepFieldProblem reads field 2 first and
 * passes it to FieldTextProblem for every non-empty field. The remaining helpers format what a
 * message shows of a text or a character.
 */
#include "testprogram/fieldcheck.h"

#include "testprogram/testprogram.h"

#include <charconv>
#include <cmath>
#include <string>

namespace {

struct NumberField
{
    int field;
    const char *name;
};

// Number fields of a normal step; only these get the non-finite test.
constexpr NumberField normalNumbers[] = {
    {3, "frequency"},
    {4, "level"},
    {5, "bias value"},
    {8, "major low limit"},
    {9, "major high limit"},
    {12, "minor low limit"},
    {13, "minor high limit"},
    {23, "DC bias delay"},
};

// The same for a Transformer step; its other fields get no number test.
constexpr NumberField transformerNumbers[] = {
    {3, "frequency"},
    {4, "level"},
    {8, "primary winding"},
    {9, "low limit"},
    {10, "high limit"},
};

template<std::size_t N>
QString nameIn(const NumberField (&table)[N], int field)
{
    // Linear search; a field absent from the table yields an empty name, which means no number
    // test.
    for (const NumberField &row : table) {
        if (row.field == field)
            return QLatin1String(row.name);
    }
    return {};
}

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Exponents beyond this overflow or underflow whatever the digits.
constexpr long long exponentBound = 100000;

// The power of ten of the leading digit of a decimal number of digits and one point
// ("120.5" 3, "0.05" -1): what decides between overflow and underflow.
long long leadingPower(const std::string &mantissa)
{
    long long power = 0;
    bool beforePoint = true;
    bool seen = false;
    // Digits before the point count from the first non-zero one; after the point each zero before
    // the first non-zero digit lowers the power, so "0.0" gives -1 and "007" gives 1.
    for (const char c : mantissa) {
        if (c == '.') {
            beforePoint = false;
        } else if (beforePoint) {
            seen = seen || c != '0';
            if (seen)
                ++power;
        } else if (!seen) {
            if (c != '0')
                return power;
            --power;
        }
    }
    return power;
}

QString fieldLabel(const QString &mode, int field)
{
    const QString name = NumberFieldName(mode, field);
    return name.isEmpty() ? QStringLiteral("field %1").arg(field)
                          : QStringLiteral("field %1 (%2)").arg(field).arg(name);
}

} // namespace

QString NumberFieldName(const QString &mode, int field)
{
    const QString trimmed = TrimField(mode);
    if (trimmed == NormalMode)
        return nameIn(normalNumbers, field);
    if (trimmed == TransformerMode)
        return nameIn(transformerNumbers, field);
    return {};
}

bool IsNonFiniteNumber(QStringView text)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    // Codes below 33 (space and control characters) and one sign are skipped first; then any rest
    // starting with "nan" or "inf", case ignored, counts, such as "-Infinity".
    while (i < n && text[i].unicode() < 33)
        ++i;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        ++i;
    const QStringView rest = text.mid(i);
    if (rest.startsWith(u"nan", Qt::CaseInsensitive)
        || rest.startsWith(u"inf", Qt::CaseInsensitive))
        return true;

    std::string mantissa;
    qsizetype digits = 0;
    for (; i < n && isDigit(text[i]); ++i, ++digits)
        mantissa.push_back(char(text[i].unicode()));
    if (i < n && text[i] == QLatin1Char('.')) {
        mantissa.push_back('.');
        for (++i; i < n && isDigit(text[i]); ++i, ++digits)
            mantissa.push_back(char(text[i].unicode()));
    }
    // Without a digit, as in "." or "+e5", the text begins with no number.
    if (digits == 0)
        return false;
    long long exponent = 0;
    // An "e" counts only with at least one character after it, so "1e" and "1ex" get exponent 0;
    // each step is capped at exponentBound so a long exponent cannot overflow.
    if (i + 1 < n && (text[i] == QLatin1Char('E') || text[i] == QLatin1Char('e'))) {
        qsizetype j = i + 1;
        const bool negative = text[j] == QLatin1Char('-');
        if (negative || text[j] == QLatin1Char('+'))
            ++j;
        for (; j < n && isDigit(text[j]); ++j)
            exponent = qMin(exponent * 10 + (text[j].unicode() - '0'), exponentBound);
        if (negative)
            exponent = -exponent;
    }
    // The digits are rebuilt with a plain exponent so from_chars parses only the number: "
    // -1.5E3x" becomes "1.5e3"; the sign is left out since it does not change finiteness.
    const std::string number = mantissa + 'e' + std::to_string(exponent);
    double value = 0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    // Overflow and underflow both report out of range; the sign of leading power plus exponent
    // tells them apart: "1e999" gives 1 + 999 > 0, overflow, non-finite; "1e-999" gives 1 - 999,
    // underflow, which counts as finite.
    if (result.ec == std::errc::result_out_of_range)
        return leadingPower(mantissa) + exponent > 0;
    return !std::isfinite(value);
}

qsizetype ControlCharacterIndex(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t code = text[i].unicode();
        // Tab and line breaks count as control characters too.
        if (code < 32 || (code >= 127 && code < 160))
            return i;
    }
    return -1;
}

QString CharacterName(QChar c)
{
    // At least four hex digits, upper case: a tab gives "U+0009", code 0xE9 gives "U+00E9".
    const QString code
        = QStringLiteral("U+%1").arg(uint(c.unicode()), 4, 16, QLatin1Char('0')).toUpper();
    return c.isNull() ? code + QStringLiteral(" (NUL)") : code;
}

QString ShownText(const QString &text)
{
    constexpr int shownLength = 40;
    QString shown = text.left(shownLength);
    // Each pass replaces the first remaining control character, so the loop ends when none is left
    // in the shown part.
    for (qsizetype at = ControlCharacterIndex(shown); at >= 0; at = ControlCharacterIndex(shown))
        shown[at] = QLatin1Char('?');
    // "..." marks only a cut text; one of exactly 40 characters is shown whole.
    return text.size() > shownLength ? shown + QStringLiteral("...") : shown;
}

QString FieldTextProblem(const QString &mode, int field, const QString &text)
{
    // Length is tested first, so an overlong text is reported by its length alone.
    if (text.size() > MaxFieldLength) {
        return QStringLiteral("%1 holds %2 characters (\"%3\"); a step field holds at most %4")
            .arg(fieldLabel(mode, field))
            .arg(text.size())
            .arg(ShownText(text))
            .arg(MaxFieldLength);
    }
    if (!NumberFieldName(mode, field).isEmpty() && IsNonFiniteNumber(text)) {
        return QStringLiteral("%1 holds \"%2\", which is no finite number")
            .arg(fieldLabel(mode, field), ShownText(text));
    }
    return {};
}

QString StepFieldProblem(const TTestProgram &program, int step)
{
    const QString mode = program.GetField(2, step);
    // Field 2 is the mode; its trimmed value picks the number-field table. Empty fields are
    // skipped, and the first problem in field order is returned.
    for (int field = 1; field <= TTestProgram::FieldCount; ++field) {
        const QString text = program.GetField(field, step);
        if (text.isEmpty())
            continue;
        if (const QString problem = FieldTextProblem(mode, field, text); !problem.isEmpty())
            return problem;
    }
    return {};
}

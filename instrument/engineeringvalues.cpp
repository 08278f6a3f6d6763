/*
 * Reads number texts by scanning the station's syntax character by character, then handing the
 * mantissa and its total exponent to std::from_chars as one decimal text, so a decimal shift adds
 * no second rounding. Replies are cut at the end mark and the first "E" into a mantissa and an
 * exponent text. The exponent text is read by its value and looked up in a unit table chosen by
 * the step's quantity codes; an over-range row also replaces the mantissa. The remaining functions
 * format doubles for display and map a limit unit's first character to a power of ten.
 */
#include "instrument/engineeringvalues.h"

#include "base/operator.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace {
// Only ASCII 0 to 9 count, unlike QChar::isDigit, which also accepts the digits of other scripts.
bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Exponents beyond this give infinity or zero whatever the mantissa's digits.
constexpr long long exponentBound = 100000;

// Converts a mantissa already checked to be a number ("-1.5", ".5", "7.") times ten to the
// power `exponent`, rounded once.
double convert(QStringView mantissa, long long exponent)
{
    std::string bytes;
    bytes.reserve(mantissa.size() + 8);
    // std::from_chars rejects a leading '+', so it is dropped here; the exponent written by
    // std::to_string carries only a '-' sign.
    for (QChar c : mantissa) {
        if (c != QLatin1Char('+'))
            bytes.push_back(char(c.unicode()));
    }
    // Mantissa "0.9" with exponent -3 becomes the one text "0.9e-3" and is rounded once; an
    // exponent of 0 appends nothing.
    if (exponent != 0)
        bytes += 'e' + std::to_string(exponent);
    const char *first = bytes.data();
    const char *last = first + bytes.size();
    double value = 0;
    // On result_out_of_range from_chars leaves the value untouched, so a magnitude a double cannot
    // hold falls through to the wider reading.
    if (std::from_chars(first, last, value).ec == std::errc())
        return value;
    // Beyond the range of a double: the wider type decides between infinity and zero.
    long double wide = 0;
    if (std::from_chars(first, last, wide).ec == std::errc())
        return double(wide);
    // When even long double cannot hold it, a negative total exponent means underflow to 0 and a
    // positive one overflow to infinity, signed as the mantissa.
    const double huge = exponent < 0 ? 0.0 : std::numeric_limits<double>::infinity();
    return *first == '-' ? -huge : huge;
}

// The value of an exponent text: "E" (or "e"), an optional sign and digits; an empty text
// is no exponent, 0. Anything else is no exponent text.
std::optional<int> exponentValue(QStringView text)
{
    // An empty text counts as exponent 0, so a reply without an exponent still meets the row 0 of
    // a unit table.
    if (text.isEmpty())
        return 0;
    if (text.size() < 2 || (text[0] != QLatin1Char('E') && text[0] != QLatin1Char('e')))
        return std::nullopt;
    qsizetype i = 1;
    const bool negative = text[i] == QLatin1Char('-');
    if (negative || text[i] == QLatin1Char('+'))
        ++i;
    // A lone sign, as in "E-", has no digits and is no exponent.
    if (i == text.size())
        return std::nullopt;
    long long value = 0;
    for (; i < text.size(); ++i) {
        if (!isDigit(text[i]))
            return std::nullopt;
        // Clamped at exponentBound, so a long digit run such as "E99999999999" cannot overflow;
        // the clamped value matches no table row and still gives infinity or zero in convert.
        value = qMin(value * 10 + (text[i].unicode() - '0'), exponentBound);
    }
    return int(negative ? -value : value);
}

// One row of a unit table: the power of ten it names and the unit it names.
struct UnitRow
{
    int exponent;
    const char *unit; // after the micro sign when `micro`
    bool micro;
    // Marks the row at exponent 15 that stands for the analyser's over-range answer: the mantissa
    // is replaced and no unit is named.
    bool overRange;
};

// One row per power of ten; an exponent with no row, such as 9 for capacitance, names no unit.
constexpr UnitRow resistanceMajor[] = {
    {-9, "nOhm", false, false},
    {-6, "Ohm", true, false},
    {-3, "mOhm", false, false},
    {0, "Ohm", false, false},
    {3, "Kohm", false, false},
    {6, "MOhm", false, false},
    {15, "", false, true},
};

constexpr UnitRow capacitance[] = {
    {-15, "ff", false, false},
    {-12, "pF", false, false},
    {-9, "nF", false, false},
    {-6, "F", true, false},
    {-3, "mF", false, false},
    {0, "F", false, false},
    {3, "KF", false, false},
    {15, "", false, true},
};

constexpr UnitRow inductance[] = {
    {-12, "pH", false, false},
    {-9, "nH", false, false},
    {-6, "H", true, false},
    {-3, "mH", false, false},
    {0, "H", false, false},
    {3, "KH", false, false},
    {6, "MH", false, false},
    {15, "", false, true},
};

// The minor resistance writes kilo-ohms with a capital O, unlike the major one.
constexpr UnitRow resistanceMinor[] = {
    {-6, "Ohm", true, false},
    {-3, "mOhm", false, false},
    {0, "Ohm", false, false},
    {3, "KOhm", false, false},
    {6, "MOhm", false, false},
    {15, "", false, true},
};

// Analysers write their exponents with one digit or with two ("E-3", "E-03"): both are
// the same unit.
template<std::size_t N>
QString unitFromTable(const UnitRow (&table)[N],
                      const QString &exponentText,
                      const QString &keyboard,
                      QString *mantissa)
{
    // Example: "E-06" in the capacitance table meets the micro row; keyboard "UK" gives the micro
    // sign before "F", "CN" gives "uF", and any other keyboard gives no unit.
    const std::optional<int> exponent = exponentValue(exponentText);
    if (!exponent)
        return {};
    for (const UnitRow &row : table) {
        if (row.exponent != *exponent)
            continue;
        // The caller's mantissa is overwritten, so the over-range result shows OverrangeText with
        // an empty unit.
        if (row.overRange) {
            *mantissa = OverrangeText;
            return {};
        }
        if (!row.micro)
            return QLatin1String(row.unit);
        if (keyboard == QLatin1String("UK"))
            return MicroSign + QLatin1String(row.unit);
        if (keyboard == QLatin1String("CN"))
            return QLatin1Char('u') + QLatin1String(row.unit);
        return {};
    }
    return {};
}

bool isBelow33(QChar c)
{
    return c.unicode() < 33;
}

QString trimmedBelow33(const QString &text)
{
    // Every character below code 33 is trimmed, control characters as well as blanks;
    // QString::trimmed would keep a NUL, for one.
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && isBelow33(text.at(first)))
        ++first;
    while (last > first && isBelow33(text.at(last - 1)))
        --last;
    return text.mid(first, last - first);
}
} // namespace

TNumberRead ReadNumberText(QStringView text, int decimalShift)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    // Only blanks are skipped before the number; a leading tab stops the scan, and a trailing
    // blank makes the text incomplete.
    while (i < n && text[i] == QLatin1Char(' '))
        ++i;
    const qsizetype start = i;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        ++i;
    // Digits before and after the point are counted together, so ".5" and "7." are numbers, while
    // "." and "-" are not and read as 0, incomplete.
    qsizetype digits = 0;
    for (; i < n && isDigit(text[i]); ++i)
        ++digits;
    if (i < n && text[i] == QLatin1Char('.')) {
        for (++i; i < n && isDigit(text[i]); ++i)
            ++digits;
    }
    if (digits == 0)
        return {};
    const qsizetype mantissaEnd = i;
    qsizetype end = i;
    long long exponent = 0;
    // An "E" joins the number only with at least one digit after its optional sign: "1.5E-3" reads
    // 0.0015, complete, while "1.5E" reads 1.5, incomplete, because end stays before the "E".
    if (i < n && (text[i] == QLatin1Char('E') || text[i] == QLatin1Char('e'))) {
        qsizetype j = i + 1;
        if (j < n && (text[j] == QLatin1Char('+') || text[j] == QLatin1Char('-')))
            ++j;
        const qsizetype exponentStart = j;
        while (j < n && isDigit(text[j]))
            ++j;
        if (j > exponentStart) {
            end = j;
            // The dereference cannot fail, because the scan above has just checked the same shape
            // that exponentValue accepts.
            exponent = *exponentValue(text.mid(i, j - i));
        }
    }
    // The shift is added to the exponent before conversion; complete only when nothing follows the
    // number, so "12abc" gives 12, incomplete.
    return {convert(text.mid(start, mantissaEnd - start), exponent + decimalShift), end == n};
}

double NumberOrZero(QStringView text)
{
    const TNumberRead read = ReadNumberText(text);
    return read.complete ? read.value : 0.0;
}

QString FixedText(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

QString ShortestFloatText(double value)
{
    // NaN and infinities are handled first because the digit split below needs a finite value.
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    if (value == 0)
        return QStringLiteral("0");
    // "d.ddddddddddddddde+XX": fifteen significant digits and the decimal exponent.
    const QString scientific = QString::number(std::abs(value), 'e', 14);
    const qsizetype e = scientific.indexOf(QLatin1Char('e'));
    // The point is dropped and trailing zeros go, so 1.5e-6 gives digits "15" and exponent -6.
    QString digits = scientific.left(e).remove(QLatin1Char('.'));
    const int exponent = scientific.mid(e + 1).toInt();
    while (digits.size() > 1 && digits.endsWith(QLatin1Char('0')))
        digits.chop(1);

    QString text;
    // Worked cases: 1.5e-6 gives "1.5E-6"; 0.00125 (digits "125", exponent -3) gives "0." plus two
    // zeros plus "125"; 1200 (digits "12", exponent 3) is padded to "1200"; 12.5 (digits "125",
    // exponent 1) is split into "12.5".
    if (exponent < -5 || exponent >= 15) {
        text = digits.left(1);
        if (digits.size() > 1)
            text += QLatin1Char('.') + digits.mid(1);
        text += QLatin1Char('E') + QString::number(exponent);
    } else if (exponent < 0) {
        text = QStringLiteral("0.") + QString(-exponent - 1, QLatin1Char('0')) + digits;
    } else if (digits.size() <= exponent + 1) {
        text = digits + QString(exponent + 1 - digits.size(), QLatin1Char('0'));
    } else {
        text = digits.left(exponent + 1) + QLatin1Char('.') + digits.mid(exponent + 1);
    }
    return value < 0 ? QLatin1Char('-') + text : text;
}

TSplitReply SplitReply(const QString &reply, int mantissaLimit)
{
    // The reply runs up to its end mark; the mantissa stops at the first "E".
    const qsizetype end = reply.indexOf(QLatin1Char('*'));
    const QString text = end < 0 ? reply : reply.left(end);
    qsizetype i = 0;
    // With limit 11, "1.2345E-03*" gives mantissa "1.2345" and exponent text "E-03"; a mantissa
    // longer than the limit leaves its tail in the exponent text.
    while (i < text.size() && i < mantissaLimit && text.at(i) != QLatin1Char('E'))
        ++i;
    return {trimmedBelow33(text.left(i)), text.mid(i)};
}

QString NameResultUnit(TResultKind which,
                       const QString &majorCode,
                       const QString &minorCode,
                       const QString &exponent,
                       const QString &keyboard,
                       QString *mantissa)
{
    const bool majorZ = majorCode == QLatin1String("Z");
    if (which == rkMinor) {
        // With a major "Z" the minor unit is the degree sign, whatever the minor code.
        if (majorZ)
            return QString(DegreeSign);
        if (minorCode == QLatin1String("R"))
            return unitFromTable(resistanceMinor, exponent, keyboard, mantissa);
        if (minorCode == QLatin1String("D")) {
            *mantissa = FixedText(ReadNumberText(*mantissa).value * 1000, 3);
            return QStringLiteral("mD");
        }
        if (minorCode == QLatin1String("Q"))
            return QStringLiteral(" ");
        return {};
    }
    if (majorCode == QLatin1String("DELTA"))
        return QStringLiteral("%");
    // Every major code that starts with "R" uses the resistance table, except "RATIO", which names
    // no unit; "DIFF" shares the inductance table.
    if (majorZ || (majorCode.startsWith(QLatin1Char('R')) && majorCode != QLatin1String("RATIO")))
        return unitFromTable(resistanceMajor, exponent, keyboard, mantissa);
    if (majorCode == QLatin1String("C"))
        return unitFromTable(capacitance, exponent, keyboard, mantissa);
    if (majorCode == QLatin1String("L") || majorCode == QLatin1String("DIFF"))
        return unitFromTable(inductance, exponent, keyboard, mantissa);
    return {};
}

QString DisplayText(const QString &mantissa, const QString &unit)
{
    return trimmedBelow33(mantissa + QLatin1Char(' ') + unit);
}

QString FormatEngineering(double x)
{
    const bool negative = x < 0;
    x = std::abs(x);
    int n = 1;
    QString suffix;
    // Above 1 the value is divided by 1000 until it is under 1000 or the suffix reaches "E12":
    // 1500 gives "1.500E3", and 2e15 stops at "2000.000E12".
    if (x > 1) {
        do {
            x /= 1000;
            ++n;
        } while (!(x < 1000 || n == 5));
        // A value above 1 and below 1000 went below 1 on its first division and is restored
        // without a suffix: 500 gives "500.000".
        if (x < 1) {
            x *= 1000;
            n = 1;
        }
        static const char *const exponents[] = {"", "", "E3", "E6", "E9", "E12"};
        suffix = QLatin1String(exponents[n]);
    } else {
        // At most 1 the value is multiplied by 1000 until it is above 1 or the suffix reaches
        // "E-15": 0.0005 gives "500.000E-6", and 0 gives "0.000E-15".
        do {
            x *= 1000;
            ++n;
        } while (!(x > 1 || n == 6));
        static const char *const exponents[] = {"", "", "E-3", "E-6", "E-9", "E-12", "E-15"};
        suffix = QLatin1String(exponents[n]);
    }
    const QString text = FixedText(x, 3) + suffix;
    return negative ? QLatin1Char('-') + text : text;
}

int LimitUnitExponent(const QString &unit)
{
    if (unit.isEmpty())
        return 0;
    // Only the first character counts, with its case as written: "kOhm" and "Ohm" give 0; the
    // micro sign and "u" both give -6.
    switch (unit.at(0).unicode()) {
    case 'a':
        return -18;
    case 'f':
        return -15;
    case 'p':
        return -12;
    case 'n':
        return -9;
    case 0x00B5:
    case 'u':
        return -6;
    case 'm':
        return -3;
    case 'K':
        return 3;
    case 'M':
        return 6;
    default:
        return 0;
    }
}

double LimitUnitFactor(const QString &unit)
{
    static constexpr double powers[] = {1e-18, 1e-15, 1e-12, 1e-9, 1e-6, 1e-3, 1, 1e3, 1e6};
    // Every exponent above is a multiple of 3 from -18 to 6, so the index runs from 0 to 8: "MOhm"
    // gives (6 + 18) / 3 = 8, which is 1e6.
    return powers[(LimitUnitExponent(unit) + 18) / 3];
}

std::optional<double> ReadDecimalCommaNumber(const QString &text)
{
    QString number = text.trimmed();
    // Every comma becomes a point, so "1,5" reads 1.5, while "1,000,5" ends up with two points and
    // is no number.
    number.replace(QLatin1Char(','), QLatin1Char('.'));
    const TNumberRead read = ReadNumberText(number);
    if (!read.complete)
        return std::nullopt;
    return read.value;
}

double CheckNumberText(const QString &text, int decimalShift)
{
    const TNumberRead read = ReadNumberText(text, decimalShift);
    if (!read.complete) {
        // The text is framed by ">" and "<" so blanks around it are visible; the partial value is
        // returned either way.
        Operator::instance().showStandardMessage(
            QStringLiteral("Limit test entry value error:>\n") + text + QLatin1Char('<'), mkError);
    }
    return read.value;
}

bool IsOverrangeReply(const QString &reply)
{
    const QString trimmed = trimmedBelow33(reply);
    // OverrangeText is compared as text because its value, 99999999, lies below the 1E15 bound.
    if (trimmed == OverrangeText)
        return true;
    const TNumberRead read = ReadNumberText(trimmed);
    // The negated comparison also counts a NaN value as over range.
    return !read.complete || !(std::abs(read.value) < 1e15);
}

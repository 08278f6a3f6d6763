#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// The number and unit conversions of measurement results: the analyser answers with plain
// number texts such as 1.2345E-03; the station shows them with a unit chosen from the
// exponent, compares them with the limits typed in the step's limit unit and hands the
// value in that unit to the grid and the data store. Pure functions of their inputs and of
// the keyboard setting ("UK" or "CN"); only CheckNumberText talks to the operator.

// Which result of a step a conversion is about.
enum TResultKind { rkMajor = 0, rkMinor = 1 };

// What an over-range result shows instead of its mantissa.
inline const QString OverrangeText = QStringLiteral("99999999");
// The analyser's over-range answer: it fails every limit, even "no limit".
inline const QString OverrangeSentinel = QStringLiteral("999.9E+15");

inline constexpr QChar MicroSign = QChar(0x00B5);
inline constexpr QChar DegreeSign = QChar(0x00B0);

// The mantissa length limits of SplitReply.
inline constexpr int MajorMantissaLimit = 11;
inline constexpr int MinorMantissaLimit = 8;

// A number text read with the station's own syntax, whatever the locale: optional leading
// blanks, an optional sign, digits with "." as decimal point, an optional exponent "E"
// with sign and digits. `value` is what could be read up to the first character that does
// not fit (0 when nothing could); `complete` is true when the whole text is a number.
// With `decimalShift` the number is read times ten to that power in decimal, rounded once:
// "0.9" shifted by -3 is the very double that "0.90000E-3" reads as.
struct TNumberRead
{
    double value = 0;
    bool complete = false;
};
TNumberRead ReadNumberText(QStringView text, int decimalShift = 0);
inline bool IsNumberText(QStringView text)
{
    return ReadNumberText(text).complete;
}
// A number typed by the operator or read from a station file in which "," counts as the
// decimal point, blanks at both ends aside; nothing when it is not a number in full.
std::optional<double> ReadDecimalCommaNumber(const QString &text);

// The value of a number text; a text that is not a number in full counts as 0.
double NumberOrZero(QStringView text);

// `value` with a fixed number of decimals, "." as decimal point.
QString FixedText(double value, int decimals);
// The shortest float text: general format with at most 15 significant digits, no trailing
// zeros and no needless point, exponent form ("1.5E-6", "2E20") below 1E-5 and from 1E15.
QString ShortestFloatText(double value);

// A reply split into the mantissa shown to the operator and the exponent text that names
// the unit ("E-3", "E+3", or empty when the reply has none).
struct TSplitReply
{
    QString mantissa;
    QString exponent;
};
TSplitReply SplitReply(const QString &reply, int mantissaLimit);

// The unit text of a result with this exponent text, from the step's quantity codes
// (major result field, minor result field). The exponent is read by its value ("E-03" is
// "E-3", "E+3" is "E3"); a text that is no exponent names no unit. May turn `mantissa`
// into OverrangeText, and a dissipation mantissa into milli-units.
QString NameResultUnit(TResultKind which,
                       const QString &majorCode,
                       const QString &minorCode,
                       const QString &exponent,
                       const QString &keyboard,
                       QString *mantissa);

// Mantissa, one blank and unit, trimmed.
QString DisplayText(const QString &mantissa, const QString &unit);

// A number in engineering notation with three decimals ("1.500E3", "500.000E-6").
QString FormatEngineering(double x);

// The power of ten of a limit unit, from its first character ("mH" -3, "KOhm" 3, "kOhm" 0),
// and the factor it stands for.
int LimitUnitExponent(const QString &unit);
double LimitUnitFactor(const QString &unit);

// Reads a limit or reply text (shifted as ReadNumberText does); when it is not a number in
// full the operator is told and the number read up to the offending character is used.
double CheckNumberText(const QString &text, int decimalShift = 0);

// True when a reply carries no measured value: not a number in full, the analyser's over
// range (magnitudes of 1E15 and more, such as "999.9E+15" and the "999E+15" of an
// unreadable answer) or the OverrangeText of a result the step does not have.
bool IsOverrangeReply(const QString &reply);

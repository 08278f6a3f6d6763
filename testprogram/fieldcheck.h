#pragma once

#include <QString>
#include <QStringView>

class TTestProgram;

// What a step's fields may hold, checked where a test program is read and where the
// operator types: numbers that are numbers at all, and no character a stored text loses.

// The name of field `field` of a step of `mode` when the field holds a number (a limit, a
// frequency, a level, a bias, a delay, a winding), such as "major low limit"; empty when
// it holds none.
QString NumberFieldName(const QString &mode, int field);

// True when the number `text` begins with (blanks and a sign aside) is no finite number:
// "NaN", "inf", "Infinity", or one beyond the range of a double such as "1e999". A text
// that does not begin with a number is not one of them.
bool IsNonFiniteNumber(QStringView text);

// Where the first control character of `text` (codes 0 to 31 and 127 to 159) is, or -1
// when there is none.
qsizetype ControlCharacterIndex(QStringView text);
// How a message names a character: "U+0000 (NUL)", "U+0009".
QString CharacterName(QChar c);
// How a message shows a text it quotes: its first 40 characters (then "..."), every
// control character as "?".
QString ShownText(const QString &text);

// The longest text one step field may hold: far beyond any name, setting, limit or
// description, short enough that every list, report and command stays quick.
inline constexpr int MaxFieldLength = 1000;

// What `text` in field `field` of a step of `mode` cannot be: longer than MaxFieldLength, or
// in a number field no finite number. A message such as "field 8 (major low limit) holds
// "NaN", which is no finite number"; empty when the text may stay.
QString FieldTextProblem(const QString &mode, int field, const QString &text);
// The same for the first field of `step` that has a problem; empty when none has.
QString StepFieldProblem(const TTestProgram &program, int step);

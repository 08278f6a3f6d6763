/*
 * Turns the text of one step field into the value text the analyser is sent after a command
 * prefix. The text is split into a number part and a unit part, the field and mode pick one rule
 * from fieldRules, and that rule overwrites a TSettingValue that starts as the number part. Letter
 * rules test one character of the unit against a small table, and the bias on/off rule also
 * reports which source the step selects.
 */
#include "instrument/settingcommand.h"

#include "instrument/engineeringvalues.h"

namespace {
using Rule = void (*)(const TSettingText &, const QString &tranArt1, TSettingValue *);

bool letterIs(const QString &unit, int index, char letter)
{
    // False when the unit is too short, so a short unit such as "F" never matches a rule on its
    // third character.
    return unit.size() > index && unit.at(index) == QLatin1Char(letter);
}

void frequency(const TSettingText &s, const QString &, TSettingValue *v)
{
    // "1 KHz" splits into "1" and "KHz" and becomes "1KHz;".
    v->text = s.number + s.unit + QLatin1Char(';');
}

void level(const TSettingText &s, const QString &, TSettingValue *v)
{
    v->text = s.number;
    // "500 mV" gives "500E-03V;": the milli prefix becomes an exponent, then each V or A in the
    // unit adds its letter and a semicolon.
    if (s.unit.startsWith(QLatin1Char('m')))
        v->text += QLatin1String("E-03");
    for (QChar c : s.unit) {
        if (c == QLatin1Char('V'))
            v->text += QLatin1String("V;");
        else if (c == QLatin1Char('A'))
            v->text += QLatin1String("A;");
    }
}

void biasValue(const TSettingText &s, const QString &, TSettingValue *v)
{
    double amperes = ReadNumberText(s.number).value;
    // "10 mA" reads 10 and becomes 0.01 before FixedText(amperes, 3) writes it.
    if (s.unit.startsWith(QLatin1Char('m')))
        amperes /= 1000;
    v->text = QLatin1String("BIAS ") + FixedText(amperes, 3) + QLatin1Char(';');
}

void biasOnOff(const TSettingText &s, const QString &, TSettingValue *v)
{
    struct Row
    {
        const char *unit;
        const char *text;
        int source;
    };
    static constexpr Row rows[] = {
        {"BIASOFF", "BIAS OFF;", 2},
        {"INTOFF", "BIAS OFF;", 2},
        {"INTON", "BIAS ON;", 2},
        {"EXTOFF", "BIAS OFF;", 3},
        {"EXTON", "BIAS ON;", 3},
    };
    // Set even when no row matches; then the text stays the number part and biasSource stays 0.
    // "INT ON" splits to the unit "INTON" and gives "BIAS ON;" with source 2.
    v->biasField = true;
    v->text = s.number;
    for (const Row &row : rows) {
        if (s.unit == QLatin1String(row.unit)) {
            v->text = QLatin1String(row.text);
            v->biasSource = row.source;
            v->externalBias = row.source == 3;
        }
    }
}

void transformerTest(const TSettingText &s, const QString &, TSettingValue *v)
{
    v->text = s.unit.startsWith(QLatin1Char('R')) || s.unit.startsWith(QLatin1Char('N'))
                  ? QStringLiteral("TEST:RATIO;")
                  : s.number;
}

void transformerFunction(const TSettingText &s, const QString &tranArt1, TSettingValue *v)
{
    v->text = s.number;
    if (s.unit == QLatin1String("NS/NP"))
        v->text = QStringLiteral("FUNC:NS/NP;");
    else if (s.unit == QLatin1String("NP/NS"))
        v->text = QStringLiteral("FUNC:NP/NS;");
    // Checked last, so a first quantity of NS overrides whatever the field's own unit chose.
    if (tranArt1 == QLatin1String("NS"))
        v->text = QStringLiteral("FUNC:NS;");
}

// Rules that choose a text by one letter of the unit part: tested in order, the last
// match wins.
struct LetterRule
{
    int index;
    char letter;
    const char *text;
};

template<std::size_t N>
void byLetter(const LetterRule (&rules)[N], const TSettingText &s, TSettingValue *v)
{
    v->text = s.number;
    for (const LetterRule &rule : rules) {
        if (letterIs(s.unit, rule.index, rule.letter))
            v->text = QLatin1String(rule.text);
    }
}

void majorResult(const TSettingText &s, const QString &, TSettingValue *v)
{
    static constexpr LetterRule rules[]
        = {{0, 'L', "FUNC:L;"}, {0, 'C', "FUNC:C;"}, {0, 'Z', "FUNC:Z;"}};
    byLetter(rules, s, v);
}

void speed(const TSettingText &s, const QString &, TSettingValue *v)
{
    // "Med" gives SPEED MED, as only the rule on its second letter matches.
    static constexpr LetterRule rules[] = {{2, 'x', "SPEED MAX;"},
                                           {0, 'F', "SPEED FAST;"},
                                           {1, 'e', "SPEED MED;"},
                                           {0, 'S', "SPEED SLOW;"}};
    byLetter(rules, s, v);
}

void minorResult(const TSettingText &s, const QString &, TSettingValue *v)
{
    static constexpr LetterRule rules[]
        = {{0, 'Q', "FUNC:Q;"}, {0, 'R', "FUNC:R;"}, {0, 'D', "FUNC:D;"}};
    byLetter(rules, s, v);
}

void equivalentCircuit(const TSettingText &s, const QString &, TSettingValue *v)
{
    static constexpr LetterRule rules[] = {{0, 'S', "EQU-CCT SER;"}, {0, 'P', "EQU-CCT PAR;"}};
    byLetter(rules, s, v);
}

struct FieldRule
{
    int field;
    bool transformer;
    Rule rule;
};

// The fields of both modes that carry a setting. Frequency and level read alike in both.
constexpr FieldRule fieldRules[] = {
    {3, false, frequency},
    {3, true, frequency},
    {4, false, level},
    {4, true, level},
    {5, false, biasValue},
    {5, true, transformerTest},
    {6, false, biasOnOff},
    {6, true, transformerFunction},
    {7, false, majorResult},
    {7, true, speed},
    {11, false, minorResult},
    {15, false, equivalentCircuit},
    {16, false, speed},
};
} // namespace

// Signs and exponents land in the unit part: "1e3 Hz" splits into "13" and "eHz".
TSettingText SplitSettingText(const QString &text)
{
    TSettingText split;
    for (QChar c : text) {
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.'))
            split.number += c;
        else if (c != QLatin1Char(' '))
            split.unit += c;
    }
    return split;
}

TSettingValue
BuildSettingValue(int field, bool transformer, const QString &text, const QString &tranArt1)
{
    const TSettingText split = SplitSettingText(text);
    TSettingValue value;
    value.text = split.number;
    for (const FieldRule &row : fieldRules) {
        if (row.field == field && row.transformer == transformer) {
            row.rule(split, tranArt1, &value);
            // Only the first row for the field and mode applies; without one the value stays the
            // number part.
            break;
        }
    }
    return value;
}

/*
 * Checks a step field's setting text against per-field tables of accepted units and ranges before
 * the driver sends it. SettingRangeProblem finds the row for the field and mode, parses a plain
 * number and unit, scales the number to the base unit by the unit's factor, and tests it against
 * the ranges of the same kind, plus whole milli-units where the row asks for it. LowestSetting
 * walks the same tables to report a range's lower bound in a given unit.
 */
#include "instrument/settingranges.h"

#include "base/fieldtext.h"

#include <QStringList>

#include <cmath>
#include <optional>
#include <span>

namespace {

// One way of writing a setting's unit and what it multiplies the number by; `kind` tells
// the range that applies ("V" and "A" levels have their own).
struct UnitRow
{
    const char *unit;
    double factor;
    // A level in "mA" has kind 'A', so only the 10 uA to 1 A range is tested for it.
    char kind;
};

struct Range
{
    char kind;
    double low;
    // False only for the winding, so 0 turns are refused while the other settings may sit exactly
    // on their low bound.
    bool lowIncluded;
    double high;
    const char *shown;
};

struct SettingRow
{
    int field;
    bool transformer;
    const char *name;
    std::span<const UnitRow> units;
    std::span<const Range> ranges;
    // The analyser takes the value with three decimals of the base unit only.
    bool milliSteps;
};

constexpr UnitRow frequencyUnits[]
    = {{"Hz", 1, 'f'}, {"KHz", 1e3, 'f'}, {"kHz", 1e3, 'f'}, {"MHz", 1e6, 'f'}};
constexpr Range frequencyRanges[] = {{'f', 20, true, 3e6, "20 Hz to 3 MHz"}};

constexpr UnitRow levelUnits[] = {{"V", 1, 'V'},
                                  {"Vac", 1, 'V'},
                                  {"mV", 1e-3, 'V'},
                                  {"mVac", 1e-3, 'V'},
                                  {"A", 1, 'A'},
                                  {"Aac", 1, 'A'},
                                  {"mA", 1e-3, 'A'},
                                  {"mAac", 1e-3, 'A'}};
constexpr Range levelRanges[]
    = {{'V', 1e-3, true, 10, "1 mV to 10 V"}, {'A', 1e-5, true, 1, "10 uA to 1 A"}};

constexpr UnitRow biasUnits[] = {{"A", 1, 'b'},
                                 {"Adc", 1, 'b'},
                                 {"mA", 1e-3, 'b'},
                                 {"mAdc", 1e-3, 'b'},
                                 {"V", 1, 'b'},
                                 {"Vdc", 1, 'b'},
                                 {"mV", 1e-3, 'b'},
                                 {"mVdc", 1e-3, 'b'}};
constexpr Range biasRanges[] = {{'b', 0, true, 25, "0 to 25 A in steps of 1 mA"}};

// The winding takes no unit: the text after the number must be empty.
constexpr UnitRow windingUnits[] = {{"", 1, 'w'}};
constexpr Range windingRanges[] = {{'w', 0, false, 100000, "above 0 up to 100000 turns"}};

constexpr SettingRow settings[] = {
    {FrequencySettingField, false, "frequency", frequencyUnits, frequencyRanges, false},
    {FrequencySettingField, true, "frequency", frequencyUnits, frequencyRanges, false},
    {LevelSettingField, false, "level", levelUnits, levelRanges, false},
    {LevelSettingField, true, "level", levelUnits, levelRanges, false},
    {BiasSettingField, false, "bias value", biasUnits, biasRanges, true},
    {WindingSettingField, true, "primary winding", windingUnits, windingRanges, false},
};

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

struct Quantity
{
    double number = 0;
    QString unit;
};

// A plain decimal number and the unit after it, blanks around either: what the command
// translation sends unchanged. Anything else (a sign, an exponent, a second point, blanks
// inside the number or the unit) it would garble.
std::optional<Quantity> plainQuantity(const QString &text)
{
    const QString trimmed = TrimField(text);
    qsizetype i = 0;
    int digits = 0;
    int points = 0;
    // Reads the leading run of digits and points; "1.5 KHz" stops at the blank with i = 3, leaving
    // "KHz" as the unit.
    for (; i < trimmed.size(); ++i) {
        if (isDigit(trimmed.at(i)))
            ++digits;
        else if (trimmed.at(i) == QLatin1Char('.'))
            ++points;
        else
            break;
    }
    // Rejects an empty text, a leading sign, a text of points only such as ".", and "1.2.3".
    if (digits == 0 || points > 1)
        return std::nullopt;
    bool ok = false;
    Quantity quantity;
    quantity.number = trimmed.left(i).toDouble(&ok);
    quantity.unit = trimmed.mid(i).trimmed();
    // "1e308 KHz" stops after the 1, leaving "e308 KHz", whose blank refuses it.
    if (!ok || quantity.unit.contains(QLatin1Char(' ')))
        return std::nullopt;
    return quantity;
}

QString problem(const SettingRow &row, const QString &text, const QString &why)
{
    return QStringLiteral("the %1 \"%2\" is no setting the analyser takes (%3)")
        .arg(QLatin1String(row.name), text.left(40), why);
}

QString allowedText(const SettingRow &row)
{
    QStringList parts;
    for (const Range &range : row.ranges)
        parts << QLatin1String(range.shown);
    // The level row gives "1 mV to 10 V, or 10 uA to 1 A".
    return parts.join(QStringLiteral(", or "));
}

} // namespace

QString SettingRangeProblem(int field, bool transformer, const QString &text)
{
    const SettingRow *row = nullptr;
    for (const SettingRow &candidate : settings) {
        if (candidate.field == field && candidate.transformer == transformer)
            row = &candidate;
    }
    // A field with no row, such as the bias on/off field, carries no checked value and passes.
    if (!row)
        return {};
    const std::optional<Quantity> quantity = plainQuantity(text);
    if (!quantity)
        return problem(*row, text, QStringLiteral("no plain number; ") + allowedText(*row));
    const UnitRow *unit = nullptr;
    // Units compare exactly and with case, which is why both "KHz" and "kHz" are listed.
    for (const UnitRow &candidate : row->units) {
        if (quantity->unit == QLatin1String(candidate.unit))
            unit = &candidate;
    }
    if (!unit)
        return problem(*row, text, QStringLiteral("unknown unit; ") + allowedText(*row));
    // "500 mV" on the level gives 0.5 of kind 'V', tested against 1 mV to 10 V.
    const double value = quantity->number * unit->factor;
    for (const Range &range : row->ranges) {
        if (range.kind != unit->kind)
            continue;
        // A value within a rounding of the decimal conversion counts as the bound itself.
        const double low = range.low * (1 - 1e-12);
        const double high = range.high * (1 + 1e-12);
        // An excluded low bound is compared without the tolerance, so any value above 0 turns
        // passes.
        const bool aboveLow = range.lowIncluded ? value >= low : value > range.low;
        if (!aboveLow || value > high)
            return problem(*row, text, QLatin1String(range.shown));
        if (row->milliSteps) {
            const double milli = value * 1000;
            // A bias of "12.5 mA" gives 12.5 milli-units and is refused; "12 mA" and "0.012 A"
            // pass.
            if (std::abs(milli - std::round(milli)) > 1e-6)
                return problem(*row, text, QLatin1String(range.shown));
        }
    }
    return {};
}

std::optional<double> LowestSetting(int field, const QString &unit)
{
    for (const SettingRow &row : settings) {
        // Only Normal rows count; the lowest value is the bound divided by the unit's factor, so
        // the level in "mV" gives 1 and in "mA" gives 0.01.
        if (row.field != field || row.transformer)
            continue;
        for (const UnitRow &candidate : row.units) {
            if (unit != QLatin1String(candidate.unit))
                continue;
            for (const Range &range : row.ranges) {
                if (range.kind == candidate.kind && range.lowIncluded)
                    return range.low / candidate.factor;
            }
        }
    }
    return std::nullopt;
}

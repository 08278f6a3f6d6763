/*
 * Judges a step's measured reply against the low and high limits in the step's fields and fills a
 * TStepResult with the verdict, the display texts and the value kept for the data store.
 * EvaluateLimits picks the field set by result kind, or passes a transformer step's major result
 * to evaluateTransformer. Both paths go through compare, which reads limits and reply as numbers,
 * and through setValueTexts, which writes the value texts. While a sweep is active,
 * ConvertToLimitUnit then rewrites only the mantissa and unit. MeasuredValue and LimitValueText
 * hold whichever result was evaluated last, so evaluating the minor result after the major
 * overwrites them.
 */
#include "instrument/stepresult.h"

#include "testprogram/testprogram.h"

namespace {
// Step fields of the limits, by mode and result.
struct LimitFields
{
    // Field indices passed to TTestProgram::GetField together with the step number: low and high
    // hold limit texts, and unit holds the text of the limit unit.
    int low;
    int high;
    int unit;
};
// The major and minor results of a normal step read their limits from different fields. A
// transformer step has its own set, and its unit is never used to scale the limits.
constexpr LimitFields normalMajor{8, 9, 10};
constexpr LimitFields normalMinor{12, 13, 14};
constexpr LimitFields transformerLimits{9, 10, 11};
// Fields of the major and minor result codes, handed to NameResultUnit to name the unit that is
// shown.
constexpr int majorCodeField = 7;
constexpr int minorCodeField = 11;

struct Outcome
{
    // Starts as failed, so an Outcome that compare has not filled reads as a failure.
    bool fail = true;
    TLimitValue value;
};

// The limits are scaled into the reply's unit in decimal, so that a reading equal to a
// limit as it was typed ("0.9" mH, "0.90000E-3") is equal as a double too and passes.
Outcome compare(const QString &reply,
                const TTestProgram &program,
                int step,
                const LimitFields &fields,
                bool withUnitFactor)
{
    Outcome outcome;
    // The limits are read at the limit unit's exponent, and the stored value is read back at its
    // negative, so both end up in the same unit.
    const int exponent
        = withUnitFactor ? LimitUnitExponent(program.GetField(fields.unit, step)) : 0;
    const double low = CheckNumberText(program.GetField(fields.low, step), exponent);
    const double high = CheckNumberText(program.GetField(fields.high, step), exponent);
    const double measured = CheckNumberText(reply);
    outcome.fail = !WithinStepLimits(measured, low, high);
    // The over-range sentinel fails even where WithinStepLimits passed it, for example when both
    // limits are 0.
    if (reply == OverrangeSentinel)
        outcome.fail = true;
    outcome.value.value = ReadNumberText(reply, -exponent).value;
    // Set by IsOverrangeReply, a test separate from the sentinel comparison above; it travels with
    // the value into the data store.
    outcome.value.overrange = IsOverrangeReply(reply);
    return outcome;
}

// Writes the texts of `which` and also the shared MeasuredValue and LimitValueText; for example, a
// value of 1.5 gives a LimitValueText of "1.5000".
void setValueTexts(TStepResult &result, TResultKind which, const Outcome &outcome)
{
    result.MeasuredValue = outcome.value.value;
    result.LimitValueText = FixedText(result.MeasuredValue, 4);
    (which == rkMajor ? result.MajorValueText : result.MinorValueText)
        = ShortestFloatText(result.MeasuredValue);
    (which == rkMajor ? result.MajorLimitValue : result.MinorLimitValue) = outcome.value;
}

// The trimmed reply is shown as it is, with the unit from the limit field. Every minor text and
// value is cleared so that nothing from an earlier step stays visible.
void evaluateTransformer(TStepResult &result, const TTestProgram &program, int step)
{
    const Outcome outcome = compare(result.MajorReply, program, step, transformerLimits, false);
    result.MajorFail = outcome.fail;
    const QString reply = TrimField(result.MajorReply);
    result.MajorMantissa = reply;
    result.MajorDisplay = reply;
    result.MajorUnit = TrimField(program.GetField(transformerLimits.unit, step));
    result.MinorMantissa.clear();
    result.MinorUnit.clear();
    result.MinorDisplay.clear();
    result.MinorValueText.clear();
    result.MinorLimitValue = {};
    setValueTexts(result, rkMajor, outcome);
}
} // namespace

bool WithinStepLimits(double value, double low, double high)
{
    // For example, 10 passes between 5 and 10 and 10.0001 fails; with limits 0 and 0, even -3
    // passes.
    return (low == 0 && high == 0) || (low <= value && value <= high);
}

void EvaluateLimits(TStepResult &result,
                    TResultKind which,
                    const TTestProgram &program,
                    int step,
                    const QString &keyboard,
                    bool sweepActive)
{
    // For a transformer step, a minor call returns at once and leaves the minor fields untouched.
    if (program.GetField(2, step) == TransformerMode) {
        if (which == rkMajor)
            evaluateTransformer(result, program, step);
        return;
    }
    const bool major = which == rkMajor;
    const LimitFields &fields = major ? normalMajor : normalMinor;
    const QString &reply = major ? result.MajorReply : result.MinorReply;
    Outcome outcome = compare(reply, program, step, fields, true);
    (major ? result.MajorFail : result.MinorFail) = outcome.fail;

    // SplitReply splits the trimmed reply under a mantissa limit that depends on the result kind.
    // NameResultUnit can rewrite the mantissa through its pointer while it names the unit.
    const TSplitReply split
        = SplitReply(TrimField(reply), major ? MajorMantissaLimit : MinorMantissaLimit);
    QString mantissa = split.mantissa;
    const QString unit = NameResultUnit(which,
                                        program.GetField(majorCodeField, step),
                                        program.GetField(minorCodeField, step),
                                        split.exponent,
                                        keyboard,
                                        &mantissa);
    (major ? result.MajorMantissa : result.MinorMantissa) = mantissa;
    (major ? result.MajorUnit : result.MinorUnit) = unit;
    (major ? result.MajorDisplay : result.MinorDisplay) = DisplayText(mantissa, unit);
    const QString limitUnit = TrimField(program.GetField(fields.unit, step));
    // Set only when the step has a limit unit and the named unit is exactly that text; an empty
    // limit unit never matches.
    outcome.value.shownInLimitUnit = !limitUnit.isEmpty() && unit == limitUnit;
    setValueTexts(result, which, outcome);

    // The display text is already built at this point, so it keeps the unit named for the reply,
    // while the mantissa and unit fields move to the limit unit.
    if (sweepActive)
        ConvertToLimitUnit(result, which, program.GetField(fields.unit, step));
}

void ConvertToLimitUnit(TStepResult &result, TResultKind which, const QString &limitUnit)
{
    QString &mantissa = which == rkMajor ? result.MajorMantissa : result.MinorMantissa;
    QString &unit = which == rkMajor ? result.MajorUnit : result.MinorUnit;
    // An empty limit unit keeps the current unit, so nothing is converted.
    const QString target = limitUnit.isEmpty() ? unit : limitUnit;
    if (target != unit) {
        const double value = ReadNumberText(mantissa).value;
        // Scales by the ratio of the two unit factors and writes 4 decimals. With factors of, say,
        // 1e-3 for the shown unit and 1 for the target, a mantissa of 900 becomes 0.9000.
        mantissa = FixedText(value * LimitUnitFactor(unit) / LimitUnitFactor(target), 4);
    }
    unit = target;
}

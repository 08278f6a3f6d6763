#include "instrument/stepresult.h"

#include "testprogram/testprogram.h"

namespace {
// Step fields of the limits, by mode and result.
struct LimitFields
{
    int low;
    int high;
    int unit;
};
constexpr LimitFields normalMajor{8, 9, 10};
constexpr LimitFields normalMinor{12, 13, 14};
constexpr LimitFields transformerLimits{9, 10, 11};
constexpr int majorCodeField = 7;
constexpr int minorCodeField = 11;

struct Outcome
{
    bool fail = true;
    double measured = 0;
    double factor = 1;
};

Outcome compare(const QString &reply,
                const TTestProgram &program,
                int step,
                const LimitFields &fields,
                bool withUnitFactor)
{
    Outcome outcome;
    double low = CheckNumberText(program.GetField(fields.low, step));
    double high = CheckNumberText(program.GetField(fields.high, step));
    outcome.factor = withUnitFactor ? LimitUnitFactor(program.GetField(fields.unit, step)) : 1;
    outcome.measured = CheckNumberText(reply);
    low *= outcome.factor;
    high *= outcome.factor;
    outcome.fail = !(low <= outcome.measured && outcome.measured <= high);
    if (low == 0 && high == 0)
        outcome.fail = false;
    if (reply == OverrangeSentinel)
        outcome.fail = true;
    return outcome;
}

void setValueTexts(TStepResult &result, TResultKind which, const Outcome &outcome)
{
    result.MeasuredValue = outcome.measured / outcome.factor;
    result.LimitValueText = FixedText(result.MeasuredValue, 4);
    (which == rkMajor ? result.MajorValueText : result.MinorValueText)
        = ShortestFloatText(result.MeasuredValue);
}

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
    setValueTexts(result, rkMajor, outcome);
}
} // namespace

void EvaluateLimits(TStepResult &result,
                    TResultKind which,
                    const TTestProgram &program,
                    int step,
                    const QString &keyboard,
                    bool sweepActive)
{
    if (program.GetField(2, step) == TransformerMode) {
        if (which == rkMajor)
            evaluateTransformer(result, program, step);
        return;
    }
    const bool major = which == rkMajor;
    const LimitFields &fields = major ? normalMajor : normalMinor;
    const QString &reply = major ? result.MajorReply : result.MinorReply;
    const Outcome outcome = compare(reply, program, step, fields, true);
    (major ? result.MajorFail : result.MinorFail) = outcome.fail;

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
    setValueTexts(result, which, outcome);

    if (sweepActive)
        ConvertToLimitUnit(result, which, program.GetField(fields.unit, step));
}

void ConvertToLimitUnit(TStepResult &result, TResultKind which, const QString &limitUnit)
{
    QString &mantissa = which == rkMajor ? result.MajorMantissa : result.MinorMantissa;
    QString &unit = which == rkMajor ? result.MajorUnit : result.MinorUnit;
    const QString target = limitUnit.isEmpty() ? unit : limitUnit;
    if (target != unit) {
        const double value = ReadNumberText(mantissa).value;
        mantissa = FixedText(value * LimitUnitFactor(unit) / LimitUnitFactor(target), 4);
    }
    unit = target;
}

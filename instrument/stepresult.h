#pragma once

#include "instrument/engineeringvalues.h"

#include <QString>

class TTestProgram;

// What the data store keeps of a result: the measured value in the step's limit unit.
struct TLimitValue
{
    double value = 0;
    // Nothing was measured: the reply was over range or not a number.
    bool overrange = false;
    // The unit shown is the limit unit itself, so the mantissa shown is the value in the
    // limit unit with the analyser's own digits.
    bool shownInLimitUnit = false;
};

// The result of the step measured last: the reply texts, what the operator sees of them,
// the pass/fail outcome and the value texts for the data store.
struct TStepResult
{
    QString MajorReply; // as received, or as computed for "RATIO", "DIFF", "DELTA"
    QString MinorReply;
    QString MajorMantissa;
    QString MinorMantissa;
    QString MajorUnit; // empty when no unit applies
    QString MinorUnit;
    QString MajorDisplay; // mantissa, blank, unit
    QString MinorDisplay;
    bool MajorFail = true;
    bool MinorFail = true;
    // The result evaluated last, in its limit unit.
    double MeasuredValue = 0;
    QString LimitValueText; // MeasuredValue with 4 decimals
    QString MajorValueText; // MeasuredValue of the major result, shortest float text
    QString MinorValueText;
    TLimitValue MajorLimitValue;
    TLimitValue MinorLimitValue;
};

// The limit rule of every result, measured or read back from a data file: a value passes
// between its limits, both included; limits of 0 and 0 (or none) let every value pass.
bool WithinStepLimits(double value, double low, double high);

// Compares a result of `step` with its limits and fills the result's fail flag, mantissa,
// unit, display and value texts. A transformer step has only its major result. While a
// sweep runs, the mantissa and unit are then converted into the limit unit.
void EvaluateLimits(TStepResult &result,
                    TResultKind which,
                    const TTestProgram &program,
                    int step,
                    const QString &keyboard,
                    bool sweepActive);

// Expresses the shown mantissa in the limit unit `limitUnit` (the unit named for the
// reply when it is empty) and makes that the result's unit.
void ConvertToLimitUnit(TStepResult &result, TResultKind which, const QString &limitUnit);

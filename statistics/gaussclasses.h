#pragma once

#include <QList>
#include <QString>

// The distribution of values between a low and a high limit: 38 classes of equal width
// from the low limit up, plus the class that begins at the high limit. A value inside the
// limits counts as pass and into the first class whose bounds hold it (a value on a bound
// goes to the class below it); a value outside counts as fail.
struct TGaussClass
{
    double bound = 0; // lower bound
    int pieces = 0;
};

struct TGaussCount
{
    double low = 0;
    double high = 0;
    double width = 0; // (high - low) / 38 at full precision
    double nominal = 0;
    QList<TGaussClass> classes;
    int pass = 0;
    int fail = 0;

    int total() const { return pass + fail; }
};

inline constexpr int GaussClassSteps = 38;

// The classes of the range `low` to `high`, empty of pieces. Returns an empty text, or a
// message when the range is empty or reversed.
QString MakeGaussClasses(double low, double high, TGaussCount *count);
// Counts one value into `count`.
void CountGaussValue(double value, TGaussCount &count);

// The label of a class bound of `count`: enough decimals to tell neighbouring bounds apart
// and to show each within a twentieth of a class (a round width such as 1 or 0.0001 needs
// no more than its own decimals and the low limit's).
QString GaussBoundText(double bound, const TGaussCount &count);

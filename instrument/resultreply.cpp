/*
 * Parses the analyser's reply text into result strings and derives the fixture-adjusted value and
 * the compared results. Each function reads only its arguments or the history's fields and returns
 * new text.
 */
#include "instrument/resultreply.h"

#include "instrument/engineeringvalues.h"

namespace {
constexpr int readingLength = 25;

QString numberOrNotANumber(const QString &text)
{
    return IsNumberText(text) ? text : NotANumberReply;
}
} // namespace

TResultReply ParseResultReply(const QString &buffer, bool singleResult)
{
    const qsizetype n = buffer.size();
    // Skips one leading line feed, for example "\n1.2E-3, 4.5E+0\n" gives the major "1.2E-3" and
    // the minor "4.5E+0".
    qsizetype i = buffer.startsWith(QLatin1Char('\n')) ? 1 : 0;
    QString major;
    for (; i < n && buffer.at(i) != QLatin1Char(',') && buffer.at(i) != QLatin1Char('\n'); ++i) {
        if (buffer.at(i) != QLatin1Char(' '))
            major += buffer.at(i);
    }
    if (singleResult)
        return {numberOrNotANumber(major), NoMinorReply};

    QString minor;
    // The minor part is read only when the major part stopped at a comma; with a line feed or the
    // end of the buffer, the minor text stays empty.
    if (i < n && buffer.at(i) == QLatin1Char(',')) {
        // The comma and the separator after it.
        for (i += 2; i < n && buffer.at(i) != QLatin1Char('\n'); ++i) {
            if (buffer.at(i) != QLatin1Char(' '))
                minor += buffer.at(i);
        }
    }
    return {numberOrNotANumber(major), numberOrNotANumber(minor)};
}

QString ReadingText(const QString &buffer)
{
    QString reading;
    for (QChar c : buffer) {
        // Stops at the first line feed or when 25 kept characters are reached; blanks are dropped
        // and do not count toward the 25.
        if (c == QLatin1Char('\n') || reading.size() == readingLength)
            break;
        if (c != QLatin1Char(' '))
            reading += c;
    }
    return reading;
}

QString FixtureAdjusted(const QString &reply, double percent)
{
    if (IsOverrangeReply(reply))
        return reply;
    // Scales by (percent + 100) / 100, for example 2.0E-3 with percent 5 gives 2.1E-3.
    return FormatEngineering(ReadNumberText(reply).value * (percent + 100) / 100);
}

QString TResultHistory::Ratio() const
{
    double a = NumberOrZero(RatioLast);
    const double b = NumberOrZero(RatioPrevious);
    // A zero on either side leaves a unchanged, so a missing previous reply yields the last value
    // itself instead of a division by zero.
    if (a != 0 && b != 0)
        a /= b;
    return FixedText(a, 3);
}

QString TResultHistory::Difference() const
{
    double a = NumberOrZero(RatioPrevious);
    const double b = NumberOrZero(RatioLast);
    // Only when both are non-zero is the difference taken; otherwise the earlier value is returned
    // as it is.
    if (a != 0 && b != 0)
        a -= b;
    return FormatEngineering(a);
}

QString TResultHistory::PercentageChange() const
{
    double a = NumberOrZero(DeltaNewer);
    const double b = NumberOrZero(DeltaOlder);
    // Newer 105 and older 100 give 105 * (100 / 100) - 100 = 5.000; a zero on either side returns
    // the newer value unchanged.
    if (a != 0 && b != 0)
        a = a * (100 / b) - 100;
    return FixedText(a, 3);
}

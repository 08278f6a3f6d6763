#pragma once

#include <QString>

// Reading the analyser's answers. Pure functions of the reply text.

// What a not-a-number reply becomes.
inline const QString NotANumberReply = QStringLiteral("999E+15");
// The minor reply of a step that has only one result.
inline const QString NoMinorReply = QStringLiteral("99999999");

struct TResultReply
{
    QString major;
    QString minor;
};

// The major and minor texts of a measurement answer in the reply buffer: a leading line
// feed is skipped and blanks are left out; the major number runs up to the first "," (or
// the line feed), the minor number starts two characters after the comma and runs up to
// the line feed. A text that is not a number becomes NotANumberReply. With
// `singleResult` (DC resistance, transformer) there is no minor number.
TResultReply ParseResultReply(const QString &buffer, bool singleResult);

// A query's answer: the buffer from its start to the first line feed, without blanks,
// at most 25 characters.
QString ReadingText(const QString &buffer);

// The fixture adjustment of external-bias results: the reply plus `percent` percent, in
// engineering notation. Over-range and not-a-number replies stay as they are, so that
// they keep failing.
QString FixtureAdjusted(const QString &reply, double percent);

// The replies the derived results compare. Empty texts count as 0.
struct TResultHistory
{
    QString DeltaNewer; // the last two triggered normal measurements, every try
    QString DeltaOlder;
    QString RatioLast; // final major replies of the last two measuring normal steps
    QString RatioPrevious;

    // "RATIO": the step before divided by the step before that, 3 decimals.
    QString Ratio() const;
    // "DIFF": the earlier minus the later of the two steps before, engineering notation.
    QString Difference() const;
    // "DELTA": the percentage change between the last two triggered readings, 3 decimals.
    QString PercentageChange() const;
};

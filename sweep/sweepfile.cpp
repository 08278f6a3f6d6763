#include "sweep/sweepfile.h"

#include "base/stationfile.h"

#include <QFileInfo>

namespace {
const QByteArray lineEnd = "\r\n";

QByteArray bytes(const QString &text)
{
    return text.toLatin1();
}

QString wholeNumber(double value)
{
    return QStringLiteral("%1").arg(qRound64(value), 3);
}

// A cell of the file: a row the line has no point in holds "0", as an empty cell would
// shift the columns after it for a reader; the line lengths of the first line say which.
QString cellText(const TPointTable &table, int row, int column, bool ownRow, QChar decimal)
{
    QString text = ownRow ? table.at(row, column).trimmed() : QString();
    if (text.isEmpty())
        text = QStringLiteral("0");
    if (decimal == QLatin1Char(','))
        text.replace(QLatin1Char('.'), QLatin1Char(','));
    return text;
}
} // namespace

QString SweepFileText(const TSweepFileContent &c, TSweepState &s)
{
    const int n = s.MajorLineCount;
    const QString field10 = c.stepFields.value(8);
    const QString field14 = c.stepFields.value(12);
    QString text = QStringLiteral("1START;%1;%2;%3;Step-%4;Major and Minor Results;")
                       .arg(c.dateText, c.timeText, c.testFileName)
                       .arg(c.stepNumber);
    int rows = 1;
    if (n > 0) {
        text += SweepPointsMark + QLatin1Char(';');
        for (int line = 1; line <= n; ++line) {
            const int points = s.MajorLines[size_t(line)].PointCount;
            text += QString::number(points) + QLatin1Char(';');
            rows = qMax(rows, points);
        }
    }
    text += QString::fromLatin1(lineEnd);
    for (const QString &field : c.stepFields)
        text += field + QLatin1Char(';');
    text += QString::fromLatin1(lineEnd);
    text += c.kindName + QStringLiteral(" in ") + s.MajorLines[1].UnitText
            + QStringLiteral(";Result in ") + field10 + QLatin1Char(';') + field10
            + QStringLiteral(";1;") + c.inputs.start + QLatin1Char(';') + c.inputs.stop
            + QLatin1Char(';') + c.inputs.unit + QLatin1Char(';') + c.inputs.step + QLatin1Char(';')
            + wholeNumber(c.leftMin) + QLatin1Char(';') + wholeNumber(c.leftMax) + QLatin1Char(';')
            + QString::fromLatin1(lineEnd);
    text += c.kindName + QStringLiteral(" in ") + s.MinorLines[1].UnitText
            + QStringLiteral(";Result in ") + field14 + QLatin1Char(';') + field14
            + QStringLiteral(";1;") + QString::fromLatin1(lineEnd);
    text += QStringLiteral("Parameter;") + QStringLiteral("Major;Minor;").repeated(n)
            + QString::fromLatin1(lineEnd);
    text += c.kindName + QLatin1Char(';');
    for (int line = 1; line <= n; ++line)
        text += s.MajorLines[size_t(line)].Description + QLatin1Char(';')
                + s.MajorLines[size_t(line)].Description + QLatin1Char(';');
    text += QString::fromLatin1(lineEnd);

    for (int row = 1; row <= rows; ++row) {
        if (s.MajorPoints.at(row, 1).trimmed().isEmpty())
            s.MajorPoints.set(row, 1, s.MinorPoints.at(row, 1));
        QString x = s.MajorPoints.at(row, 1).trimmed();
        if (c.decimalSymbol == QLatin1Char(','))
            x.replace(QLatin1Char('.'), QLatin1Char(','));
        text += x + QLatin1Char(';');
        for (int line = 1; line <= n; ++line) {
            const bool own = row <= s.MajorLines[size_t(line)].PointCount;
            text += cellText(s.MajorPoints, row, 1 + line, own, c.decimalSymbol)
                    + QLatin1Char(';')
                    + cellText(s.MinorPoints, row, 1 + line, own, c.decimalSymbol)
                    + QLatin1Char(';');
        }
        text += QString::fromLatin1(lineEnd);
    }
    return text;
}

QString UnwritableCharacters(const QString &text)
{
    QString found;
    for (const QChar c : text)
        if (c.unicode() > 0xFF && !found.contains(c))
            found += c;
    return found;
}

bool IsSweepPicturePath(const QString &path)
{
    return QStringList{"bmp", "png", "pdf", "svg"}.contains(QFileInfo(path).suffix().toLower());
}

QString WriteSweepFile(const QString &path, const QString &text)
{
    // Never a "?" in place of a character without notice.
    if (const QString unwritable = UnwritableCharacters(text); !unwritable.isEmpty())
        return QStringLiteral("The sweep data file %1 is not written: it would have to change "
                              "the characters \"%2\", which a sweep data file cannot hold.")
            .arg(path, unwritable);
    const QString problem = ReplaceFileContent(path, bytes(text));
    if (!problem.isEmpty())
        return QStringLiteral("The sweep data file %1 could not be written (%2); "
                              "the file is as it was before.")
            .arg(path, problem);
    return {};
}

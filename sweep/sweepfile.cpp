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

QString cellText(TPointTable &table, int row, int column, QChar decimal)
{
    QString text = table.at(row, column).trimmed();
    if (text.isEmpty()) {
        text = QStringLiteral("0");
        table.set(row, column, text);
    }
    if (decimal == QLatin1Char(','))
        text.replace(QLatin1Char('.'), QLatin1Char(','));
    return text;
}
} // namespace

QByteArray SweepFileText(const TSweepFileContent &c, TSweepState &s)
{
    const int n = s.MajorLineCount;
    const QString field10 = c.stepFields.value(8);
    const QString field14 = c.stepFields.value(12);
    QString text = QStringLiteral("1START;%1;%2;%3;Step-%4;Major and Minor Results;")
                       .arg(c.dateText, c.timeText, c.testFileName)
                       .arg(c.stepNumber);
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

    const auto xEmpty = [&](int row) {
        return s.MajorPoints.at(row, 1).trimmed().isEmpty()
               && s.MinorPoints.at(row, 1).trimmed().isEmpty();
    };
    for (int row = 1; row <= PointTableRows; ++row) {
        if (s.MajorPoints.at(row, 1).trimmed().isEmpty())
            s.MajorPoints.set(row, 1, s.MinorPoints.at(row, 1));
        QString x = s.MajorPoints.at(row, 1).trimmed();
        if (c.decimalSymbol == QLatin1Char(','))
            x.replace(QLatin1Char('.'), QLatin1Char(','));
        text += x + QLatin1Char(';');
        for (int line = 1; line <= n; ++line)
            text += cellText(s.MajorPoints, row, 1 + line, c.decimalSymbol) + QLatin1Char(';')
                    + cellText(s.MinorPoints, row, 1 + line, c.decimalSymbol) + QLatin1Char(';');
        text += QString::fromLatin1(lineEnd);
        if (xEmpty(row + 1))
            break;
    }
    return bytes(text);
}

bool IsSweepPicturePath(const QString &path)
{
    return QStringList{"bmp", "png", "pdf", "svg"}.contains(QFileInfo(path).suffix().toLower());
}

QString WriteSweepFile(const QString &path, const QByteArray &text)
{
    const QString problem = ReplaceFileContent(path, text);
    if (!problem.isEmpty())
        return QStringLiteral("The sweep data file %1 could not be written (%2); "
                              "the file is as it was before.")
            .arg(path, problem);
    return {};
}

#pragma once

#include "base/stationfile.h"

#include <QFile>
#include <QString>
#include <QStringList>

// Result data files as the data store writes them, made up for report and chart tests.
namespace DataFileMaker {

// A Normal step line with its major and minor result ("OFF" for none) and limits.
inline QString normalStep(int n,
                          const QString &major,
                          const QString &minor,
                          const QString &low = QStringLiteral("0.9"),
                          const QString &high = QStringLiteral("1.1"),
                          const QString &description = QStringLiteral("coil"))
{
    return QStringLiteral("S%1;Normal;1 KHz;100 mVac;0 mAdc;BIAS OFF;%2;%4;%5;mH;%3;0;5;Ohm;"
                          "Series;Medium;1;0;2;0;%6;")
        .arg(n)
        .arg(major, minor, low, high, description);
}

inline QString transformerStep(int n)
{
    return QStringLiteral("S%1;Transformer;1 KHz;100 mVac;RATIO;NS/NP;Medium;;0.09;0.11;N;5;6;7;"
                          "8;turns ratio;")
        .arg(n);
}

// A piece line: id, each value with its unit, the verdict.
inline QString piece(const QString &id, const QStringList &values, bool passed)
{
    QString line = id + QLatin1Char(';');
    for (const QString &value : values)
        line += value + QStringLiteral(";mH;");
    return line + (passed ? QStringLiteral("PASS;") : QStringLiteral("FAIL;"));
}

// The whole file: header, the step lines, the empty line, the piece lines.
inline QStringList file(const QStringList &steps,
                        const QStringList &pieces,
                        const QString &testFile = QStringLiteral("Coil.ziz"))
{
    QStringList lines{QStringLiteral("START;Dec 01, 2024;08:00:00 AM;%1;").arg(testFile),
                      QStringLiteral("COMPONENT;Choke;"), QStringLiteral("ORDER;A-17;"),
                      QStringLiteral("BUILD DESCRIPTION;3 layers;"), QStringLiteral("SIZE;EE25;")};
    return lines + steps + QStringList{QString()} + pieces;
}

// `columns` major-only steps and `pieces` pieces, every third one failed; value k of piece
// p is "1.0p.k" style text so columns can be told apart.
inline QStringList wide(int columns, int pieces)
{
    QStringList steps;
    for (int c = 1; c <= columns; ++c)
        steps << normalStep(c, QStringLiteral("L"), QStringLiteral("OFF"));
    QStringList lines;
    for (int p = 1; p <= pieces; ++p) {
        QStringList values;
        for (int c = 1; c <= columns; ++c)
            values << QStringLiteral("%1.%2").arg(c).arg(p);
        lines << piece(QStringLiteral("Q%1").arg(p), values, p % 3 != 0);
    }
    return file(steps, lines);
}

// The largest data file the readers take, as a station writes it: 5000 pieces of 200 Normal
// steps with both results, each value as long as makes the file 95 % of the limit. Written
// line by line; returns `path`, or an empty text when it cannot be written.
inline QString largest(const QString &path)
{
    constexpr int Pieces = 5000;
    constexpr int Steps = 200;
    QStringList steps;
    for (int s = 1; s <= Steps; ++s)
        steps << normalStep(s, QStringLiteral("L"), QStringLiteral("R"));
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly)
        || out.write(StationTextBytes(file(steps, {}))) < 0)
        return {};
    // Each result is its value and ";mH;".
    const qint64 valueLength = FileLimit::DataFile * 95 / 100 / Pieces / (2 * Steps) - 4;
    for (int p = 1; p <= Pieces; ++p) {
        QStringList values;
        for (int v = 0; v < 2 * Steps; ++v)
            values << QString::number(p * 2 * Steps + v).leftJustified(valueLength, '7');
        const QByteArray line = StationTextBytes({piece(QStringLiteral("Q%1").arg(p), values,
                                                        p % 3 != 0)});
        if (out.write(line) != line.size())
            return {};
    }
    return path;
}

} // namespace DataFileMaker

#pragma once

#include "sweep/sweepstate.h"

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>

// What the sweep data file records: the measured step, the sweep settings, the line
// descriptions and the point tables.
struct TSweepFileContent
{
    QString dateText; // "mmm dd, yyyy"
    QString timeText; // "hh:mm:ss AM/PM"
    QString testFileName;
    int stepNumber = 1;
    QStringList stepFields; // fields 2 to 21 of the step
    QString kindName;
    TSweepInputs inputs; // the selected page's Start, Stop, unit, Step
    double leftMin = 0;
    double leftMax = 0;
    QChar decimalSymbol = QLatin1Char('.');
};

// The file in the current layout: six header lines and one row per point index. Empty
// cells of the point tables are written, and become, "0".
QByteArray SweepFileText(const TSweepFileContent &content, TSweepState &state);

// The pictures a sweep chart is saved as, chosen by the file name's ending.
inline const QString SweepPictureKinds = QStringLiteral(".bmp, .png, .pdf or .svg");
bool IsSweepPicturePath(const QString &path);

// Writes `text` to `path` through a temporary file that replaces the old one only when
// everything was written. Empty on success, otherwise what went wrong, naming the file.
QString WriteSweepFile(const QString &path, const QByteArray &text);

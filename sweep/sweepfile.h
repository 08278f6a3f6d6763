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

// The file in the current layout: six header lines and one row per point index up to the
// longest line. The first line ends with the line lengths: SweepPointsMark and the number
// of points of each line; the rows past a line's length hold "0" for it.
QString SweepFileText(const TSweepFileContent &content, TSweepState &state);

// The characters of `text` that a sweep data file, single bytes, cannot hold; empty when
// it can hold them all.
QString UnwritableCharacters(const QString &text);

// The pictures a sweep chart is saved as, chosen by the file name's ending.
inline const QString SweepPictureKinds = QStringLiteral(".bmp, .png, .pdf or .svg");
bool IsSweepPicturePath(const QString &path);

// Writes `text` to `path` in single bytes through a temporary file that replaces the old
// one only when everything was written; a text with characters that single bytes cannot
// hold is not written. Empty on success, otherwise what went wrong, naming the file.
QString WriteSweepFile(const QString &path, const QString &text);

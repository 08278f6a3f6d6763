#pragma once

#include "sweep/sweepstate.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>

// One data row of a sweep data file: the X value and, for every line, its major and minor
// value as the window keeps them (empty where the row holds no value for the line).
struct TSweepFileRow
{
    QString x;
    std::array<QString, MaxSweepLines + 1> major; // entry 0 unused
    std::array<QString, MaxSweepLines + 1> minor;
};

// What a sweep data file holds, as far as it could be read. `failure` is empty when the
// whole file was read, otherwise the message the window shows; what was read before the
// failure stays, and `headerRead` tells whether the header lines were all read.
struct TSweepFileData
{
    bool currentLayout = true;
    bool minorFile = false; // older layout: the file's one result kind is the minor one
    QStringList stepFields; // the step line's fields, every "Normal" left out
    int stepNumber = 0;     // of the first line's "Step-N"; 0 when it names none
    QString majorUnit;
    QString minorUnit;
    double factor = 1;
    TSweepInputs inputs;
    int leftMin = 0;
    int leftMax = 0;
    QString kindName;
    QStringList descriptions; // of lines 1, 2, ...
    // The number of points of lines 1, 2, ...; empty when the file does not say, then a
    // line has a point in every row that holds a value for it.
    QList<int> pointCounts;
    QList<TSweepFileRow> rows;
    bool headerRead = false;
    QString failure;
    QString detail; // what is wrong, for a log or a command line
};

// A line as the reader splits it: ends with ";", and the empty fields a spreadsheet pads a
// row with are cut after the first of them.
QString NormaliseLine(const QString &line);
// The fields of a line: the texts before each ";", double-quoted fields unquoted. With
// `lastWithoutEnd` a text after the last ";" is a field too.
QStringList SplitSweepFields(const QString &line, bool lastWithoutEnd = false);

// Reads a sweep data file of the current or the older layout. `chineseCharset`: the
// micro sign of the current layout's step and unit lines becomes "u".
TSweepFileData ReadSweepFileText(const QByteArray &text, bool chineseCharset = false);
// The same from a file; a file that cannot be opened is a failure.
TSweepFileData ReadSweepFileFrom(const QString &path, bool chineseCharset = false);

// The message of a failed reading, for the layout.
QString SweepFileFailureText(bool currentLayout);

#pragma once

#include <QList>
#include <QString>

class TTestProgram;

// One line of the "Go to Step..." window's list.
struct TStepListEntry
{
    int step = 0;
    QString text;
};

// The program's steps 1 to `StepCount`; a step whose mode is neither LCR nor Transformer
// gets no line. Reads the program only.
QList<TStepListEntry> GoToStepEntries(const TTestProgram &program);

// A step line of a result data file, for the window's data-file variant.
struct TDataFileStep
{
    QString mode;
    QString majorResult; // field 7
    QString minorResult; // field 11
};
QList<TStepListEntry> DataFileStepEntries(const QList<TDataFileStep> &steps);

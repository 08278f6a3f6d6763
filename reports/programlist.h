#pragma once

#include "reports/reportdatabase.h"

#include <QList>

class TTestProgram;

// The rows of the program list: one per step 1 to `StepCount`, "no" the step
// number, the name, the mode letter ("N" Normal, "T" Transformer) and the step's fields
// 3 to 21 (Normal) or 3 to 16 (Transformer) as parameters.
QList<TProgramListRow> ProgramListRows(const TTestProgram &program);

// The captions of the program list's columns after "No" and "Mode": a Normal step's
// fields, and the heading line of Transformer steps naming their own fields in the same
// columns (an empty caption: a column a Transformer step leaves empty).
const QStringList &ProgramListColumnTitles();
const QStringList &ProgramListTransformerTitles();

// What a row prints in those columns: a Normal step its fields 3 to 21 in order, a
// Transformer step its fields 3 to 16 under the captions of its own heading line.
QStringList ProgramListCells(const TProgramListRow &row);

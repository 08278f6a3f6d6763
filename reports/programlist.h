#pragma once

#include "reports/reportdatabase.h"

#include <QList>

class TTestProgram;

// The rows of the program list: one per step 1 to `StepCount`, "no" the step
// number, the name, the mode letter ("N" Normal, "T" Transformer) and the step's fields
// 3 to 21 (Normal) or 3 to 16 (Transformer) as parameters.
QList<TProgramListRow> ProgramListRows(const TTestProgram &program);

// The captions of the program list's columns after "No" and "Mode".
const QStringList &ProgramListColumnTitles();

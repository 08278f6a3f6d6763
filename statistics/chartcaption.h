#pragma once

#include <QString>

// What a control chart shows of: the test program, the step and its result, the unit.
struct ControlChartCaption
{
    QString program;
    int step = 0;
    bool major = true;
    QString unit;
};

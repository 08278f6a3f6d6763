#pragma once

#include "statistics/capability.h"
#include "statistics/gaussclasses.h"

#include <QString>
#include <QStringList>

// What the Gauss report page shows: the header labels, the labels under the chart and the
// counted classes.
struct TGaussReport
{
    QString title = QStringLiteral("GAUSS Graph of Measuring Results");
    QString lab1; // test program
    QString lab2; // data file
    QString lab3; // date and time
    QString lab4; // description
    QStringList inputs; // "name : value", at most ten
    QString testStep;
    QString lowLimit;
    QString highLimit;
    QString nominalValue;
    QString totalResult;
    QString pass;
    QString fail;
    QString axisTitle; // "Result in " and the unit
    QString printedDate;
    TGaussCount count;
    // Of the values counted, over-range ones left out, against the step's own limits.
    Capability capability;
};

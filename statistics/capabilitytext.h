#pragma once

#include "statistics/capability.h"

#include <QList>
#include <QString>

// One figure of a capability as the station shows it: its name and its text ("-" when it
// cannot be formed).
struct CapabilityFigure
{
    QString name;
    QString text;
};

// n, mean, s, sigma within, Cp, Cpk, Pp, Ppk, ppm observed, ppm expected and the status
// ("capable" and so on, with "too few values" beside it under 25 values), in that order. The
// mean and the sigmas in the limit unit with 6 significant digits, the indices with 2
// decimals, ppm whole.
QList<CapabilityFigure> CapabilityFigures(const Capability &capability);

// The status with "too few values" beside it when so; "-" for none.
QString CapabilityStatusLine(const Capability &capability);

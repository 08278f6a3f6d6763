/*
 * Formats a Capability's figures as the texts the station shows, with each absent figure as "-",
 * and words its status, adding the too-few note when it applies.
 */
#include "statistics/capabilitytext.h"

namespace {

QString figure(const std::optional<double> &value, char format, int precision)
{
    return value ? QString::number(*value, format, precision) : QStringLiteral("-");
}

} // namespace

QString CapabilityStatusLine(const Capability &capability)
{
    QString status = CapabilityStatusText(capability.status);
    // An empty status text (status None) shows as "-", so the status column is never blank.
    if (status.isEmpty())
        status = QStringLiteral("-");
    // The note is added even when there is no status, giving "-" followed by the note.
    if (capability.tooFew)
        status += QStringLiteral(", ") + TooFewValuesText();
    return status;
}

QList<CapabilityFigure> CapabilityFigures(const Capability &c)
{
    // Measured values get 6 significant digits so that any magnitude stays readable; the indices
    // get 2 decimals, the way the status is judged; ppm is whole.
    return {
        {QStringLiteral("n"), QString::number(c.n)},
        {QStringLiteral("mean"), figure(c.mean, 'g', 6)},
        {QStringLiteral("s"), figure(c.s, 'g', 6)},
        {QStringLiteral("sigma within"), figure(c.sigmaWithin, 'g', 6)},
        {QStringLiteral("Cp"), figure(c.cp, 'f', 2)},
        {QStringLiteral("Cpk"), figure(c.cpk, 'f', 2)},
        {QStringLiteral("Pp"), figure(c.pp, 'f', 2)},
        {QStringLiteral("Ppk"), figure(c.ppk, 'f', 2)},
        {QStringLiteral("ppm observed"), figure(c.ppmObserved, 'f', 0)},
        {QStringLiteral("ppm expected"), figure(c.ppmExpected, 'f', 0)},
        {QStringLiteral("status"), CapabilityStatusLine(c)},
    };
}

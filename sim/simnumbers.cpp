#include "sim/simnumbers.h"

#include <QRegularExpression>

#include <cmath>

namespace {
bool overRange(double value)
{
    return !std::isfinite(value) || std::abs(value) >= 1e15;
}
} // namespace

QByteArray SimEngineering(double value)
{
    if (overRange(value))
        return SimOverRange;
    if (value == 0)
        return "0.00000";
    int exponent = int(std::floor(std::log10(std::abs(value)) / 3)) * 3;
    exponent = qBound(-15, exponent, 12);
    QByteArray mantissa;
    for (;;) {
        const double m = value / std::pow(10.0, exponent);
        const int before = std::abs(m) < 1 ? 1 : int(std::floor(std::log10(std::abs(m)))) + 1;
        mantissa = QByteArray::number(m, 'f', qMax(6 - before, 0));
        // Rounding can carry 999.9995 over to 1000: move to the next exponent then.
        if (std::abs(mantissa.toDouble()) < 1000 || exponent == 12)
            break;
        exponent += 3;
    }
    if (exponent == 0)
        return mantissa;
    return mantissa + 'E' + (exponent > 0 ? '+' : '-') + QByteArray::number(std::abs(exponent));
}

QByteArray SimSignificant(double value)
{
    if (overRange(value))
        return SimOverRange;
    if (value == 0)
        return "0.00000";
    const int before = int(std::floor(std::log10(std::abs(value)))) + 1;
    return QByteArray::number(value, 'f', qBound(0, 6 - before, 15));
}

QByteArray SimFixed(double value, int decimals)
{
    if (overRange(value))
        return SimOverRange;
    return QByteArray::number(value, 'f', decimals);
}

bool SimParseQuantity(const QByteArray &text, double *value, QByteArray *unit)
{
    static const QRegularExpression pattern(QStringLiteral(
        "^\\s*([-+]?(?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][-+]?\\d+)?)\\s*([A-Za-z]*)\\s*$"));
    const QRegularExpressionMatch match = pattern.match(QString::fromLatin1(text));
    if (!match.hasMatch())
        return false;
    bool ok = false;
    *value = match.captured(1).toDouble(&ok);
    *unit = match.captured(2).toUpper().toLatin1();
    return ok;
}

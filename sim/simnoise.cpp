#include "sim/simnoise.h"

#include <cmath>
#include <numbers>

SimNoise::SimNoise(quint64 seed, double scale)
    : m_engine(seed)
    , m_scale(scale)
{
}

double SimNoise::gaussian()
{
    // Box-Muller on 53-bit uniform numbers in (0, 1].
    const double u1 = (double(m_engine() >> 11) + 1) * 0x1.0p-53;
    const double u2 = double(m_engine() >> 11) * 0x1.0p-53;
    return std::sqrt(-2 * std::log(u1)) * std::cos(2 * std::numbers::pi * u2);
}

double SimNoise::relativeSpread(SimSpeed speed)
{
    switch (speed) {
    case SimSpeed::Max:
        return 1e-3;
    case SimSpeed::Fast:
        return 3e-4;
    case SimSpeed::Med:
        return 1e-4;
    case SimSpeed::Slow:
        return 3e-5;
    }
    return 1e-4;
}

double SimNoise::spread(SimSpeed speed)
{
    return m_scale * relativeSpread(speed) * gaussian();
}

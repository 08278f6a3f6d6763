#pragma once

#include <QtGlobal>

#include <random>

// Measurement speeds of the analyser.
enum class SimSpeed { Max, Fast, Med, Slow };

// Seeded, deterministic measurement noise: the same seed gives the same readings on every
// machine (the standard engines are exact; the distributions are not, so none is used).
class SimNoise
{
public:
    SimNoise(quint64 seed, double scale);
    // A normally distributed number with the relative spread of the speed.
    double spread(SimSpeed speed);

private:
    // One standard deviation of a reading at the speed, relative to it, before scaling.
    static double relativeSpread(SimSpeed speed);
    double gaussian();

    std::mt19937_64 m_engine;
    double m_scale = 1;
};

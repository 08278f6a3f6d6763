#include "sim/simstation.h"

namespace {
constexpr qsizetype receivedKept = 64 * 1024;
}

SimStation::SimStation(const SimConfig &config)
    : m_fixture(config.fixture)
    , m_faults(config.faults)
    , m_analyser(&m_fixture, &m_faults, SimNoise(config.seed, config.noiseScale))
    , m_controller(&m_analyser)
{
    m_analyser.setAddress(config.gpibAddress);
    m_analyser.setTrimResult(config.trimResult);
    m_analyser.setExponentDigits(config.exponentDigits);
}

void SimStation::receive(const QByteArray &bytes, qint64 now)
{
    if (isGone())
        return;
    m_receivedCount += bytes.size();
    m_received += bytes;
    if (m_received.size() > receivedKept)
        m_received.remove(0, m_received.size() - receivedKept);
    m_controller.receive(bytes, now);
}

#pragma once

#include "instrument/parallelport.h"

#include <optional>

class FixtureTrouble;

// The station's parallel port, opened at its first use. A port that cannot be opened or
// fails is told through FixtureTrouble and opened again at the next use.
class ParallelPortAccess final
{
public:
    ParallelPortAccess(ParallelPort::Opener opener, FixtureTrouble &trouble);

    // Switching: one byte to the data register.
    bool writeData(quint8 value);
    // Start input: the status register.
    std::optional<quint8> readStatus();

private:
    bool ensureOpen(bool switching);
    void fail(bool switching, const QString &text);

    ParallelPort::Opener m_opener;
    FixtureTrouble &m_trouble;
    std::unique_ptr<ParallelPort> m_port;
};

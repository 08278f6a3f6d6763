/*
 * Reads the start input from the parallel port's status register through ParallelPortAccess.
 */
#include "instrument/parallelstartinput.h"

namespace {
constexpr quint8 releasedBit = 0x40;
} // namespace

ParallelStartInput::ParallelStartInput(ParallelPort::Opener opener, FixtureTrouble &trouble)
    : m_port(std::move(opener), trouble)
{
}

StartInput::State ParallelStartInput::readStartInput()
{
    const std::optional<quint8> status = m_port.readStatus();
    if (!status)
        return Unreadable;
    // Any status with bit 6 (0x40) set is Released, for example 0x7F; a status with that bit
    // clear, such as 0x3F, is Pressed.
    return (*status & releasedBit) ? Released : Pressed;
}

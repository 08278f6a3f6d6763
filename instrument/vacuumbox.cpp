/*
 * Reads the vacuum box's start input through a ScannerBox opened with the CBUS mask and maps the
 * pin byte to released, pressed or unreadable, according to the released bit.
 */
#include "instrument/vacuumbox.h"

namespace {
constexpr quint8 cbusMask = 0x50;
constexpr quint8 releasedBit = 0x08;
} // namespace

VacuumBox::VacuumBox(ScannerBox::Opener opener, FixtureTrouble &trouble)
    : m_box(QStringLiteral("vacuum box"),
            QString::fromLatin1(Description),
            ScannerBox::PinMode{false, cbusMask},
            std::move(opener),
            trouble)
{
}

StartInput::State VacuumBox::readStartInput()
{
    const std::optional<quint8> pins = m_box.readPins();
    if (!pins)
        return Unreadable;
    return (*pins & releasedBit) ? Released : Pressed;
}

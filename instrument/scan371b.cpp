/*
 * Drives the SCAN-371B through one ScannerBox in synchronous bit-bang mode: it opens the box at
 * start-up, switches each terminal with one coded byte and reads the start input by querying the
 * pins. A failure is handled inside ScannerBox, so these methods simply stop or return Unreadable.
 */
#include "instrument/scan371b.h"

#include "instrument/scannercodes.h"

using namespace ScannerCodes;

Scan371B::Scan371B(ScannerBox::Opener opener, FixtureTrouble &trouble)
    : m_box(QStringLiteral("scanner box"),
            QString::fromLatin1(Description),
            ScannerBox::PinMode{},
            std::move(opener),
            trouble)
{
}

void Scan371B::StartScannerBox()
{
    m_box.open();
}

void Scan371B::SetRelayRest(RelayRest state)
{
    // TransformerRest writes the relay group plus 6; NormalRest and LowTerminalRest both write
    // plus 4.
    m_box.boxWrite(Scan371BRelayGroup + (state == TransformerRest ? 6 : 4));
}

void Scan371B::switchTerminal(int terminal, int channel)
{
    std::optional<quint8> code = Scan371BCode(channel);
    if (!code) {
        // An unknown channel is reported and the terminal goes to channel 0 instead.
        noSuchChannel(QStringLiteral("SCAN-371B"), terminal, channel);
        code = Scan371BCode(0);
    }
    // The byte is the channel code plus the terminal's group.
    m_box.boxWrite(quint8(*code + Scan371BGroup(terminal)));
}

StartInput::State Scan371B::readStartInput()
{
    const std::optional<quint8> pins = m_box.queryPins(Scan371BInputQuery);
    if (!pins)
        return Unreadable;
    // Only the exact released pattern counts as Released; any other pin state reads as Pressed.
    return *pins == Scan371BReleased ? Released : Pressed;
}

/*
 * Drives the SCAN-517 through one ScannerBox with two banks of latches. StartScannerBox opens the
 * box, writes the initial latch set-up and sets the normal relay rest. Each terminal switching is
 * counted, and MaintainScannerBox reopens the box once the count reaches ReopenAfterSwitchings.
 * Every latch value goes out as the group of box writes that ScannerCodes builds for its bank and
 * latch.
 */
#include "instrument/scan517.h"

#include "base/waitservice.h"

using namespace ScannerCodes;

namespace {
constexpr int reopenPauseMs = 100;
} // namespace

Scan517::Scan517(ScannerBox::Opener opener, FixtureTrouble &trouble)
    : m_box(QStringLiteral("scanner box"),
            QString::fromLatin1(Description),
            ScannerBox::PinMode{},
            std::move(opener),
            trouble)
{
}

void Scan517::StartScannerBox()
{
    // A failed open has already been told by the box, so the set-up writes are skipped.
    if (!m_box.open())
        return;
    for (quint8 byte : Scan517InitialWrites())
        m_box.boxWrite(byte);
    SetRelayRest(NormalRest);
}

void Scan517::MaintainScannerBox()
{
    // Below 18001 switchings nothing is done, so the reopen happens only at the call after the
    // 18001st switching.
    if (m_switchings < ReopenAfterSwitchings)
        return;
    m_box.close();
    WaitMs(reopenPauseMs);
    m_box.open();
    WaitMs(reopenPauseMs);
    // The count restarts even when the reopen failed; the box's next use then tries to open it
    // again.
    m_switchings = 0;
}

void Scan517::SetRelayRest(RelayRest state)
{
    // TransformerRest gives 1, LowTerminalRest gives 6 and NormalRest gives 0, written to the
    // relay latch of both banks.
    const quint8 value = state == TransformerRest ? 1 : state == LowTerminalRest ? 6 : 0;
    setLatch(Bank::A, Scan517RelayLatch, value);
    setLatch(Bank::B, Scan517RelayLatch, value);
}

void Scan517::switchTerminal(int terminal, int channel)
{
    // Counted before anything is written, so failed switchings also bring the reopen nearer.
    ++m_switchings;
    const int latch = Scan517TerminalLatch(terminal);
    std::optional<Scan517Position> target = Scan517PositionOf(channel);
    if (!target) {
        noSuchChannel(QStringLiteral("SCAN-517"), terminal, channel);
        target = Scan517PositionOf(0);
    }
    // The other bank's latch is set to Scan517Open first, so only the target bank holds a position
    // for this terminal. For example, channel 20 is bank B position 5, so bank A's latch is set to
    // Scan517Open and then bank B's latch gets Scan517Code(5).
    const Bank other = target->bank == Bank::A ? Bank::B : Bank::A;
    setLatch(other, latch, Scan517Open);
    setLatch(target->bank, latch, Scan517Code(target->position));
}

void Scan517::setLatch(Bank bank, int latch, quint8 value)
{
    for (quint8 byte : Scan517LatchWrites(bank, latch, value)) {
        // Stops at the first failure: the box is already closed and the failure told, and the next
        // write would reopen it partway through the latch sequence.
        if (!m_box.boxWrite(byte))
            return;
    }
}

StartInput::State Scan517::readStartInput()
{
    const std::optional<quint8> pins = m_box.queryPins(Scan517InputQuery);
    if (!pins)
        return Unreadable;
    return *pins == Scan517Released ? Released : Pressed;
}

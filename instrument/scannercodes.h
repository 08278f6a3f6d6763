#pragma once

#include <QByteArray>
#include <QList>
#include <QtGlobal>

#include <optional>

// The byte protocol of the fixture scanners: code tables and the bytes that switch a
// measuring terminal (1 to 4) to a channel. Pure functions, no I/O.
namespace ScannerCodes {

// Bit 7 of every scanner byte is the strobe; the upper bits select a latch group.
constexpr quint8 Strobe = 0x80;

// An FTDI box takes a byte B as B, B with the strobe set, B with the strobe cleared.
QByteArray BoxWrite(quint8 byte);

// Parallel-port scanner: channels 0 to 15; nullopt for any other channel.
std::optional<quint8> ParallelCode(int channel);
// The four bytes written to the port: the byte, strobed, released, then the idle 0x7F.
QByteArray ParallelPortBytes(int terminal, int channel);
constexpr quint8 ParallelIdle = 0x7F;

// SCAN-371B: channels 0 to 15; nullopt for any other channel.
std::optional<quint8> Scan371BCode(int channel);
// Terminal 1: 0x20, 2: 0x00, 3: 0x40, 4: 0x50.
quint8 Scan371BGroup(int terminal);
constexpr quint8 Scan371BRelayGroup = 0x30;
// Released reads back the byte written to ask for the input.
constexpr quint8 Scan371BInputQuery = 0xEF;
constexpr quint8 Scan371BReleased = 0xEF;

// SCAN-517: two banks of fifteen channels per terminal. Code 15 opens a latch.
enum class Bank { A, B };
struct Scan517Position
{
    Bank bank = Bank::A;
    int position = 0; // 0 to 15
};
constexpr quint8 Scan517Open = 15;
// Channels 1 to 15 on bank A, 16 to 30 on bank B at channel - 15; channel 0 is bank A
// position 0 (open). nullopt for any other channel.
std::optional<Scan517Position> Scan517PositionOf(int channel);
quint8 Scan517Code(int position);
// The latch of terminal t is 8 - t; the relay-group latch is 3.
int Scan517TerminalLatch(int terminal);
constexpr int Scan517RelayLatch = 3;
// The four box writes that set a latch: the data, then the latch address with its enable
// bit (bit 3) as it is, cleared and set.
QList<quint8> Scan517LatchWrites(Bank bank, int latch, quint8 value);
// The box writes that bring both banks' latch enables to their rest state at start-up.
QList<quint8> Scan517InitialWrites();
constexpr quint8 Scan517InputQuery = 0xEF;
constexpr quint8 Scan517Released = 0xEE;

} // namespace ScannerCodes

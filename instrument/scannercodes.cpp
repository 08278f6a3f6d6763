/*
 * Builds the bytes and codes that the scanner drivers write: the strobed three-byte box write, the
 * channel code tables, the terminal groups and latches, and the latch write sequences of the
 * SCAN-517's two banks. The table lookups return nothing for an index outside 0 to 15, and the
 * callers use that to detect an unknown channel.
 */
#include "instrument/scannercodes.h"

#include <array>

namespace ScannerCodes {

namespace {
constexpr std::array<quint8, 16> parallelCodes{
    0, 2, 1, 3, 8, 10, 9, 11, 4, 6, 5, 7, 12, 14, 13, 15};
constexpr std::array<quint8, 16> scan371BCodes{
    2, 15, 13, 14, 12, 11, 10, 9, 8, 5, 4, 7, 6, 1, 0, 3};
constexpr std::array<quint8, 16> scan517Codes{15, 13, 14, 12, 7, 5, 6, 4, 11, 9, 10, 8, 3, 1, 2, 0};

constexpr quint8 bankAData = 0x40;
constexpr quint8 bankAAddress = 0x20;
constexpr quint8 bankBData = 0x00;
constexpr quint8 bankBAddress = 0x50;
constexpr quint8 latchEnable = 0x08;

std::optional<quint8> lookUp(const std::array<quint8, 16> &table, int index)
{
    // Indices below 0 or above 15 give nullopt instead of reading past the table.
    if (index < 0 || index >= int(table.size()))
        return std::nullopt;
    return table[size_t(index)];
}
} // namespace

QByteArray BoxWrite(quint8 byte)
{
    QByteArray bytes;
    bytes.append(char(byte));
    // The byte with the strobe set and then cleared follows the plain byte, so the box latches the
    // value on the strobe edge.
    bytes.append(char(byte | Strobe));
    bytes.append(char(byte & ~Strobe));
    return bytes;
}

std::optional<quint8> ParallelCode(int channel)
{
    return lookUp(parallelCodes, channel);
}

QByteArray ParallelPortBytes(int terminal, int channel)
{
    const std::optional<quint8> code = ParallelCode(channel);
    // An unknown channel or a terminal outside 1 to 4 gives an empty sequence, which the scanner
    // treats as an unknown channel.
    if (!code || terminal < 1 || terminal > 4)
        return {};
    // Each terminal adds 0x10, for example terminal 2, channel 4 gives code 8 + 0x10 = 0x18, which
    // is followed by its strobe bytes and ParallelIdle.
    const quint8 byte = quint8(*code + 0x10 * (terminal - 1));
    QByteArray bytes = BoxWrite(byte);
    bytes.append(char(ParallelIdle));
    return bytes;
}

std::optional<quint8> Scan371BCode(int channel)
{
    return lookUp(scan371BCodes, channel);
}

quint8 Scan371BGroup(int terminal)
{
    switch (terminal) {
    case 1:
        return 0x20;
    case 2:
        return 0x00;
    case 3:
        return 0x40;
    // Terminal 4 and any other value outside 1 to 3 use group 0x50.
    default:
        return 0x50;
    }
}

std::optional<Scan517Position> Scan517PositionOf(int channel)
{
    // Channels 0 to 15 are bank A positions 0 to 15; channels 16 to 30 are bank B positions 1 to
    // 15, for example channel 16 is bank B position 1.
    if (channel >= 0 && channel <= 15)
        return Scan517Position{Bank::A, channel};
    if (channel >= 16 && channel <= 30)
        return Scan517Position{Bank::B, channel - 15};
    return std::nullopt;
}

quint8 Scan517Code(int position)
{
    // A position outside the table falls back to Scan517Open instead of failing.
    return lookUp(scan517Codes, position).value_or(Scan517Open);
}

int Scan517TerminalLatch(int terminal)
{
    // Terminal 1 uses latch 7 and terminal 4 uses latch 4.
    return 8 - terminal;
}

QList<quint8> Scan517LatchWrites(Bank bank, int latch, quint8 value)
{
    const quint8 data = bank == Bank::A ? bankAData : bankBData;
    const quint8 address = bank == Bank::A ? bankAAddress : bankBAddress;
    const quint8 v = quint8(latch);
    // The data byte comes first, then the latch address with the enable bit cleared and then set.
    // For example, bank A, latch 7 and value 15 give 0x4F, 0x27, 0x27 and 0x2F.
    return {quint8(data + value),
            quint8(address + v),
            quint8(address + (v & ~latchEnable)),
            quint8(address + (v | latchEnable))};
}

QList<quint8> Scan517InitialWrites()
{
    // Writes each bank's data base once and then its address base with the latch-enable bit set.
    return {bankAData,
            quint8(bankAAddress | latchEnable),
            bankBData,
            quint8(bankBAddress | latchEnable)};
}

} // namespace ScannerCodes

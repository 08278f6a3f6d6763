/*
 * Switches one terminal of the parallel-port scanner by writing the bytes that ScannerCodes builds
 * for the terminal and channel, one by one, to the port's data register.
 */
#include "instrument/parallelscanner.h"

#include "instrument/scannercodes.h"

ParallelScanner::ParallelScanner(ParallelPort::Opener opener, FixtureTrouble &trouble)
    : m_port(std::move(opener), trouble)
{
}

void ParallelScanner::switchTerminal(int terminal, int channel)
{
    QByteArray bytes = ScannerCodes::ParallelPortBytes(terminal, channel);
    // An unknown channel is reported, then the terminal is put on channel 0; if the terminal
    // itself is out of range, channel 0 also gives no bytes and nothing is written.
    if (bytes.isEmpty()) {
        noSuchChannel(QStringLiteral("The parallel-port scanner"), terminal, channel);
        bytes = ScannerCodes::ParallelPortBytes(terminal, 0);
    }
    for (char byte : std::as_const(bytes)) {
        // Stops at the first failed byte: the failure has already been told and the port dropped,
        // and another write would open the port again partway through the sequence.
        if (!m_port.writeData(quint8(byte)))
            return;
    }
}

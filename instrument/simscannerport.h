#pragma once

#include "instrument/parallelport.h"

#include <QList>
#include <QStringList>

#include <array>
#include <memory>

class SimFixture;
class SimScannerInput;

// The simulated parallel port with its scanner: data-register bytes are latched on the
// rising edge of the strobe (bit 7) into the terminal of their group (0x00 to 0x30) and
// switch the simulated fixture; the status register carries the simulated foot switch
// (bit 6 set while released).
class SimScannerPort
{
public:
    using FixtureLookup = std::function<SimFixture *()>;

    explicit SimScannerPort(FixtureLookup fixture = {}, SimScannerInput *input = nullptr);

    // Opens a port on this simulated one; fails while it is unplugged.
    static ParallelPort::Opener opener(const std::shared_ptr<SimScannerPort> &port);

    bool isPlugged() const { return m_plugged; }
    void setPlugged(bool plugged) { m_plugged = plugged; }

    void writeData(quint8 value);
    quint8 status() const;

    int terminalChannel(int terminal) const;
    // The bytes written, in order, and what the scanner could not make sense of: at least
    // the last RecordsKept of each.
    static constexpr qsizetype RecordsKept = 4096;
    const QByteArray &written() const { return m_written; }
    const QStringList &faults() const { return m_faults; }
    void clearRecords();

private:
    FixtureLookup m_fixture;
    SimScannerInput *m_input;
    bool m_plugged = true;
    quint8 m_last = 0x7F;
    std::array<int, 4> m_channels{0, 0, 0, 0};
    QByteArray m_written;
    QStringList m_faults;
};

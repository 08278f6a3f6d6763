#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

class SimFixture;
class SimScannerInput;

// A simulated FTDI box of the fixture: the SCAN-371B ("DORA862"), the SCAN-517 driver box
// ("DIV24") or the vacuum test controller ("KOR-VAC-TC"). It takes the bytes written to
// its pins the way the box's latches do, on the rising edge of the strobe (bit 7), keeps
// which channel each measuring terminal reaches and the relay-group states, and switches
// the simulated fixture's terminals to match. Its start input is the simulated foot
// switch. The box outlives the handles opened on it, as the hardware does.
class SimScannerBox
{
public:
    enum Kind { Scan371B, Scan517, VacuumBox };
    // The fixture whose terminals the box switches; may give nullptr.
    using FixtureLookup = std::function<SimFixture *()>;

    // Decoded terminal state when both SCAN-517 banks of a terminal are closed.
    static constexpr int TwoChannels = -1;
    // Relay-group state that no rest state of the station gives.
    static constexpr int UnknownRest = -1;

    explicit SimScannerBox(Kind kind, FixtureLookup fixture = {}, SimScannerInput *input = nullptr);

    Kind kind() const { return m_kind; }
    QString description() const;

    // Fault injection: an unplugged box cannot be opened and fails every call.
    bool isPlugged() const { return m_plugged; }
    void setPlugged(bool plugged) { m_plugged = plugged; }
    int openCount() const { return m_opens; }
    void opened() { ++m_opens; }

    // The chip: bit mode, pins written and read.
    void setBitMode(quint8 mask, quint8 mode);
    quint8 bitMode() const { return m_mode; }
    quint8 bitMask() const { return m_mask; }
    // Drives the pins with `bytes`; returns what synchronous bit-bang reads back, one
    // byte per byte written.
    QByteArray write(const QByteArray &bytes);
    quint8 pins() const;

    // What the box decoded. Channels: 0 open, 1 to 30.
    int terminalChannel(int terminal) const;
    // 0 before a normal step, 1 before a transformer step, 2 before a low terminal (the
    // SCAN-371B shows 2 as 0: it has one relay state for both).
    int relayState() const;
    // SCAN-517 latch `latch` (0 to 7) of bank A (0) or B (1).
    int latch(int bank, int latch) const;

    // The write calls, in order, and what the box could not make sense of: at least the
    // last RecordsKept of each.
    static constexpr qsizetype RecordsKept = 1000;
    const QList<QByteArray> &writes() const { return m_writes; }
    const QStringList &faults() const { return m_faults; }
    void clearRecords();

private:
    void strobe(quint8 byte);
    void strobe371B(int group, int data);
    void strobe517(int group, int data);
    void addressWrite(int bank, int data);
    void updateFixture(int terminal);
    void fault(const QString &text);

    Kind m_kind;
    FixtureLookup m_fixture;
    SimScannerInput *m_input;
    bool m_plugged = true;
    int m_opens = 0;
    quint8 m_mask = 0;
    quint8 m_mode = 0;
    quint8 m_last = 0;

    // SCAN-371B: the channel of each terminal, the relay group's data.
    std::array<int, 4> m_channels{0, 0, 0, 0};
    int m_relayData = -1;
    // SCAN-517: data and address registers and the eight latches of each bank.
    std::array<int, 2> m_data{0, 0};
    std::array<int, 2> m_address{0, 0};
    std::array<std::array<int, 8>, 2> m_latches{};

    QList<QByteArray> m_writes;
    QStringList m_faults;
};

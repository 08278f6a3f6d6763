#include "sim/simscannerbox.h"

#include "sim/simfixture.h"
#include "sim/simlogging.h"
#include "sim/simrecords.h"
#include "sim/simscannerinput.h"

namespace {
// The relays behind the latch codes, as the boxes are wired: the channel (SCAN-371B) or
// bank position (SCAN-517) each 4-bit code closes.
constexpr std::array<int, 16> scan371BChannels{
    14, 13, 0, 15, 10, 9, 12, 11, 8, 7, 6, 5, 4, 2, 3, 1};
constexpr std::array<int, 16> scan517Positions{
    15, 13, 14, 12, 7, 5, 6, 4, 11, 9, 10, 8, 3, 1, 2, 0};
constexpr int openCode = 15;

constexpr quint8 strobeBit = 0x80;
constexpr quint8 synchronousBitBang = 0x04;
constexpr quint8 cbusBitBang = 0x20;
constexpr quint8 inputQuery = 0xEF;
constexpr int queryGroup = 6;

// SCAN-371B latch groups.
constexpr int relayGroup = 3;
int terminalOf371BGroup(int group)
{
    switch (group) {
    case 2:
        return 1;
    case 0:
        return 2;
    case 4:
        return 3;
    case 5:
        return 4;
    default:
        return 0;
    }
}

// SCAN-517 groups: the data and address registers of banks A (0) and B (1).
constexpr int bankAData = 4;
constexpr int bankAAddress = 2;
constexpr int bankBData = 0;
constexpr int bankBAddress = 5;
constexpr int latchEnable = 0x08;
constexpr int relayLatch = 3;
} // namespace

SimScannerBox::SimScannerBox(Kind kind, FixtureLookup fixture, SimScannerInput *input)
    : m_kind(kind)
    , m_fixture(std::move(fixture))
    , m_input(input ? input : &SimScannerInput::instance())
{
    for (auto &bank : m_latches)
        bank.fill(openCode);
}

QString SimScannerBox::description() const
{
    switch (m_kind) {
    case Scan371B:
        return QStringLiteral("DORA862");
    case Scan517:
        return QStringLiteral("DIV24");
    case VacuumBox:
        return QStringLiteral("KOR-VAC-TC");
    }
    return {};
}

void SimScannerBox::setBitMode(quint8 mask, quint8 mode)
{
    m_mask = mask;
    m_mode = mode;
}

QByteArray SimScannerBox::write(const QByteArray &bytes)
{
    AppendRecord(m_writes, bytes, RecordsKept);
    if (m_kind == VacuumBox || m_mode != synchronousBitBang || m_mask != 0xFF) {
        fault(QStringLiteral("%1 bytes written while the pins are not all driven (mode 0x%2, "
                             "mask 0x%3)")
                  .arg(bytes.size())
                  .arg(m_mode, 2, 16, QLatin1Char('0'))
                  .arg(m_mask, 2, 16, QLatin1Char('0')));
        return {};
    }
    QByteArray echo;
    for (char c : bytes) {
        const quint8 byte = quint8(c);
        if ((byte & strobeBit) && !(m_last & strobeBit))
            strobe(byte);
        m_last = byte;
        echo.append(char(pins()));
    }
    return echo;
}

quint8 SimScannerBox::pins() const
{
    const bool pressed = m_input->isPressed();
    if (m_kind == VacuumBox) {
        // CBUS3 carries the input, pulled up while released; outside CBUS bit-bang the
        // pins float high.
        if (m_mode != cbusBitBang)
            return 0x0F;
        return pressed ? 0x00 : 0x08;
    }
    if (m_last != inputQuery)
        return m_last;
    if (m_kind == Scan371B)
        return pressed ? 0xEE : 0xEF;
    return pressed ? 0xEF : 0xEE;
}

void SimScannerBox::strobe(quint8 byte)
{
    const int group = (byte >> 4) & 0x07;
    const int data = byte & 0x0F;
    if (group == queryGroup && byte == inputQuery)
        return;
    if (m_kind == Scan371B)
        strobe371B(group, data);
    else
        strobe517(group, data);
}

void SimScannerBox::strobe371B(int group, int data)
{
    if (group == relayGroup) {
        if (data != 4 && data != 6)
            fault(QStringLiteral("relay group data %1").arg(data));
        m_relayData = data;
        return;
    }
    const int terminal = terminalOf371BGroup(group);
    if (terminal == 0) {
        fault(QStringLiteral("latch group 0x%1 strobed").arg(group << 4, 2, 16, QLatin1Char('0')));
        return;
    }
    m_channels[size_t(terminal - 1)] = scan371BChannels[size_t(data)];
    updateFixture(terminal);
}

void SimScannerBox::strobe517(int group, int data)
{
    switch (group) {
    case bankAData:
        m_data[0] = data;
        break;
    case bankBData:
        m_data[1] = data;
        break;
    case bankAAddress:
        addressWrite(0, data);
        break;
    case bankBAddress:
        addressWrite(1, data);
        break;
    default:
        fault(QStringLiteral("latch group 0x%1 strobed").arg(group << 4, 2, 16, QLatin1Char('0')));
    }
}

void SimScannerBox::addressWrite(int bank, int data)
{
    const bool enableRises = (data & latchEnable) && !(m_address[size_t(bank)] & latchEnable);
    m_address[size_t(bank)] = data;
    if (!enableRises)
        return;
    const int address = data & 0x07;
    m_latches[size_t(bank)][size_t(address)] = m_data[size_t(bank)];
    const int terminal = 8 - address;
    if (terminal >= 1 && terminal <= 4) {
        if (terminalChannel(terminal) == TwoChannels)
            fault(QStringLiteral("terminal %1 is closed on both banks").arg(terminal));
        updateFixture(terminal);
    }
}

int SimScannerBox::terminalChannel(int terminal) const
{
    if (terminal < 1 || terminal > 4)
        return 0;
    if (m_kind == Scan371B)
        return m_channels[size_t(terminal - 1)];
    if (m_kind != Scan517)
        return 0;
    const int latchOfTerminal = 8 - terminal;
    const int a = scan517Positions[size_t(m_latches[0][size_t(latchOfTerminal)])];
    const int b = scan517Positions[size_t(m_latches[1][size_t(latchOfTerminal)])];
    if (a != 0 && b != 0)
        return TwoChannels;
    return a != 0 ? a : b != 0 ? b + 15 : 0;
}

int SimScannerBox::relayState() const
{
    if (m_kind == Scan371B)
        return m_relayData == 4 ? 0 : m_relayData == 6 ? 1 : UnknownRest;
    if (m_kind != Scan517 || m_latches[0][relayLatch] != m_latches[1][relayLatch])
        return UnknownRest;
    switch (m_latches[0][relayLatch]) {
    case 0:
        return 0;
    case 1:
        return 1;
    case 6:
        return 2;
    default:
        return UnknownRest;
    }
}

int SimScannerBox::latch(int bank, int latch) const
{
    if (bank < 0 || bank > 1 || latch < 0 || latch > 7)
        return openCode;
    return m_latches[size_t(bank)][size_t(latch)];
}

void SimScannerBox::clearRecords()
{
    m_writes.clear();
    m_faults.clear();
}

void SimScannerBox::updateFixture(int terminal)
{
    SimFixture *fixture = m_fixture ? m_fixture() : nullptr;
    if (fixture)
        fixture->setTerminalChannel(terminal, qMax(terminalChannel(terminal), 0));
}

void SimScannerBox::fault(const QString &text)
{
    qCWarning(lcSim).noquote() << description() << text;
    AppendRecord(m_faults, text, RecordsKept);
}

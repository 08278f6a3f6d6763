/*
 * Simulates the parallel-port scanner: every byte written is recorded, a byte that raises the
 * strobe latches its code into the terminal of its group and tells the simulated fixture, and the
 * status register reflects the simulated foot switch. OpenSimPort is the ParallelPort handed out
 * by the opener; it shares the simulated port and fails each call once that port is unplugged.
 */
#include "instrument/simscannerport.h"

#include "sim/simfixture.h"
#include "sim/simlogging.h"
#include "sim/simrecords.h"
#include "sim/simscannerinput.h"

namespace {
// The channel each 4-bit code closes, as the scanner is wired.
constexpr std::array<int, 16> channelOfCode{0, 2, 1, 3, 8, 10, 9, 11, 4, 6, 5, 7, 12, 14, 13, 15};
constexpr quint8 strobeBit = 0x80;
constexpr quint8 releasedStatus = 0x78;
// The two status values differ only in bit 6, which is set while released.
constexpr quint8 pressedStatus = 0x38;

const QString portName = QStringLiteral("the simulated parallel port");

// A port opened on the simulated one.
class OpenSimPort final : public ParallelPort
{
public:
    explicit OpenSimPort(std::shared_ptr<SimScannerPort> port)
        : m_port(std::move(port))
    {
    }
    QString description() const override { return portName; }
    bool writeData(quint8 value, QString *error) override
    {
        if (!present(error))
            return false;
        m_port->writeData(value);
        return true;
    }
    bool readStatus(quint8 *value, QString *error) override
    {
        *value = 0;
        // The value is zeroed before this check, so a failed read leaves 0.
        if (!present(error))
            return false;
        *value = m_port->status();
        return true;
    }

private:
    bool present(QString *error) const
    {
        if (m_port->isPlugged())
            return true;
        *error = portName + QStringLiteral(" has been taken away");
        return false;
    }

    std::shared_ptr<SimScannerPort> m_port;
};
} // namespace

SimScannerPort::SimScannerPort(FixtureLookup fixture, SimScannerInput *input)
    : m_fixture(std::move(fixture))
    , m_input(input ? input : &SimScannerInput::instance())
{
}

ParallelPort::Opener SimScannerPort::opener(const std::shared_ptr<SimScannerPort> &port)
{
    return [port](QString *error) -> std::unique_ptr<ParallelPort> {
        if (!port->isPlugged()) {
            *error = portName + QStringLiteral(" is not there");
            return nullptr;
        }
        return std::make_unique<OpenSimPort>(port);
    };
}

void SimScannerPort::writeData(quint8 value)
{
    AppendRecord(m_written, char(value), RecordsKept);
    // Only a rising edge latches: m_last starts with the strobe clear, and a second strobed byte
    // in a row is recorded but ignored. 0x25 then 0xA5 latches code 5 into group 2, terminal 3.
    const bool strobed = (value & strobeBit) && !(m_last & strobeBit);
    m_last = value;
    if (!strobed)
        return;
    const int group = (value >> 4) & 0x07;
    // Bits 4 to 6 give groups 0 to 7; groups 4 to 7 have no terminal and are logged as faults.
    if (group > 3) {
        const QString text = QStringLiteral("latch group 0x%1 strobed").arg(group << 4, 2, 16);
        qCWarning(lcSim).noquote() << portName << text;
        AppendRecord(m_faults, text, RecordsKept);
        return;
    }
    m_channels[size_t(group)] = channelOfCode[size_t(value & 0x0F)];
    if (SimFixture *fixture = m_fixture ? m_fixture() : nullptr)
        fixture->setTerminalChannel(group + 1, m_channels[size_t(group)]);
}

quint8 SimScannerPort::status() const
{
    return m_input->isPressed() ? pressedStatus : releasedStatus;
}

int SimScannerPort::terminalChannel(int terminal) const
{
    return terminal >= 1 && terminal <= 4 ? m_channels[size_t(terminal - 1)] : 0;
}

void SimScannerPort::clearRecords()
{
    m_written.clear();
    m_faults.clear();
}

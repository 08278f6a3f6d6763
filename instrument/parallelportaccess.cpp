/*
 * Opens the parallel port lazily and reports its failures to FixtureTrouble under the one device
 * name "parallel port". ensureOpen opens through the opener on first use. A failed open or call
 * goes to fail, which drops the port so the next call opens it again. A successful open calls
 * recovered, so the next failure is told again. The switching flag sends write failures to the
 * switching path and status-read failures to the input path.
 */
#include "instrument/parallelportaccess.h"

#include "instrument/fixturetrouble.h"
#include "link/linklog.h"

namespace {
const QString portDevice = QStringLiteral("parallel port");
} // namespace

ParallelPortAccess::ParallelPortAccess(ParallelPort::Opener opener, FixtureTrouble &trouble)
    : m_opener(std::move(opener))
    , m_trouble(trouble)
{
}

bool ParallelPortAccess::ensureOpen(bool switching)
{
    // An open port is reused; only a missing one is opened, which includes one dropped by fail().
    if (m_port)
        return true;
    QString error;
    m_port = m_opener(&error);
    if (!m_port) {
        fail(switching, QStringLiteral("The parallel port cannot be opened: %1.").arg(error));
        return false;
    }
    LinkLog::instance().event(portDevice, QStringLiteral("opened %1").arg(m_port->description()));
    // Clears the told state after every successful open, so the device's next failure is reported
    // again.
    m_trouble.recovered(portDevice);
    return true;
}

bool ParallelPortAccess::writeData(quint8 value)
{
    if (!ensureOpen(true))
        return false;
    QString error;
    if (!m_port->writeData(value, &error)) {
        fail(true, QStringLiteral("The parallel port failed: %1.").arg(error));
        return false;
    }
    // Only writes are logged, as one hex byte, for example 0x1A gives "1A".
    LinkLog::instance().record(
        LinkLog::Sent, portDevice, QByteArray(1, char(value)).toHex().toUpper());
    return true;
}

std::optional<quint8> ParallelPortAccess::readStatus()
{
    if (!ensureOpen(false))
        return std::nullopt;
    QString error;
    quint8 status = 0;
    if (!m_port->readStatus(&status, &error)) {
        fail(false, QStringLiteral("The parallel port failed: %1.").arg(error));
        return std::nullopt;
    }
    return status;
}

void ParallelPortAccess::fail(bool switching, const QString &text)
{
    // Dropping the port first means the next writeData or readStatus goes through the opener
    // again.
    m_port.reset();
    LinkLog::instance().event(portDevice, text);
    if (switching)
        m_trouble.switchingFailed(portDevice, text);
    else
        m_trouble.inputFailed(portDevice, text);
}

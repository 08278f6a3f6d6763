#include "link/buffereddevice.h"

#include "base/waitservice.h"

#include <cstring>

namespace {
// Bytes announced by the status call are there at once; others get this long to come.
constexpr int readDeadlineMs = 50;
} // namespace

int BufferedDevice::notOpen()
{
    return fail(FtInvalidHandle, QStringLiteral("%1 is not open").arg(description()));
}

int BufferedDevice::read(char *data, int size, int *got)
{
    *got = 0;
    if (!isOpen())
        return notOpen();
    const qint64 deadline = TickCount() + readDeadlineMs;
    for (;;) {
        if (const int status = pull(&m_received); status != FtOk)
            return status;
        if (m_received.size() >= size || TickCount() >= deadline)
            break;
        WaitMs(1);
    }
    const int n = int(qMin<qsizetype>(size, m_received.size()));
    std::memcpy(data, m_received.constData(), size_t(n));
    m_received.remove(0, n);
    *got = n;
    return succeed();
}

int BufferedDevice::getStatus(int *receiveQueue, int *transmitQueue, int *eventStatus)
{
    *receiveQueue = 0;
    *transmitQueue = 0;
    *eventStatus = 0;
    if (!isOpen())
        return notOpen();
    if (const int status = pull(&m_received); status != FtOk)
        return status;
    *receiveQueue = int(m_received.size());
    return succeed();
}

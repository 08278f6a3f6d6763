#pragma once

#include <QString>
#include <QtGlobal>

// Statuses of the D2XX-style calls; 0 is success.
enum FtStatus : int {
    FtOk = 0,
    FtInvalidHandle = 1,
    FtDeviceNotFound = 2,
    FtDeviceNotOpened = 3,
    FtIoError = 4,
    FtInsufficientResources = 5,
    FtInvalidParameter = 6,
    FtNotSupported = 17,
};

// One open device behind the D2XX-style calls: the controller's line transport (USB chip,
// serial device, TCP, the built-in simulator) or a scanner box. Each device keeps its own
// handle; nothing is shared between devices.
class FtDevice
{
public:
    virtual ~FtDevice() = default;

    // Names the device for the operator and the traffic log, e.g. "LAN 10.0.0.5:1234".
    virtual QString description() const = 0;
    // The reason of the last failed call, in words; empty when nothing failed.
    QString errorString() const { return m_errorString; }

    virtual int write(const char *data, int size, int *written) = 0;
    // A write that must first reach the device again (a network controller that dropped its
    // connection) gives up at this station tick, however long its own deadline; -1 lifts it.
    virtual void limitReconnect(qint64 tick) { Q_UNUSED(tick) }
    // Takes up to `size` bytes from the receive queue; waits under a short deadline for
    // missing bytes, never longer.
    virtual int read(char *data, int size, int *got) = 0;
    // The number of bytes waiting in the receive queue.
    virtual int getStatus(int *receiveQueue, int *transmitQueue, int *eventStatus) = 0;
    virtual int getBitMode(quint8 *mode);
    virtual int setBitMode(quint8 mask, quint8 mode);
    virtual int close() = 0;

protected:
    int fail(int status, const QString &reason);
    int succeed();

private:
    QString m_errorString;
};

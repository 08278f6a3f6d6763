#pragma once

#include "link/ftdevice.h"

#include <QByteArray>
#include <QString>

#include <memory>

// The D2XX-style access layer. Every FTDI device the station opens (the controller, a
// scanner box) has its own FtHandle, so opening a box never redirects the analyser's
// commands. While `ShowFtErrors` is on, a failed close, write, read, status or bit-mode
// call is reported in an error dialog; opens report nothing and return their status.

// On when the station starts.
extern bool ShowFtErrors;
// Names the device opened last: "Prologix" for the controller; the scanner code sets its own.
extern QString CurrentFtDevice;

// Transmit and receive areas hold 32768 bytes: no single write or read moves more.
constexpr int FtAreaSize = 32768;
// Device names are kept in a field of 50 bytes with a terminating zero.
constexpr int FtNameLength = 49;

// " - Invalid Handle..." and so on; empty for a status outside 1 to 6.
QString FtStatusText(int status);
// The error dialog of a failed call, shown only while ShowFtErrors is on.
void ReportFtError(const QString &prefix, int status);

class FtHandle
{
public:
    FtHandle();
    ~FtHandle();
    FtHandle(const FtHandle &) = delete;
    FtHandle &operator=(const FtHandle &) = delete;

    // Open an FTDI chip through libftdi1, matching the serial number or the USB
    // description exactly (at most 49 characters of `name` are used).
    int openBySerialNumber(const QString &name);
    int openByDescription(const QString &name);
    // Takes over a device opened elsewhere (serial device, TCP, simulator, simulated box).
    void attach(std::unique_ptr<FtDevice> device);

    bool isOpen() const { return m_device != nullptr; }
    FtDevice *device() const { return m_device.get(); }
    // Why the last open or call failed, in words.
    QString errorString() const { return m_errorString; }

    int close();
    // Writes the bytes (at most FtAreaSize); `written` receives the count that went out.
    int write(const QByteArray &bytes, int *written);
    // Reads `count` bytes (at most FtAreaSize) into `bytes`, fewer when they do not come.
    int read(int count, QByteArray *bytes);
    int getStatus(int *receiveQueue, int *transmitQueue = nullptr, int *eventStatus = nullptr);
    int getBitMode(quint8 *mode);
    int setBitMode(quint8 mask, quint8 mode);

private:
    int checked(const QString &prefix, int status);

    std::unique_ptr<FtDevice> m_device;
    QString m_errorString;
};

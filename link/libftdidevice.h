#pragma once

#include "link/buffereddevice.h"

#include <QList>

#include <memory>

struct ftdi_context;

// An FTDI chip reached through libftdi1: the USB controller or a scanner box.
// libftdi1 has no receive-queue length call, so the device keeps its own receive buffer
// and fills it on every status call.
class LibFtdiDevice final : public BufferedDevice
{
public:
    enum OpenBy { BySerialNumber, ByDescription };

    struct Identity
    {
        QString description;
        QString serialNumber;
    };

    ~LibFtdiDevice() override;

    // Searches the FTDI vendor's product ids and opens the chip whose serial number or
    // description equals `name` exactly. The kernel's serial driver is detached while the
    // chip is open and attached again on close; the latency timer is set to 1 ms.
    static int
    open(const QString &name, OpenBy by, std::unique_ptr<FtDevice> *device, QString *error);
    // The FTDI chips on the USB, in bus order.
    static int list(QList<Identity> *identities, QString *error);

    QString description() const override;
    int write(const char *data, int size, int *written) override;
    int getBitMode(quint8 *mode) override;
    int setBitMode(quint8 mask, quint8 mode) override;
    int close() override;

protected:
    bool isOpen() const override { return m_ftdi != nullptr; }
    int pull(QByteArray *received) override;

private:
    LibFtdiDevice(ftdi_context *context, const QString &name, OpenBy by);
    int usbFailure(int result, const char *what);

    ftdi_context *m_ftdi = nullptr;
    QString m_name;
    OpenBy m_by;
};

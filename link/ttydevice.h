#pragma once

#include "link/buffereddevice.h"

#include <memory>

// The controller's virtual serial port (a device path such as /dev/ttyUSB0), raw,
// 115200 baud, 8 data bits, no parity, one stop bit, no flow control. The port is
// non-blocking; the receive queue is the device's own buffer, filled on status calls.
class TtyDevice final : public BufferedDevice
{
public:
    ~TtyDevice() override;

    static int open(const QString &path, std::unique_ptr<FtDevice> *device, QString *error);

    QString description() const override;
    int write(const char *data, int size, int *written) override;
    int close() override;

protected:
    bool isOpen() const override { return m_fd >= 0; }
    int pull(QByteArray *received) override;

private:
    TtyDevice(int fd, const QString &path);
    int systemFailure(const char *what);

    int m_fd = -1;
    QString m_path;
};

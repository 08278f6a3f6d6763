#pragma once

#include "link/buffereddevice.h"

#include <memory>

class FtHandle;
class SimScannerBox;

// A handle's view of a simulated box: the D2XX-style calls reach the box, and the bytes
// that synchronous bit-bang reads back wait in the receive queue.
class SimScannerDevice final : public BufferedDevice
{
public:
    explicit SimScannerDevice(std::shared_ptr<SimScannerBox> box);

    // Opens the box onto `handle` when `description` is the box's and it is plugged in.
    static int open(const std::shared_ptr<SimScannerBox> &box,
                    FtHandle &handle,
                    const QString &description,
                    QString *error);

    QString description() const override;
    int write(const char *data, int size, int *written) override;
    int getBitMode(quint8 *mode) override;
    int setBitMode(quint8 mask, quint8 mode) override;
    int close() override;

protected:
    bool isOpen() const override { return m_open; }
    int pull(QByteArray *received) override;

private:
    int unplugged();

    std::shared_ptr<SimScannerBox> m_box;
    QByteArray m_echo;
    bool m_open = true;
};

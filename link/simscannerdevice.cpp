#include "link/simscannerdevice.h"

#include "link/fthandle.h"
#include "sim/simscannerbox.h"

SimScannerDevice::SimScannerDevice(std::shared_ptr<SimScannerBox> box)
    : m_box(std::move(box))
{
}

int SimScannerDevice::open(const std::shared_ptr<SimScannerBox> &box,
                           FtHandle &handle,
                           const QString &description,
                           QString *error)
{
    if (!box || description != box->description() || !box->isPlugged()) {
        *error = QStringLiteral("no simulated box with the description \"%1\" is connected")
                     .arg(description);
        return FtDeviceNotFound;
    }
    box->opened();
    handle.attach(std::make_unique<SimScannerDevice>(box));
    error->clear();
    return FtOk;
}

QString SimScannerDevice::description() const
{
    return QStringLiteral("simulated box \"%1\"").arg(m_box->description());
}

int SimScannerDevice::unplugged()
{
    return fail(FtIoError, QStringLiteral("%1 has gone from the USB").arg(description()));
}

int SimScannerDevice::write(const char *data, int size, int *written)
{
    *written = 0;
    if (!m_open)
        return notOpen();
    if (!m_box->isPlugged())
        return unplugged();
    m_echo.append(m_box->write(QByteArray(data, size)));
    *written = size;
    return succeed();
}

int SimScannerDevice::getBitMode(quint8 *mode)
{
    *mode = 0;
    if (!m_open)
        return notOpen();
    if (!m_box->isPlugged())
        return unplugged();
    *mode = m_box->pins();
    return succeed();
}

int SimScannerDevice::setBitMode(quint8 mask, quint8 mode)
{
    if (!m_open)
        return notOpen();
    if (!m_box->isPlugged())
        return unplugged();
    m_box->setBitMode(mask, mode);
    return succeed();
}

int SimScannerDevice::pull(QByteArray *received)
{
    if (!m_box->isPlugged())
        return unplugged();
    received->append(m_echo);
    m_echo.clear();
    return succeed();
}

int SimScannerDevice::close()
{
    m_open = false;
    discardReceived();
    return succeed();
}

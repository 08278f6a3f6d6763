#include "link/fthandle.h"

#include "base/operator.h"
#include "link/libftdidevice.h"
#include "link/linklogging.h"

bool ShowFtErrors = true;
QString CurrentFtDevice;

namespace {
const char *const notOpen = "the device is not open";

// Closes what `slot` holds, then puts the chip matching `name` there (nothing when none
// opens).
int openChip(const QString &name,
             LibFtdiDevice::OpenBy by,
             std::unique_ptr<FtDevice> &slot,
             QString *error)
{
    if (slot)
        slot->close();
    slot.reset();
    std::unique_ptr<FtDevice> device;
    const int status = LibFtdiDevice::open(name.left(FtNameLength), by, &device, error);
    slot = std::move(device);
    return status;
}
} // namespace

QString FtStatusText(int status)
{
    switch (status) {
    case FtInvalidHandle:
        return QStringLiteral(" - Invalid Handle...");
    case FtDeviceNotFound:
        return QStringLiteral(" - Device Not Found....");
    case FtDeviceNotOpened:
        return QStringLiteral(" - Device Not Opened...");
    case FtIoError:
        return QStringLiteral(" - General IO Error...");
    case FtInsufficientResources:
        return QStringLiteral(" - Insufficient Resources...");
    case FtInvalidParameter:
        return QStringLiteral(" - Invalid Parameter ...");
    default:
        return {};
    }
}

void ReportFtError(const QString &prefix, int status)
{
    if (status == FtOk || !ShowFtErrors)
        return;
    ShowMessageDialog(prefix + FtStatusText(status), mkError, mbOk);
}

FtHandle::FtHandle() = default;

FtHandle::~FtHandle()
{
    if (m_device)
        m_device->close();
}

int FtHandle::openBySerialNumber(const QString &name)
{
    return openChip(name, LibFtdiDevice::BySerialNumber, m_device, &m_errorString);
}

int FtHandle::openByDescription(const QString &name)
{
    return openChip(name, LibFtdiDevice::ByDescription, m_device, &m_errorString);
}

void FtHandle::attach(std::unique_ptr<FtDevice> device)
{
    if (m_device)
        m_device->close();
    m_device = std::move(device);
    m_errorString.clear();
}

int FtHandle::checked(const QString &prefix, int status)
{
    if (status != FtOk) {
        m_errorString = m_device ? m_device->errorString() : QString::fromLatin1(notOpen);
        qCWarning(lcLink) << prefix.trimmed() << "failed with status" << status << m_errorString;
    }
    ReportFtError(prefix, status);
    return status;
}

int FtHandle::close()
{
    if (!m_device)
        return checked(QStringLiteral("FT_Close"), FtInvalidHandle);
    const int status = m_device->close();
    if (status != FtOk)
        checked(QStringLiteral("FT_Close"), status);
    m_device.reset();
    return status;
}

int FtHandle::write(const QByteArray &bytes, int *written)
{
    *written = 0;
    if (!m_device)
        return checked(QStringLiteral("FT_Write"), FtInvalidHandle);
    const int size = int(qMin<qsizetype>(bytes.size(), FtAreaSize));
    return checked(QStringLiteral("FT_Write"), m_device->write(bytes.constData(), size, written));
}

int FtHandle::read(int count, QByteArray *bytes)
{
    bytes->clear();
    if (!m_device)
        return checked(QStringLiteral("FT_Read"), FtInvalidHandle);
    bytes->resize(qBound(0, count, FtAreaSize));
    int got = 0;
    const int status = m_device->read(bytes->data(), int(bytes->size()), &got);
    bytes->resize(qMax(got, 0));
    return checked(QStringLiteral("FT_Read"), status);
}

int FtHandle::getStatus(int *receiveQueue, int *transmitQueue, int *eventStatus)
{
    int rx = 0;
    int tx = 0;
    int ev = 0;
    const int status = m_device ? m_device->getStatus(&rx, &tx, &ev) : int(FtInvalidHandle);
    *receiveQueue = rx;
    if (transmitQueue)
        *transmitQueue = tx;
    if (eventStatus)
        *eventStatus = ev;
    return checked(QStringLiteral("FT_GetStatus"), status);
}

int FtHandle::getBitMode(quint8 *mode)
{
    *mode = 0;
    if (!m_device)
        return checked(QStringLiteral("FT_GetBitMode "), FtInvalidHandle);
    return checked(QStringLiteral("FT_GetBitMode "), m_device->getBitMode(mode));
}

int FtHandle::setBitMode(quint8 mask, quint8 mode)
{
    if (!m_device)
        return checked(QStringLiteral("FT_SetBitMode "), FtInvalidHandle);
    return checked(QStringLiteral("FT_SetBitMode "), m_device->setBitMode(mask, mode));
}

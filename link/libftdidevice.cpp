#include "link/libftdidevice.h"

#include <ftdi.h>
#include <libusb.h>

namespace {
constexpr int ftdiVendor = 0x0403;
// FT232R/FT245R, FT2232, FT4232, FT232H and the FT-X series.
constexpr int ftdiProducts[] = {0x6001, 0x6010, 0x6011, 0x6014, 0x6015};

struct ContextDeleter
{
    void operator()(ftdi_context *context) const { ftdi_free(context); }
};
using Context = std::unique_ptr<ftdi_context, ContextDeleter>;

QString text(const char *s)
{
    return QString::fromLatin1(s);
}

// Calls `visit` for every FTDI chip found; stops early when it returns true.
template<typename Visit>
int forEachChip(ftdi_context *ftdi, QString *error, Visit visit)
{
    for (int product : ftdiProducts) {
        ftdi_device_list *devices = nullptr;
        const int found = ftdi_usb_find_all(ftdi, &devices, ftdiVendor, product);
        if (found < 0) {
            *error = QStringLiteral("USB devices cannot be listed: %1")
                         .arg(text(ftdi_get_error_string(ftdi)));
            return FtInsufficientResources;
        }
        bool done = false;
        for (ftdi_device_list *d = devices; d && !done; d = d->next) {
            char description[128] = {};
            char serial[128] = {};
            // A chip in use by another program cannot be asked: it is simply not a match.
            if (ftdi_usb_get_strings2(ftdi,
                                      d->dev,
                                      nullptr,
                                      0,
                                      description,
                                      sizeof description,
                                      serial,
                                      sizeof serial)
                < 0)
                continue;
            done = visit(d->dev, text(description), text(serial));
        }
        ftdi_list_free(&devices);
        if (done)
            return FtOk;
    }
    return FtDeviceNotFound;
}
} // namespace

LibFtdiDevice::LibFtdiDevice(ftdi_context *context, const QString &name, OpenBy by)
    : m_ftdi(context)
    , m_name(name)
    , m_by(by)
{
}

LibFtdiDevice::~LibFtdiDevice()
{
    close();
}

int LibFtdiDevice::list(QList<Identity> *identities, QString *error)
{
    identities->clear();
    Context ftdi(ftdi_new());
    if (!ftdi) {
        *error = QStringLiteral("the USB library cannot be started");
        return FtInsufficientResources;
    }
    const int status
        = forEachChip(ftdi.get(), error, [&](libusb_device *, const QString &d, const QString &s) {
              identities->append({d, s});
              return false;
          });
    return status == FtDeviceNotFound ? int(FtOk) : status;
}

int LibFtdiDevice::open(const QString &name,
                        OpenBy by,
                        std::unique_ptr<FtDevice> *device,
                        QString *error)
{
    device->reset();
    Context ftdi(ftdi_new());
    if (!ftdi) {
        *error = QStringLiteral("the USB library cannot be started");
        return FtInsufficientResources;
    }
    // The serial driver claims FTDI chips; give it back when the station closes the chip.
    ftdi->module_detach_mode = AUTO_DETACH_REATACH_SIO_MODULE;

    libusb_device *match = nullptr;
    int status = forEachChip(
        ftdi.get(), error, [&](libusb_device *dev, const QString &d, const QString &s) {
            if ((by == BySerialNumber ? s : d) != name)
                return false;
            match = libusb_ref_device(dev);
            return true;
        });
    const QString what
        = by == BySerialNumber ? QStringLiteral("serial number") : QStringLiteral("description");
    if (!match) {
        if (status == FtDeviceNotFound)
            *error
                = QStringLiteral("no FTDI chip with the %1 \"%2\" is connected").arg(what, name);
        return status;
    }
    const int opened = ftdi_usb_open_dev(ftdi.get(), match);
    libusb_unref_device(match);
    if (opened < 0) {
        *error = QStringLiteral("the FTDI chip with the %1 \"%2\" cannot be opened: %3")
                     .arg(what, name, text(ftdi_get_error_string(ftdi.get())));
        return FtDeviceNotOpened;
    }
    ftdi->usb_read_timeout = 100;
    ftdi->usb_write_timeout = 1000;
    if (ftdi_set_latency_timer(ftdi.get(), 1) < 0 || ftdi_tcioflush(ftdi.get()) < 0) {
        *error = QStringLiteral("the FTDI chip with the %1 \"%2\" cannot be set up: %3")
                     .arg(what, name, text(ftdi_get_error_string(ftdi.get())));
        ftdi_usb_close(ftdi.get());
        return FtIoError;
    }
    device->reset(new LibFtdiDevice(ftdi.release(), name, by));
    error->clear();
    return FtOk;
}

QString LibFtdiDevice::description() const
{
    return m_by == BySerialNumber ? QStringLiteral("FTDI serial number \"%1\"").arg(m_name)
                                  : QStringLiteral("FTDI device \"%1\"").arg(m_name);
}

int LibFtdiDevice::usbFailure(int result, const char *what)
{
    const QString reason = m_ftdi ? text(ftdi_get_error_string(m_ftdi)) : QString();
    return fail(FtIoError,
                QStringLiteral("%1: USB %2 failed (%3) %4")
                    .arg(description(), text(what))
                    .arg(result)
                    .arg(reason));
}

int LibFtdiDevice::write(const char *data, int size, int *written)
{
    *written = 0;
    if (!m_ftdi)
        return notOpen();
    const int result
        = ftdi_write_data(m_ftdi, reinterpret_cast<const unsigned char *>(data), size);
    if (result < 0)
        return usbFailure(result, "write");
    *written = result;
    return succeed();
}

int LibFtdiDevice::pull(QByteArray *received)
{
    // ftdi_read_data returns what has come, not the count asked for.
    unsigned char chunk[4096];
    for (;;) {
        const int result = ftdi_read_data(m_ftdi, chunk, int(sizeof chunk));
        if (result < 0)
            return usbFailure(result, "read");
        received->append(reinterpret_cast<const char *>(chunk), result);
        if (result < int(sizeof chunk))
            return succeed();
    }
}

int LibFtdiDevice::getBitMode(quint8 *mode)
{
    *mode = 0;
    if (!m_ftdi)
        return notOpen();
    unsigned char pins = 0;
    if (const int result = ftdi_read_pins(m_ftdi, &pins); result < 0)
        return usbFailure(result, "pin read");
    *mode = pins;
    return succeed();
}

int LibFtdiDevice::setBitMode(quint8 mask, quint8 mode)
{
    if (!m_ftdi)
        return notOpen();
    // libftdi1 numbers the bit modes as D2XX does (0 reset, 4 synchronous, 0x20 CBUS).
    if (const int result = ftdi_set_bitmode(m_ftdi, mask, mode); result < 0)
        return usbFailure(result, "bit mode");
    return succeed();
}

int LibFtdiDevice::close()
{
    if (!m_ftdi)
        return succeed();
    const int result = ftdi_usb_close(m_ftdi);
    ftdi_free(m_ftdi);
    m_ftdi = nullptr;
    discardReceived();
    if (result < 0)
        return fail(FtIoError,
                    QStringLiteral("%1 cannot be closed (%2)").arg(description()).arg(result));
    return succeed();
}

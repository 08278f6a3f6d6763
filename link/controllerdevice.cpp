#include "link/controllerdevice.h"

#include "base/stationfolder.h"
#include "link/fthandle.h"
#include "link/libftdidevice.h"
#include "link/simulatordevice.h"
#include "link/tcpdevice.h"
#include "link/ttydevice.h"

#include <QStringList>

namespace {
// FTDI descriptions of the scanner and handler boxes: never taken for the controller.
const QStringList boxDescriptions{QStringLiteral("DORA862"),
                                  QStringLiteral("DIV24"),
                                  QStringLiteral("KOR-VAC-TC"),
                                  QStringLiteral("KOR-TC")};

int firstControllerSerial(QString *serial, QString *error)
{
    QList<LibFtdiDevice::Identity> chips;
    if (const int status = LibFtdiDevice::list(&chips, error); status != FtOk)
        return status;
    for (const LibFtdiDevice::Identity &chip : std::as_const(chips)) {
        if (!boxDescriptions.contains(chip.description) && !chip.serialNumber.isEmpty()) {
            *serial = chip.serialNumber;
            return FtOk;
        }
    }
    *error = QStringLiteral("no FTDI chip other than a scanner box is connected");
    return FtDeviceNotFound;
}

// Opens a transport with `open` and gives the device to the handle.
template<typename Open>
int attach(FtHandle *handle, Open open)
{
    std::unique_ptr<FtDevice> device;
    const int status = open(&device);
    if (status == FtOk)
        handle->attach(std::move(device));
    return status;
}
} // namespace

int OpenControllerDevice(const LinkSettings &settings,
                         FtHandle *handle,
                         QString *device,
                         QString *error)
{
    const QString name = settings.interfaceName.trimmed();
    const QString kind = name.isEmpty() ? QStringLiteral("GPIB") : name.toUpper();

    if (kind == QLatin1String("SIMULATOR")) {
        const QString file = StationFolder::filePath(QStringLiteral("Database/simulator.json"));
        *device = QStringLiteral("interface \"SIMULATOR\", fixture file %1").arg(file);
        return attach(handle,
                      [&](auto *device) { return SimulatorDevice::open(file, device, error); });
    }
    if (kind == QLatin1String("LAN")) {
        *device = QStringLiteral("interface \"LAN\", address %1 port %2")
                      .arg(settings.lanAddress)
                      .arg(settings.lanPort);
        return attach(handle, [&](auto *device) {
            return TcpDevice::open(settings.lanAddress, settings.lanPort, device, error);
        });
    }
    if (name.startsWith(QLatin1Char('/'))) {
        *device = QStringLiteral("serial device %1").arg(name);
        return attach(handle, [&](auto *device) { return TtyDevice::open(name, device, error); });
    }
    if (kind == QLatin1String("GPIB")) {
        QString serial = settings.controllerSerial.trimmed();
        *device
            = serial.isEmpty()
                  ? QStringLiteral("interface \"GPIB\", the first FTDI controller found")
                  : QStringLiteral("interface \"GPIB\", FTDI serial number \"%1\"").arg(serial);
        if (serial.isEmpty()) {
            if (const int status = firstControllerSerial(&serial, error); status != FtOk)
                return status;
        }
        const int status = handle->openBySerialNumber(serial);
        *error = handle->errorString();
        return status;
    }
    *device = QStringLiteral("interface \"%1\"").arg(name);
    *error = QStringLiteral("the interface is not known; choose SIMULATOR, GPIB, LAN or a serial "
                            "device path such as /dev/ttyUSB0");
    return FtInvalidParameter;
}

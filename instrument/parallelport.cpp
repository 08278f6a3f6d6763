/*
 * Opens the station's parallel port at a given I/O address and wraps it behind ParallelPort.
 * systemOpener returns a function that, on each call, looks for a kernel parport with that base
 * address and opens its ppdev node, or falls back to writing and reading /dev/port at the address
 * itself. Both port kinds hold their descriptor in a Descriptor that closes it when the port is
 * destroyed. Every failed call fills the caller's error text with the port's name and the system's
 * reason.
 */
#include "instrument/parallelport.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/parport.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {
// Reads errno at the moment of the call, so it must run before any other system call can overwrite
// it.
QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// A file descriptor closed with its owner.
class Descriptor
{
public:
    explicit Descriptor(int fd)
        : m_fd(fd)
    {
    }
    ~Descriptor()
    {
        // A negative descriptor means nothing was opened, so there is nothing to close.
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

// A parport the kernel drives, claimed for the station while it is open.
class PpdevPort final : public ParallelPort
{
public:
    PpdevPort(const QString &path, int fd)
        : m_path(path)
        , m_fd(fd)
    {
    }
    // Runs before the m_fd member is destroyed, so the claim is released while the descriptor is
    // still open.
    ~PpdevPort() override { ioctl(m_fd.fd(), PPRELEASE); }

    QString description() const override { return m_path; }
    bool writeData(quint8 value, QString *error) override
    {
        unsigned char data = value;
        // One byte goes to the data register through ppdev's data ioctl.
        return check(ioctl(m_fd.fd(), PPWDATA, &data), error);
    }
    bool readStatus(quint8 *value, QString *error) override
    {
        unsigned char status = 0;
        // The status byte is copied out even on failure, where it is still 0.
        const bool ok = check(ioctl(m_fd.fd(), PPRSTATUS, &status), error);
        *value = status;
        return ok;
    }

private:
    // ioctl reports failure with a negative result; the error text is filled only then.
    bool check(int result, QString *error) const
    {
        if (result >= 0)
            return true;
        *error = QStringLiteral("%1: %2").arg(m_path, systemError());
        return false;
    }

    QString m_path;
    Descriptor m_fd;
};

// The I/O address space itself; needs the CAP_SYS_RAWIO capability.
class IoPort final : public ParallelPort
{
public:
    IoPort(int address, int fd)
        : m_address(address)
        , m_fd(fd)
    {
    }

    QString description() const override
    {
        return QStringLiteral("/dev/port at 0x%1").arg(m_address, 0, 16);
    }
    bool writeData(quint8 value, QString *error) override
    {
        // The file offset is the I/O address itself, so one byte written at the offset lands in
        // the data register.
        return check(pwrite(m_fd.fd(), &value, 1, m_address), error);
    }
    bool readStatus(quint8 *value, QString *error) override
    {
        // The status register sits one address above the data register.
        return check(pread(m_fd.fd(), value, 1, m_address + 1), error);
    }

private:
    bool check(ssize_t result, QString *error) const
    {
        // Anything other than exactly one byte fails: a negative result gives the system's reason,
        // while 0 gives "no byte".
        if (result == 1)
            return true;
        *error = QStringLiteral("%1: %2").arg(
            description(), result < 0 ? systemError() : QStringLiteral("no byte"));
        return false;
    }

    int m_address;
    Descriptor m_fd;
};

// The ppdev node of the parport whose base address is `address`; empty when none has.
QString ppdevPathFor(int address)
{
    // Each parport the kernel knows has a directory here whose base-addr file starts with its base
    // address in decimal.
    const QDir ports(QStringLiteral("/proc/sys/dev/parport"));
    for (const QString &name : ports.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile base(ports.filePath(name + QStringLiteral("/base-addr")));
        if (!base.open(QIODevice::ReadOnly))
            continue;
        // simplified() turns tabs and line ends into single spaces, so the first field is the base
        // address alone.
        const QList<QByteArray> fields = base.readAll().simplified().split(' ');
        bool ok = false;
        // toInt() runs before `ok` is tested, so `ok` already holds the result of that parse. A
        // match also needs the /dev node to exist, otherwise the search goes on.
        if (fields.value(0).toInt(&ok) == address && ok
            && QFile::exists(QStringLiteral("/dev/") + name))
            return QStringLiteral("/dev/") + name;
    }
    return {};
}

std::unique_ptr<ParallelPort> openPpdev(const QString &path, QString *error)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        *error = QStringLiteral("%1 cannot be opened: %2").arg(path, systemError());
        return nullptr;
    }
    // Claiming gives the station the port; on failure the descriptor is closed here because no
    // Descriptor owns it yet.
    if (ioctl(fd, PPCLAIM) < 0) {
        *error = QStringLiteral("%1 cannot be claimed: %2").arg(path, systemError());
        ::close(fd);
        return nullptr;
    }
    // Sets the data lines to forward (output) direction, since the data register drives the
    // scanner.
    int forward = 0;
    ioctl(fd, PPDATADIR, &forward);
    return std::make_unique<PpdevPort>(path, fd);
}

std::unique_ptr<ParallelPort> openIoPort(int address, QString *error)
{
    // Reached only when no ppdev node matched the address, which the error text states before the
    // system's reason.
    const int fd = ::open("/dev/port", O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        *error = QStringLiteral("no parport of the system has the address %1 (0x%2), and "
                                "/dev/port cannot be opened: %3")
                     .arg(address)
                     .arg(address, 0, 16)
                     .arg(systemError());
        return nullptr;
    }
    return std::make_unique<IoPort>(address, fd);
}
} // namespace

// The address is captured by value, so each call of the opener searches /proc again and can find a
// port that has appeared since the last call.
ParallelPort::Opener ParallelPort::systemOpener(int address)
{
    return [address](QString *error) -> std::unique_ptr<ParallelPort> {
        const QString ppdev = ppdevPathFor(address);
        return ppdev.isEmpty() ? openIoPort(address, error) : openPpdev(ppdev, error);
    };
}

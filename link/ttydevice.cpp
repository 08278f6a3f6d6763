#include "link/ttydevice.h"

#include "base/waitservice.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace {
// A write that the port does not take at once is waited for this long at most.
constexpr int writeDeadlineMs = 1000;

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}
} // namespace

TtyDevice::TtyDevice(int fd, const QString &path)
    : m_fd(fd)
    , m_path(path)
{
}

TtyDevice::~TtyDevice()
{
    close();
}

int TtyDevice::open(const QString &path, std::unique_ptr<FtDevice> *device, QString *error)
{
    device->reset();
    const int fd
        = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int e = errno;
        *error = QStringLiteral("serial device %1 cannot be opened: %2").arg(path, systemError(e));
        return e == ENOENT || e == ENODEV || e == ENXIO ? FtDeviceNotFound : FtDeviceNotOpened;
    }
    termios tio{};
    if (tcgetattr(fd, &tio) != 0) {
        *error = QStringLiteral("%1 is not a serial device: %2").arg(path, systemError(errno));
        ::close(fd);
        return FtDeviceNotOpened;
    }
    cfmakeraw(&tio);
    cfsetispeed(&tio, B115200);
    cfsetospeed(&tio, B115200);
    tio.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS);
    tio.c_cflag |= CS8 | CLOCAL | CREAD;
    tio.c_iflag &= ~(IXON | IXOFF | IXANY);
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    if (tcsetattr(fd, TCSANOW, &tio) != 0) {
        *error = QStringLiteral("serial device %1 cannot be set to 115200 8N1: %2")
                     .arg(path, systemError(errno));
        ::close(fd);
        return FtIoError;
    }
    tcflush(fd, TCIOFLUSH);
    device->reset(new TtyDevice(fd, path));
    error->clear();
    return FtOk;
}

QString TtyDevice::description() const
{
    return QStringLiteral("serial device %1").arg(m_path);
}

int TtyDevice::systemFailure(const char *what)
{
    const int e = errno;
    return fail(e == ENODEV || e == ENXIO ? FtDeviceNotFound : FtIoError,
                QStringLiteral("%1: %2 failed: %3")
                    .arg(description(), QString::fromLatin1(what), systemError(e)));
}

int TtyDevice::write(const char *data, int size, int *written)
{
    *written = 0;
    if (m_fd < 0)
        return notOpen();
    const qint64 deadline = TickCount() + writeDeadlineMs;
    while (*written < size) {
        const ssize_t n = ::write(m_fd, data + *written, size_t(size - *written));
        if (n > 0) {
            *written += int(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return systemFailure("write");
        if (TickCount() >= deadline)
            break;
        WaitMs(1);
    }
    return succeed();
}

int TtyDevice::pull(QByteArray *received)
{
    char chunk[4096];
    for (;;) {
        const ssize_t n = ::read(m_fd, chunk, sizeof chunk);
        if (n > 0) {
            received->append(chunk, n);
            continue;
        }
        if (n == 0 || errno == EAGAIN)
            return succeed();
        if (errno != EINTR)
            return systemFailure("read");
    }
}

int TtyDevice::close()
{
    if (m_fd < 0)
        return succeed();
    const int result = ::close(m_fd);
    m_fd = -1;
    discardReceived();
    if (result != 0)
        return systemFailure("close");
    return succeed();
}

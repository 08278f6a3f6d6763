#include "base/stationfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

QByteArray StationTextBytes(const QStringList &lines)
{
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += line.toLatin1() + "\r\n";
    return bytes;
}

QString FileLabelName(const QString &fileName)
{
    return QFileInfo(fileName).completeBaseName();
}

QString ReplaceFileContent(const QString &path, const QByteArray &content)
{
    // Whatever fails, the temporary file is dropped with `file` and the old file stays.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return file.errorString();
    if (const QString reason = WriteWhole(file, content); !reason.isEmpty())
        return reason;
    // A file system may still refuse the data when it is flushed or synced (a full disk
    // with delayed allocation); only data that reached the disk may replace the old file.
    if (!file.flush() || file.error() != QFileDevice::NoError)
        return file.errorString();
    if (::fsync(file.handle()) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    if (!file.commit())
        return file.errorString();
    return {};
}

QString WriteStationFile(const QString &path, const QByteArray &content)
{
    const QString reason = ReplaceFileContent(path, content);
    if (reason.isEmpty())
        return {};
    return QStringLiteral("File %1 cannot be written: %2")
        .arg(QDir::toNativeSeparators(path), reason);
}

QString WriteWhole(QFileDevice &file, const QByteArray &bytes)
{
    for (qint64 written = 0; written < bytes.size();) {
        const qint64 n = file.write(bytes.constData() + written, bytes.size() - written);
        if (n <= 0)
            return file.errorString();
        written += n;
    }
    return {};
}

QString AppendWhole(QFile &file, const QByteArray &bytes)
{
    const qint64 before = file.size();
    const QString reason = WriteWhole(file, bytes);
    if (reason.isEmpty() || file.resize(before))
        return reason;
    return QStringLiteral("%1; the part written could not be taken back out: %2")
        .arg(reason, file.errorString());
}

WholeWriteSink::WholeWriteSink(QFileDevice &file)
    : m_file(file)
{
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

QString WholeWriteSink::writePending()
{
    const QString reason = WriteWhole(m_file, m_pending);
    m_pending.clear();
    if (!reason.isEmpty())
        setErrorString(reason);
    return reason;
}

qint64 WholeWriteSink::writeData(const char *data, qint64 size)
{
    // Gathered, so that many short lines cost few system calls.
    constexpr qint64 Piece = 256 * 1024;
    m_pending.append(data, size);
    if (m_pending.size() >= Piece && !writePending().isEmpty())
        return -1;
    return size;
}

QString WholeWriteSink::finish()
{
    return writePending();
}

namespace {

// What a path names when it is not a regular file; empty for a regular file.
QString NotRegularKind(mode_t mode)
{
    if (S_ISREG(mode))
        return {};
    if (S_ISFIFO(mode))
        return QStringLiteral("a named pipe (FIFO)");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("a device");
    if (S_ISDIR(mode))
        return QStringLiteral("a folder");
    return QStringLiteral("a special file");
}

QString NotRegularReason(mode_t mode)
{
    const QString kind = NotRegularKind(mode);
    return kind.isEmpty() ? kind : QStringLiteral("it is %1, not a regular file").arg(kind);
}

// Opens a station file for reading, refusing anything but a regular file before it is
// opened for reading: a pipe waits for a writer without end, a device may never end.
QString OpenRegularFile(const QString &path, QFile &file)
{
    // The station's own shipped files live in the program's resources.
    if (path.startsWith(QLatin1Char(':')) || path.startsWith(QLatin1String("qrc:"))) {
        file.setFileName(path);
        return file.open(QIODevice::ReadOnly) ? QString() : file.errorString();
    }
    const QByteArray name = QFile::encodeName(path);
    struct stat status;
    if (::stat(name.constData(), &status) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    if (const QString reason = NotRegularReason(status.st_mode); !reason.isEmpty())
        return reason;
    // Not blocking, and checked again once open: the path may have been replaced meanwhile.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    const QString changed = ::fstat(fd, &status) != 0
                                ? QString::fromLocal8Bit(std::strerror(errno))
                                : NotRegularReason(status.st_mode);
    if (!changed.isEmpty()) {
        ::close(fd);
        return changed;
    }
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return file.errorString();
    }
    return {};
}

QString TooLargeReason(const QString &size, qint64 maxBytes)
{
    return QStringLiteral("it holds %1, more than the %2 bytes such a file may have")
        .arg(size)
        .arg(maxBytes);
}

} // namespace

QString OpenStationFile(const QString &path, qint64 maxBytes, QFile &file)
{
    if (const QString reason = OpenRegularFile(path, file); !reason.isEmpty())
        return reason;
    if (file.size() > maxBytes) {
        const QString size = QStringLiteral("%1 bytes").arg(file.size());
        file.close();
        return TooLargeReason(size, maxBytes);
    }
    return {};
}

QString ReadBoundedFile(const QString &path, qint64 maxBytes, QByteArray &content)
{
    content.clear();
    QFile file;
    if (const QString reason = OpenStationFile(path, maxBytes, file); !reason.isEmpty())
        return reason;
    // One byte beyond the limit tells a file that grew while it was read.
    content = file.read(file.size() + 1);
    if (file.error() != QFileDevice::NoError) {
        content.clear();
        return file.errorString();
    }
    if (content.size() > maxBytes) {
        content.clear();
        return TooLargeReason(QStringLiteral("more than %1 bytes").arg(maxBytes), maxBytes);
    }
    return {};
}

QString ReadStationFile(const QString &path, QByteArray &content, qint64 maxBytes)
{
    const QString reason = ReadBoundedFile(path, maxBytes, content);
    if (reason.isEmpty())
        return {};
    return QStringLiteral("File %1 cannot be read: %2").arg(QDir::toNativeSeparators(path), reason);
}

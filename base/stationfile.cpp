#include "base/stationfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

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

QString ReadBoundedFile(const QString &path, qint64 maxBytes, QByteArray &content)
{
    content.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    const auto tooLarge = [maxBytes](const QString &size) {
        return QStringLiteral("it holds %1, more than the %2 bytes such a file may have")
            .arg(size)
            .arg(maxBytes);
    };
    // A regular file tells its size and is read whole; a device or pipe may never end, so
    // it is read in pieces up to one byte more than allowed.
    if (!file.isSequential()) {
        if (file.size() > maxBytes)
            return tooLarge(QStringLiteral("%1 bytes").arg(file.size()));
        content = file.readAll();
    } else {
        constexpr qint64 Piece = 64 * 1024;
        while (content.size() <= maxBytes) {
            const QByteArray piece = file.read(qMin(Piece, maxBytes + 1 - content.size()));
            if (piece.isEmpty())
                break;
            content += piece;
        }
    }
    if (file.error() != QFileDevice::NoError)
        return file.errorString();
    // A file that grew while it was read is measured again.
    if (content.size() > maxBytes) {
        content.clear();
        return tooLarge(QStringLiteral("more than %1 bytes").arg(maxBytes));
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

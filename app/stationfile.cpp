#include "app/stationfile.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace {

// The reason of the last failure of `file`, or of the system call that set `errno`.
QString reasonOf(const QFileDevice &file)
{
    const QString reason = file.errorString();
    return reason.isEmpty() ? QString::fromLocal8Bit(std::strerror(errno)) : reason;
}

} // namespace

QString ReplaceFileContent(const QString &path, const QByteArray &content)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return file.errorString();
    qint64 written = 0;
    while (written < content.size()) {
        const qint64 n = file.write(content.constData() + written, content.size() - written);
        if (n <= 0) {
            const QString reason = reasonOf(file);
            file.cancelWriting();
            return reason;
        }
        written += n;
    }
    // A file system may still refuse the data when it is flushed or synced (a full disk
    // with delayed allocation); only data that reached the disk may replace the old file.
    if (!file.flush() || file.error() != QFileDevice::NoError) {
        const QString reason = reasonOf(file);
        file.cancelWriting();
        return reason;
    }
    if (::fsync(file.handle()) != 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        file.cancelWriting();
        return reason;
    }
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

QString ReadStationFile(const QString &path, QByteArray &content)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("File %1 cannot be read: %2")
            .arg(QDir::toNativeSeparators(path), file.errorString());
    content = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return QStringLiteral("File %1 cannot be read: %2")
            .arg(QDir::toNativeSeparators(path), file.errorString());
    return {};
}

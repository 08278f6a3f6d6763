#include "app/stationfile.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

#include <unistd.h>

QString ReplaceFileContent(const QString &path, const QByteArray &content)
{
    // Whatever fails, the temporary file is dropped with `file` and the old file stays.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return file.errorString();
    for (qint64 written = 0; written < content.size();) {
        const qint64 n = file.write(content.constData() + written, content.size() - written);
        if (n <= 0)
            return file.errorString();
        written += n;
    }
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

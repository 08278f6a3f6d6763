#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStorageInfo>
#include <QTemporaryDir>

// A small file system of its own (tmpfs) mounted at a folder for the test's lifetime.
class SmallFileSystem
{
public:
    ~SmallFileSystem()
    {
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), {m_dir.path()});
    }
    // Mounts `kilobytes` of room; an empty text or why it cannot be had.
    QString mount(int kilobytes)
    {
        QProcess mount;
        mount.start(QStringLiteral("mount"),
                    {"-t",
                     "tmpfs",
                     "-o",
                     QStringLiteral("size=%1k").arg(kilobytes),
                     "tmpfs",
                     m_dir.path()});
        if (!mount.waitForFinished(30000) || mount.exitCode() != 0)
            return QString::fromLocal8Bit(mount.readAllStandardError()) + mount.errorString();
        m_mounted = true;
        return {};
    }
    QString path() const { return m_dir.path(); }
    // Grows or shrinks the file "filler" until `free` bytes are left (as far as it can).
    bool leave(qint64 free)
    {
        QFile filler(m_dir.filePath(QStringLiteral("filler")));
        if (!filler.open(QIODevice::ReadWrite))
            return false;
        QStorageInfo room(m_dir.path());
        const qint64 size = qMax<qint64>(0, filler.size() + room.bytesAvailable() - free);
        if (size < filler.size())
            return filler.resize(size);
        // Written, not only sized, so the room is really taken.
        filler.seek(filler.size());
        const QByteArray block(4096, 'x');
        while (filler.size() < size && filler.write(block) == block.size())
            filler.flush();
        return true;
    }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
};

#include "base/stationfolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace {
const QString shippedStation = QStringLiteral(":/station");
QString stationRoot;

QString writableProblem(const QString &dir)
{
    QTemporaryFile probe(dir + QStringLiteral("/.ravik-write-test-XXXXXX"));
    if (!probe.open())
        return QStringLiteral("Station folder %1 cannot be written: %2")
            .arg(QDir::toNativeSeparators(dir), probe.errorString());
    return {};
}
} // namespace

QString StationFolder::defaultPath()
{
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return base + QStringLiteral("/ravik-view");
}

QString StationFolder::populate(const QString &dir, QStringList *restored)
{
    QDir root(dir);
    // Looked at before anything is written: the lock file and the write probe come later.
    const bool heldFiles
        = root.exists()
          && !root.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    if (restored)
        restored->clear();
    if (!root.exists() && !QDir().mkpath(dir))
        return QStringLiteral("Station folder %1 cannot be created").arg(dir);
    if (const QString problem = writableProblem(root.absolutePath()); !problem.isEmpty())
        return problem;

    QDirIterator it(shippedStation, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString relative = source.mid(shippedStation.size() + 1);
        const QString target = root.absoluteFilePath(relative);
        if (QFileInfo::exists(target))
            continue;
        if (!QDir().mkpath(QFileInfo(target).absolutePath()))
            return QStringLiteral("Station folder %1: folder %2 cannot be created")
                .arg(dir, QFileInfo(target).absolutePath());
        // Copy through a temporary name so a crash never leaves a half file behind.
        const QString partial = target + QStringLiteral(".part");
        QFile::remove(partial);
        if (!QFile::copy(source, partial) || !QFile::rename(partial, target)) {
            QFile::remove(partial);
            return QStringLiteral("Station folder %1: file %2 cannot be written").arg(dir, target);
        }
        QFile::setPermissions(target,
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
                                  | QFile::ReadOther);
        if (heldFiles && restored)
            restored->append(relative);
    }
    return {};
}

QString StationFolder::absoluteFolder(const QString &folder)
{
    const QString path = QDir::isRelativePath(folder) ? QDir(root()).absoluteFilePath(folder)
                                                      : folder;
    return QDir::cleanPath(path);
}

QString StationFolder::createFolders(const QStringList &folders)
{
    QStringList failed;
    for (const QString &folder : folders) {
        if (folder.trimmed().isEmpty())
            continue;
        const QString path = absoluteFolder(folder);
        if (!QFileInfo(path).isDir() && !QDir().mkpath(path))
            failed.append(QDir::toNativeSeparators(path));
    }
    failed.removeDuplicates();
    if (failed.isEmpty())
        return {};
    return QStringLiteral("The folder %1 cannot be created; files meant for it cannot be "
                          "stored there.")
        .arg(failed.join(QStringLiteral(", ")));
}

void StationFolder::setRoot(const QString &dir)
{
    stationRoot = QDir(dir).absolutePath();
}

QString StationFolder::root()
{
    return stationRoot;
}

QString StationFolder::filePath(const QString &relative)
{
    return stationRoot + QLatin1Char('/') + relative;
}

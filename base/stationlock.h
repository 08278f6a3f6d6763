#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

// One program at a time writes a station folder: the window, a headless run or sweep, an
// import into its results store. They take the lock file inside the folder; a lock left
// by a crashed program is taken over, since its process no longer exists.
class StationLock
{
public:
    explicit StationLock(const QString &stationDir);
    // False when another living program (or this one) holds the station folder.
    bool acquire();
    // What the operator is told when the lock is held.
    static QString heldText();

private:
    std::unique_ptr<QLockFile> m_lock;
};

#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

// One station program per station folder, through a lock file inside it. A lock left by
// a crashed program is taken over, since its process no longer exists.
class SingleInstance
{
public:
    explicit SingleInstance(const QString &stationDir);
    // False when another living program holds the station folder.
    bool acquire();

private:
    std::unique_ptr<QLockFile> m_lock;
};

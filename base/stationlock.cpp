#include "base/stationlock.h"

StationLock::StationLock(const QString &stationDir)
    : m_lock(std::make_unique<QLockFile>(stationDir + QStringLiteral("/.ravik-view.lock")))
{
    // Never treat a held lock as stale by age: a station runs for whole shifts.
    m_lock->setStaleLockTime(0);
}

bool StationLock::acquire()
{
    return m_lock->tryLock(0);
}

QString StationLock::heldText()
{
    return QStringLiteral("RAVIK View program already runs");
}

#include "base/virtualwaitservice.h"

#include <QCoreApplication>

void VirtualWaitService::waitMs(int ms)
{
    // Posted events (queued signals, deferred deletes) still run, as in a real wait.
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
    advanceTo(m_now + qMax(ms, 0));
}

void VirtualWaitService::advance(qint64 ms)
{
    advanceTo(m_now + qMax<qint64>(ms, 0));
}

int VirtualWaitService::startTimer(int intervalMs, bool singleShot, std::function<void()> callback)
{
    const int id = m_nextId++;
    Timer timer;
    // A repeating timer of 0 ms would keep the clock from moving.
    timer.interval = singleShot ? qMax(intervalMs, 0) : qMax(intervalMs, 1);
    timer.due = m_now + timer.interval;
    timer.singleShot = singleShot;
    timer.callback = std::move(callback);
    m_timers.emplace(id, std::move(timer));
    return id;
}

void VirtualWaitService::stopTimer(int id)
{
    m_timers.erase(id);
}

void VirtualWaitService::advanceTo(qint64 target)
{
    for (;;) {
        auto next = m_timers.end();
        for (auto it = m_timers.begin(); it != m_timers.end(); ++it) {
            if (it->second.firing || it->second.due > target)
                continue;
            if (next == m_timers.end() || it->second.due < next->second.due)
                next = it;
        }
        if (next == m_timers.end())
            break;
        const int id = next->first;
        m_now = qMax(m_now, next->second.due);
        std::function<void()> callback = next->second.callback;
        if (next->second.singleShot) {
            m_timers.erase(next);
            callback();
            continue;
        }
        next->second.firing = true;
        callback();
        auto it = m_timers.find(id);
        if (it != m_timers.end()) {
            it->second.firing = false;
            // A callback that waited itself has moved the clock on; skip missed ticks.
            it->second.due += it->second.interval;
            if (it->second.due <= m_now)
                it->second.due = m_now + it->second.interval;
        }
    }
    m_now = qMax(m_now, target);
}

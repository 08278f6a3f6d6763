#pragma once

#include "base/waitservice.h"

#include <map>

// A virtual clock: waits advance it instantly and run the timers that fall due on
// the way, in time order. Used by the tests and by headless `--virtual-time` runs.
class VirtualWaitService final : public WaitService
{
public:
    qint64 tickCount() const override { return m_now; }
    void waitMs(int ms) override;
    int startTimer(int intervalMs, bool singleShot, std::function<void()> callback) override;
    void stopTimer(int id) override;

    // Moves the clock forward by `ms`, running every timer due meanwhile.
    void advance(qint64 ms);
    int activeTimerCount() const { return int(m_timers.size()); }

private:
    struct Timer
    {
        qint64 due = 0;
        int interval = 0;
        bool singleShot = false;
        bool firing = false;
        std::function<void()> callback;
    };
    void advanceTo(qint64 target);

    std::map<int, Timer> m_timers;
    qint64 m_now = 0;
    int m_nextId = 1;
};

#pragma once

#include "base/waitservice.h"

#include <QElapsedTimer>
#include <QHash>

class QTimer;

// Waits in a nested Qt event loop: the process sleeps, windows stay responsive.
class RealWaitService final : public WaitService
{
public:
    RealWaitService();
    ~RealWaitService() override;

    qint64 tickCount() const override;
    void waitMs(int ms) override;
    int startTimer(int intervalMs, bool singleShot, std::function<void()> callback) override;
    void stopTimer(int id) override;

private:
    QElapsedTimer m_clock;
    QHash<int, QTimer *> m_timers;
    int m_nextId = 1;
};

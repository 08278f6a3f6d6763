#include "base/realwaitservice.h"

#include <QEventLoop>
#include <QTimer>

RealWaitService::RealWaitService()
{
    m_clock.start();
}

RealWaitService::~RealWaitService()
{
    qDeleteAll(m_timers);
}

qint64 RealWaitService::tickCount() const
{
    return m_clock.elapsed();
}

void RealWaitService::waitMs(int ms)
{
    const qint64 end = tickCount() + qMax(ms, 0);
    QEventLoop loop;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    // A precise timer may still wake a little early: wait again for the rest.
    for (qint64 left = end - tickCount(); left > 0; left = end - tickCount()) {
        timer.start(int(left));
        loop.exec();
    }
    if (ms <= 0)
        loop.processEvents();
}

int RealWaitService::startTimer(int intervalMs, bool singleShot, std::function<void()> callback)
{
    const int id = m_nextId++;
    auto *timer = new QTimer;
    timer->setTimerType(Qt::PreciseTimer);
    timer->setInterval(qMax(intervalMs, 0));
    timer->setSingleShot(singleShot);
    QObject::connect(timer, &QTimer::timeout, timer, [this, id, singleShot, cb = std::move(callback)] {
        if (singleShot)
            stopTimer(id);
        cb();
    });
    m_timers.insert(id, timer);
    timer->start();
    return id;
}

void RealWaitService::stopTimer(int id)
{
    if (QTimer *timer = m_timers.take(id)) {
        timer->stop();
        timer->deleteLater();
    }
}

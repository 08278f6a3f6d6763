#include "base/waitservice.h"

#include "base/realwaitservice.h"

namespace {
WaitService *installedService = nullptr;

WaitService &realService()
{
    static RealWaitService service;
    return service;
}
} // namespace

WaitService &WaitService::instance()
{
    return installedService ? *installedService : realService();
}

void WaitService::install(WaitService *service)
{
    installedService = service;
}

void WaitMs(int ms)
{
    WaitService::instance().waitMs(ms);
}

qint64 TickCount()
{
    return WaitService::instance().tickCount();
}

ServiceTimer::ServiceTimer(QObject *parent)
    : QObject(parent)
{}

ServiceTimer::~ServiceTimer()
{
    stop();
}

void ServiceTimer::start()
{
    stop();
    m_service = &WaitService::instance();
    m_id = m_service->startTimer(m_interval, m_singleShot, [this] {
        if (m_singleShot)
            m_id = 0;
        emit timeout();
    });
}

void ServiceTimer::start(int ms)
{
    m_interval = ms;
    start();
}

void ServiceTimer::stop()
{
    if (m_id != 0 && m_service)
        m_service->stopTimer(m_id);
    m_id = 0;
}

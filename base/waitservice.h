#pragma once

#include <QObject>
#include <QtGlobal>

#include <functional>

// The one wait service of the station. Every wait, poll, time-out and timer goes
// through it, so the real program sleeps in a nested event loop while tests and
// `--virtual-time` runs advance a virtual clock instantly.
class WaitService
{
public:
    virtual ~WaitService() = default;

    // Milliseconds since the service started: the station's tick counter.
    virtual qint64 tickCount() const = 0;
    // Waits at least `ms` milliseconds; window messages and due timers are served meanwhile.
    virtual void waitMs(int ms) = 0;
    // Timers on this service's clock. A timer never fires again while its own callback runs.
    virtual int startTimer(int intervalMs, bool singleShot, std::function<void()> callback) = 0;
    virtual void stopTimer(int id) = 0;

    static WaitService &instance();
    // Installs the program-wide service (not owned); nullptr restores the real one.
    static void install(WaitService *service);
};

void WaitMs(int ms);
qint64 TickCount();

// A QTimer-like object scheduled on the installed wait service.
class ServiceTimer final : public QObject
{
    Q_OBJECT
public:
    explicit ServiceTimer(QObject *parent = nullptr);
    ~ServiceTimer() override;

    void setInterval(int ms) { m_interval = ms; }
    int interval() const { return m_interval; }
    void setSingleShot(bool single) { m_singleShot = single; }
    void start();
    void start(int ms);
    void stop();
    bool isActive() const { return m_id != 0; }

signals:
    void timeout();

private:
    WaitService *m_service = nullptr;
    int m_id = 0;
    int m_interval = 0;
    bool m_singleShot = false;
};

#pragma once

#include "sim/simanalyser.h"
#include "sim/simconfig.h"
#include "sim/simcontroller.h"

#include <QByteArray>

// The simulated station behind one controller connection: controller, analyser, fixture
// and injected faults. It knows no transport and no clock: callers pass the time in
// milliseconds, so the in-process link runs it on the wait service's clock and the
// simulator server on the real one.
class SimStation
{
public:
    explicit SimStation(const SimConfig &config);
    SimStation(const SimStation &) = delete;
    SimStation &operator=(const SimStation &) = delete;

    void receive(const QByteArray &bytes, qint64 now);
    QByteArray takeOutput(qint64 now) { return m_controller.takeOutput(now); }
    qint64 nextOutputDue() const { return m_controller.nextOutputDue(); }
    // True once a "device gone" fault struck: the controller is no longer there.
    bool isGone() const { return m_analyser.deviceGone(); }

    // The last bytes received from the computer (up to 64 KiB), for service and tests.
    const QByteArray &received() const { return m_received; }
    qint64 receivedCount() const { return m_receivedCount; }

    SimFixture &fixture() { return m_fixture; }
    SimAnalyser &analyser() { return m_analyser; }
    SimController &controller() { return m_controller; }

private:
    SimFixture m_fixture;
    SimFaults m_faults;
    SimAnalyser m_analyser;
    SimController m_controller;
    QByteArray m_received;
    qint64 m_receivedCount = 0;
};

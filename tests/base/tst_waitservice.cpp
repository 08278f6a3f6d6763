#include "base/realwaitservice.h"
#include "base/virtualwaitservice.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

class TestWaitService : public QObject
{
    Q_OBJECT
private slots:
    void virtualWaitRunsDueTimersInOrder();
    void virtualTimerDoesNotReenterItsOwnCallback();
    void serviceTimerFollowsInstalledClock();
    void realWaitSleepsAndServesEvents();
};

void TestVirtualOrderHelper(VirtualWaitService &clock, QList<QPair<qint64, int>> &fired, int id)
{
    fired.append({clock.tickCount(), id});
}

void TestWaitService::virtualWaitRunsDueTimersInOrder()
{
    VirtualWaitService clock;
    QList<QPair<qint64, int>> fired;
    clock.startTimer(500, false, [&] { TestVirtualOrderHelper(clock, fired, 1); });
    clock.startTimer(700, true, [&] { TestVirtualOrderHelper(clock, fired, 2); });
    clock.waitMs(1600);
    QCOMPARE(clock.tickCount(), 1600);
    const QList<QPair<qint64, int>> expected{{500, 1}, {700, 2}, {1000, 1}, {1500, 1}};
    QCOMPARE(fired, expected);
    QCOMPARE(clock.activeTimerCount(), 1);
}

void TestWaitService::virtualTimerDoesNotReenterItsOwnCallback()
{
    VirtualWaitService clock;
    int depth = 0;
    int maxDepth = 0;
    int calls = 0;
    const int id = clock.startTimer(100, false, [&] {
        ++calls;
        maxDepth = qMax(maxDepth, ++depth);
        clock.waitMs(350); // a pass started from the timer waits inside it
        --depth;
    });
    clock.waitMs(1000);
    clock.stopTimer(id);
    QCOMPARE(maxDepth, 1);
    QVERIFY(calls >= 2);
    QVERIFY(clock.tickCount() >= 1000);
}

void TestWaitService::serviceTimerFollowsInstalledClock()
{
    VirtualWaitService clock;
    WaitService::install(&clock);
    ServiceTimer timer;
    int ticks = 0;
    connect(&timer, &ServiceTimer::timeout, this, [&] { ++ticks; });
    timer.start(500);
    WaitMs(2499);
    QCOMPARE(ticks, 4);
    timer.stop();
    WaitMs(5000);
    QCOMPARE(ticks, 4);
    QCOMPARE(TickCount(), 7499);

    ServiceTimer single;
    single.setSingleShot(true);
    int shots = 0;
    connect(&single, &ServiceTimer::timeout, this, [&] { ++shots; });
    single.start(10);
    WaitMs(100);
    QCOMPARE(shots, 1);
    QVERIFY(!single.isActive());
    WaitService::install(nullptr);
}

void TestWaitService::realWaitSleepsAndServesEvents()
{
    RealWaitService real;
    bool served = false;
    QTimer::singleShot(10, this, [&] { served = true; });
    QElapsedTimer wall;
    wall.start();
    const qint64 before = real.tickCount();
    real.waitMs(60);
    QVERIFY(real.tickCount() - before >= 60);
    QVERIFY(wall.elapsed() >= 60);
    QVERIFY(served);
}

QTEST_GUILESS_MAIN(TestWaitService)
#include "tst_waitservice.moc"

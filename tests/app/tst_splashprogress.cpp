#include "app/splashwindow.h"
#include "app/stationprogram.h"
#include "base/waitservice.h"
#include "tests/support/teststation.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTest>

// The splash while the station starts: what it waits for and a gauge that keeps moving.
class TestSplashProgress : public QObject
{
    Q_OBJECT
private slots:
    void waitsAreNamedAndTheGaugeMoves();
    void gaugeCountsWindowsAfterTheWaits();
};

namespace {
struct Sample
{
    QString text;
    int bar = 0;
    int full = 0;
};

SplashWindow *visibleSplash()
{
    for (QWidget *window : QApplication::topLevelWidgets())
        if (auto *splash = qobject_cast<SplashWindow *>(window); splash && splash->isVisible())
            return splash;
    return nullptr;
}
} // namespace

void TestSplashProgress::waitsAreNamedAndTheGaugeMoves()
{
    TestStation station;
    QList<Sample> samples;
    // Looks at the splash every 100 ms of the station's clock, as an operator would.
    ServiceTimer look;
    look.setInterval(100);
    connect(&look, &ServiceTimer::timeout, this, [&samples] {
        if (SplashWindow *splash = visibleSplash()) {
            const auto *gauge = splash->findChild<QProgressBar *>("Gauge1");
            samples.append({splash->findChild<QLabel *>("LabelProgress")->text(),
                            gauge->value(),
                            gauge->maximum()});
        }
    });
    look.start();
    StationProgram program(station.path());
    QCOMPARE(program.start(), 0);
    look.stop();

    QStringList texts;
    QList<int> bars;
    for (const Sample &sample : samples) {
        if (!sample.text.isEmpty() && (texts.isEmpty() || texts.last() != sample.text))
            texts << sample.text;
        bars << sample.bar;
    }
    // The shipped station has a SCAN-371B box: reset, scanner, analyser, then the windows.
    const QStringList waits{"Resetting controller...", "Starting scanner...",
                            "Setting up analyser..."};
    QCOMPARE(texts.mid(0, 3), waits);
    QCOMPARE(texts.last(), QString("Complete"));
    QVERIFY(std::is_sorted(bars.begin(), bars.end()));
    for (const QString &wait : waits) {
        QList<int> during;
        for (const Sample &sample : samples)
            if (sample.text == wait && !during.contains(sample.bar))
                during << sample.bar;
        // Several visible steps in each wait: the reset's 5 s alone spans dozens.
        QVERIFY2(during.size() >= 5, qPrintable(wait));
    }
    QVERIFY(!visibleSplash()); // gone once the main window is enabled
    QCOMPARE(bars.last(), samples.last().full);
}

void TestSplashProgress::gaugeCountsWindowsAfterTheWaits()
{
    TestStation station;
    SplashWindow splash;
    auto *bar = splash.findChild<QProgressBar *>("Gauge1");
    splash.setGauge(1);
    const int beforeWaits = bar->value();
    splash.beginWaits();
    WaitMs(4000);
    const int halfWay = bar->value();
    QVERIFY(halfWay > beforeWaits);
    WaitMs(60000);
    // A longer wait than expected never fills the bar before the windows are made.
    const int late = bar->value();
    QVERIFY(late > halfWay);
    splash.endWaits();
    QVERIFY(bar->value() > late);
    QCOMPARE(splash.gauge(), 1);
    splash.setGauge(SplashWindow::GaugeMaximum);
    QCOMPARE(bar->value(), bar->maximum());
    QCOMPARE(splash.gauge(), SplashWindow::GaugeMaximum);
}

QTEST_MAIN(TestSplashProgress)
#include "tst_splashprogress.moc"

#include "statistics/gaussgraphform.h"
#include "tests/support/chartitems.h"
#include "widgets/chartaxis.h"

#include <QChart>
#include <QElapsedTimer>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QPainter>
#include <QTest>
#include <QValueAxis>

// The Gauss chart's axes lay out a bounded number of ticks whatever the limits and counts.
class TestGaussAxes : public QObject
{
    Q_OBJECT
private slots:
    void everyRangeGivesFewTicks_data();
    void everyRangeGivesFewTicks();
};

void TestGaussAxes::everyRangeGivesFewTicks_data()
{
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::addColumn<int>("pieces"); // in the fullest class
    QTest::newRow("1e-12") << 1e-12 << 2e-12 << 3;
    QTest::newRow("1e12") << -1e12 << 1e12 << 5000;
    QTest::newRow("negative") << -5.0 << -1.0 << 1;
    QTest::newRow("no pieces") << 0.9 << 1.1 << 0;
    QTest::newRow("ten pieces") << 0.9 << 1.1 << 10;
}

void TestGaussAxes::everyRangeGivesFewTicks()
{
    QFETCH(double, low);
    QFETCH(double, high);
    QFETCH(int, pieces);
    TGaussReport report;
    QCOMPARE(MakeGaussClasses(low, high, &report.count), QString());
    report.count.classes[5].pieces = pieces;
    QElapsedTimer timer;
    timer.start();
    const std::unique_ptr<QChart> chart = GaussChart(report);
    QGraphicsScene scene;
    scene.addItem(chart.get());
    chart->resize(800, 400);
    chart->layout()->activate();
    QImage image(800, 400, QImage::Format_RGB32);
    QPainter painter(&image);
    scene.render(&painter);
    painter.end();
    QVERIFY2(timer.elapsed() < 3000, qPrintable(QString::number(timer.elapsed())));
    QVERIFY2(chartItemCount(chart.get()) < 400,
             qPrintable(QString::number(chartItemCount(chart.get()))));
    // Whole pieces on the count axis, every one of them up to ten, then tenths of the top.
    const auto *counts = qobject_cast<QValueAxis *>(chart->axes(Qt::Vertical).value(0));
    QVERIFY(counts);
    QVERIFY(counts->max() > pieces);
    QVERIFY(counts->max() / counts->tickInterval() <= MaxAxisTicks);
    QCOMPARE(counts->tickInterval(), pieces < 10 ? 1.0 : counts->max() / 10);
    scene.removeItem(chart.get());
}

QTEST_MAIN(TestGaussAxes)
#include "tst_gaussaxes.moc"

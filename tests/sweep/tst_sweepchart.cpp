#include "config/graphsettings.h"
#include "language/translations.h"
#include "sweep/sweepchart.h"
#include "sweep/sweepmodel.h"
#include "tests/instrument/drivertestsupport.h"
#include "tests/support/chartitems.h"

#include <QAbstractAxis>
#include <QApplication>
#include <QElapsedTimer>
#include <QGraphicsTextItem>
#include <QLineSeries>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>

#include <limits>
#include <optional>

// The sweep chart offscreen: whatever values the window's axes are given, each axis lays
// out a bounded number of ticks in a bounded time; every chart object goes with the view.
class TestSweepChart : public QObject
{
    Q_OBJECT
private slots:
    void everyRangeGivesFewTicks_data();
    void everyRangeGivesFewTicks();
    void labelsReadInTheFormat_data();
    void labelsReadInTheFormat();
    void chartObjectsGoWithTheView();
};

namespace {
// A chart of nothing but its axes and titles stays below this many items; one with a
// label per tick of a fine interval over a wide range lays out thousands.
constexpr qsizetype ItemBound = 400;
constexpr qint64 TimeBoundMs = 3000;

struct Chart
{
    explicit Chart(bool logBottom = false, bool logLeft = false)
    {
        CreateTranslationTables();
        LoadMessageTexts();
        model.Open(skFrequency);
        TGraphSettings settings;
        settings.LogBottomAxis = logBottom ? 1 : 0;
        settings.LogLeftAxis = logLeft ? 1 : 0;
        chart.ApplyGraphSettings(settings);
        QObject::connect(&model, &TSweepModel::axesChanged, &chart, &SweepChart::showAxes);
        chart.resize(1200, 800);
        chart.show();
    }
    ~Chart() { FreeTranslationTables(); }

    DriverTestStation s;
    TSweepModel model{s.program, s.driver};
    SweepChart chart{model};
};
} // namespace

void TestSweepChart::everyRangeGivesFewTicks_data()
{
    QTest::addColumn<bool>("logBottom");
    QTest::addColumn<bool>("logLeft");
    QTest::addColumn<double>("xMin");
    QTest::addColumn<double>("xMax");
    QTest::addColumn<double>("yMin");
    QTest::addColumn<double>("yMax");
    QTest::addColumn<double>("yMargin");
    // The left axis shows exactly yMin to yMax.
    QTest::addColumn<bool>("kept");
    const double inf = std::numeric_limits<double>::infinity();
    // The window's first axes run 0 to 10 by 1; a first point of 482 kOhm asks for 0 to
    // 506 k by its margin / 15.
    QTest::newRow("large first value") << false << false << 1000. << 2000. << 0. << 506e3
                                       << 24.1e3 << true;
    QTest::newRow("1e-12") << false << false << 1e-12 << 2e-12 << 0.9e-12 << 1.1e-12 << 5e-14
                           << true;
    QTest::newRow("1e12") << false << false << 1. << 1e12 << -1e12 << 1e12 << 5e10 << true;
    QTest::newRow("negative, margin 0") << false << false << -5e5 << -4e5 << -3e5 << -2e5 << 0.
                                        << true;
    QTest::newRow("all equal") << false << false << 7. << 7. << 7. << 7. << 0. << false;
    QTest::newRow("one point far from 0") << false << false << 1e12 << 1e12 << 1e12 << 1e12
                                          << 1e-6 << false;
    // Two units of the last digit apart: a tenth of the span added to such a value
    // changes nothing.
    QTest::newRow("spread below the digits") << false << false << 1. << 2. << 1e15
                                             << 1e15 + 0.25 << 1e-5 << false;
    QTest::newRow("infinite") << false << false << 0. << inf << -inf << inf << inf << false;
    QTest::newRow("log, values at and below 0") << true << true << -10. << 0. << -5. << 0.
                                                << 1. << false;
    QTest::newRow("log, 1e-12 to 1e12") << true << true << 1e-12 << 1e12 << 1e-12 << 1e12
                                        << 1. << true;
    QTest::newRow("log, 1e-300 to 1e300") << true << true << 1e-300 << 1e300 << 1e-300
                                          << 1e300 << 1. << true;
}

void TestSweepChart::everyRangeGivesFewTicks()
{
    QFETCH(bool, logBottom);
    QFETCH(bool, logLeft);
    QFETCH(double, xMin);
    QFETCH(double, xMax);
    QFETCH(double, yMin);
    QFETCH(double, yMax);
    QFETCH(double, yMargin);
    QFETCH(bool, kept);
    Chart c(logBottom, logLeft);
    QVERIFY(QTest::qWaitForWindowExposed(&c.chart));
    TSweepState &s = c.model.state();
    s.XMin = xMin;
    s.XMax = xMax;
    s.YMinMajor = yMin;
    s.YMaxMajor = yMax;
    s.YMarginMajor = yMargin;
    QElapsedTimer timer;
    timer.start();
    c.model.RescaleAxes();
    c.chart.grab(); // drawn as the screen draws it
    QVERIFY2(timer.elapsed() < TimeBoundMs, qPrintable(QString::number(timer.elapsed())));
    QVERIFY2(chartItemCount(c.chart.chart()) < ItemBound,
             qPrintable(QString::number(chartItemCount(c.chart.chart()))));
    // The axes show the values where they can be shown.
    const TAxisRange left = c.chart.leftRange();
    QVERIFY(left.min < left.max);
    if (kept) {
        QCOMPARE(left.min, yMin);
        QCOMPARE(left.max, yMax);
    }
}

void TestSweepChart::labelsReadInTheFormat_data()
{
    QTest::addColumn<bool>("logBottom");
    QTest::addColumn<bool>("logLeft");
    QTest::addColumn<double>("xMin");
    QTest::addColumn<double>("xMax");
    QTest::addColumn<double>("yMin");
    QTest::addColumn<double>("yMax");
    QTest::addColumn<QStringList>("bottomLabels"); // among the bottom axis's labels
    QTest::addColumn<QStringList>("leftLabels");
    QTest::newRow("linear, ohms by thousands")
        << false << false << 1000. << 2000. << 0. << 506e3 << QStringList{"1000", "2000"}
        << QStringList{"0", "100000", "500000"};
    QTest::newRow("linear, mega and small")
        << false << false << 0. << 1e6 << 0.5 << 10. << QStringList{"0", "1000000"}
        << QStringList{"1", "10"};
    QTest::newRow("log, 12 k to 480 kOhm")
        << false << true << 1. << 200. << 12e3 << 480e3 << QStringList{"20", "200"}
        << QStringList{"20000", "50000", "100000", "200000"};
    QTest::newRow("log, within one decade")
        << true << true << 1. << 1.2344 << 2.1 << 8.7 << QStringList{"1", "1.1", "1.2"}
        << QStringList{"3", "4", "5", "6", "7", "8"};
    QTest::newRow("log, six decades")
        << true << false << 1. << 1e6 << 0. << 10. << QStringList{"1", "1000", "1000000"}
        << QStringList{"0", "10"};
}

// Every axis shows at least three labelled ticks, written "###0.###": no exponent, no
// trailing zeros, at most three decimals where they tell the ticks apart.
void TestSweepChart::labelsReadInTheFormat()
{
    QFETCH(bool, logBottom);
    QFETCH(bool, logLeft);
    QFETCH(double, xMin);
    QFETCH(double, xMax);
    QFETCH(double, yMin);
    QFETCH(double, yMax);
    QFETCH(QStringList, bottomLabels);
    QFETCH(QStringList, leftLabels);
    Chart c(logBottom, logLeft);
    QVERIFY(QTest::qWaitForWindowExposed(&c.chart));
    TSweepState &s = c.model.state();
    s.XMin = xMin;
    s.XMax = xMax;
    s.YMinMajor = yMin;
    s.YMaxMajor = yMax;
    s.YMarginMajor = (yMax - yMin) / 20 * 15; // ticks a twentieth of the range apart
    c.model.RescaleAxes();
    QApplication::processEvents(); // the chart lays its axes out as the screen does
    c.chart.grab();
    const QRectF plot = c.chart.chart()->plotArea();
    static const QRegularExpression number(QStringLiteral("^-?[0-9.e+]+$"));
    static const QRegularExpression format(QStringLiteral("^-?[0-9]+(\\.[0-9]{0,2}[1-9])?$"));
    QStringList bottom;
    QStringList left;
    for (QGraphicsItem *item : c.chart.scene()->items()) {
        const auto *text = dynamic_cast<const QGraphicsTextItem *>(item);
        if (!text || !text->isVisible() || !number.match(text->toPlainText()).hasMatch())
            continue;
        const QPointF at = text->sceneBoundingRect().center();
        (at.y() > plot.bottom() + 2 ? bottom : left) << text->toPlainText();
        QVERIFY2(format.match(text->toPlainText()).hasMatch(), qPrintable(text->toPlainText()));
    }
    QVERIFY2(bottom.size() >= 3, qPrintable(bottom.join(' ')));
    QVERIFY2(left.size() >= 3, qPrintable(left.join(' ')));
    for (const QString &label : bottomLabels)
        QVERIFY2(bottom.contains(label), qPrintable(label + " not in " + bottom.join(' ')));
    for (const QString &label : leftLabels)
        QVERIFY2(left.contains(label), qPrintable(label + " not in " + left.join(' ')));
}

void TestSweepChart::chartObjectsGoWithTheView()
{
    std::optional<Chart> c(std::in_place);
    // Two major lines shown, then the minor mode: the chart lets go of the major series.
    c->model.state().MajorLineCount = 2;
    c->model.state().MinorLineCount = 1;
    c->model.RadioGroup1Click(false);
    c->chart.showSeries();
    QVERIFY(c->chart.isShown(1) && c->chart.isShown(2));
    c->model.RadioGroup1Click(true);
    c->chart.showSeries();
    QVERIFY(!c->chart.isShown(1) && c->chart.isShown(MaxSweepLines + 1));
    QList<QPointer<QObject>> parts{c->chart.chart(), c->chart.bottomAxis(),
                                   c->chart.leftAxis()};
    for (int number = 1; number <= TSweepModel::SeriesCount; ++number)
        parts.append(c->chart.series(number));
    c.reset();
    for (qsizetype i = 0; i < parts.size(); ++i)
        QVERIFY2(parts.at(i).isNull(), qPrintable(QString("part %1 outlives the view").arg(i)));
}

QTEST_MAIN(TestSweepChart)
#include "tst_sweepchart.moc"

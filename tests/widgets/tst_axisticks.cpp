/*
 * Data-driven QtTest checks of two axis helpers: LogTickValues, which turns a logarithmic range
 * into tick positions, and AxisLabelText, which turns a value and the tick spacing into label
 * text. Each _data slot fills a table whose rows QtTest runs through the slot of the same name,
 * fetching the columns by name.
 */
#include "widgets/axisticks.h"

#include <QTest>

// The tick arithmetic of the station's chart axes: where the ticks of a logarithmic axis
// stand, and how a tick's label reads in the format "###0.###".
class TestAxisTicks : public QObject
{
    Q_OBJECT
private slots:
    void logTicks_data();
    void logTicks();
    void labelText_data();
    void labelText();
};

void TestAxisTicks::logTicks_data()
{
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<QList<double>>("ticks");
    QTest::newRow("six decades: powers of ten")
        << 1. << 1e6 << QList<double>{1, 10, 100, 1000, 1e4, 1e5, 1e6};
    QTest::newRow("12 k to 480 k: 1, 2, 5") << 12e3 << 480e3 << QList<double>{2e4, 5e4, 1e5, 2e5};
    QTest::newRow("2.1 to 8.7: 1 to 9") << 2.1 << 8.7 << QList<double>{3, 4, 5, 6, 7, 8};
    // A range below one decade gets linear ticks at a round step of 0.05, and 1.2344 ends the list
    // at 1.2.
    QTest::newRow("1 to 1.2344: round linear ticks")
        << 1. << 1.2344 << QList<double>{1, 1.05, 1.1, 1.15, 1.2};
    QTest::newRow("24 decades: every third")
        << 1e-12 << 1e12 << QList<double>{1e-12, 1e-9, 1e-6, 1e-3, 1, 1e3, 1e6, 1e9, 1e12};
    // The step is 55 decades, and the ticks stand on multiples of it: -275 is -5 × 55, so 1e-300
    // itself gets no tick and 11 ticks remain.
    QTest::newRow("600 decades: every 55th")
        << 1e-300 << 1e300
        << QList<double>{1e-275, 1e-220, 1e-165, 1e-110, 1e-55, 1, 1e55, 1e110, 1e165, 1e220,
                         1e275};
    QTest::newRow("no range") << 5. << 5. << QList<double>{};
    // A logarithm needs min above 0, so a range starting at 0 gets no ticks at all.
    QTest::newRow("not above 0") << 0. << 10. << QList<double>{};
}

void TestAxisTicks::logTicks()
{
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(QList<double>, ticks);
    const QList<double> found = LogTickValues(min, max);
    // The sizes are compared first, so the loop never reads past the end of found.
    QCOMPARE(found.size(), ticks.size());
    for (qsizetype i = 0; i < ticks.size(); ++i)
        QVERIFY2(qFuzzyCompare(found.at(i), ticks.at(i)), qPrintable(QString::number(found.at(i))));
    // An empty list passes, but any non-empty list must hold at least MinAxisTicks ticks.
    QVERIFY(found.isEmpty() || found.size() >= MinAxisTicks);
    QVERIFY(found.size() <= MaxAxisTicks);
}

void TestAxisTicks::labelText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("resolution");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole") << 500000. << 100000. << "500000";
    QTest::newRow("no trailing zeros") << 10. << 0.5 << "10";
    QTest::newRow("a million, no exponent") << 1e6 << 1e5 << "1000000";
    QTest::newRow("three decimals at most") << 0.0123443 << 0.001 << "0.012";
    QTest::newRow("half") << 1.5 << 0.5 << "1.5";
    // A rest near zero must print as plain "0", with no minus sign.
    QTest::newRow("a rest of zero") << -1e-17 << 0.5 << "0";
    QTest::newRow("negative") << -2.25 << 0.25 << "-2.25";
    // A spacing finer than 0.001 keeps more decimals than "###0.###" would allow: 0.00005 spacing
    // keeps 0.00025 whole.
    QTest::newRow("finer ticks keep their decimals") << 0.00025 << 0.00005 << "0.00025";
    QTest::newRow("a nano on a log axis") << 1e-9 << 1e-9 << "0.000000001";
    QTest::newRow("beyond 1e15") << 1e300 << 1e299 << "1e+300";
}

void TestAxisTicks::labelText()
{
    QFETCH(double, value);
    QFETCH(double, resolution);
    QFETCH(QString, text);
    QCOMPARE(AxisLabelText(value, resolution), text);
}

QTEST_GUILESS_MAIN(TestAxisTicks)
#include "tst_axisticks.moc"

#include "base/stationfolder.h"
#include "tests/statistics/chartstoremaker.h"
#include "tests/support/ravikcommand.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

// "ravik-view results chart" run as the operator runs it, on a station whose results store
// holds values that break the run rules at known points.
class TestResultsChart : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void chartFileAndFlaggedPoints_data();
    void chartFileAndFlaggedPoints();
    void subgroupsAndRecentPieces();
    void badInputWritesNoFile_data();
    void badInputWritesNoFile();

private:
    using Result = RavikCommandResult;
    Result ravik(QStringList args);

    QTemporaryDir m_dir;
    QString m_station;
};

void TestResultsChart::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_station = m_dir.filePath("station");
    QCOMPARE(StationFolder::populate(m_station), QString());
    QCOMPARE(ChartStoreMaker::fillStore(m_station, ChartStoreMaker::flaggedValues()),
             QString());
}

TestResultsChart::Result TestResultsChart::ravik(QStringList args)
{
    args = QStringList{"results", "chart"} + args + QStringList{"--station", m_station};
    return RunRavikCommand(args);
}

void TestResultsChart::chartFileAndFlaggedPoints_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QByteArray>("start");
    QTest::newRow("png") << "--png" << QByteArray("\x89PNG");
    QTest::newRow("svg") << "--svg" << QByteArray("<?xml");
    QTest::newRow("pdf") << "--pdf" << QByteArray("%PDF");
}

void TestResultsChart::chartFileAndFlaggedPoints()
{
    QFETCH(QString, option);
    QFETCH(QByteArray, start);
    const QString file = m_dir.filePath("chart" + option.mid(1) + "." + option.mid(2));
    const Result result = ravik({"--program", "Coil.ziz", "--step", "1", option, file});
    QVERIFY2(result.status == 0, qPrintable(result.err));
    QFile written(file);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QVERIFY(written.size() > 1000);
    QVERIFY(written.read(start.size()) == start);

    QStringList points = result.out.split('\n', Qt::SkipEmptyParts);
    QVERIFY2(points.size() == 4, qPrintable(result.out));
    QVERIFY2(points.takeFirst().contains("31 points of 31 values (1 over range left out)"),
             qPrintable(result.out));
    const QStringList expected{
        "point 28: rule 1 one point beyond 3 sigma (point 28)",
        "point 29: rule 2 two of three consecutive points beyond 2 sigma on the same side "
        "(points 28-29)",
        "point 31: rule 2 two of three consecutive points beyond 2 sigma on the same side "
        "(points 29-31)"};
    QCOMPARE(points, expected);
}

void TestResultsChart::subgroupsAndRecentPieces()
{
    // The last 10 of 31 values in subgroups of 5: two subgroups, whose first forms the
    // baseline with the second; no rule can be broken by two points.
    const QString file = m_dir.filePath("subgroups.png");
    const Result result = ravik({"--program", "Coil.ziz", "--step", "1", "--subgroup", "5",
                                 "--last", "11", "--png", file});
    QVERIFY2(result.status == 0, qPrintable(result.err));
    QVERIFY2(result.out.startsWith(QDir::toNativeSeparators(file)
                                   + ": 2 points of 10 values (1 over range left out)"),
             qPrintable(result.out));
    QVERIFY(QFileInfo(file).size() > 1000);
}

void TestResultsChart::badInputWritesNoFile_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("complaint");
    QTest::newRow("unknown step") << QStringList{"--program", "Coil.ziz", "--step", "7"}
                                  << "no values of step 7 of Coil.ziz in the results store";
    QTest::newRow("unknown program") << QStringList{"--program", "Other.ziz", "--step", "1"}
                                     << "no values of step 1 of Other.ziz in the results store";
    QTest::newRow("no minor result")
        << QStringList{"--program", "Coil.ziz", "--step", "1", "--minor"}
        << "no values of step 1 (minor result) of Coil.ziz";
    QTest::newRow("too few for the subgroups")
        << QStringList{"--program", "Coil.ziz", "--step", "1", "--subgroup", "5", "--last", "4"}
        << "too few values for a control chart";
    QTest::newRow("subgroup beyond 10")
        << QStringList{"--program", "Coil.ziz", "--step", "1", "--subgroup", "11"}
        << "--subgroup takes 1 to 10";
    QTest::newRow("no step") << QStringList{"--program", "Coil.ziz"} << "--step";
}

void TestResultsChart::badInputWritesNoFile()
{
    QFETCH(QStringList, args);
    QFETCH(QString, complaint);
    const QString file = m_dir.filePath("refused.png");
    const Result result = ravik(args + QStringList{"--png", file});
    QCOMPARE(result.status, 2);
    QVERIFY2(result.err.contains(complaint), qPrintable(result.err));
    QVERIFY(!QFileInfo::exists(file));
}

QTEST_GUILESS_MAIN(TestResultsChart)
#include "tst_resultschart.moc"

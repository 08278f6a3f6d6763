#include "config/graphsettings.h"

#include "language/translations.h"
#include "tests/support/testfiles.h"
#include "tests/support/teststation.h"

#include <QFile>
#include <QTest>

#include <optional>

namespace {

const QString sample = QStringLiteral("graVisible=0;\r\n"
                                      "graStartColor=16711680;\r\n"
                                      "graEndColor=65280;\r\n"
                                      "graDirection=From Top Left;\r\n"
                                      "graColor=1,2,3,4,5,6,7,8,9,10;\r\n"
                                      "graWidth=9,8,7,6,5,4,3,2,1,2;\r\n"
                                      "graLogScale=1,0;\r\n"
                                      "graTitle=255;\r\n");

void verifySample(const TGraphSettings &g)
{
    QCOMPARE(g.GradientVisible, 0);
    QCOMPARE(g.GradientStartColor, 16711680);
    QCOMPARE(g.GradientEndColor, 65280);
    QCOMPARE(g.GradientDirectionName, QStringLiteral("From Top Left"));
    QCOMPARE(g.GradientDirection, 5);
    const std::array<int, 10> colors = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    const std::array<int, 10> widths = {9, 8, 7, 6, 5, 4, 3, 2, 1, 2};
    QVERIFY(g.LineColors == colors);
    QVERIFY(g.LineWidths == widths);
    QCOMPARE(g.LogLeftAxis, 1);
    QCOMPARE(g.LogBottomAxis, 0);
    QCOMPARE(g.AxisTextColor, 255);
}

// `sample` with the value of record `record` (from 1) replaced.
QString withValue(int record, const QString &value)
{
    QStringList lines = sample.split(QStringLiteral("\r\n"));
    QString &line = lines[record - 1];
    line = line.left(line.indexOf(QLatin1Char('=')) + 1) + value + QLatin1Char(';');
    return lines.join(QStringLiteral("\r\n"));
}

} // namespace

class tst_GraphSettings : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_station.emplace();
        QVERIFY(m_station->isValid());
        CreateTranslationTables();
        LoadMessageTexts();
    }

    void cleanup() { m_station.reset(); }

    void writtenSettingsReadBack()
    {
        TGraphSettings written;
        QVERIFY(!ParseGraphSettings(sample, "sample", written));
        QCOMPARE(WriteGraphSettings(written), QString());
        TGraphSettings read;
        QVERIFY(!ReadGraphSettings(read));
        verifySample(read);
        QCOMPARE(QString::fromUtf8(GraphSettingsFileText(read)), sample);
    }

    void keysDoNotMatterOnlyPositions()
    {
        QString renamed = sample;
        renamed.replace(QStringLiteral("gra"), QStringLiteral("Graph"));
        TGraphSettings g;
        QVERIFY(!ParseGraphSettings(renamed, "sample", g));
        verifySample(g);
    }

    void unknownDirectionNameKeepsTheIndex_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("index");
        QTest::newRow("leading blank") << " From Top Left" << 3;
        QTest::newRow("letter case") << "from top left" << 3;
        QTest::newRow("known") << "Bottom Top" << 1;
    }

    void unknownDirectionNameKeepsTheIndex()
    {
        QFETCH(QString, name);
        QFETCH(int, index);
        TGraphSettings g;
        QVERIFY(!ParseGraphSettings(withValue(4, name), "sample", g));
        QCOMPARE(g.GradientDirection, index);
        QCOMPARE(g.GradientDirectionName, name);
    }

    void partsBeyondTheTenthAreIgnored()
    {
        TGraphSettings g;
        QVERIFY(!ParseGraphSettings(
            withValue(5, "1,2,3,4,5,6,7,8,9,10,11,x") + "graExtra=1;", "sample", g));
        verifySample(g);
    }

    void badValueNamesRecordAndValue_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("record");
        QTest::addColumn<QString>("value");
        QTest::newRow("visible not a number") << withValue(1, "yes") << 1 << "yes";
        QTest::newRow("nine colours")
            << withValue(5, "1,2,3,4,5,6,7,8,9") << 5 << "1,2,3,4,5,6,7,8,9";
        QTest::newRow("width with a letter")
            << withValue(6, "1,1,1,1,1,1,1,1,1,x") << 6 << "1,1,1,1,1,1,1,1,1,x";
        QTest::newRow("one log switch") << withValue(7, "1") << 7 << "1";
        QTest::newRow("empty title colour") << withValue(8, "") << 8 << "";
        QTest::newRow("truncated") << sample.left(sample.indexOf("graColor=") + 14) << 5 << "";
    }

    void badValueNamesRecordAndValue()
    {
        QFETCH(QString, text);
        QFETCH(int, record);
        QFETCH(QString, value);
        QVERIFY(writeBytes(m_station->path("graphic.dsf"), text.toUtf8()));
        TGraphSettings g;
        const auto error = ReadGraphSettings(g);
        QVERIFY(error);
        QCOMPARE(error->record, record);
        QCOMPARE(error->value, value);
        QVERIFY(error->message.startsWith(MessageText(tlMain, 74) + "\n"));
        QVERIFY(error->message.contains(m_station->path("graphic.dsf")));
    }

    void missingFileGivesTheDefaults()
    {
        QVERIFY(QFile::remove(m_station->path("graphic.dsf")));
        TGraphSettings g;
        QVERIFY(!ParseGraphSettings(sample, "sample", g));
        QVERIFY(!ReadGraphSettings(g));
        QCOMPARE(GraphSettingsFileText(g), GraphSettingsFileText(TGraphSettings{}));
        QCOMPARE(g.LogLeftAxis, 0);
        QCOMPARE(g.LineWidths[7], 1);
        QVERIFY(m_station->op.asked.isEmpty());
    }

    void shippedFileHoldsTheDefaults()
    {
        TGraphSettings g;
        g.setDirection(0);
        g.LineWidths.fill(4);
        QVERIFY(!ReadGraphSettings(g));
        QCOMPARE(GraphSettingsFileText(g), GraphSettingsFileText(TGraphSettings{}));
    }

    void lookDefaultsKeepLinesAndLogSwitches()
    {
        TGraphSettings g;
        QVERIFY(!ParseGraphSettings(sample, "sample", g));
        g.setLookDefaults();
        QCOMPARE(g.GradientVisible, 1);
        QCOMPARE(g.GradientStartColor, 0);
        QCOMPARE(g.GradientEndColor, 0);
        QCOMPARE(g.AxisTextColor, 16777215);
        QCOMPARE(g.GradientDirection, 3);
        QCOMPARE(g.GradientDirectionName, QStringLiteral("Right Left"));
        QCOMPARE(g.LineColors[9], 10);
        QCOMPARE(g.LineWidths[0], 9);
        QCOMPARE(g.LogLeftAxis, 1);
    }

    void colourNumbersHaveRedInTheLowByte()
    {
        QCOMPARE(ColorFromNumber(255), QColor(Qt::red));
        QCOMPARE(ColorFromNumber(16711680), QColor(Qt::blue));
        QCOMPARE(ColorNumber(QColor(0x12, 0x34, 0x56)), 0x563412);
    }

private:
    std::optional<TestStation> m_station;
};

QTEST_GUILESS_MAIN(tst_GraphSettings)
#include "tst_graphsettings.moc"

#include "programfixture.h"

#include "testprogram/commaimport.h"
#include "testprogram/editorpages.h"

#include <QDir>
#include <QTest>

class TestChoiceLists : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_fx.emplace(); }
    void cleanup() { m_fx.reset(); }

    void shippedListsFillEveryListControl();
    void contactListsFollowTheControlType_data();
    void contactListsFollowTheControlType();
    void microSignOfUnitListsWithCharacterSet_data();
    void microSignOfUnitListsWithCharacterSet();
    void missingFilesAreNamedInOneMessage();
    void codeTableSectionsMatchTheShippedLists();

private:
    std::optional<ProgramFixture> m_fx;
};

void TestChoiceLists::shippedListsFillEveryListControl()
{
    const TChoiceLists &lists = m_fx->lists;
    for (const TEditorControl &c : EditorControls()) {
        QCOMPARE(lists.lists.contains(c.name), c.isList);
        if (c.isList)
            QVERIFY2(!lists.entries(c.name).isEmpty(), qPrintable(c.name));
    }
    QCOMPARE(lists.entries(QStringLiteral("norMajorResult")),
             (QStringList{"L", "C", "Z", "RDC", "RATIO", "DIFF", "DELTA"}));
    QVERIFY(lists.entries(QStringLiteral("nordcdelay")).contains(QStringLiteral("  0 Sec.")));
    QVERIFY(lists.entries(QStringLiteral("norMinorLimitUnit")).contains(QStringLiteral("°")));
    QVERIFY(m_fx->station.op.asked.isEmpty());
}

void TestChoiceLists::contactListsFollowTheControlType_data()
{
    QTest::addColumn<int>("controlType");
    QTest::addColumn<int>("entries");
    QTest::newRow("parallel-port scanner") << 0 << 16;
    QTest::newRow("SCAN-371B") << 1 << 16;
    QTest::newRow("SCAN-517 with two banks") << 5 << 31;
}

void TestChoiceLists::contactListsFollowTheControlType()
{
    QFETCH(int, controlType);
    QFETCH(int, entries);
    TChoiceLists lists;
    lists.lists[QStringLiteral("norContact1a")] = {QStringLiteral("stale")};
    LoadChoiceLists(lists, m_fx->station.path("fd7180"), controlType, QStringLiteral("UK"));
    for (const char *name : {"norContact1a",
                             "norContact1b",
                             "norContact2a",
                             "norContact2b",
                             "tranPrimary1",
                             "tranPrimary2",
                             "tranSecondary1",
                             "tranSecondary2"}) {
        const QStringList list = lists.entries(QString::fromLatin1(name));
        QCOMPARE(list.size(), entries);
        QCOMPARE(list.first(), QStringLiteral("0"));
        QCOMPARE(list.last(), QString::number(entries - 1));
    }
}

void TestChoiceLists::microSignOfUnitListsWithCharacterSet_data()
{
    QTest::addColumn<QString>("characterSet");
    QTest::addColumn<QStringList>("majorUnits");
    QTest::addColumn<QStringList>("minorUnits");
    QTest::addColumn<QStringList>("levels");
    const QStringList levels = {"µ first but no unit list", "5 mVac"};
    QTest::newRow("UK keeps the micro sign")
        << "UK" << QStringList{"µH", "mH", "xµ"} << QStringList{"µOhm"} << levels;
    QTest::newRow("CN writes u") << "CN" << QStringList{"uH", "mH", "xµ"} << QStringList{"uOhm"}
                                 << levels;
}

void TestChoiceLists::microSignOfUnitListsWithCharacterSet()
{
    QFETCH(QString, characterSet);
    QFETCH(QStringList, majorUnits);
    QFETCH(QStringList, minorUnits);
    QFETCH(QStringList, levels);
    const QString folder = m_fx->station.path(QStringLiteral("fd7180"));
    // Single-byte files, as the station keeps them.
    QVERIFY(writeBytes(folder + "/norMajorLimitUnit.txt", "\xb5H\r\nmH\r\nx\xb5\r\n"));
    QVERIFY(writeBytes(folder + "/norMinorLimitUnit.txt", "\xb5Ohm"));
    QVERIFY(writeBytes(folder + "/norLevel.txt", "\xb5 first but no unit list\r\n5 mVac\r\n"));
    TChoiceLists lists;
    LoadChoiceLists(lists, folder, 0, characterSet);
    QCOMPARE(lists.entries(QStringLiteral("norMajorLimitUnit")), majorUnits);
    QCOMPARE(lists.entries(QStringLiteral("norMinorLimitUnit")), minorUnits);
    QCOMPARE(lists.entries(QStringLiteral("norLevel")), levels);
}

void TestChoiceLists::missingFilesAreNamedInOneMessage()
{
    const QString folder = m_fx->station.path(QStringLiteral("fd7180"));
    QVERIFY(QFile::remove(folder + "/norSpeed.txt"));
    QVERIFY(QFile::remove(folder + "/tranContact517.txt"));
    TChoiceLists lists;
    LoadChoiceLists(lists, folder, 5, QStringLiteral("UK"));
    const auto &asked = m_fx->station.op.asked;
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.first().kind, int(mkError));
    QVERIFY(asked.first().text.contains(QStringLiteral("norSpeed.txt")));
    QVERIFY(asked.first().text.contains(QStringLiteral("tranContact517.txt")));
    QVERIFY(lists.entries(QStringLiteral("norSpeed")).isEmpty());
    QVERIFY(lists.entries(QStringLiteral("tranPrimary2")).isEmpty());
    QCOMPARE(lists.entries(QStringLiteral("tranSpeed")).size(), 4);
    QCOMPARE(lists.entries(QStringLiteral("norContact2b")).size(), 31);
}

void TestChoiceLists::codeTableSectionsMatchTheShippedLists()
{
    // Section s of the import's code table serves the list of the field it fills.
    const QStringList sectionFiles
        = {"norFrequency",   "norLevel",          "norBiasValue",   "norBiasOnOff",
           "norMajorResult", "norMajorLimitUnit", "norMinorResult", "norMinorLimitUnit",
           "norArt",         "norSpeed",          "norContact517",  "norContact517",
           "norContact517",  "norContact517",     "tranFrequency",  "tranLevel",
           "tranArt1",       "tranArt2",          "tranSpeed",      "tranLimitUnit",
           "tranContact517", "tranContact517",    "tranContact517", "tranContact517"};
    TCodeTable table;
    QCOMPARE(table.load(CodeTablePath()), QString());
    const QDir folder(m_fx->station.path(QStringLiteral("fd7180")));
    for (int s = 1; s <= sectionFiles.size(); ++s) {
        QStringList entries;
        QCOMPARE(
            ReadChoiceListFile(folder.filePath(sectionFiles.at(s - 1) + ".txt"), false, entries),
            QString());
        for (int code = 1; code <= entries.size(); ++code) {
            QString text;
            QString error;
            QVERIFY2(table.lookup(s, QString::number(code), &text, &error), qPrintable(error));
            QCOMPARE(text, TrimField(entries.at(code - 1)));
        }
        QString text;
        QString error;
        QVERIFY2(!table.lookup(s, QString::number(entries.size() + 1), &text, &error),
                 qPrintable(QStringLiteral("section %1 is longer than its list").arg(s)));
    }
}

QTEST_GUILESS_MAIN(TestChoiceLists)
#include "tst_choicelists.moc"

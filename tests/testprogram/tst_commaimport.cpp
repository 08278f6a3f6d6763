#include "programfixture.h"

#include "testprogram/commaimport.h"

#include <QTest>

namespace {

// One step of 50 values, each ended by ",". `values` maps value numbers to texts; unset
// values stay empty.
QByteArray stepValues(const QMap<int, QByteArray> &values, const QByteArray &mode)
{
    QByteArray out;
    for (int n = 1; n <= 49; ++n)
        out += values.value(n) + ',';
    return out + mode + ',';
}

QMap<int, QByteArray> normalValues()
{
    // Codes into the shipped table: frequency 7 = "1 KHz", level 6 = "100 mVac", bias 1 =
    // "0 mAdc", on/off 2 = "INT ON", major 1 = "L", major unit 3 = "µH", minor 2 = "R",
    // minor unit 3 = "Ohm", circuit 2 = "Parallel", speed 4 = "Slow", contacts (code n is
    // channel n - 1) 2, 4, 3, 1.
    return {{1, "7"},
            {2, "6"},
            {3, "1"},
            {4, "2"},
            {5, "1"},
            {6, "900"},
            {7, "1100"},
            {8, "3"},
            {9, "2"},
            {10, "0"},
            {11, "5"},
            {12, "3"},
            {13, "2"},
            {14, "4"},
            {15, "2"},
            {16, "4"},
            {17, "3"},
            {18, "1"},
            {19, " coil  A "}};
}

QMap<int, QByteArray> transformerValues()
{
    // Frequency 10 = "10 KHz", level 4 = "100 mVac", art1 2 = "NS", art2 2 = "NP/NS", speed
    // 1 = "Max", limit unit 2 = "Turns", terminals (code n is channel n - 1).
    return {{20, "10"},
            {21, "4"},
            {22, "2"},
            {23, "2"},
            {24, "1"},
            {25, "9"},
            {26, "11"},
            {27, "2"},
            {28, "8"},
            {29, "6"},
            {30, "7"},
            {31, "9"},
            {32, "T1"},
            {35, "100"}};
}

} // namespace

class TestCommaImport : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup() { m_fx.reset(); }

    void sampleFileBecomesSteps();
    void everyFileStartsCountingAfresh();
    void codeLookup_data();
    void codeLookup();
    void badValuesAndFilesAreNamed_data();
    void badValuesAndFilesAreNamed();
    void missingCodeTableIsNamed();

private:
    std::optional<ProgramFixture> m_fx;
    TCodeTable m_table;
};

void TestCommaImport::init()
{
    m_fx.emplace();
    QCOMPARE(m_table.load(CodeTablePath()), QString());
}

void TestCommaImport::sampleFileBecomesSteps()
{
    QByteArray bytes = stepValues(normalValues(), "0") + stepValues(transformerValues(), "1");
    // Line breaks mean nothing, even inside a value.
    bytes.replace(",1100,", ",11\r\n00,\r\n");
    bytes.replace(",T1,", ",T\n1,");
    TTestProgram p;
    QCOMPARE(ImportCommaText(bytes, QStringLiteral("sample.ziz"), m_table, p), QString());
    QCOMPARE(p.StepCount, 2);
    QCOMPARE(p.CurrentStep, 1);
    QCOMPARE(p.CurrentMode, NormalMode);
    const QStringList normal
        = {"S1",   "Normal", "1 KHz", "100 mVac", "0 mAdc",  "INT ON", "L",        "900",
           "1100", "µH",     "R",     "0",        "5",       "Ohm",    "Parallel", "Slow",
           "1",    "2",      "3",     "0",        "coil  A", "",       "",         ""};
    QCOMPARE(stepFields(p, 1), normal);
    const QStringList transformer = {"S2",
                                     "Transformer",
                                     "10 KHz",
                                     "100 mVac",
                                     "NS",
                                     "NP/NS",
                                     "Max",
                                     "100",
                                     "9",
                                     "11",
                                     "Turns",
                                     "5",
                                     "6",
                                     "7",
                                     "8",
                                     "T1",
                                     ""};
    QCOMPARE(stepFields(p, 2, 17), transformer);
    QCOMPARE(p.GetField(1, 3), QString());
    QCOMPARE(p.CountResultRows(), 3);

    // Empty values name no code.
    TTestProgram sparse;
    QMap<int, QByteArray> values = normalValues();
    values.remove(10);
    values.remove(8);
    QCOMPARE(ImportCommaText(stepValues(values, "0"), QStringLiteral("s.ziz"), m_table, sparse),
             QString());
    QCOMPARE(sparse.GetField(10, 1), QString());
    QCOMPARE(sparse.GetField(12, 1), QString());
    QCOMPARE(sparse.GetField(11, 1), QStringLiteral("R"));
}

void TestCommaImport::everyFileStartsCountingAfresh()
{
    // A file that stops in the middle of its second step: that step is dropped ...
    const QByteArray broken = stepValues(normalValues(), "0") + "7,6,1,";
    TTestProgram first;
    QCOMPARE(ImportCommaText(broken, QStringLiteral("a.ziz"), m_table, first), QString());
    QCOMPARE(first.StepCount, 1);
    QCOMPARE(first.GetField(1, 2), QString());
    QCOMPARE(first.GetField(3, 2), QString());
    QCOMPARE(first.CountResultRows(), 2);

    // ... and the next file is read from its own first value on.
    TTestProgram second;
    const QByteArray good = stepValues(transformerValues(), "1");
    QCOMPARE(ImportCommaText(good, QStringLiteral("b.ziz"), m_table, second), QString());
    QCOMPARE(second.StepCount, 1);
    QCOMPARE(second.GetField(2, 1), TransformerMode);
    QCOMPARE(second.GetField(3, 1), QStringLiteral("10 KHz"));
}

void TestCommaImport::codeLookup_data()
{
    QTest::addColumn<int>("section");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("result"); // empty: refused
    QTest::addColumn<QString>("mention");
    QTest::newRow("first line of section 1") << 1 << "1"
                                             << "x1"
                                             << "";
    QTest::newRow("last line of section 1") << 1 << "3"
                                            << "x3"
                                            << "";
    QTest::newRow("second column only, blanks trimmed") << 2 << "1"
                                                        << "two words"
                                                        << "";
    QTest::newRow("line of section 0") << 0 << "2"
                                       << "zero"
                                       << "";
    QTest::newRow("code 0 is the section line, which has no column") << 1 << "0"
                                                                     << ""
                                                                     << "line 3";
    QTest::newRow("past the end of the section") << 1 << "4"
                                                 << ""
                                                 << "section 1";
    QTest::newRow("past the end of the file") << 2 << "3"
                                              << ""
                                              << "section 2";
    QTest::newRow("missing section") << 3 << "1"
                                     << ""
                                     << "no section 3";
    QTest::newRow("line without a second column") << 2 << "2"
                                                  << ""
                                                  << "line 9";
    QTest::newRow("not a number") << 1 << "one"
                                  << ""
                                  << "\"one\"";
    QTest::newRow("negative") << 1 << "-1"
                              << ""
                              << "\"-1\"";
}

void TestCommaImport::codeLookup()
{
    QFETCH(int, section);
    QFETCH(QString, value);
    QFETCH(QString, result);
    QFETCH(QString, mention);
    TCodeTable table;
    table.setLines({"head,",
                    "0,zero,",
                    "99 one",
                    "1,x1,",
                    "2,x2,",
                    "3,x3,",
                    "99 two",
                    "1,  two words  ,comment",
                    "9"},
                   QStringLiteral("/t/codes.tab"));
    QString text;
    QString error;
    const bool ok = table.lookup(section, value, &text, &error);
    QCOMPARE(ok, !result.isEmpty());
    if (ok) {
        QCOMPARE(text, result);
        return;
    }
    QVERIFY2(error.contains(mention) && error.contains(QStringLiteral("codes.tab")),
             qPrintable(error));
}

void TestCommaImport::badValuesAndFilesAreNamed_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("mentions");
    QMap<int, QByteArray> values = normalValues();
    values[8] = "99";
    QTest::newRow("value selecting a missing code-table line")
        << stepValues(normalValues(), "0") + "\r\n" + stepValues(values, "0")
        << QStringList{
               "in.ziz", "line 2", "value 8 of step 2", "code 99", "section 6", "cv7180a.tab"};
    values = normalValues();
    values[1] = "1 KHz";
    QTest::newRow("text where a code belongs")
        << stepValues(values, "0") << QStringList{"in.ziz", "value 1 of step 1", "\"1 KHz\""};
    QTest::newRow("no complete step")
        << QByteArray("7,6,1,\r\n2,") << QStringList{"in.ziz", "no complete step"};
    QTest::newRow("binary junk") << QByteArray("7,6,\r\n\x01\x02\x03,", 11)
                                 << QStringList{"in.ziz", "line 2", "binary"};
    QTest::newRow("more than 200 steps") << stepValues(transformerValues(), "1").repeated(201)
                                         << QStringList{"in.ziz", "more than 200 steps"};
    // Limits are taken as they are written: one that is no finite number is refused.
    values = normalValues();
    values[7] = "NaN";
    QTest::newRow("limit NaN") << stepValues(normalValues(), "0") + stepValues(values, "0")
                               << QStringList{"in.ziz",
                                              "step 2",
                                              "field 9 (major high limit)",
                                              "no finite number"};
    values = normalValues();
    values[10] = "-1e999";
    QTest::newRow("limit -1e999") << stepValues(values, "0")
                                  << QStringList{"step 1", "field 12", "\"-1e999\""};
    values = normalValues();
    values[19] = QByteArray(5000, 'x');
    QTest::newRow("description of 5000 characters")
        << stepValues(values, "0") << QStringList{"step 1", "field 21", "5000 characters"};
}

void TestCommaImport::badValuesAndFilesAreNamed()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, mentions);
    TTestProgram p;
    const QString error = ImportCommaText(bytes, QStringLiteral("/x/in.ziz"), m_table, p);
    for (const QString &m : mentions)
        QVERIFY2(error.contains(m), qPrintable(error));
}

void TestCommaImport::missingCodeTableIsNamed()
{
    TCodeTable table;
    const QString path = m_fx->station.path(QStringLiteral("nothing.tab"));
    const QString error = table.load(path);
    QVERIFY2(error.contains(QStringLiteral("nothing.tab")), qPrintable(error));

    const QString junk = m_fx->station.path(QStringLiteral("junk.tab"));
    QVERIFY(writeBytes(junk, QByteArray("99\r\n1,a,\r\n\0\0\0", 13)));
    QVERIFY(table.load(junk).contains(QStringLiteral("line 3")));
}

QTEST_GUILESS_MAIN(TestCommaImport)
#include "tst_commaimport.moc"

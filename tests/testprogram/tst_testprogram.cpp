#include "programfixture.h"

#include "testprogram/editorpages.h"
#include "testprogram/stepstore.h"

#include <QTest>

namespace {

const QStringList NewStepOne = {
    "S1", "Normal", "1 KHz",  "50 mVac", "0 mAdc", "BIAS OFF", "L", "0", "0", "mH", "OFF",    "0",
    "0",  "Ohm",    "Series", "Medium",  "8",      "0",        "8", "0", "",  "",   "0 Sec.", ""};

void addNormal(TTestProgram &p, int step, const QString &minor)
{
    p.SetField(1, step, QStringLiteral("S%1").arg(step));
    p.SetField(2, step, NormalMode);
    p.SetField(11, step, minor);
}

} // namespace

class TestTestProgram : public QObject
{
    Q_OBJECT

private slots:
    void fieldsOutsideTheTableAreNeitherReadNorWritten();
    void countResultRows_data();
    void countResultRows();
    void newProgramHasOneDefaultStep();
    void defaultMissingFromItsListStoresEmpty();
    void transformerStoreKeepsFieldsOfTheOldNormalStep();
    void storeTrimsAndNamesTheStepAfterItsSlot();
    void showStep_data();
    void showStep();
};

void TestTestProgram::fieldsOutsideTheTableAreNeitherReadNorWritten()
{
    TTestProgram p;
    p.SetField(250, 250, QStringLiteral("corner"));
    p.SetField(251, 1, QStringLiteral("x"));
    p.SetField(1, 251, QStringLiteral("x"));
    p.SetField(0, 1, QStringLiteral("x"));
    QCOMPARE(p.GetField(250, 250), QStringLiteral("corner"));
    QCOMPARE(p.GetField(249, 250), QString());
    QCOMPARE(p.GetField(251, 1), QString());
    QCOMPARE(p.GetField(1, 251), QString());
    QCOMPARE(p.GetField(0, 1), QString());
    QCOMPARE(p.GetField(1, 0), QString());

    p.SetField(3, 7, QStringLiteral("a"));
    p.CopyStep(7, 9);
    p.ClearStep(7);
    QCOMPARE(p.GetField(3, 7), QString());
    QCOMPARE(p.GetField(3, 9), QStringLiteral("a"));
}

void TestTestProgram::countResultRows_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("rows");
    QTest::newRow("one normal step without second result") << 0 << 1;
    QTest::newRow("normal step with second result") << 1 << 2;
    QTest::newRow("transformer step") << 2 << 1;
    QTest::newRow("slots without a name and the TEST slot") << 3 << 1;
    QTest::newRow("slot 200 counts, a mode-less named slot too") << 4 << 4;
}

void TestTestProgram::countResultRows()
{
    QFETCH(int, kind);
    QFETCH(int, rows);
    TTestProgram p;
    switch (kind) {
    case 0:
        addNormal(p, 1, QStringLiteral("OFF"));
        break;
    case 1:
        addNormal(p, 1, QStringLiteral("R"));
        break;
    case 2:
        p.SetField(1, 1, QStringLiteral("S1"));
        p.SetField(2, 1, TransformerMode);
        p.SetField(11, 1, QStringLiteral("N"));
        break;
    case 3:
        addNormal(p, 1, QStringLiteral("OFF"));
        p.SetField(2, 2, NormalMode); // no name: a free slot
        p.SetField(11, 2, QStringLiteral("R"));
        addNormal(p, TTestProgram::TestSlot, QStringLiteral("R"));
        break;
    case 4:
        addNormal(p, 200, QStringLiteral("D"));
        p.SetField(1, 5, QStringLiteral("S5")); // no mode, no second result given
        break;
    }
    QCOMPARE(p.CountResultRows(), rows);
}

void TestTestProgram::newProgramHasOneDefaultStep()
{
    ProgramFixture fx;
    TTestProgram &p = fx.program;
    p.SetField(5, 3, QStringLiteral("left over"));
    p.TestFilePath = QStringLiteral("/tmp/old.ziz");
    p.AdapterFileName = QStringLiteral("old.ada");
    p.BreakTextBuffer = QStringLiteral("old break");
    fx.state.testProgramModified = true;
    fx.state.stepEdited = true;

    fx.editor.newTestProgram();

    QCOMPARE(p.StepCount, 1);
    QCOMPARE(p.CurrentStep, 1);
    QCOMPARE(stepFields(p, 1), NewStepOne);
    QCOMPARE(p.GetField(5, 3), QString());
    QCOMPARE(p.TestFilePath, QStringLiteral("Test.ziz"));
    QVERIFY(p.TestFileName.isEmpty() && p.AdapterFileName.isEmpty());
    QVERIFY(p.BreakTextBuffer.isEmpty());
    QVERIFY(!fx.state.testProgramModified && !fx.state.stepEdited);
    // The delay control shows the list entry itself, blanks and all.
    QCOMPARE(fx.editor.pages().lcr.nordcdelay, QStringLiteral("  0 Sec."));
    QCOMPARE(fx.editor.pages().transformer.tranArt1, QStringLiteral("RATIO"));
    QCOMPARE(p.TemplateField(3), QStringLiteral("1 KHz"));
    QCOMPARE(p.TemplateField(21), QString());
    QCOMPARE(p.TemplateField(23), QStringLiteral("0 Sec."));
    QCOMPARE(p.StepTemplate.size(), TTestProgram::TemplateSize);
}

void TestTestProgram::defaultMissingFromItsListStoresEmpty()
{
    ProgramFixture fx;
    TChoiceLists lists = fx.lists;
    lists.lists[QStringLiteral("norMajorLimitUnit")] = {QStringLiteral("H"), QStringLiteral("µH")};
    lists.lists[QStringLiteral("nordcdelay")] = {QStringLiteral("  5 Sec.")};
    TEditorPages pages;
    TTestProgram p;
    NewTestProgram(p, pages, lists);
    QCOMPARE(pages.lcr.norMajorLimitUnit, QString());
    QCOMPARE(p.GetField(10, 1), QString());
    QCOMPARE(p.GetField(23, 1), QString());
    QCOMPARE(p.GetField(7, 1), QStringLiteral("L"));
}

void TestTestProgram::transformerStoreKeepsFieldsOfTheOldNormalStep()
{
    ProgramFixture fx;
    TTestProgram &p = fx.program;
    p.SetField(21, 1, QStringLiteral("normal description"));
    p.SetField(22, 1, QStringLiteral("normal break"));
    p.CurrentMode = TransformerMode;
    p.BreakTextBuffer = QStringLiteral("transformer break");
    StoreStep(p, fx.editor.pages());
    const QStringList expected = {"S1",
                                  "Transformer",
                                  "1 KHz",
                                  "50 mVac",
                                  "RATIO",
                                  "NS/NP",
                                  "Medium",
                                  "",
                                  "0",
                                  "0",
                                  "N",
                                  "8",
                                  "8",
                                  "8",
                                  "8",
                                  "",
                                  "transformer break"};
    QCOMPARE(stepFields(p, 1, 17), expected);
    QCOMPARE(p.GetField(18, 1), QStringLiteral("0"));
    QCOMPARE(p.GetField(21, 1), QStringLiteral("normal description"));
    QCOMPARE(p.GetField(22, 1), QStringLiteral("normal break"));
    QCOMPARE(p.GetField(23, 1), QStringLiteral("0 Sec."));
    // Only Normal stores feed the template.
    QCOMPARE(p.TemplateField(5), QStringLiteral("0 mAdc"));
}

void TestTestProgram::storeTrimsAndNamesTheStepAfterItsSlot()
{
    ProgramFixture fx;
    TTestProgram &p = fx.program;
    TEditorPages &pages = fx.editor.pages();
    pages.lcr.norMajorLowLimit = QStringLiteral(" \t1.5 ");
    pages.lcr.NorDescription = QStringLiteral("  coil\r\n");
    p.BreakTextBuffer = QStringLiteral("\n wait \n");
    p.CurrentStep = 7;
    p.CurrentMode = NormalMode;
    StoreStep(p, pages);
    QCOMPARE(p.GetField(1, 7), QStringLiteral("S7"));
    QCOMPARE(p.GetField(8, 7), QStringLiteral("1.5"));
    QCOMPARE(p.GetField(21, 7), QStringLiteral("coil"));
    QCOMPARE(p.GetField(22, 7), QStringLiteral("wait"));
    QCOMPARE(p.TemplateField(8), QStringLiteral("1.5"));
    QCOMPARE(p.TemplateField(21), QStringLiteral("coil"));

    StoreStepInto(p, pages, TTestProgram::TestSlot);
    QCOMPARE(p.GetField(1, TTestProgram::TestSlot), QStringLiteral("S201"));
    QCOMPARE(p.CountResultRows(), 2); // step 1 and step 7, not the TEST slot
}

void TestTestProgram::showStep_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("fieldText");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("shown");
    QTest::newRow("list entry chosen ignoring case") << "Normal" << 10 << "MH"
                                                     << "norMajorLimitUnit"
                                                     << "mH";
    QTest::newRow("text not in a list shows nothing") << "Normal" << 15 << "Serial"
                                                      << "norArt"
                                                      << "";
    QTest::newRow("typed frequency kept as it is") << "Normal" << 3 << "1.5 kHz"
                                                   << "norFrequency"
                                                   << "1.5 kHz";
    QTest::newRow("typed delay kept with its blanks") << "Normal" << 23 << "  0 Sec."
                                                      << "nordcdelay"
                                                      << "  0 Sec.";
    QTest::newRow("limit field kept") << "Normal" << 9 << "12.5"
                                      << "norMajorHighLimit"
                                      << "12.5";
    QTest::newRow("transformer frequency must be an entry") << "Transformer" << 3 << "1.5 kHz"
                                                            << "TranFrequency"
                                                            << "";
    QTest::newRow("transformer frequency entry by case") << "Transformer" << 3 << "10 khz"
                                                         << "TranFrequency"
                                                         << "10 KHz";
    QTest::newRow("transformer description") << "Transformer" << 16 << "T1 ratio"
                                             << "tranDescription"
                                             << "T1 ratio";
}

void TestTestProgram::showStep()
{
    QFETCH(QString, mode);
    QFETCH(int, field);
    QFETCH(QString, fieldText);
    QFETCH(QString, control);
    QFETCH(QString, shown);
    ProgramFixture fx;
    TTestProgram &p = fx.program;
    TEditorPages &pages = fx.editor.pages();
    p.SetField(2, 1, mode);
    p.SetField(field, 1, fieldText);
    p.SetField(BreakTextField(mode), 1, QStringLiteral("stop here"));
    pages.setText(control, QStringLiteral("before"));
    p.CurrentMode = mode;
    ShowStep(p, pages, fx.lists);
    QCOMPARE(pages.text(control), shown);
    QCOMPARE(p.BreakTextBuffer, QStringLiteral("stop here"));
}

QTEST_GUILESS_MAIN(TestTestProgram)
#include "tst_testprogram.moc"

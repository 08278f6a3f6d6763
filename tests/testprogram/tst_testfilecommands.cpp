#include "programfixture.h"

#include "testprogram/testfile.h"
#include "testprogram/testfilecommands.h"
#include "tests/support/adaptercontacts.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>

namespace {

QString mainText(int n)
{
    return MessageText(tlMain, n);
}

FileDialogAnswer chosen(const QString &path, int filter = 1)
{
    return {true, path, filter};
}

QByteArray adapterFile(int offset)
{
    QByteArray bytes = "Jan 15, 2024;10:30:00 AM;X.ziz;X.ada;\r\n";
    for (int k = 1; k <= TAdapterRefList::ContactCount; ++k)
        bytes += QByteArray::number(k) + '-' + QByteArray::number(k + offset) + ";\r\n";
    return bytes;
}

} // namespace

class TestTestFileCommands : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void openLoadsTheFileItsAdapterAndTextFile();
    void openWithAMissingAdapterListDropsIt();
    void adapterNameWithFoldersNeverLeavesTheAdapterFolder_data();
    void adapterNameWithFoldersNeverLeavesTheAdapterFolder();
    void hostileFilesLeaveTheProgramUntouched_data();
    void hostileFilesLeaveTheProgramUntouched();
    void openCancelledLeavesTheAdapterListInForce();
    void programWithoutAdapterShowsAndUsesNone_data();
    void programWithoutAdapterShowsAndUsesNone();
    void openOffersToStoreAndSaveFirst();
    void commaImportThroughOpen();
    void saveOfANewProgramGoesThroughSaveAs();
    void saveAsksBeforeOverwriting_data();
    void saveAsksBeforeOverwriting();
    void failedWriteKeepsTheProgramChanged();
    void saveAsKeepsTheAdapterAndDropsTheTextFile();
    void testFileNameWithAFieldEndIsRefused_data();
    void testFileNameWithAFieldEndIsRefused();
    void newProgramAfterAQuestion();

private:
    // Opens `path` as a test file and answers the adapter list loaded before with `offset`.
    void openDemoWithAdapter();
    TTestProgram &program() { return m_fx->program; }
    ScriptedOperator &op() { return m_fx->station.op; }
    QString ziz(const QString &name) const { return m_fx->station.path("Ziz/" + name); }

    std::optional<ProgramFixture> m_fx;
    std::optional<TTestFileCommands> m_commands;
};

void TestTestFileCommands::init()
{
    m_fx.emplace();
    m_commands.emplace(m_fx->editor, m_fx->state);
    m_fx->state.versionText = QStringLiteral("3.81");
}

void TestTestFileCommands::cleanup()
{
    m_commands.reset();
    m_fx.reset();
}

void TestTestFileCommands::openDemoWithAdapter()
{
    QVERIFY(writeBytes(ziz("Demo.ada"), adapterFile(10)));
    op().fileAnswers = {chosen(ziz("Inductor.ziz"))};
    m_commands->openCommand();
    QCOMPARE(adapterContacts().first(), QStringLiteral("11"));
    op().clear();
}

void TestTestFileCommands::openLoadsTheFileItsAdapterAndTextFile()
{
    QVERIFY(writeBytes(ziz("Demo.ada"), adapterFile(15)));
    m_fx->state.stepEdited = true;
    QSignalSpy title(&*m_commands, &TTestFileCommands::titleChanged);
    QSignalSpy label(&*m_commands, &TTestFileCommands::testFileLabelChanged);
    QSignalSpy adapter(&*m_commands, &TTestFileCommands::adapterLabelChanged);
    QSignalSpy text(&*m_commands, &TTestFileCommands::showTextFile);
    QSignalSpy data(&*m_commands, &TTestFileCommands::dataFileLabelChanged);
    QSignalSpy stale(&*m_commands, &TTestFileCommands::settingsCacheStale);
    op().messageAnswers = {mrNo};
    op().fileAnswers = {chosen(ziz("Inductor.ziz"))};
    m_commands->openCommand();

    QCOMPARE(op().asked.size(), 2);
    QCOMPARE(op().asked.at(0).text, mainText(69) + "1" + mainText(70));
    QCOMPARE(op().asked.at(1).what, QStringLiteral("open"));
    QCOMPARE(op().asked.at(1).text, mainText(9));
    QCOMPARE(stale.size(), 1);
    QCOMPARE(program().StepCount, 4);
    QCOMPARE(program().CurrentStep, 1);
    QCOMPARE(program().CurrentMode, NormalMode);
    QCOMPARE(program().TestFilePath, ziz("Inductor.ziz"));
    QCOMPARE(program().TestFileName, QStringLiteral("Inductor.ziz"));
    QCOMPARE(program().GetField(21, 4), QStringLiteral("L1 with 100 mA DC bias"));
    QCOMPARE(m_fx->editor.pages().lcr.NorDescription, QStringLiteral("L1 inductance at 1 kHz"));
    const QString title13 = mainText(13) + QStringLiteral("3.81 - Inductor.ziz");
    QCOMPARE(title.last().first().toString(), title13);
    QCOMPARE(label.last().first().toString(), QStringLiteral("Inductor"));
    QCOMPARE(program().AdapterFilePath, ziz("Demo.ada"));
    QCOMPARE(adapterContacts().first(), QStringLiteral("16"));
    QCOMPARE(adapterContacts().last(), QStringLiteral("30"));
    QCOMPARE(adapter.last().first().toString(), QStringLiteral("Demo"));
    QCOMPARE(AdapterRefList().caption(), QStringLiteral("Adapter Reference List - Demo"));
    QCOMPARE(data.last().first().toString(), mainText(35));
    QCOMPARE(text.size(), 1);
    QCOMPARE(text.first().first().toString(), ziz("Inductor.txt"));
    QCOMPARE(program().TextFileName, QStringLiteral("Inductor.txt"));
    QVERIFY(!m_fx->state.stepEdited);
    QVERIFY(!m_fx->state.testProgramModified);
}

void TestTestFileCommands::openWithAMissingAdapterListDropsIt()
{
    openDemoWithAdapter();
    QVERIFY(QFile::remove(ziz("Demo.ada")));
    QVERIFY(QFile::remove(ziz("Inductor.txt")));
    QSignalSpy text(&*m_commands, &TTestFileCommands::showTextFile);
    op().fileAnswers = {chosen(ziz("Inductor.ziz"))};
    m_commands->openCommand();
    QCOMPARE(op().texts(),
             (QStringList{mainText(9), mainText(78) + ziz("Demo.ada") + mainText(79)}));
    QCOMPARE(op().asked.at(1).kind, int(mkConfirmation));
    QCOMPARE(program().StepCount, 4);
    QCOMPARE(adapterContacts(), identityContacts());
    QVERIFY(program().AdapterFileName.isEmpty() && program().AdapterFilePath.isEmpty());
    QCOMPARE(AdapterRefList().labelText(), QStringLiteral("None"));
    QCOMPARE(text.size(), 0);
    QVERIFY(program().TextFileName.isEmpty());
}

void TestTestFileCommands::adapterNameWithFoldersNeverLeavesTheAdapterFolder_data()
{
    QTest::addColumn<QString>("named");
    QTest::newRow("parent folder") << "../outside/Evil.ada";
    QTest::newRow("windows parent folder") << "..\\outside\\Evil.ada";
    QTest::newRow("absolute path") << "OUTSIDE/Evil.ada";
}

void TestTestFileCommands::adapterNameWithFoldersNeverLeavesTheAdapterFolder()
{
    QFETCH(QString, named);
    const QString outside = m_fx->station.path(QStringLiteral("outside"));
    QVERIFY(QDir().mkpath(outside));
    QVERIFY(writeBytes(outside + "/Evil.ada", adapterFile(20)));
    named.replace(QStringLiteral("OUTSIDE"), outside);
    const QByteArray file = "Last saved Jan 15, 2024;10:30:00 AM;Evil.ziz;" + named.toLatin1()
                            + ";;\r\nS1;Normal;1 KHz;100 mVac;0 mAdc;BIAS OFF;L;0;0;mH;OFF;0;0;"
                              "Ohm;Series;Medium;1;0;2;0;;;0 Sec.;;\r\n";
    QVERIFY(writeBytes(ziz("Evil.ziz"), file));
    op().fileAnswers = {chosen(ziz("Evil.ziz"))};
    m_commands->openCommand();

    QCOMPARE(adapterContacts(), identityContacts());
    QCOMPARE(op().asked.size(), 3);
    QCOMPARE(op().asked.at(1).kind, int(mkWarning));
    QVERIFY(op().asked.at(1).text.contains(QStringLiteral("Evil.ziz")));
    QVERIFY(op().asked.at(1).text.contains(named));
    QCOMPARE(op().asked.at(2).text, mainText(78) + ziz("Evil.ada") + mainText(79));
    QVERIFY(program().AdapterFileName.isEmpty());
    QCOMPARE(program().StepCount, 1);

    // The plain name inside the adapter folder is the one that is taken.
    QVERIFY(writeBytes(ziz("Evil.ada"), adapterFile(5)));
    op().clear();
    op().fileAnswers = {chosen(ziz("Evil.ziz"))};
    m_commands->openCommand();
    QCOMPARE(adapterContacts().first(), QStringLiteral("6"));
    QCOMPARE(program().AdapterFileName, QStringLiteral("Evil.ada"));
}

void TestTestFileCommands::hostileFilesLeaveTheProgramUntouched_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("filter");
    QTest::addColumn<bool>("removeTable");
    QTest::addColumn<QStringList>("mentions");
    const QByteArray step = "S1;Normal;1 KHz;100 mVac;0 mAdc;BIAS OFF;L;0;0;mH;OFF;0;0;Ohm;"
                            "Series;Medium;1;0;2;0;d;;0 Sec.;;\r\n";
    QTest::newRow("300 step lines")
        << step.repeated(300) << 1 << false << QStringList{"Hostile.ziz", "line 201"};
    QTest::newRow("binary junk") << QByteArray("L\0\0\x01\x02garbage\xff", 13) << 1 << false
                                 << QStringList{"Hostile.ziz", "line 1"};
    QTest::newRow("unreadable file") << QByteArray() << 1 << false << QStringList{"Missing.ziz"};
    QTest::newRow("missing code table")
        << QByteArray("7,6,1,") << 0 << true << QStringList{"cv7180a.tab"};
    QTest::newRow("value selecting a missing code-table line")
        << QByteArray("7,6,1,2,1,0,0,3,999,") << 0 << false
        << QStringList{"Hostile.ziz", "value 9 of step 1", "code 999", "cv7180a.tab"};
}

void TestTestFileCommands::hostileFilesLeaveTheProgramUntouched()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, filter);
    QFETCH(bool, removeTable);
    QFETCH(QStringList, mentions);
    openDemoWithAdapter();
    m_fx->editor.nextStep();
    m_fx->state.testProgramModified = true;
    const TTestProgram before = program();
    const QString path = ziz(bytes.isEmpty() ? "Missing.ziz" : "Hostile.ziz");
    if (!bytes.isEmpty())
        QVERIFY(writeBytes(path, bytes));
    if (removeTable)
        QVERIFY(QFile::remove(m_fx->station.path("cv7180a.tab")));

    QSignalSpy title(&*m_commands, &TTestFileCommands::titleChanged);
    op().messageAnswers = {mrNo};
    op().fileAnswers = {chosen(path, filter)};
    m_commands->openCommand();

    QCOMPARE(op().asked.size(), 3); // save first?, the dialog, the message
    QCOMPARE(op().asked.last().kind, int(mkError));
    for (const QString &m : mentions)
        QVERIFY2(op().asked.last().text.contains(m), qPrintable(op().asked.last().text));
    QCOMPARE(program().StepCount, before.StepCount);
    QCOMPARE(program().CurrentStep, 2);
    QCOMPARE(program().TestFilePath, before.TestFilePath);
    QCOMPARE(program().AdapterFileName, QStringLiteral("Demo.ada"));
    for (int step = 1; step <= before.StepCount + 1; ++step)
        QCOMPARE(stepFields(program(), step), stepFields(before, step));
    QCOMPARE(adapterContacts().first(), QStringLiteral("11"));
    QVERIFY(m_fx->state.testProgramModified);
    QCOMPARE(title.size(), 0);
}

void TestTestFileCommands::openCancelledLeavesTheAdapterListInForce()
{
    openDemoWithAdapter();
    m_commands->openCommand(); // no answer: the dialog is cancelled
    QCOMPARE(op().asked.size(), 1);
    QCOMPARE(adapterContacts().first(), QStringLiteral("11"));
    QCOMPARE(program().TestFileName, QStringLiteral("Inductor.ziz"));
}

void TestTestFileCommands::programWithoutAdapterShowsAndUsesNone_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("filter");
    QTest::newRow("test file without adapter") << QStringLiteral("InductorLR.ziz")
                                               << QByteArray() << 1;
    QByteArray values;
    for (int n = 1; n <= 49; ++n)
        values += (n <= 5 ? QByteArray("1") : QByteArray()) + ',';
    QTest::newRow("comma file") << QStringLiteral("Import.ziz") << values + "0," << 0;
}

// After a program with an adapter list, the next one without: the labels and the
// contacts the scanner switches both say "no adapter".
void TestTestFileCommands::programWithoutAdapterShowsAndUsesNone()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(int, filter);
    openDemoWithAdapter();
    if (!bytes.isEmpty())
        QVERIFY(writeBytes(ziz(name), bytes));
    QSignalSpy adapter(&*m_commands, &TTestFileCommands::adapterLabelChanged);
    op().fileAnswers = {chosen(ziz(name), filter)};
    m_commands->openCommand();
    QCOMPARE(program().TestFileName, name);
    QVERIFY(program().AdapterFileName.isEmpty());
    QVERIFY(!adapter.isEmpty());
    QCOMPARE(adapter.last().first().toString(), QStringLiteral("None"));
    QCOMPARE(AdapterRefList().labelText(), QStringLiteral("None"));
    QCOMPARE(adapterContacts(), identityContacts());
    QCOMPARE(AdapterRefList().channel(3), 3);
}

void TestTestFileCommands::openOffersToStoreAndSaveFirst()
{
    const QString path = ziz("Mine.ziz");
    program().TestFilePath = path;
    program().TestFileName = QStringLiteral("Mine.ziz");
    m_fx->editor.editControl(QStringLiteral("norSpeed"), QStringLiteral("Fast"));
    op().messageAnswers = {mrYes, mrYes};
    op().fileAnswers = {chosen(ziz("Transformer.ziz"))};
    m_commands->openCommand();
    QCOMPARE(op().texts(),
             (QStringList{mainText(69) + "1" + mainText(70),
                          "Do you want to save the changes before open a new test file?",
                          mainText(9)}));
    QCOMPARE(op().asked.at(1).kind, int(mkWarning));
    TTestProgram saved;
    QCOMPARE(LoadTestFile(path, saved), QString());
    QCOMPARE(saved.GetField(16, 1), QStringLiteral("Fast"));
    QCOMPARE(program().TestFileName, QStringLiteral("Transformer.ziz"));
    QCOMPARE(program().StepCount, 3);
}

void TestTestFileCommands::commaImportThroughOpen()
{
    QByteArray values;
    for (int n = 1; n <= 49; ++n)
        values += (n <= 5 ? QByteArray("1") : QByteArray()) + ',';
    values += "0,";
    QVERIFY(writeBytes(ziz("Import.ziz"), values + values));
    QSignalSpy text(&*m_commands, &TTestFileCommands::showTextFile);
    QSignalSpy adapter(&*m_commands, &TTestFileCommands::adapterLabelChanged);
    op().fileAnswers = {chosen(ziz("Import.ziz"), 0)};
    m_commands->openCommand();
    QCOMPARE(op().asked.size(), 1);
    QCOMPARE(program().StepCount, 2);
    QCOMPARE(program().CurrentMode, NormalMode);
    QCOMPARE(stepFields(program(), 2, 7),
             (QStringList{"S2", "Normal", "20 Hz", "1 mVac", "0 mAdc", "BIAS OFF", "L"}));
    QCOMPARE(program().TestFileName, QStringLiteral("Import.ziz"));
    QCOMPARE(m_fx->editor.pages().lcr.norFrequency, QStringLiteral("20 Hz"));
    // No after-open actions for an import; the adapter labels only say there is none.
    QCOMPARE(text.size(), 0);
    QCOMPARE(adapter.size(), 1);
    QCOMPARE(adapter.first().first().toString(), QStringLiteral("None"));
}

void TestTestFileCommands::saveOfANewProgramGoesThroughSaveAs()
{
    openDemoWithAdapter();
    m_fx->editor.newTestProgram();
    program().AdapterFileName = QStringLiteral("Demo.ada");
    m_fx->state.testProgramModified = true;
    QSignalSpy info(&*m_commands, &TTestFileCommands::showFileInformation);
    QSignalSpy title(&*m_commands, &TTestFileCommands::titleChanged);
    QSignalSpy adapter(&*m_commands, &TTestFileCommands::adapterLabelChanged);
    const QString path = ziz("Fresh.ziz");
    op().fileAnswers = {chosen(path, 0)};
    QVERIFY(m_commands->save());
    QCOMPARE(op().asked.size(), 1);
    QCOMPARE(op().asked.first().what, QStringLiteral("save"));
    QCOMPARE(op().asked.first().text, mainText(18));
    QCOMPARE(info.size(), 1);
    QCOMPARE(title.last().first().toString(), mainText(20) + QStringLiteral("3.81 - Fresh.ziz"));
    QCOMPARE(adapter.last().first().toString(), QStringLiteral("Demo"));
    QVERIFY(!m_fx->state.testProgramModified);
    const QByteArray bytes = readBytes(path);
    QVERIFY(bytes.startsWith("Last saved "));
    QVERIFY(bytes.contains(";Fresh.ziz;Demo.ada;;\r\nS1;Normal;1 KHz;50 mVac;"));
}

void TestTestFileCommands::saveAsksBeforeOverwriting_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("Yes overwrites") << int(mrYes);
    QTest::newRow("No keeps the file") << int(mrNo);
}

void TestTestFileCommands::saveAsksBeforeOverwriting()
{
    QFETCH(int, answer);
    const QString path = ziz("Inductor.ziz");
    const QByteArray before = readBytes(path);
    op().fileAnswers = {chosen(path)};
    m_commands->openCommand();
    m_fx->editor.editControl(QStringLiteral("norMajorHighLimit"), QStringLiteral("1.2"));
    m_fx->editor.changeStep();
    op().clear();
    op().messageAnswers = {answer};
    int gate = 0;
    m_commands->setPasswordCheck([&gate] { return ++gate > 0; });
    m_commands->saveCommand();
    QCOMPARE(gate, 1);
    QCOMPARE(op().texts(), QStringList{path + mainText(72)});
    QCOMPARE(op().asked.first().kind, int(mkWarning));
    TTestProgram read;
    QCOMPARE(LoadTestFile(path, read), QString());
    QCOMPARE(read.GetField(9, 1), answer == mrYes ? QStringLiteral("1.2") : QStringLiteral("1.1"));
    QCOMPARE(m_fx->state.testProgramModified, answer != mrYes);
    if (answer != mrYes)
        QCOMPARE(readBytes(path), before);
}

void TestTestFileCommands::failedWriteKeepsTheProgramChanged()
{
    program().TestFilePath = m_fx->station.path(QStringLiteral("gone/Lost.ziz"));
    m_fx->state.testProgramModified = true;
    QVERIFY(!m_commands->save());
    QCOMPARE(op().asked.size(), 1);
    QCOMPARE(op().asked.first().kind, int(mkError));
    QVERIFY(op().asked.first().text.contains(QStringLiteral("Lost.ziz")));
    QVERIFY(m_fx->state.testProgramModified);

    m_commands->setPasswordCheck([] { return false; });
    op().clear();
    m_commands->saveCommand();
    m_commands->saveAsCommand();
    QVERIFY(op().asked.isEmpty());
}

void TestTestFileCommands::saveAsKeepsTheAdapterAndDropsTheTextFile()
{
    openDemoWithAdapter();
    QCOMPARE(program().TextFileName, QStringLiteral("Inductor.txt"));
    QSignalSpy adapter(&*m_commands, &TTestFileCommands::adapterLabelChanged);
    QSignalSpy text(&*m_commands, &TTestFileCommands::textFileLabelChanged);
    const QString copy = ziz("Copy.ziz");
    op().fileAnswers = {chosen(copy, 0)};
    QVERIFY(m_commands->saveAs());

    QCOMPARE(program().AdapterFileName, QStringLiteral("Demo.ada"));
    QCOMPARE(program().AdapterFilePath, ziz("Demo.ada"));
    QCOMPARE(adapter.last().first().toString(), QStringLiteral("Demo"));
    // The copy has no companion text file yet: neither its name nor the old program's path.
    QVERIFY(program().TextFileName.isEmpty());
    QVERIFY(program().TextFilePath.isEmpty());
    QCOMPARE(text.last().first().toString(), mainText(21));
    QVERIFY(readBytes(copy).contains(";Copy.ziz;Demo.ada;;\r\n"));

    // The copy measures with the same adapter list when it is opened again.
    m_fx->editor.newTestProgram();
    ResetAdapterList();
    op().clear();
    op().fileAnswers = {chosen(copy)};
    m_commands->openCommand();
    QCOMPARE(program().AdapterFileName, QStringLiteral("Demo.ada"));
    QCOMPARE(adapterContacts().first(), QStringLiteral("11"));
}

void TestTestFileCommands::testFileNameWithAFieldEndIsRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("\";\" in the name") << "Coil;A.ziz";
    QTest::newRow("\";\" at the end of the name") << "Coil;.ziz";
}

void TestTestFileCommands::testFileNameWithAFieldEndIsRefused()
{
    QFETCH(QString, name);
    openDemoWithAdapter();
    m_fx->state.testProgramModified = true;
    const TTestProgram before = program();
    QSignalSpy title(&*m_commands, &TTestFileCommands::titleChanged);
    op().fileAnswers = {chosen(ziz(name), 0)};
    QVERIFY(!m_commands->saveAs());

    QCOMPARE(op().asked.size(), 2);
    QCOMPARE(op().asked.at(1).kind, int(mkWarning));
    QVERIFY2(op().asked.at(1).text.contains(name) && op().asked.at(1).text.contains("\";\""),
             qPrintable(op().asked.at(1).text));
    QVERIFY(!QFileInfo::exists(ziz(name)));
    QCOMPARE(program().TestFilePath, before.TestFilePath);
    QCOMPARE(program().TestFileName, before.TestFileName);
    QCOMPARE(program().TextFileName, before.TextFileName);
    QVERIFY(m_fx->state.testProgramModified);
    QCOMPARE(title.size(), 0);

    // A program that came by such a name is not written under it either: the header
    // would shift the adapter name by one field.
    program().TestFileName = name;
    QString error;
    QVERIFY(TestFileText(program(), "Jan 15, 2024", "10:30:00 AM", &error).isEmpty());
    QVERIFY2(error.contains(name), qPrintable(error));
}

void TestTestFileCommands::newProgramAfterAQuestion()
{
    openDemoWithAdapter();
    m_fx->state.testProgramModified = true;
    QSignalSpy renewed(&m_fx->editor, &TStepEditor::newProgramMade);
    QSignalSpy title(&*m_commands, &TTestFileCommands::titleChanged);
    op().messageAnswers = {mrNo};
    m_commands->newCommand();
    QCOMPARE(op().texts(),
             QStringList{"Do you want to save the changes before open a new test file?"});
    QCOMPARE(renewed.size(), 1);
    QCOMPARE(program().StepCount, 1);
    QCOMPARE(program().TestFilePath, QStringLiteral("Test.ziz"));
    QCOMPARE(adapterContacts(), identityContacts());
    QCOMPARE(AdapterRefList().labelText(), QStringLiteral("None"));
    QCOMPARE(title.last().first().toString(), QStringLiteral("Ravik View Pro All Mode "));
    QVERIFY(!m_fx->state.testProgramModified);
}

QTEST_GUILESS_MAIN(TestTestFileCommands)
#include "tst_testfilecommands.moc"

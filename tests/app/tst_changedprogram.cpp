#include "app/mainwindow.h"
#include "app/stationprogram.h"
#include "language/translations.h"
#include "testprogram/testfile.h"
#include "tests/app/modaldriver.h"
#include "tests/support/testfiles.h"
#include "tests/support/teststation.h"

#include <QPushButton>
#include <QTest>

// A changed test program is left (window closed, File "New", File "Open") only when it was
// saved or the operator chose not to save it: a save that fails or is cancelled keeps the
// program and the window.
class TestChangedProgram : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void failedOrCancelledSaveKeepsTheProgram_data();
    void failedOrCancelledSaveKeepsTheProgram();
    void noLeavesTheProgramUnsaved_data();
    void noLeavesTheProgramUnsaved();
    void editedStepIsOfferedBeforeTheProgramIsLeft_data();
    void editedStepIsOfferedBeforeTheProgramIsLeft();

private:
    // The rows "close", "New" and "Open" of a table with the column "command".
    static void addCommandRows();
    // Runs `command` ("close", "New", "Open"); true when the window let itself be closed.
    bool leave(const QString &command);
    QString ziz(const QString &name) const { return m_station->path("Ziz/" + name); }
    TTestProgram &program() { return m_program->core().program; }
    ScriptedOperator &op() { return m_station->op; }
    // The question asked before a changed program is left by `command`.
    QString saveQuestion(const QString &command);

    std::optional<TestStation> m_station;
    std::optional<StationProgram> m_program;
};

namespace {
const QString Marker = QStringLiteral("keep this description");
}

void TestChangedProgram::init()
{
    m_station.emplace();
    m_program.emplace(m_station->path());
    QCOMPARE(m_program->start(), 0);
}

void TestChangedProgram::cleanup()
{
    m_program.reset();
    m_station.reset();
}

QString TestChangedProgram::saveQuestion(const QString &command)
{
    if (command == QLatin1String("close"))
        return MessageText(tlMain, 56) + QStringLiteral(" ")
               + m_program->core().program.TestFileName + QStringLiteral(" ")
               + MessageText(tlMain, 57);
    return QStringLiteral("Do you want to save the changes before open a new test file?");
}

bool TestChangedProgram::leave(const QString &command)
{
    MainWindow *main = m_program->mainWindow();
    if (command == QLatin1String("close"))
        return main->close();
    const char *item = command == QLatin1String("New") ? "GroupFileItems0" : "GroupFileItems1";
    main->findChild<QPushButton *>(QString::fromLatin1(item))->click();
    return false;
}

void TestChangedProgram::failedOrCancelledSaveKeepsTheProgram_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("failure");
    for (const char *command : {"close", "New", "Open"}) {
        for (const char *failure :
             {"Cancel", "Save as cancelled", "write refused", "overwrite refused"})
            QTest::addRow("%s, %s", command, failure) << command << failure;
    }
}

void TestChangedProgram::failedOrCancelledSaveKeepsTheProgram()
{
    QFETCH(QString, command);
    QFETCH(QString, failure);
    if (failure == QLatin1String("Save as cancelled")) {
        // A never-saved program: Save goes through Save as, whose dialog is cancelled.
        op().messageAnswers = {mrYes};
    } else {
        op().fileAnswers = {{true, ziz("Inductor.ziz"), 1}};
        whenModal([](QWidget *) {}); // the companion text file's viewer
        leave(QStringLiteral("Open"));
        op().clear();
        if (failure == QLatin1String("Cancel")) {
            op().messageAnswers = {mrCancel};
        } else if (failure == QLatin1String("write refused")) {
            // A field that would split in the file: the write is refused before any byte.
            program().TestFilePath = ziz("Mine.ziz");
            program().TestFileName = QStringLiteral("Mine.ziz");
            program().SetField(16, 2, QStringLiteral("Fast;Slow"));
            op().messageAnswers = {mrYes};
        } else {
            op().messageAnswers = {mrYes, mrNo}; // save?, overwrite?
        }
    }
    program().SetField(21, 1, Marker);
    m_program->state().testProgramModified = true;
    const TTestProgram before = program();
    const QByteArray inductor = readBytes(ziz("Inductor.ziz"));

    const bool closed = leave(command);

    QVERIFY(!op().asked.isEmpty());
    QCOMPARE(op().asked.first().text, saveQuestion(command));
    QCOMPARE(op().asked.first().buttons, int(mbYesNoCancel));
    QVERIFY(!closed);
    QVERIFY(m_program->mainWindow()->isVisible());
    for (const ScriptedOperator::Asked &asked : std::as_const(op().asked))
        QVERIFY2(asked.what != QLatin1String("open"), "the open dialog was shown");
    QCOMPARE(program().TestFilePath, before.TestFilePath);
    QCOMPARE(program().StepCount, before.StepCount);
    QCOMPARE(program().GetField(21, 1), Marker);
    QVERIFY(m_program->state().testProgramModified);
    QCOMPARE(readBytes(ziz("Inductor.ziz")), inductor);
    QVERIFY(!QFileInfo::exists(ziz("Mine.ziz")));
    if (failure == QLatin1String("write refused")) {
        QCOMPARE(op().asked.last().kind, int(mkError));
        QVERIFY2(op().asked.last().text.contains(QStringLiteral("Mine.ziz")),
                 qPrintable(op().asked.last().text));
    }
}

void TestChangedProgram::addCommandRows()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("close") << "close";
    QTest::newRow("New") << "New";
    QTest::newRow("Open") << "Open";
}

void TestChangedProgram::noLeavesTheProgramUnsaved_data()
{
    addCommandRows();
}

void TestChangedProgram::noLeavesTheProgramUnsaved()
{
    QFETCH(QString, command);
    program().SetField(21, 1, Marker);
    m_program->state().testProgramModified = true;
    op().messageAnswers = {mrNo};
    const bool closed = leave(command);
    QCOMPARE(op().asked.first().text, saveQuestion(command));
    QCOMPARE(closed, command == QLatin1String("close"));
    if (command == QLatin1String("New"))
        QVERIFY(program().GetField(21, 1).isEmpty());
    if (command == QLatin1String("Open"))
        QCOMPARE(op().asked.at(1).what, QStringLiteral("open"));
    QVERIFY(!QFileInfo::exists(m_station->path("Test.ziz")));
}

void TestChangedProgram::editedStepIsOfferedBeforeTheProgramIsLeft_data()
{
    addCommandRows();
}

void TestChangedProgram::editedStepIsOfferedBeforeTheProgramIsLeft()
{
    QFETCH(QString, command);
    // An edited step of an unchanged program: the page differs from the step.
    m_program->core().editor.editControl(QStringLiteral("norSpeed"), QStringLiteral("Fast"));
    QVERIFY(m_program->state().stepEdited);
    QVERIFY(!m_program->state().testProgramModified);
    op().messageAnswers = {mrYes, mrCancel}; // store the step?, save the program?

    const bool closed = leave(command);

    QVERIFY(op().asked.size() >= 2);
    QCOMPARE(op().asked.at(0).text, MessageText(tlMain, 69) + "1" + MessageText(tlMain, 70));
    QCOMPARE(op().asked.at(1).text, saveQuestion(command));
    QVERIFY(!closed);
    QCOMPARE(program().GetField(16, 1), QStringLiteral("Fast"));
    QVERIFY(m_program->state().testProgramModified);
    QVERIFY(!m_program->state().stepEdited);
}

QTEST_MAIN(TestChangedProgram)
#include "tst_changedprogram.moc"

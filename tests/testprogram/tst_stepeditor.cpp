/*
 * Unit tests of TStepEditor that need no visible windows. Before each test a new ProgramFixture
 * supplies the test program, the editor, the state flags and a scripted operator. The operator's
 * queued messageAnswers and textAnswers answer the questions, and its asked list records them.
 * Tests build programs with makeSteps, change controls through editControl and clickControl, and
 * then call the navigation, insert, delete, change and break text commands. Results are checked
 * through GetField(field, step); the fields used here are 1 for the name, 2 for the mode, 21 for
 * the description and 22 for a Normal step's break text.
 */
#include "programfixture.h"

#include "testprogram/gotosteplist.h"
#include "testprogram/stepstore.h"
#include "testprogram/testfile.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

namespace {

// Shortcut for text n of the main message table, used to build the expected questions.
QString mainText(int n)
{
    return MessageText(tlMain, n);
}

} // namespace

class TestStepEditor : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup() { m_fx.reset(); }

    void navigation_data();
    void navigation();
    void editedStepIsOfferedBeforeLeaving_data();
    void editedStepIsOfferedBeforeLeaving();
    void goToStepStaysInsideTheProgram();
    void goToStepList();
    void changeStoresThePageOfTheChosenMode();
    void passwordRefusalChangesNothing();
    void insertAfterTheLastStep();
    void insertInTheMiddleMovesLaterSteps();
    void insertStopsAtOneHundredSteps();
    void insertKeepsTheBreakTextOfTheStoredStep();
    void deleteStepTwoOfThree();
    void deleteTheLastStep_data();
    void deleteTheLastStep();
    void deleteNeverPullsInTheTestSlot();
    void breakTextOfOneStepDoesNotReachAnother();
    void showAndEditBreakText_data();
    void showAndEditBreakText();
    void deleteBreakText_data();
    void deleteBreakText();
    void editsMarkTheStep_data();
    void editsMarkTheStep();
    void unsavableTextIsKeptOutAtEntry_data();
    void unsavableTextIsKeptOutAtEntry();
    void breakTextWithAFieldEndIsRefused();
    void clickReactions();
    void dcDelayPanel();
    void enterChain_data();
    void enterChain();

private:
    // A program of `count` Normal steps S1.. with descriptions "d1".., step `current` shown.
    void makeSteps(int count, int current = 1);
    TTestProgram &program() { return m_fx->program; }
    TStepEditor &editor() { return m_fx->editor; }
    ScriptedOperator &op() { return m_fx->station.op; }

    std::optional<ProgramFixture> m_fx;
};

void TestStepEditor::init()
{
    m_fx.emplace();
}

void TestStepEditor::makeSteps(int count, int current)
{
    TTestProgram &p = program();
    for (int n = 1; n <= count; ++n) {
        // For n equal to 1, CopyStep copies step 1 onto itself, so every step starts from step 1's
        // values before its name and description are set.
        p.CopyStep(1, n);
        p.SetField(1, n, QStringLiteral("S%1").arg(n));
        p.SetField(21, n, QStringLiteral("d%1").arg(n));
    }
    p.StepCount = count;
    p.CurrentStep = current;
    editor().showCurrentStep();
    // The flag is cleared after setup, so later checks see only what the command under test
    // marked.
    m_fx->state.testProgramModified = false;
}

void TestStepEditor::navigation_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("current");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("expected");
    QTest::addColumn<bool>("shown");
    // Rows to note: ">" on the last step shows it again and "<" on a one-step program shows it
    // again, but "<" or "<<" on step 1 of five steps shows nothing.
    QTest::newRow(">> from 2 of 5") << 5 << 2 << ">>" << 5 << true;
    QTest::newRow("> from 2 of 5") << 5 << 2 << ">" << 3 << true;
    QTest::newRow("> on the last step shows it again") << 5 << 5 << ">" << 5 << true;
    QTest::newRow("< from 3 of 5") << 5 << 3 << "<" << 2 << true;
    QTest::newRow("< on step 1 of 5 does nothing") << 5 << 1 << "<" << 1 << false;
    QTest::newRow("< on a one-step program shows it again") << 1 << 1 << "<" << 1 << true;
    QTest::newRow("<< from 4 of 5") << 5 << 4 << "<<" << 1 << true;
    QTest::newRow("<< on step 1 of 5 does nothing") << 5 << 1 << "<<" << 1 << false;
}

void TestStepEditor::navigation()
{
    QFETCH(int, count);
    QFETCH(int, current);
    QFETCH(QString, button);
    QFETCH(int, expected);
    QFETCH(bool, shown);
    makeSteps(count, current);
    // A Transformer step on the target proves that the mode follows the shown step.
    program().SetField(2, expected, TransformerMode);
    program().CurrentMode = NormalMode;
    QSignalSpy labels(&editor(), &TStepEditor::stepLabelsChanged);
    if (button == ">>")
        editor().lastStep();
    else if (button == ">")
        editor().nextStep();
    else if (button == "<")
        editor().previousStep();
    else
        editor().firstStep();
    QCOMPARE(program().CurrentStep, expected);
    QCOMPARE(program().CurrentMode, shown ? TransformerMode : NormalMode);
    QCOMPARE(labels.size(), shown ? 1 : 0);
    if (shown)
        QCOMPARE(labels.first(), (QVariantList{expected, count}));
    // No control was edited, so moving asks nothing.
    QVERIFY(op().asked.isEmpty());
}

void TestStepEditor::editedStepIsOfferedBeforeLeaving_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("storedLimit");
    QTest::newRow("Yes stores the page") << int(mrYes) << "2.5";
    QTest::newRow("No drops the edit") << int(mrNo) << "0.9";
}

void TestStepEditor::editedStepIsOfferedBeforeLeaving()
{
    QFETCH(int, answer);
    QFETCH(QString, storedLimit);
    makeSteps(3, 2);
    // Field 8 of step 2 stores 0.9, and the control is edited to 2.5, which marks the step as
    // edited.
    program().SetField(8, 2, QStringLiteral("0.9"));
    editor().showCurrentStep();
    editor().editControl(QStringLiteral("norMajorLowLimit"), QStringLiteral("2.5"));
    QVERIFY(m_fx->state.stepEdited);
    op().messageAnswers = {answer};
    editor().nextStep();
    QCOMPARE(op().asked.size(), 1);
    QCOMPARE(op().asked.first().text, mainText(69) + "2" + mainText(70));
    QCOMPARE(op().asked.first().kind, int(mkConfirmation));
    QCOMPARE(op().asked.first().buttons, int(mbYesNo));
    // Yes stores 2.5 and marks the program modified; No keeps 0.9. Either way the editor moves to
    // step 3 and clears stepEdited.
    QCOMPARE(program().GetField(8, 2), storedLimit);
    QCOMPARE(m_fx->state.testProgramModified, answer == mrYes);
    QCOMPARE(program().CurrentStep, 3);
    QVERIFY(!m_fx->state.stepEdited);
}

void TestStepEditor::goToStepStaysInsideTheProgram()
{
    makeSteps(4, 1);
    program().SetField(2, 3, TransformerMode);
    editor().editControl(QStringLiteral("norArt"), QStringLiteral("Parallel"));
    // Steps outside 1..StepCount are refused with false before the edited step is offered. The
    // only question recorded is the one for leaving step 1 on the way to step 3.
    QVERIFY(!editor().goToStep(0));
    QVERIFY(!editor().goToStep(5));
    QCOMPARE(program().CurrentStep, 1);
    QCOMPARE(program().CurrentMode, NormalMode);
    QVERIFY(editor().goToStep(3));
    QCOMPARE(program().CurrentStep, 3);
    QCOMPARE(program().CurrentMode, TransformerMode);
    // Going to another step offers the edited one for storing first (no answer: No).
    QCOMPARE(op().texts(), QStringList{mainText(69) + "1" + mainText(70)});
    QCOMPARE(program().GetField(15, 1), QStringLiteral("Series"));
}

void TestStepEditor::goToStepList()
{
    makeSteps(4, 2);
    program().SetField(2, 2, TransformerMode);
    program().SetField(2, 3, QStringLiteral("Sweep"));
    program().SetField(11, 4, QStringLiteral("R"));
    // Step 3, whose mode is "Sweep", gets no entry, so four steps give three entries. Normal
    // entries add the major and minor results, taking R from field 11 of step 4, and entries keep
    // their program step numbers.
    const QList<TStepListEntry> entries = GoToStepEntries(program());
    QCOMPARE(entries.size(), 3);
    QCOMPARE(entries.at(0).step, 1);
    QCOMPARE(entries.at(0).text, QStringLiteral("Step 1, Normal, Major: L, Minor: OFF"));
    QCOMPARE(entries.at(1).text, QStringLiteral("Step 2, Transformer"));
    QCOMPARE(entries.at(2).step, 4);
    QCOMPARE(entries.at(2).text, QStringLiteral("Step 4, Normal, Major: L, Minor: R"));
    QCOMPARE(program().CurrentStep, 2);

    const QList<TStepListEntry> data
        = DataFileStepEntries({{"LCR", "C", "D"}, {"HS", "RATIO", ""}, {"", "", ""}});
    QCOMPARE(data.size(), 2);
    QCOMPARE(data.at(0).text, QStringLiteral("Step 1, LCR, Major: C, Minor: D"));
    QCOMPARE(data.at(1).text, QStringLiteral("Step 2, HS"));
}

void TestStepEditor::changeStoresThePageOfTheChosenMode()
{
    makeSteps(2, 2);
    QSignalSpy stale(&editor(), &TStepEditor::settingsCacheStale);
    QSignalSpy mode(&editor(), &TStepEditor::modeSelected);
    // Selecting Transformer mode emits modeSelected once. The following Change stores the
    // Transformer page: field 2 gets the mode and field 10 the high limit 0.2.
    editor().selectMode(TransformerMode);
    QCOMPARE(mode.size(), 1);
    editor().editControl(QStringLiteral("TranHighLimit"), QStringLiteral("0.2"));
    editor().changeStep();
    QCOMPARE(stale.size(), 1);
    QCOMPARE(program().GetField(2, 2), TransformerMode);
    QCOMPARE(program().GetField(10, 2), QStringLiteral("0.2"));
    QCOMPARE(program().GetField(21, 2), QStringLiteral("d2")); // left over, ignored
    QVERIFY(m_fx->state.testProgramModified);
    QVERIFY(!m_fx->state.stepEdited);
}

void TestStepEditor::passwordRefusalChangesNothing()
{
    makeSteps(3, 2);
    int asked = 0;
    // The refusing check is called once for each of Change, Insert and Delete, so asked reaches 3.
    // Steps 1 to 4 are compared, including the one past the end.
    editor().setPasswordCheck([&asked] {
        ++asked;
        return false;
    });
    editor().editControl(QStringLiteral("norMajorLowLimit"), QStringLiteral("7"));
    const TTestProgram before = program();
    editor().changeStep();
    editor().insertStep();
    editor().deleteStep();
    QCOMPARE(asked, 3);
    QCOMPARE(program().StepCount, 3);
    QCOMPARE(program().CurrentStep, 2);
    for (int step = 1; step <= 4; ++step)
        QCOMPARE(stepFields(program(), step), stepFields(before, step));
    QVERIFY(!m_fx->state.testProgramModified);
    QVERIFY(op().asked.isEmpty());
}

void TestStepEditor::insertAfterTheLastStep()
{
    makeSteps(3, 3);
    program().SetField(22, 3, QStringLiteral("break of S3"));
    editor().showCurrentStep();
    // Showing a step loads its break text into BreakTextBuffer.
    QCOMPARE(program().BreakTextBuffer, QStringLiteral("break of S3"));
    editor().editControl(QStringLiteral("norFrequency"), QStringLiteral("10 KHz"));
    // Insert first offers the edited step. No leaves step 3 at 1 KHz, but the new step 4 copies
    // the page as shown, including 10 KHz and d3, with its own name S4 and no break text.
    op().messageAnswers = {mrNo};
    QSignalSpy labels(&editor(), &TStepEditor::stepLabelsChanged);
    editor().insertStep();

    QCOMPARE(program().StepCount, 4);
    QCOMPARE(program().CurrentStep, 4);
    QCOMPARE(labels.last(), (QVariantList{4, 4}));
    QCOMPARE(program().GetField(1, 4), QStringLiteral("S4"));
    QCOMPARE(program().GetField(2, 4), NormalMode);
    QCOMPARE(program().GetField(3, 4), QStringLiteral("10 KHz"));
    QCOMPARE(program().GetField(21, 4), QStringLiteral("d3")); // a copy of the page
    QCOMPARE(program().GetField(22, 4), QString());
    QCOMPARE(program().GetField(3, 3), QStringLiteral("1 KHz")); // the edit was declined
    QCOMPARE(program().GetField(22, 3), QStringLiteral("break of S3"));
    QVERIFY(m_fx->state.testProgramModified);
    QVERIFY(!m_fx->state.stepEdited);
    QVERIFY(!editor().deleteBreakTextVisible());
}

void TestStepEditor::insertInTheMiddleMovesLaterSteps()
{
    makeSteps(3, 1);
    // The shown step 1 becomes a Transformer step with "T" in field 16, so the inserted step 2
    // copies that page.
    program().SetField(2, 1, TransformerMode);
    program().SetField(16, 1, QStringLiteral("T"));
    editor().showCurrentStep();
    editor().insertStep();
    QCOMPARE(program().StepCount, 4);
    QCOMPARE(program().CurrentStep, 2);
    QCOMPARE(program().CurrentMode, TransformerMode);
    QCOMPARE(program().GetField(1, 2), QStringLiteral("S2"));
    QCOMPARE(program().GetField(2, 2), TransformerMode);
    QCOMPARE(program().GetField(16, 2), QStringLiteral("T"));
    // Moved steps keep their names.
    QCOMPARE(program().GetField(1, 3), QStringLiteral("S2"));
    QCOMPARE(program().GetField(21, 3), QStringLiteral("d2"));
    QCOMPARE(program().GetField(1, 4), QStringLiteral("S3"));
    QCOMPARE(program().GetField(21, 4), QStringLiteral("d3"));
}

void TestStepEditor::insertStopsAtOneHundredSteps()
{
    // The program is full at MaxEditedSteps; insert warns with main text 63 and changes no step.
    makeSteps(TTestProgram::MaxEditedSteps, 50);
    program().SetField(22, 50, QStringLiteral("keep me"));
    editor().showCurrentStep();
    editor().insertStep();
    QCOMPARE(op().texts(), QStringList{mainText(63)});
    QCOMPARE(op().asked.first().kind, int(mkWarning));
    QCOMPARE(program().StepCount, TTestProgram::MaxEditedSteps);
    QCOMPARE(program().CurrentStep, 50);
    QCOMPARE(program().GetField(1, 101), QString());
    // A Change after the refusal still stores the step's own break text.
    editor().changeStep();
    QCOMPARE(program().GetField(22, 50), QStringLiteral("keep me"));
}

void TestStepEditor::insertKeepsTheBreakTextOfTheStoredStep()
{
    makeSteps(2, 1);
    program().SetField(22, 1, QStringLiteral("first break"));
    editor().showCurrentStep();
    editor().editControl(QStringLiteral("norSpeed"), QStringLiteral("Slow"));
    // Yes stores the edited speed into step 1 with its break text. The new step 2 copies the speed
    // but starts without a break text.
    op().messageAnswers = {mrYes};
    editor().insertStep();
    QCOMPARE(program().GetField(16, 1), QStringLiteral("Slow"));
    QCOMPARE(program().GetField(22, 1), QStringLiteral("first break"));
    QCOMPARE(program().GetField(22, 2), QString());
    QCOMPARE(program().GetField(16, 2), QStringLiteral("Slow"));
}

void TestStepEditor::deleteStepTwoOfThree()
{
    makeSteps(3, 2);
    op().messageAnswers = {mrYes};
    QSignalSpy stale(&editor(), &TStepEditor::settingsCacheStale);
    // Deleting step 2 of 3 confirms with main text 64 followed by "2 ?". S3 moves up to step 2,
    // step 3 empties, the editor stays on step 2 and now shows d3, and settingsCacheStale is
    // emitted once.
    editor().deleteStep();
    QCOMPARE(op().texts(), QStringList{mainText(64) + "2 ?"});
    QCOMPARE(op().asked.first().kind, int(mkConfirmation));
    QCOMPARE(stale.size(), 1);
    QCOMPARE(program().StepCount, 2);
    QCOMPARE(program().CurrentStep, 2);
    QCOMPARE(program().GetField(1, 1), QStringLiteral("S1"));
    QCOMPARE(program().GetField(1, 2), QStringLiteral("S3"));
    QCOMPARE(program().GetField(1, 3), QString());
    QCOMPARE(editor().pages().lcr.NorDescription, QStringLiteral("d3"));
    QVERIFY(m_fx->state.testProgramModified);
}

void TestStepEditor::deleteTheLastStep_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("text");
    QTest::addColumn<int>("countAfter");
    // An answer of 0 queues nothing. A single step is refused with warning text 65; the last of
    // several asks text 66; a middle step asks text 64.
    QTest::newRow("only step refused") << 1 << 0 << 65 << 1;
    QTest::newRow("last step, Yes") << 3 << int(mrYes) << 66 << 2;
    QTest::newRow("last step, No") << 3 << int(mrNo) << 66 << 3;
    QTest::newRow("middle step, No") << 3 << int(mrNo) << 64 << 3;
}

void TestStepEditor::deleteTheLastStep()
{
    QFETCH(int, count);
    QFETCH(int, answer);
    QFETCH(int, text);
    QFETCH(int, countAfter);
    // The middle-step row starts on step 1, and the other rows start on the last step.
    makeSteps(count, text == 64 ? 1 : count);
    if (answer)
        op().messageAnswers = {answer};
    const int before = program().CurrentStep;
    editor().deleteStep();
    QCOMPARE(op().asked.size(), 1);
    QVERIFY(op().asked.first().text.startsWith(mainText(text)));
    QCOMPARE(op().asked.first().kind, int(text == 65 ? mkWarning : mkConfirmation));
    QCOMPARE(program().StepCount, countAfter);
    // Deleting the last step moves the editor back one, for example from step 3 to step 2.
    QCOMPARE(program().CurrentStep, countAfter < count ? before - 1 : before);
    QCOMPARE(program().GetField(1, count).isEmpty(), countAfter < count);
    // Marked changed even when nothing was deleted.
    QVERIFY(m_fx->state.testProgramModified);
}

void TestStepEditor::deleteNeverPullsInTheTestSlot()
{
    makeSteps(TTestProgram::MaxLoadedSteps, 1);
    // The page is stored into the test slot first. Deleting step 1 shifts the loaded steps down
    // without pulling the slot's content into the last loaded step, which is left empty.
    StoreStepInto(program(), editor().pages(), TTestProgram::TestSlot);
    op().messageAnswers = {mrYes};
    editor().deleteStep();
    QCOMPARE(program().StepCount, TTestProgram::MaxLoadedSteps - 1);
    QCOMPARE(program().GetField(1, TTestProgram::MaxLoadedSteps), QString());
    QCOMPARE(program().GetField(1, TTestProgram::TestSlot), QStringLiteral("S201"));
    QCOMPARE(program().CountResultRows(), TTestProgram::MaxLoadedSteps - 1);
}

void TestStepEditor::breakTextOfOneStepDoesNotReachAnother()
{
    makeSteps(5, 3);
    program().SetField(22, 5, QStringLiteral("own break of S5"));
    // The answer's surrounding spaces are stored trimmed.
    op().textAnswers = {QStringLiteral("  new break of S3  ")};
    editor().showAndEditBreakText();
    QCOMPARE(program().GetField(22, 3), QStringLiteral("new break of S3"));
    // Changing step 5 afterwards stores its own break text, not the one just entered for step 3.
    editor().goToStep(5);
    editor().changeStep();
    QCOMPARE(program().GetField(22, 5), QStringLiteral("own break of S5"));
    QCOMPARE(program().GetField(22, 3), QStringLiteral("new break of S3"));
}

void TestStepEditor::showAndEditBreakText_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<std::optional<QString>>("answer");
    QTest::addColumn<QString>("stored");
    // The break text field depends on the mode, through BreakTextField. An empty answer and a
    // cancelled prompt (no value) both keep "old".
    QTest::newRow("normal step") << "Normal" << std::optional<QString>("Press the foot switch")
                                 << "Press the foot switch";
    QTest::newRow("transformer step")
        << "Transformer" << std::optional<QString>("Turn over") << "Turn over";
    QTest::newRow("empty answer changes nothing")
        << "Normal" << std::optional<QString>("") << "old";
    QTest::newRow("cancel changes nothing") << "Normal" << std::optional<QString>() << "old";
}

void TestStepEditor::showAndEditBreakText()
{
    QFETCH(QString, mode);
    QFETCH(std::optional<QString>, answer);
    QFETCH(QString, stored);
    makeSteps(2, 2);
    program().SetField(2, 2, mode);
    program().SetField(BreakTextField(mode), 2, QStringLiteral("old"));
    editor().showCurrentStep();
    op().textAnswers = {answer};
    editor().showAndEditBreakText();
    QCOMPARE(op().texts(), QStringList{"Add/Edit break text for step 2 :"});
    QCOMPARE(program().GetField(BreakTextField(mode), 2), stored);
    // The program counts as modified only when the stored text changed.
    QCOMPARE(m_fx->state.testProgramModified, stored != "old");
    QVERIFY(editor().deleteBreakTextVisible());
}

void TestStepEditor::deleteBreakText_data()
{
    QTest::addColumn<QString>("breakText");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("text");
    QTest::addColumn<QString>("after");
    // Without a break text the message is main text 60, the step number and main text 61; with
    // one, it is text 62 followed by "2 ?". Both are asked as information messages.
    QTest::newRow("no break text") << "" << 0 << 60 << "";
    QTest::newRow("Yes deletes it") << "stop" << int(mrYes) << 62 << "";
    QTest::newRow("No keeps it") << "stop" << int(mrNo) << 62 << "stop";
}

void TestStepEditor::deleteBreakText()
{
    QFETCH(QString, breakText);
    QFETCH(int, answer);
    QFETCH(int, text);
    QFETCH(QString, after);
    const QString question = text == 60 ? mainText(60) + "2" + mainText(61) : mainText(62) + "2 ?";
    makeSteps(2, 2);
    program().SetField(22, 2, breakText);
    editor().showCurrentStep();
    if (answer)
        op().messageAnswers = {answer};
    editor().deleteBreakText();
    QCOMPARE(op().texts(), QStringList{question});
    QCOMPARE(op().asked.first().kind, int(mkInformation));
    QCOMPARE(program().GetField(22, 2), after);
    // The buffer follows the field, so the Change below cannot restore a deleted text.
    QCOMPARE(program().BreakTextBuffer, after);
    QCOMPARE(editor().deleteBreakTextVisible(), !after.isEmpty());
    // A Change afterwards keeps what the command left.
    editor().changeStep();
    QCOMPARE(program().GetField(22, 2), after);
}

void TestStepEditor::editsMarkTheStep_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("edited");
    // Lists, limits, windings, delays and contacts mark the step as edited. Descriptions, an
    // unchanged text and an unknown control name do not.
    QTest::newRow("list") << "norMajorLimitUnit"
                          << "µH" << true;
    QTest::newRow("limit") << "TranLowLimit"
                           << "0.1" << true;
    QTest::newRow("primary winding") << "tranPrimWinding"
                                     << "100" << true;
    QTest::newRow("delay") << "nordcdelay"
                           << "5 Sec." << true;
    QTest::newRow("contact") << "tranSecondary2"
                             << "3" << true;
    QTest::newRow("LCR description") << "NorDescription"
                                     << "new" << false;
    QTest::newRow("transformer description") << "tranDescription"
                                             << "new" << false;
    QTest::newRow("same text again") << "norFrequency"
                                     << "1 KHz" << false;
    QTest::newRow("no such control") << "norColour"
                                     << "red" << false;
}

void TestStepEditor::editsMarkTheStep()
{
    QFETCH(QString, control);
    QFETCH(QString, text);
    QFETCH(bool, edited);
    editor().editControl(control, text);
    QCOMPARE(m_fx->state.stepEdited, edited);
    // Page text is compared only for controls the editor knows.
    if (FindEditorControl(control))
        QCOMPARE(editor().pages().text(control), text);
}

void TestStepEditor::unsavableTextIsKeptOutAtEntry_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("mention"); // of the message when refused
    // The quoted semicolon that the warnings mention.
    const QString fieldEnd = QStringLiteral("\";\"");
    // Line breaks of any kind are silently replaced by single spaces, for example "one\r\ntwo"
    // becomes "one two".
    QTest::newRow("line break in the LCR description") << "NorDescription"
                                                       << "first\nsecond"
                                                       << "first second" << false << "";
    QTest::newRow("line breaks in the transformer description")
        << "tranDescription"
        << "one\r\ntwo\nthree\rfour"
        << "one two three four" << false << "";
    QTest::newRow("line break in the primary winding") << "tranPrimWinding"
                                                       << "12\n0"
                                                       << "12 0" << false << "";
    // A refused entry leaves the page at its earlier value: "0" for a limit, "1 KHz" for the
    // frequency, empty for a description.
    QTest::newRow("\";\" in a limit") << "norMajorHighLimit"
                                      << "1;2"
                                      << "0" << true << fieldEnd;
    QTest::newRow("\";\" in a typed frequency") << "norFrequency"
                                                << "1 KHz;"
                                                << "1 KHz" << true << fieldEnd;
    QTest::newRow("\";\" in the transformer description") << "tranDescription"
                                                          << "a;b"
                                                          << "" << true << fieldEnd;
    QTest::newRow("\";\" in the LCR description") << "NorDescription"
                                                  << "a;b"
                                                  << "" << true << fieldEnd;

    // Control characters typed or pasted: a stored text could not keep them.
    QTest::newRow("NUL pasted into the description")
        << "NorDescription" << QStringLiteral("coil") + QChar(0) + QStringLiteral("5") << ""
        << true
        << "U+0000 (NUL) at position 5";
    QTest::newRow("tab in a limit") << "norMinorLowLimit"
                                    << "1\t2"
                                    << "0" << true << "U+0009";
    QTest::newRow("escape in a typed frequency") << "norFrequency"
                                                 << "1\x1b KHz"
                                                 << "1 KHz" << true << "U+001B";
    QTest::newRow("DEL in the transformer description") << "tranDescription"
                                                        << "a\x7f"
                                                        << "" << true << "U+007F";

    // Numbers that are no finite numbers.
    QTest::newRow("NaN as a limit") << "norMajorLowLimit"
                                    << "NaN"
                                    << "0" << true << "field 8 (major low limit)";
    QTest::newRow("-inf as a transformer limit") << "TranLowLimit"
                                                 << "-inf"
                                                 << "0" << true << "no finite number";
    QTest::newRow("1e999 as a limit") << "norMinorHighLimit"
                                      << "1e999"
                                      << "0" << true << "\"1e999\", which is no finite number";
    QTest::newRow("infinite typed frequency") << "norFrequency"
                                              << "inf KHz"
                                              << "1 KHz" << true << "field 3 (frequency)";
    QTest::newRow("NaN winding") << "tranPrimWinding"
                                 << "NaN"
                                 << "" << true << "primary winding";
    // 1e-999 rounds to zero but is finite, so it is kept as typed; a description is no number
    // field, so "infinite Q" is kept.
    QTest::newRow("tiny limit is finite") << "norMajorLowLimit"
                                          << "1e-999"
                                          << "1e-999" << false << "";
    QTest::newRow("a description may say infinite") << "NorDescription"
                                                    << "infinite Q"
                                                    << "infinite Q" << false << "";

    // Longer than a field holds.
    QTest::newRow("1001 characters of description")
        << "NorDescription" << QString(1001, 'x') << "" << true << "1001 characters";
    QTest::newRow("1000 characters of description")
        << "NorDescription" << QString(1000, 'x') << QString(1000, 'x') << false << "";
}

void TestStepEditor::unsavableTextIsKeptOutAtEntry()
{
    QFETCH(QString, control);
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QFETCH(bool, refused);
    QFETCH(QString, mention);
    QSignalSpy changed(&editor(), &TStepEditor::controlTextChanged);
    editor().editControl(control, typed);
    QCOMPARE(editor().pages().text(control), kept);
    // The control shows what the page holds.
    if (refused || kept != typed) {
        QVERIFY(!changed.isEmpty());
        QCOMPARE(changed.last(), (QVariantList{control, kept}));
    }
    QCOMPARE(op().asked.size(), refused ? 1 : 0);
    if (refused) {
        QCOMPARE(op().asked.first().kind, int(mkWarning));
        QVERIFY2(op().asked.first().text.contains(mention), qPrintable(op().asked.first().text));
        // The message quotes no control character.
        QVERIFY(op().asked.first().text.indexOf(QRegularExpression("[\\x00-\\x1f\\x7f]")) < 0);
    }
    // What the page holds can always be stored and saved.
    editor().changeStep();
    QString error;
    QVERIFY(!TestFileText(program(), "Jan 15, 2024", "10:30:00 AM", &error).isEmpty());
    QCOMPARE(error, QString());
}

void TestStepEditor::breakTextWithAFieldEndIsRefused()
{
    makeSteps(2, 2);
    program().SetField(22, 2, QStringLiteral("old"));
    editor().showCurrentStep();
    op().textAnswers = {QStringLiteral("Turn over; then press")};
    editor().showAndEditBreakText();
    // The first recorded message is the prompt for the break text; the second is the warning about
    // the semicolon. The field keeps "old" and the program stays unmodified.
    QCOMPARE(op().asked.size(), 2);
    QCOMPARE(op().asked.at(1).kind, int(mkWarning));
    QVERIFY(op().asked.at(1).text.contains(QStringLiteral("\";\"")));
    QCOMPARE(program().GetField(22, 2), QStringLiteral("old"));
    QVERIFY(!m_fx->state.testProgramModified);
}

void TestStepEditor::clickReactions()
{
    TEditorPages &pages = editor().pages();
    QSignalSpy changed(&editor(), &TStepEditor::controlTextChanged);

    // Choosing Z as the major result sets the minor result to Angle and reports the new text
    // through controlTextChanged.
    editor().editControl(QStringLiteral("norMajorResult"), QStringLiteral("Z"));
    QCOMPARE(pages.lcr.norMinorResult, QStringLiteral("Angle"));
    QCOMPARE(changed.takeFirst(), (QVariantList{"norMinorResult", "Angle"}));

    m_fx->state.stepEdited = false;
    // After a click TranHighLimit holds an empty text and the step counts as edited. A click on a
    // low limit that holds "0.0" keeps that text.
    editor().clickControl(QStringLiteral("TranHighLimit"));
    QCOMPARE(pages.transformer.TranHighLimit, QString());
    QVERIFY(m_fx->state.stepEdited);
    pages.lcr.norMajorLowLimit = QStringLiteral("0.0");
    editor().clickControl(QStringLiteral("norMajorLowLimit"));
    QCOMPARE(pages.lcr.norMajorLowLimit, QStringLiteral("0.0"));

    pages.lcr.norMinorLowLimit = QStringLiteral("5");
    pages.lcr.norMinorHighLimit = QStringLiteral("9");
    // Clicking the minor result keeps the limits while it is Angle, and sets both minor limits to
    // "0" once it is OFF.
    editor().clickControl(QStringLiteral("norMinorResult")); // shows "Angle"
    QCOMPARE(pages.lcr.norMinorLowLimit, QStringLiteral("5"));
    pages.lcr.norMinorResult = QStringLiteral("OFF");
    editor().clickControl(QStringLiteral("norMinorResult"));
    QCOMPARE(pages.lcr.norMinorLowLimit, QStringLiteral("0"));
    QCOMPARE(pages.lcr.norMinorHighLimit, QStringLiteral("0"));
}

void TestStepEditor::dcDelayPanel()
{
    QSignalSpy visible(&editor(), &TStepEditor::dcDelayVisibleChanged);
    QVERIFY(!editor().dcDelayVisible());
    // A nonzero bias shows the delay panel and a zero bias hides it; each change emits
    // dcDelayVisibleChanged once, hence 2.
    editor().editControl(QStringLiteral("norBiasValue"), QStringLiteral("100 mAdc"));
    QVERIFY(editor().dcDelayVisible());
    editor().editControl(QStringLiteral("norBiasValue"), QStringLiteral("0 mAdc"));
    QVERIFY(!editor().dcDelayVisible());
    QCOMPARE(visible.size(), 2);

    // Clicking the on/off list: shown for the states that switch a bias on.
    editor().pages().lcr.norBiasOnOff = QStringLiteral("INT ON");
    editor().clickControl(QStringLiteral("norBiasOnOff"));
    QVERIFY(editor().dcDelayVisible());
    editor().pages().lcr.norBiasOnOff = QStringLiteral("EXT OFF");
    editor().clickControl(QStringLiteral("norBiasOnOff"));
    QVERIFY(!editor().dcDelayVisible());

    // Showing a Normal step follows its bias value.
    makeSteps(2, 1);
    // Only step 2 gets a bias value in field 5, so the panel shows on step 2 and hides again back
    // on step 1.
    program().SetField(5, 2, QStringLiteral("1 Adc"));
    editor().nextStep();
    QVERIFY(editor().dcDelayVisible());
    editor().previousStep();
    QVERIFY(!editor().dcDelayVisible());
}

void TestStepEditor::enterChain_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    // Rows: Enter normally moves to the next control. From the major result it skips to the high
    // limit, the last contact or terminal leads to the description, and the description returns an
    // empty name, which ends the chain.
    QTest::newRow("transformer frequency") << "TranFrequency"
                                           << "TranLevel";
    QTest::newRow("major result skips to the high limit") << "norMajorResult"
                                                          << "norMajorHighLimit";
    QTest::newRow("last contact to the description") << "norContact2b"
                                                     << "NorDescription";
    QTest::newRow("last terminal to the description") << "tranSecondary2"
                                                      << "tranDescription";
    QTest::newRow("description ends the chain") << "NorDescription"
                                                << "";
}

void TestStepEditor::enterChain()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QCOMPARE(TStepEditor::NextControlOnEnter(from), to);
}

QTEST_GUILESS_MAIN(TestStepEditor)
#include "tst_stepeditor.moc"

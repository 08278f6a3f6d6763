/*
 * Qt Test cases for the go-to-step dialog. Before each test, init builds a five-step program in
 * which steps 3 and 4 are Transformer steps, and shows step 2 in the fixture's editor. The
 * dialog's list is filled either from the program or from data file steps. Entries are ticked with
 * the space key as an operator would, and at most one entry stays ticked. goToStep runs the dialog
 * modally, with a whenModal handler that ticks a row and presses a button. Only Ok with a ticked
 * row moves the editor; filling the list from a data file leaves the program and the editor
 * unchanged.
 */
#include "programfixture.h"

#include "language/controltexts.h"
#include "testprogram/gotostepwindow.h"
#include "tests/app/modaldriver.h"

#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <optional>

namespace {

// Ticks or unticks the entry of `row` with the keyboard, as the operator does.
void toggle(QListWidget *list, int row)
{
    // Space toggles the check state of the current item, so the row must be made current first.
    list->setCurrentRow(row);
    QTest::keyClick(list, Qt::Key_Space);
}

// Returns zero-based rows. For example, ticking row 3 gives {3}, while chosenStep() reports the
// step number 4.
QList<int> tickedRows(const QListWidget *list)
{
    QList<int> rows;
    for (int row = 0; row < list->count(); ++row) {
        if (list->item(row)->checkState() == Qt::Checked)
            rows << row;
    }
    return rows;
}

} // namespace

class TestGoToStepWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void atMostOneEntryIsTicked_data();
    void atMostOneEntryIsTicked();
    void closingGoesToTheTickedStepOnlyWithOk_data();
    void closingGoesToTheTickedStepOnlyWithOk();
    void dataFileStepsAreReportedToTheCaller_data();
    void dataFileStepsAreReportedToTheCaller();
    void everyCaptionHasAControlText();

private:
    QListWidget *list() const { return m_window->findChild<QListWidget *>("StepList"); }

    std::optional<ProgramFixture> m_fx;
    std::optional<TStepForm> m_window;
};

void TestGoToStepWindow::init()
{
    m_fx.emplace();
    QVERIFY(m_fx->station.isValid());
    m_window.emplace();
    // Five steps: 1, 2 and 5 LCR, 3 and 4 Transformer; step 2 is shown.
    TTestProgram &program = m_fx->program;
    for (int step = 2; step <= 5; ++step) {
        // Each step starts as a copy of step 1. Field 1 then gets the name S2 to S5, and field 9
        // of steps 3 and 4 gets 0.3 or 0.4, which the editor shows as the transformer low limit
        // for step 4 below.
        program.CopyStep(1, step);
        program.SetField(1, step, QStringLiteral("S%1").arg(step));
    }
    for (int step : {3, 4}) {
        program.SetField(2, step, TransformerMode);
        program.SetField(9, step, QStringLiteral("0.%1").arg(step));
    }
    // StepCount and CurrentStep are set before showCurrentStep, so the editor shows step 2.
    program.StepCount = 5;
    program.CurrentStep = 2;
    m_fx->editor.showCurrentStep();
}

void TestGoToStepWindow::cleanup()
{
    m_window.reset();
    m_fx.reset();
}

void TestGoToStepWindow::atMostOneEntryIsTicked_data()
{
    QTest::addColumn<QList<int>>("toggledRows");
    QTest::addColumn<QList<int>>("ticked");
    QTest::addColumn<int>("chosen");
    // Ticking row 1 and then row 4 leaves only row 4 ticked, so step 5 is chosen. Toggling row 2
    // twice leaves nothing ticked, and chosenStep is 0.
    QTest::newRow("one") << QList<int>{3} << QList<int>{3} << 4;
    QTest::newRow("another replaces it") << QList<int>{1, 4} << QList<int>{4} << 5;
    QTest::newRow("unticked again") << QList<int>{2, 2} << QList<int>{} << 0;
    QTest::newRow("nothing") << QList<int>{} << QList<int>{} << 0;
}

void TestGoToStepWindow::atMostOneEntryIsTicked()
{
    QFETCH(QList<int>, toggledRows);
    QFETCH(QList<int>, ticked);
    QFETCH(int, chosen);
    m_window->fillFromProgram(m_fx->program);
    QCOMPARE(list()->count(), 5);
    for (int row : toggledRows)
        toggle(list(), row);
    QCOMPARE(tickedRows(list()), ticked);
    QCOMPARE(m_window->chosenStep(), chosen);

    // Filling anew starts without a choice.
    m_window->fillFromProgram(m_fx->program);
    QCOMPARE(tickedRows(list()), QList<int>());
    QCOMPARE(m_window->chosenStep(), 0);
}

void TestGoToStepWindow::closingGoesToTheTickedStepOnlyWithOk_data()
{
    QTest::addColumn<int>("tickedRow");
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("mode");
    // Ok with row 3 ticked goes to step 4 in Transformer mode. Cancel, the close button "btclose",
    // and Ok with no row ticked (-1) all stay on step 2; Ok still returns true in the last case.
    QTest::newRow("Ok") << 3 << "BtnOk" << true << 4 << TransformerMode;
    QTest::newRow("Cancel") << 3 << "BtnCancel" << false << 2 << NormalMode;
    QTest::newRow("X") << 3 << "btclose" << false << 2 << NormalMode;
    QTest::newRow("Ok with nothing ticked") << -1 << "BtnOk" << true << 2 << NormalMode;
}

void TestGoToStepWindow::closingGoesToTheTickedStepOnlyWithOk()
{
    QFETCH(int, tickedRow);
    QFETCH(QString, button);
    QFETCH(bool, ok);
    QFETCH(int, step);
    QFETCH(QString, mode);
    // An edited step is offered for storing before another step is shown; the step stays
    // as it was when the operator declines.
    m_fx->state.stepEdited = true;
    m_fx->station.op.messageAnswers = {mrNo};
    QSignalSpy shown(&m_fx->editor, &TStepEditor::stepShown);
    whenModal([&](QWidget *modal) {
        QCOMPARE(modal, &*m_window);
        if (tickedRow >= 0)
            toggle(list(), tickedRow);
        auto *press = modal->findChild<QAbstractButton *>(button);
        QVERIFY(press);
        press->click();
    });
    // goToStep returns whether Ok was pressed, even when no row was ticked.
    QCOMPARE(m_window->goToStep(m_fx->editor), ok);

    const TTestProgram &program = m_fx->program;
    QCOMPARE(program.CurrentStep, step);
    QCOMPARE(program.CurrentMode, mode);
    QCOMPARE(program.StepCount, 5);
    QCOMPARE(shown.count(), step != 2 ? 1 : 0);
    if (step == 4)
        QCOMPARE(m_fx->editor.pages().transformer.TranLowLimit, QStringLiteral("0.4"));
    QCOMPARE(m_fx->station.op.asked.size(), step != 2 ? 1 : 0);
    if (step != 2)
        QCOMPARE(m_fx->station.op.asked.first().text,
                 MessageText(tlMain, 69) + "2" + MessageText(tlMain, 70));
}

void TestGoToStepWindow::dataFileStepsAreReportedToTheCaller_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("result");
    QTest::newRow("Ok") << "BtnOk" << int(QDialog::Accepted);
    QTest::newRow("Cancel") << "BtnCancel" << int(QDialog::Rejected);
}

void TestGoToStepWindow::dataFileStepsAreReportedToTheCaller()
{
    QFETCH(QString, button);
    QFETCH(int, result);
    // Each entry holds a mode, a major value and a minor value; the Transformer entry has empty
    // ones.
    const QList<TDataFileStep> steps
        = {{NormalMode, "L", "OFF"}, {TransformerMode, {}, {}}, {QStringLiteral("LCR"), "C", "D"}};
    m_window->fillFromDataFile(steps);
    QCOMPARE(list()->count(), 3);
    whenModal([&](QWidget *modal) {
        toggle(list(), 2);
        modal->findChild<QPushButton *>(button)->click();
    });
    // exec returns Accepted or Rejected, but the tick on row 2 is reported as step 3 after either
    // button.
    QCOMPARE(m_window->exec(), result);
    QCOMPARE(m_window->chosenStep(), 3);
    // The test program and the editor stay as they were.
    QCOMPARE(m_fx->program.CurrentStep, 2);
    QCOMPARE(m_fx->program.CurrentMode, NormalMode);
}

void TestGoToStepWindow::everyCaptionHasAControlText()
{
    // Expects an empty list from MissingControlTexts when the dialog is checked against the "Step"
    // texts.
    QCOMPARE(MissingControlTexts(&*m_window, QStringLiteral("Step")), QStringList());
}

QTEST_MAIN(TestGoToStepWindow)
#include "tst_gotostepwindow.moc"

/*
 * Turns the main window's step commands and control edits into changes of the shared test program
 * and the MainState flags, and reports each result as a signal the window redraws on. Navigation
 * first offers an edited step for storing through AskStoreEditedStep, then moves CurrentStep and
 * goes through showCurrentStep. That call reads the step's mode from field 2, fills the pages and
 * clears the edited flag. Change, Insert and Delete pass the optional password check first, and
 * commands that change the program emit settingsCacheStale. Control edits go into m_pages by name
 * and mark the step edited unless the control is a description.
 */
#include "testprogram/stepeditor.h"

#include "base/mainstate.h"
#include "base/operator.h"
#include "language/translations.h"
#include "testprogram/stepstore.h"
#include "testprogram/testprogram.h"

#include <QHash>

namespace {

// The bias value text that means no DC bias; any other trimmed bias value shows the DC delay
// control.
const QString NoBias = QStringLiteral("0 mAdc");

// Description controls change without marking the step edited, so changing only a description
// raises no store question when the step is left.
bool isDescription(const QString &name)
{
    return name == QLatin1String("NorDescription") || name == QLatin1String("tranDescription");
}

// The limit controls that clickControl empties when they hold exactly "0".
bool isLimitField(const QString &name)
{
    static const QStringList limits = {"norMajorLowLimit",
                                       "norMajorHighLimit",
                                       "norMinorLowLimit",
                                       "norMinorHighLimit",
                                       "TranLowLimit",
                                       "TranHighLimit"};
    return limits.contains(name);
}

// The bias states that switch a bias on, after which the delay applies.
bool biasIsOn(const QString &text)
{
    // Compared with the trimmed text, so blanks around a list entry still match.
    static const QStringList on = {"BIAS ON", "INT ON", "EXT ON"};
    return on.contains(TrimField(text));
}

} // namespace

// Holds the program and main state by reference, so both must outlive the editor.
TStepEditor::TStepEditor(TTestProgram &program, MainState &state, QObject *parent)
    : QObject(parent)
    , m_program(program)
    , m_state(state)
{
}

void TStepEditor::setChoiceLists(const TChoiceLists &lists)
{
    // Only the lists are replaced; the pages keep their texts until a step is shown or a new
    // program is made.
    m_lists = lists;
    emit choiceListsChanged();
}

bool TStepEditor::allowed() const
{
    return !m_passwordCheck || m_passwordCheck();
}

void TStepEditor::newTestProgram()
{
    // NewTestProgram fills the pages with defaults and stores them as step 1; the DC delay then
    // follows the default bias value, hidden when it trims to "0 mAdc".
    NewTestProgram(m_program, m_pages, m_lists);
    // A fresh program has nothing to save, so the flag is cleared here, where other commands set
    // it.
    m_state.testProgramModified = false;
    setStepEdited(false);
    setDeleteBreakTextVisible(false);
    setDcDelayVisible(TrimField(m_pages.lcr.norBiasValue) != NoBias);
    emit newProgramMade();
    emit stepShown();
    emitLabels();
}

void TStepEditor::replaceProgram(const TTestProgram &loaded)
{
    // Assigns through the reference, so every holder of this program object sees the loaded steps
    // and the loaded CurrentStep.
    m_program = loaded;
    showCurrentStep();
}

void TStepEditor::showCurrentStep()
{
    // The mode comes from the stored step, not the page, so ShowStep fills the page the step was
    // stored with; an unknown mode leaves the pages as they were and empties the break text
    // buffer.
    m_program.CurrentMode = TrimField(m_program.GetField(2, m_program.CurrentStep));
    ShowStep(m_program, m_pages, m_lists);
    // ShowStep has just loaded the step's break text into the buffer, so the delete button shows
    // only for a step that has one.
    setDeleteBreakTextVisible(!m_program.BreakTextBuffer.isEmpty());
    // Only a Normal step sets the DC delay visibility, from its field 5; any other step leaves it
    // as it was.
    if (m_program.CurrentMode == NormalMode)
        setDcDelayVisible(TrimField(m_program.GetField(5, m_program.CurrentStep)) != NoBias);
    setStepEdited(false);
    emit stepShown();
    emitLabels();
}

void TStepEditor::currentStepStored()
{
    emit settingsCacheStale();
    setModified();
    showCurrentStep();
}

void TStepEditor::AskStoreEditedStep()
{
    // Answering No discards the edits: the navigation that follows shows a step again, which
    // clears stepEdited.
    if (!m_state.stepEdited)
        return;
    const QString question = MessageText(tlMain, 69) + QString::number(m_program.CurrentStep)
                             + MessageText(tlMain, 70);
    if (ShowMessageDialog(question, mkConfirmation, mbYesNo) != mrYes)
        return;
    // Writes the page of CurrentMode into CurrentStep together with the current break text buffer.
    StoreStep(m_program, m_pages);
    setModified();
    setStepEdited(false);
}

void TStepEditor::goTo(int step)
{
    // No range check: every caller keeps step within 1..StepCount.
    m_program.CurrentStep = step;
    showCurrentStep();
}

void TStepEditor::firstStep()
{
    // On step 1 of a one-step program the step is shown again, reloading the page from the stored
    // step; on step 1 of a longer program nothing is shown anew.
    AskStoreEditedStep();
    if (m_program.CurrentStep > 1)
        goTo(1);
    else if (m_program.CurrentStep == m_program.StepCount)
        showCurrentStep();
}

void TStepEditor::previousStep()
{
    // Same end cases as firstStep: only a one-step program reloads step 1.
    AskStoreEditedStep();
    if (m_program.CurrentStep > 1)
        goTo(m_program.CurrentStep - 1);
    else if (m_program.CurrentStep == m_program.StepCount)
        showCurrentStep();
}

void TStepEditor::nextStep()
{
    // On the last step, e.g. step 4 of 4, the step is only shown again from its stored fields.
    AskStoreEditedStep();
    if (m_program.CurrentStep < m_program.StepCount)
        goTo(m_program.CurrentStep + 1);
    else if (m_program.CurrentStep == m_program.StepCount)
        showCurrentStep();
}

void TStepEditor::lastStep()
{
    AskStoreEditedStep();
    // Moves even when already on the last step, so the page is reloaded from the stored step.
    if (m_program.CurrentStep <= m_program.StepCount)
        goTo(m_program.StepCount);
}

bool TStepEditor::goToStep(int step)
{
    // The range is checked before the store question, so step 0 or StepCount + 1 neither asks nor
    // changes anything and returns false.
    if (step < 1 || step > m_program.StepCount)
        return false;
    AskStoreEditedStep();
    goTo(step);
    return true;
}

void TStepEditor::changeStep()
{
    // The cache is marked stale even when the password check then refuses.
    emit settingsCacheStale();
    if (!allowed())
        return;
    // The page is not shown again, so the controls keep the texts as typed while the step holds
    // them trimmed.
    StoreStep(m_program, m_pages);
    setModified();
    setStepEdited(false);
}

void TStepEditor::insertStep()
{
    if (!allowed())
        return;
    emit settingsCacheStale();
    // The edited step is offered for storing before the break text buffer is emptied, and
    // the buffer is emptied only when a step is really inserted: either way round, the
    // current step's own break text would be stored empty.
    AskStoreEditedStep();
    // The limit is checked after the store question, so a refused insert still stores an edit the
    // operator accepted.
    if (m_program.StepCount >= TTestProgram::MaxEditedSteps) {
        ShowMessageDialog(MessageText(tlMain, 63), mkWarning, mbOk);
        return;
    }
    m_program.BreakTextBuffer.clear();
    // Moves later steps up one slot, from the end down so nothing is overwritten before it is
    // copied: on step 2 of 4, step 4 goes to 5, then 3 to 4, and the new step becomes 3.
    for (int step = m_program.StepCount; step > m_program.CurrentStep; --step)
        m_program.CopyStep(step, step + 1);
    ++m_program.CurrentStep;
    ++m_program.StepCount;
    emitLabels();
    // The new step takes the mode of the step it follows and stores what the page shows, with the
    // emptied buffer as its break text.
    m_program.CurrentMode = TrimField(m_program.GetField(2, m_program.CurrentStep - 1));
    StoreStep(m_program, m_pages);
    showCurrentStep();
    setModified();
}

void TStepEditor::deleteStep()
{
    if (!allowed())
        return;
    emit settingsCacheStale();
    const int current = m_program.CurrentStep;
    const int count = m_program.StepCount;
    const QString number = QString::number(current);
    // Before the last step: every later step moves down one slot and the old last slot is cleared.
    // Deleting step 2 of 4 moves 3 to 2 and 4 to 3 and clears 4; CurrentStep stays, so the step
    // that followed is shown.
    if (current < count) {
        if (ShowMessageDialog(
                MessageText(tlMain, 64) + number + QStringLiteral(" ?"), mkConfirmation, mbYesNo)
            == mrYes) {
            // Only the program's own slots move: the slot after the last step may be the
            // TEST slot, which is no step of the program.
            for (int step = current + 1; step <= count; ++step)
                m_program.CopyStep(step, step - 1);
            m_program.ClearStep(count);
            --m_program.StepCount;
            showCurrentStep();
        }
    } else if (current == count) {
        // A program keeps at least one step; deleting the last step of a longer one makes the step
        // before it current.
        if (current == 1) {
            ShowMessageDialog(MessageText(tlMain, 65), mkWarning, mbOk);
        } else if (ShowMessageDialog(MessageText(tlMain, 66) + number + QStringLiteral(" ?"),
                                     mkConfirmation,
                                     mbYesNo)
                   == mrYes) {
            m_program.ClearStep(current);
            --m_program.CurrentStep;
            --m_program.StepCount;
            showCurrentStep();
        }
    }
    // Reached on every path once the password check has passed, whatever the operator answered.
    setModified();
}

QString TStepEditor::currentBreakText() const
{
    const int step = m_program.CurrentStep;
    // Reads the stored step's field for its mode, not the buffer; a step of any other mode yields
    // an empty text.
    const int field = BreakTextField(TrimField(m_program.GetField(2, step)));
    return field > 0 ? TrimField(m_program.GetField(field, step)) : QString();
}

void TStepEditor::storeAsChange()
{
    // Stores as changeStep does, but without the password check.
    emit settingsCacheStale();
    StoreStep(m_program, m_pages);
    setModified();
    setStepEdited(false);
}

void TStepEditor::showAndEditBreakText()
{
    // Shown before the dialog opens, and it stays shown when the dialog is cancelled.
    setDeleteBreakTextVisible(true);
    const std::optional<QString> answer = Operator::instance().inputText(
        QStringLiteral("Break Text"),
        QStringLiteral("Add/Edit break text for step %1 :").arg(m_program.CurrentStep),
        currentBreakText());
    // A cancelled dialog or an empty answer leaves the break text unchanged; deleting it goes
    // through deleteBreakText.
    if (!answer || answer->isEmpty())
        return;
    // The check uses the stored step's mode, so the field limits match the field the text goes
    // into.
    const QString mode = TrimField(m_program.GetField(2, m_program.CurrentStep));
    if (RefusesTypedText(QStringLiteral("The break text"), mode, BreakTextField(mode), *answer))
        return;
    // The buffer carries the text into the step: storeAsChange writes it into the break text field
    // of CurrentMode.
    m_program.BreakTextBuffer = TrimField(WithoutLineBreaks(*answer));
    storeAsChange();
}

void TStepEditor::deleteBreakText()
{
    const QString number = QString::number(m_program.CurrentStep);
    // With no stored break text, the operator is only told so.
    if (currentBreakText().isEmpty()) {
        ShowMessageDialog(
            MessageText(tlMain, 60) + number + MessageText(tlMain, 61), mkInformation, mbOk);
        return;
    }
    if (ShowMessageDialog(
            MessageText(tlMain, 62) + number + QStringLiteral(" ?"), mkInformation, mbYesNo)
        != mrYes)
        return;
    const int step = m_program.CurrentStep;
    // Both the stored field and the buffer are emptied, so the store that follows writes an empty
    // break text.
    m_program.SetField(BreakTextField(TrimField(m_program.GetField(2, step))), step, QString());
    m_program.BreakTextBuffer.clear();
    storeAsChange();
    setDeleteBreakTextVisible(false);
}

void TStepEditor::selectMode(const QString &mode)
{
    // Switching the page drops the edited flag, and nothing is stored; CurrentMode decides which
    // page the next store writes.
    setStepEdited(false);
    m_program.CurrentMode = mode;
    emit modeSelected(mode);
}

void TStepEditor::editControl(const QString &name, const QString &typed)
{
    // An unknown control name is ignored.
    const TEditorControl *control = FindEditorControl(name);
    if (!control)
        return;
    // What the test file could not keep stays out of the page, and the control shows what
    // the page holds.
    const QString mode = control->page == EditorPage::Transformer ? TransformerMode : NormalMode;
    if (RefusesTypedText(QStringLiteral("The text"), mode, control->field, typed)) {
        emit controlTextChanged(name, m_pages.text(name));
        return;
    }
    // Line breaks become blanks, and the control is told only when that changed the text, e.g. a
    // pasted "a" and "b" on two lines shows as "a b".
    const QString text = WithoutLineBreaks(typed);
    if (text != typed)
        emit controlTextChanged(name, text);
    // Re-entering the same text is no edit.
    if (m_pages.text(name) == text)
        return;
    m_pages.setText(name, text);
    if (!isDescription(name))
        setStepEdited(true);
    // A major result of "Z" sets the minor result to the list entry matching "Angle", or to
    // "Angle" itself when the list has none.
    if (name == QLatin1String("norMajorResult") && TrimField(text) == QLatin1String("Z")) {
        const QString angle
            = m_lists.matchingEntry(QStringLiteral("norMinorResult"), QStringLiteral("Angle"));
        setControl(QStringLiteral("norMinorResult"),
                   angle.isEmpty() ? QStringLiteral("Angle") : angle);
    } else if (name == QLatin1String("norBiasValue")) {
        // Any bias value other than the no-bias text shows the DC delay control.
        setDcDelayVisible(TrimField(text) != NoBias);
    }
}

void TStepEditor::clickControl(const QString &name)
{
    // Only an exact "0" is emptied on click, so the operator types without deleting it first; " 0"
    // or "0.0" stays.
    if (isLimitField(name)) {
        if (m_pages.text(name) == QLatin1String("0"))
            setControl(name, QString());
    } else if (name == QLatin1String("norMinorResult")) {
        // While the minor result reads "OFF", a click sets both minor limits to "0", each counted
        // as an edit.
        if (m_pages.lcr.norMinorResult == QLatin1String("OFF")) {
            setControl(QStringLiteral("norMinorLowLimit"), QStringLiteral("0"));
            setControl(QStringLiteral("norMinorHighLimit"), QStringLiteral("0"));
        }
    } else if (name == QLatin1String("norBiasOnOff")) {
        // The DC delay follows the bias state as the click finds it.
        setDcDelayVisible(biasIsOn(m_pages.lcr.norBiasOnOff));
    }
}

void TStepEditor::setControl(const QString &name, const QString &text)
{
    // No text check runs here: the shown callers pass fixed texts or list entries.
    if (m_pages.text(name) == text)
        return;
    m_pages.setText(name, text);
    if (!isDescription(name))
        setStepEdited(true);
    emit controlTextChanged(name, text);
}

QString TStepEditor::NextControlOnEnter(const QString &name)
{
    // Names that are not keys, including both descriptions at the chain ends, yield an empty name,
    // so Enter moves nowhere from them.
    static const QHash<QString, QString> chain = {
        {"norFrequency", "norLevel"},
        {"norLevel", "norBiasValue"},
        {"norBiasValue", "norBiasOnOff"},
        {"norBiasOnOff", "norMajorResult"},
        {"norMajorResult", "norMajorHighLimit"},
        {"norMajorHighLimit", "norMajorLowLimit"},
        {"norMajorLowLimit", "norMajorLimitUnit"},
        {"norMajorLimitUnit", "norMinorResult"},
        {"norMinorResult", "norMinorHighLimit"},
        {"norMinorHighLimit", "norMinorLowLimit"},
        {"norMinorLowLimit", "norMinorLimitUnit"},
        {"norMinorLimitUnit", "norArt"},
        {"norArt", "norSpeed"},
        {"norSpeed", "NorDescription"},
        {"norContact1a", "norContact1b"},
        {"norContact1b", "norContact2a"},
        {"norContact2a", "norContact2b"},
        {"norContact2b", "NorDescription"},
        {"TranFrequency", "TranLevel"},
        {"TranLevel", "tranArt1"},
        {"tranArt1", "tranArt2"},
        {"tranArt2", "tranSpeed"},
        {"tranSpeed", "tranPrimWinding"},
        {"tranPrimWinding", "TranLowLimit"},
        {"TranLowLimit", "TranHighLimit"},
        {"TranHighLimit", "tranLimitUnit"},
        {"tranLimitUnit", "tranPrimary1"},
        {"tranPrimary1", "tranPrimary2"},
        {"tranPrimary2", "tranSecondary1"},
        {"tranSecondary1", "tranSecondary2"},
        {"tranSecondary2", "tranDescription"},
    };
    return chain.value(name);
}

void TStepEditor::setStepEdited(bool edited)
{
    // Only the shared flag is written; no signal reports it.
    m_state.stepEdited = edited;
}

void TStepEditor::setModified()
{
    m_state.testProgramModified = true;
}

void TStepEditor::setDcDelayVisible(bool visible)
{
    // Emits only on a change, so showing steps with the same bias state emits nothing.
    if (m_dcDelayVisible == visible)
        return;
    m_dcDelayVisible = visible;
    emit dcDelayVisibleChanged(visible);
}

void TStepEditor::setDeleteBreakTextVisible(bool visible)
{
    if (m_deleteBreakTextVisible == visible)
        return;
    m_deleteBreakTextVisible = visible;
    emit deleteBreakTextVisibleChanged(visible);
}

void TStepEditor::emitLabels()
{
    // Sends number and count together, e.g. (3, 5) on step 3 of 5.
    emit stepLabelsChanged(m_program.CurrentStep, m_program.StepCount);
}

#pragma once

#include "testprogram/choicelists.h"
#include "testprogram/editorpages.h"

#include <QObject>
#include <QString>

#include <functional>

class MainState;
class TTestProgram;

// The step commands of the main window and the reactions of its two editor pages, without
// widgets: the window binds its controls to `pages()` by name, forwards the operator's
// edits, clicks and buttons here and redraws on the signals.
class TStepEditor final : public QObject
{
    Q_OBJECT
public:
    TStepEditor(TTestProgram &program, MainState &state, QObject *parent = nullptr);

    TTestProgram &program() { return m_program; }
    const TTestProgram &program() const { return m_program; }
    TEditorPages &pages() { return m_pages; }
    const TEditorPages &pages() const { return m_pages; }
    const TChoiceLists &choiceLists() const { return m_lists; }
    void setChoiceLists(const TChoiceLists &lists);

    // The password check in front of Change, Insert and Delete (the main window's
    // `PasswordGate`); without one every command is allowed.
    void setPasswordCheck(std::function<bool()> check) { m_passwordCheck = std::move(check); }

    bool dcDelayVisible() const { return m_dcDelayVisible; }
    bool deleteBreakTextVisible() const { return m_deleteBreakTextVisible; }

    // A new one-step program, shown on the LCR page; clears both change flags.
    void newTestProgram();
    // Makes `loaded` the program and shows its step 1; clears `StepEdited`.
    void replaceProgram(const TTestProgram &loaded);

    // Takes the mode from the current step's field 2 and shows the step.
    void showCurrentStep();
    // Another window (the sweep window's change window) stored the current step: the
    // program counts as changed, the analyser settings are sent anew and the page shows it.
    void currentStepStored();
    // Offers to store an edited step before it is left.
    void AskStoreEditedStep();

    // The navigator: "<<", "<", ">", ">>".
    void firstStep();
    void previousStep();
    void nextStep();
    void lastStep();
    // "Ok" of the "Go to Step..." window: offers the edited step for storing, then shows
    // `step`; a step outside the program changes nothing.
    bool goToStep(int step);

    void changeStep();
    void insertStep();
    void deleteStep();
    void showAndEditBreakText();
    void deleteBreakText();

    // The "LCR" ("Normal") and "TRANSFORMER" ("Transformer") buttons.
    void selectMode(const QString &mode);

    // The operator changed the text of a control. Line breaks become blanks; a text with
    // ";" is refused with a message and the control shows the page's text again.
    void editControl(const QString &name, const QString &typed);
    // The operator clicked into a control.
    void clickControl(const QString &name);
    // The control that Enter moves the focus to; empty for none.
    static QString NextControlOnEnter(const QString &name);

signals:
    // The drop-down lists were filled anew from the model folder.
    void choiceListsChanged();
    // `newTestProgram` made a new program: the result side starts afresh.
    void newProgramMade();
    // The page of `CurrentMode` now shows the current step.
    void stepShown();
    void stepLabelsChanged(int currentStep, int stepCount);
    // "LCR" or "TRANSFORMER" chose a page.
    void modeSelected(const QString &mode);
    // A reaction changed another control's text.
    void controlTextChanged(const QString &name, const QString &text);
    void dcDelayVisibleChanged(bool visible);
    void deleteBreakTextVisibleChanged(bool visible);
    // The next measurement must send every analyser setting again.
    void settingsCacheStale();

private:
    bool allowed() const;
    void goTo(int step);
    void storeAsChange();
    void setControl(const QString &name, const QString &text);
    void setStepEdited(bool edited);
    void setModified();
    void setDcDelayVisible(bool visible);
    void setDeleteBreakTextVisible(bool visible);
    void emitLabels();
    QString currentBreakText() const;

    TTestProgram &m_program;
    MainState &m_state;
    TEditorPages m_pages;
    TChoiceLists m_lists;
    std::function<bool()> m_passwordCheck;
    bool m_dcDelayVisible = false;
    bool m_deleteBreakTextVisible = false;
};

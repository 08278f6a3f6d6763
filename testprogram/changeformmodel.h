#pragma once

#include "testprogram/choicelists.h"
#include "testprogram/editorpages.h"

#include <QObject>
#include <QString>

class TTestProgram;

// The sweep window's change window without widgets: the Normal fields of the program's
// current step, with a step navigator of its own. The window binds its controls to
// `text()` by the controls' names and forwards the operator's edits, clicks and Enter keys
// here. It edits `CurrentStep` of the program directly and keeps no copy of
// the step beyond what its controls show.
class TChangeFormModel final : public QObject
{
    Q_OBJECT
public:
    explicit TChangeFormModel(TTestProgram &program, QObject *parent = nullptr);

    QString text(const QString &name) const { return m_pages.text(name); }
    QStringList entries(const QString &name) const { return m_lists.entries(name); }
    // What the two step numbers show: `LabPosition` and `LabLast`.
    int position() const { return m_position; }
    int last() const { return m_last; }

    // The window is shown: the lists are read anew from `modelFolder` (the contact lists
    // of `controlType`'s scanner), the step numbers and the controls show the current step.
    void open(const QString &modelFolder, int controlType, const QString &characterSet);

    // The operator typed or chose `typed` in control `name`.
    void setText(const QString &name, const QString &typed);

    // "Ok": with both high limits not below their low limits the controls go into the
    // current step as a Normal step without break text. True when stored: the window closes.
    // A current step that is not Normal is refused with a message and keeps its fields.
    bool okClick();

    // The step navigator: "<< First Step", "< Back Step", "Next Step >", "Last Step >>".
    // None of them stores the controls.
    void firstStepClick();
    void backStepClick();
    void nextStepClick();
    void lastStepClick();

    // Enter in control `name`: the control that takes the focus; `name` itself when the
    // focus stays (a high limit below its low limit); empty after the description.
    QString enterPressed(const QString &name);

signals:
    // The lists were read anew.
    void listsChanged();
    // Every control shows its text anew.
    void controlsChanged();
    void controlTextChanged(const QString &name, const QString &text);
    void positionChanged(int position, int last);
    void focusRequested(const QString &name);
    // "Ok" wrote the current step.
    void stepStored();

private:
    void showStep();
    void setPosition(int step);
    // Tells the operator that `step` is no Normal step (texts 2 and 3 of the window's list
    // around the number).
    static void tellNotNormal(int step);
    bool isNormal(int step) const;
    // The high limit of the result `kind` ("Major", "Minor") is not below its low limit;
    // otherwise the operator is told why.
    bool limitsInOrder(const QString &kind) const;

    TTestProgram &m_program;
    TEditorPages m_pages;
    TChoiceLists m_lists;
    int m_position = 0;
    int m_last = 0;
};

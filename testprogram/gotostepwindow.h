#pragma once

#include "testprogram/gotosteplist.h"

#include <QDialog>

class QListWidget;
class QListWidgetItem;
class TStepEditor;

// The "Go to Step..." window: a list of steps in which at most one entry is ticked. Filled
// from the test program it moves the editor to the ticked step on "Ok"; filled from a data
// file's step lines it only reports the ticked step and how it was closed.
class TStepForm final : public QDialog
{
    Q_OBJECT
public:
    explicit TStepForm(QWidget *parent = nullptr);

    // The step navigator's "Go to step...": on "Ok" with a ticked step the editor shows that
    // step; "Cancel" and "X" change nothing. True when the window was closed with "Ok".
    bool goToStep(TStepEditor &editor);

    // Fills the list and empties the choice; exec() tells "Ok" (Accepted) from "Cancel".
    void fillFromProgram(const TTestProgram &program);
    void fillFromDataFile(const QList<TDataFileStep> &steps);
    // The number of the ticked step; 0 when none is ticked.
    int chosenStep() const { return m_chosen; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fill(const QList<TStepListEntry> &entries);
    void itemTicked(QListWidgetItem *item);

    QListWidget *m_list = nullptr;
    int m_chosen = 0;
};

#pragma once

#include <QWidget>

class QComboBox;
class QGroupBox;
class TStepEditor;

// The LCR step editor page of the main window's `sheetnormal`: one control per field of a
// Normal step, named after the field, and the DC-bias delay panel that the editor shows
// when a bias is set. Every value and reaction belongs to the step editor.
class LcrPage final : public QWidget
{
    Q_OBJECT
public:
    LcrPage(TStepEditor &editor, QWidget *parent = nullptr);

    // Puts the focus into the frequency list, where editing a step starts.
    void focusFrequency();

private:
    QGroupBox *m_dcDelay = nullptr;
    QComboBox *m_frequency = nullptr;
};

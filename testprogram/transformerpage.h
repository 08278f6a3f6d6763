#pragma once

#include <QWidget>

class QComboBox;
class TStepEditor;

// The Transformer step editor page of the main window's `sheettransformer`: one control per
// field of a Transformer step, named after the field. Every value and reaction belongs to
// the step editor.
class TransformerPage final : public QWidget
{
    Q_OBJECT
public:
    TransformerPage(TStepEditor &editor, QWidget *parent = nullptr);

    // Puts the focus into the frequency list, where editing a step starts.
    void focusFrequency();

private:
    QComboBox *m_frequency = nullptr;
};

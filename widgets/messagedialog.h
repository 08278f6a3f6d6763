#pragma once

#include <QDialog>

class MessageLabel;
class QFrame;
class QLabel;
class QPushButton;
class QScrollArea;

// What the caller set and what the operator answered.
struct TMessageDlgState
{
    int DialogKind = 0;    // picture: 0 warning, 1 error, 2 information, 3 confirmation
    int DialogButtons = 0; // 0 Ok; 1 Yes No; 2 Ok Cancel; 3 Yes No Cancel
    int DialogResult = 7;  // 1 Ok, 2 Cancel, 6 Yes, 7 No
};

// The station's message dialog behind `ShowMessageDialog`. Kinds and button sets outside
// the table show no picture or no button; closing by "X" (or Escape) answers 2 "Cancel"
// when the set shows "Cancel", otherwise 7 like "No".
// A short message stands in the design's 328 x 52 area of a 441 x 146 dialog; a longer one
// makes the area, and the dialog, grow up to the screen (scrolling beyond it), so no
// detail of a message is cut off.
class TfMessageDlg final : public QDialog
{
    Q_OBJECT
public:
    static constexpr QSize DesignSize{441, 146};
    static constexpr QSize DesignTextSize{328, 52};

    explicit TfMessageDlg(QWidget *parent = nullptr);

    // Shows `text` modally with the picture of `kind` and the buttons of `buttons`.
    int showMessage(const QString &text, int kind, int buttons);
    const TMessageDlgState &state() const { return m_state; }

    // "X" and Escape.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void answer(int result);
    // Sizes the text area and the dialog for the current text.
    void fitText();

    TMessageDlgState m_state;
    MessageLabel *m_message = nullptr;
    QScrollArea *m_textArea = nullptr;
    QFrame *m_buttonBar = nullptr;
    QList<QLabel *> m_pictures;     // by kind
    QList<QPushButton *> m_buttons; // Ok, Yes, No, Cancel
};

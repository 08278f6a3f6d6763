#pragma once

#include "base/operator.h"
#include "widgets/inputnumberwindow.h"
#include "widgets/messagedialog.h"
#include "widgets/openfiledialog.h"
#include "widgets/savefiledialog.h"
#include "widgets/textinputwindow.h"

#include <QPointer>

// The operator of the station program: every question goes to the station's own dialogs,
// which are created here once and kept for the life of the program.
class WidgetOperator final : public Operator
{
public:
    // `mainWindow` owns the dialogs as their parent and is the window the input windows
    // are centred on; without one the operator owns them.
    explicit WidgetOperator(QWidget *mainWindow = nullptr);
    ~WidgetOperator() override;

    TfMessageDlg *messageDialog() const { return m_message; }
    TfOpenDialog *openDialog() const { return m_open; }
    TfSaveDialog *saveDialog() const { return m_save; }
    TInputNumberForm *inputNumberWindow() const { return m_inputNumber; }

    int showMessageDialog(const QString &text, int kind, int buttons) override;
    void showStandardMessage(const QString &text, int kind) override;
    FileDialogAnswer openFile(const FileDialogRequest &request) override;
    FileDialogAnswer saveFile(const FileDialogRequest &request) override;
    void inputNumber(bool upperLabelVisible,
                     const QString &upperLabel,
                     const QString &lowerLabel,
                     qint64 &pieceNumber) override;
    std::optional<QString>
    inputText(const QString &caption, const QString &prompt, const QString &text) override;
    void beep() override;

private:
    FileDialogAnswer runFileDialog(TFileDialogBase *dialog, const FileDialogRequest &request);

    QPointer<QWidget> m_mainWindow;
    QPointer<TfMessageDlg> m_message;
    QPointer<TfOpenDialog> m_open;
    QPointer<TfSaveDialog> m_save;
    QPointer<TInputNumberForm> m_inputNumber;
    QPointer<TextInputWindow> m_textInput;
};

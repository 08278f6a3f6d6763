#pragma once

#include "base/operator.h"

// The operator of the headless commands: messages go to standard error, questions get
// the cautious answer (No, Cancel), file dialogs are declined.
class ConsoleOperator final : public Operator
{
public:
    int showMessageDialog(const QString &text, int kind, int buttons) override;
    void showStandardMessage(const QString &text, int kind) override;
    FileDialogAnswer openFile(const FileDialogRequest &request) override;
    FileDialogAnswer saveFile(const FileDialogRequest &request) override;
    void inputNumber(bool upperLabelVisible,
                     const QString &upperLabel,
                     const QString &lowerLabel,
                     qint64 &pieceNumber) override;
    std::optional<QString> inputText(const QString &caption,
                                     const QString &prompt,
                                     const QString &text) override;
    void beep() override;
};

#pragma once

#include "base/operator.h"

#include <QList>
#include <QStringList>

// Answers the operator's questions from scripts and records everything asked or told.
// A question with no scripted answer is counted in `unanswered` and gets the cautious
// answer (Cancel / No / declined), so a test can assert that nothing unexpected was asked.
class ScriptedOperator final : public Operator
{
public:
    struct Asked
    {
        QString what; // "message", "standard", "open", "save", "number", "text"
        QString text;
        int kind = -1;
        int buttons = -1;
    };

    QList<int> messageAnswers;
    QList<FileDialogAnswer> fileAnswers;
    QList<std::optional<qint64>> numberAnswers; // nullopt: window closed by "X"
    QList<std::optional<QString>> textAnswers;

    QList<Asked> asked;
    int unanswered = 0;
    int beeps = 0;

    // The texts of everything asked or told, in order.
    QStringList texts() const;
    void clear();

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
    void beep() override { ++beeps; }

private:
    FileDialogAnswer nextFile(const QString &what, const FileDialogRequest &request);
};

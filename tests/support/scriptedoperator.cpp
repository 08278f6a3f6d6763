#include "tests/support/scriptedoperator.h"

QStringList ScriptedOperator::texts() const
{
    QStringList result;
    for (const Asked &a : asked)
        result << a.text;
    return result;
}

void ScriptedOperator::clear()
{
    messageAnswers.clear();
    fileAnswers.clear();
    numberAnswers.clear();
    textAnswers.clear();
    asked.clear();
    unanswered = 0;
    beeps = 0;
}

int ScriptedOperator::showMessageDialog(const QString &text, int kind, int buttons)
{
    asked.append({QStringLiteral("message"), text, kind, buttons});
    if (!messageAnswers.isEmpty())
        return messageAnswers.takeFirst();
    if (buttons == mbOk)
        return mrOk;
    ++unanswered;
    return buttons == mbYesNo ? mrNo : mrCancel;
}

void ScriptedOperator::showStandardMessage(const QString &text, int kind)
{
    asked.append({QStringLiteral("standard"), text, kind, mbOk});
}

FileDialogAnswer ScriptedOperator::nextFile(const QString &what, const FileDialogRequest &request)
{
    asked.append({what, request.header, -1, -1});
    if (!fileAnswers.isEmpty())
        return fileAnswers.takeFirst();
    ++unanswered;
    return {};
}

FileDialogAnswer ScriptedOperator::openFile(const FileDialogRequest &request)
{
    return nextFile(QStringLiteral("open"), request);
}

FileDialogAnswer ScriptedOperator::saveFile(const FileDialogRequest &request)
{
    return nextFile(QStringLiteral("save"), request);
}

void ScriptedOperator::inputNumber(bool, const QString &, const QString &lowerLabel, qint64 &piece)
{
    asked.append({QStringLiteral("number"), lowerLabel, -1, -1});
    if (numberAnswers.isEmpty()) {
        ++unanswered;
        return;
    }
    if (const std::optional<qint64> answer = numberAnswers.takeFirst())
        piece = *answer;
}

std::optional<QString> ScriptedOperator::inputText(const QString &, const QString &prompt, const QString &)
{
    asked.append({QStringLiteral("text"), prompt, -1, -1});
    if (textAnswers.isEmpty()) {
        ++unanswered;
        return std::nullopt;
    }
    return textAnswers.takeFirst();
}

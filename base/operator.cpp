#include "base/operator.h"

#include "base/consoleoperator.h"

namespace {
Operator *installedOperator = nullptr;
}

Operator &Operator::instance()
{
    static ConsoleOperator console;
    return installedOperator ? *installedOperator : console;
}

void Operator::install(Operator *op)
{
    installedOperator = op;
}

int ShowMessageDialog(const QString &text, int kind, int buttons)
{
    return Operator::instance().showMessageDialog(text, kind, buttons);
}

bool AskSaveBeforeLeaving(const QString &question, const std::function<bool()> &save)
{
    switch (ShowMessageDialog(question, mkWarning, mbYesNoCancel)) {
    case mrYes:
        // A save that fails or is cancelled keeps the work.
        return save();
    case mrNo:
        return true;
    default:
        return false;
    }
}

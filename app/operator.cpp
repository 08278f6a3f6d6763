/*
 * Routes operator messages to the installed operator or, when none is installed, to a console
 * operator created on first use.
 */
#include "app/operator.h"

#include "app/consoleoperator.h"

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
    // Passing nullptr falls back to the console operator.
    installedOperator = op;
}

int ShowMessageDialog(const QString &text, int kind, int buttons)
{
    return Operator::instance().showMessageDialog(text, kind, buttons);
}

/*
 * Asks for the operator password. When none is stored, it first offers to set one, and an
 * unreadable password store ends the question with its reason shown.
 */
#include "app/passwordprompt.h"

#include "base/operator.h"
#include "config/changepasswordwindow.h"
#include "config/operatorpassword.h"
#include "config/passwordwindow.h"

PasswordPrompt::PasswordPrompt(QWidget *parent)
    : QObject(parent)
    , m_password(new PasswordWindow(parent))
    , m_change(new ChangePasswordWindow(parent))
{}

bool PasswordPrompt::ask()
{
    QString problem;
    switch (OperatorPassword::state(&problem)) {
    case OperatorPassword::State::Missing:
        if (ShowMessageDialog(QStringLiteral("No operator password is set. Set one now?"),
                              mkConfirmation,
                              mbYesNo)
            != mrYes)
            return false;
        m_change->exec();
        // The state is read again because closing the change window without saving leaves the
        // password missing, which answers false.
        if (OperatorPassword::state() != OperatorPassword::State::Set)
            return false;
        break;
    case OperatorPassword::State::Unreadable:
        ShowMessageDialog(problem, mkError, mbOk);
        return false;
    case OperatorPassword::State::Set:
        break;
    }
    return OperatorPassword::verify(m_password->ask());
}

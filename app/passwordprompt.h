#pragma once

#include <QObject>

class ChangePasswordWindow;
class PasswordWindow;
class QWidget;

// What the password gate asks when protection is on: the stored password through the
// password window. A station without a password is told so and offered the
// change-password window to set one first.
class PasswordPrompt final : public QObject
{
    Q_OBJECT
public:
    explicit PasswordPrompt(QWidget *parent);

    // True when the operator typed the stored password.
    bool ask();

    PasswordWindow *passwordWindow() const { return m_password; }
    ChangePasswordWindow *changePasswordWindow() const { return m_change; }

private:
    PasswordWindow *m_password = nullptr;
    ChangePasswordWindow *m_change = nullptr;
};

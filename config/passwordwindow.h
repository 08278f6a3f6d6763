#pragma once

#include <QDialog>

class QLineEdit;

// The small window in which the operator types the password. Enter closes it; closing it
// in any other way also ends the question, and the typed text is handed back either way.
class PasswordWindow final : public QDialog
{
    Q_OBJECT
public:
    explicit PasswordWindow(QWidget *parent = nullptr);

    // Shows the window modally with an empty field; returns the text typed.
    QString ask();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLineEdit *m_password = nullptr;
};

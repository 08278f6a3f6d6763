#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// Sets the operator password: the new password typed twice; a mismatch or an empty
// password is refused with a warning and both fields emptied. Also sets the first password
// of a station that has none.
class ChangePasswordWindow final : public QDialog
{
    Q_OBJECT
public:
    explicit ChangePasswordWindow(QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A mismatch or an empty password: warns, empties both fields and focuses the first.
    bool refused();
    void okClicked();

    QLineEdit *m_new = nullptr;
    QLineEdit *m_confirm = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};

#include "config/changepasswordwindow.h"

#include "base/operator.h"
#include "config/operatorpassword.h"
#include "language/controltexts.h"
#include "language/translations.h"
#include "widgets/stationstyle.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

QLineEdit *maskedField(const char *name, QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(QString::fromLatin1(name));
    field->setEchoMode(QLineEdit::Password);
    field->setProperty("controlKind", QString());
    return field;
}

QLabel *label(const QString &text, const char *name, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

} // namespace

ChangePasswordWindow::ChangePasswordWindow(QWidget *parent)
    : QDialog(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("ChangePasswordForm"));
    setWindowTitle(QStringLiteral("Change Password"));
    auto *layout = new QGridLayout(this);
    layout->addWidget(
        label(QStringLiteral("Change password for Setup :"), "LabelTitle", this), 0, 0, 1, 2);
    m_new = maskedField("EditNewPassword", this);
    m_confirm = maskedField("EditConfirmPassword", this);
    layout->addWidget(label(QStringLiteral("New password :"), "LabelNewPassword", this), 1, 0);
    layout->addWidget(m_new, 1, 1);
    layout->addWidget(
        label(QStringLiteral("Confirm new password :"), "LabelConfirmPassword", this), 2, 0);
    layout->addWidget(m_confirm, 2, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_ok = new QPushButton(QStringLiteral("Ok"), this);
    m_ok->setObjectName(QStringLiteral("BtnOk"));
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("BtnCancel"));
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons, 3, 0, 1, 2);

    m_new->installEventFilter(this);
    m_confirm->installEventFilter(this);
    connect(m_ok, &QPushButton::clicked, this, &ChangePasswordWindow::okClicked);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    setMinimumWidth(320);
}

void ChangePasswordWindow::showEvent(QShowEvent *event)
{
    ApplyControlTexts(this, QStringLiteral("ChangePassword"));
    m_new->clear();
    m_confirm->clear();
    StationStyle::centreOn(this, nullptr);
    QDialog::showEvent(event);
    m_new->setFocus();
}

bool ChangePasswordWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == m_new) {
                m_confirm->setFocus();
                return true;
            }
            if (watched == m_confirm) {
                if (refused())
                    return true;
                m_ok->setFocus();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool ChangePasswordWindow::refused()
{
    QString problem;
    if (m_new->text() != m_confirm->text())
        problem = MessageText(tlChangePassword, 0);
    else if (OperatorPassword::trimmed(m_confirm->text()).isEmpty())
        // Two empty fields match, but an empty entry must never pass the gate.
        problem = QStringLiteral("An empty password cannot be set.");
    else
        return false;
    ShowMessageDialog(problem, mkWarning, mbOk);
    m_new->clear();
    m_confirm->clear();
    m_new->setFocus();
    return true;
}

void ChangePasswordWindow::okClicked()
{
    // The window stays open for a new try.
    if (refused())
        return;
    if (const QString problem = OperatorPassword::set(m_confirm->text()); !problem.isEmpty()) {
        ShowMessageDialog(problem, mkError, mbOk);
        return;
    }
    ShowMessageDialog(MessageText(tlChangePassword, 1), mkInformation, mbOk);
    accept();
}

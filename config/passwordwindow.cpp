#include "config/passwordwindow.h"

#include "language/controltexts.h"
#include "widgets/stationstyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

PasswordWindow::PasswordWindow(QWidget *parent)
    : QDialog(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("PasswordForm"));
    setWindowTitle(QStringLiteral("Password"));
    auto *layout = new QHBoxLayout(this);
    auto *label = new QLabel(QStringLiteral("Password :"), this);
    label->setObjectName(QStringLiteral("LabelPassword"));
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("EditPassword"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setProperty("controlKind", QString());
    layout->addWidget(label);
    layout->addWidget(m_password, 1);
    connect(m_password, &QLineEdit::returnPressed, this, &QDialog::accept);
    setMinimumWidth(260);
}

QString PasswordWindow::ask()
{
    exec();
    return m_password->text();
}

void PasswordWindow::showEvent(QShowEvent *event)
{
    ApplyControlTexts(this, QStringLiteral("Password"));
    m_password->clear();
    StationStyle::centreOn(this, nullptr);
    QDialog::showEvent(event);
    m_password->setFocus();
}

#include "widgets/textinputwindow.h"

#include "widgets/stationstyle.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TextInputWindow::TextInputWindow(QWidget *mainWindow)
    : QDialog(mainWindow)
{
    setObjectName(QStringLiteral("TextInputWindow"));
    const auto frame = StationStyle::buildDialogFrame(this, HeaderBar::DragRule::AnyButtons);
    m_header = frame.header;
    setFixedSize(320, 131);

    auto body = new QVBoxLayout;
    body->setContentsMargins(12, 8, 12, 10);
    body->setSpacing(6);
    m_prompt = new QLabel(this);
    m_prompt->setObjectName(QStringLiteral("lblPrompt"));
    m_prompt->setTextFormat(Qt::PlainText);
    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("edText"));
    m_prompt->setBuddy(m_text);
    body->addWidget(m_prompt);
    body->addWidget(m_text);
    body->addStretch(1);
    auto buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto ok = new QPushButton(QStringLiteral("Ok"), this);
    ok->setObjectName(QStringLiteral("btnOk"));
    ok->setDefault(true);
    auto cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    cancel->setAutoDefault(false);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    body->addLayout(buttons);
    frame.root->addLayout(body, 1);
}

std::optional<QString>
TextInputWindow::ask(const QString &caption, const QString &prompt, const QString &text)
{
    m_header->setText(caption);
    m_prompt->setText(prompt);
    m_text->setText(text);
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    return m_text->text();
}

void TextInputWindow::showEvent(QShowEvent *event)
{
    m_text->selectAll();
    m_text->setFocus();
    StationStyle::centreOnMainWindow(this);
    QDialog::showEvent(event);
}

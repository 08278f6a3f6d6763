#include "widgets/inputboxwindow.h"

#include "language/controltexts.h"
#include "language/translations.h"
#include "widgets/stationstyle.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TInputBoxForm::TInputBoxForm(QWidget *mainWindow)
    : QDialog(mainWindow)
{
    setObjectName(QStringLiteral("InputBoxForm"));
    const auto frame = StationStyle::buildDialogFrame(
        this, HeaderBar::DragRule::AnyButtons, QStringLiteral("Input Box"));
    setFixedSize(247, 131);

    auto body = new QVBoxLayout;
    body->setContentsMargins(12, 8, 12, 10);
    body->setSpacing(6);
    m_prompt = new QLabel(this);
    m_prompt->setObjectName(QStringLiteral("Label1"));
    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("edit1"));
    // A plain edit keeps the operator's text from one use to the next.
    m_text->setProperty("controlKind", QStringLiteral("TEDIT"));
    m_text->installEventFilter(this);
    m_prompt->setBuddy(m_text);
    body->addWidget(m_prompt);
    body->addWidget(m_text);
    body->addStretch(1);
    auto buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_ok = new QPushButton(QStringLiteral("Ok"), this);
    m_ok->setObjectName(QStringLiteral("btnOk"));
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    for (QPushButton *button : {m_ok, m_cancel}) {
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    connect(m_ok, &QPushButton::clicked, this, &TInputBoxForm::okClicked);
    connect(m_cancel, &QPushButton::clicked, this, &TInputBoxForm::reject);
    body->addLayout(buttons);
    frame.root->addLayout(body, 1);
}

void TInputBoxForm::reject()
{
    m_result = 2;
    QDialog::reject();
}

void TInputBoxForm::showEvent(QShowEvent *event)
{
    ApplyControlTexts(this, QStringLiteral("InputBox"));
    m_prompt->setText(MessageText(tlInputBox, 0) + QString::number(m_lineNumber)
                      + QStringLiteral(" :"));
    m_text->setFocus();
    StationStyle::centreOnMainWindow(this);
    QDialog::showEvent(event);
}

bool TInputBoxForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_text && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            m_ok->setFocus();
            okClicked();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TInputBoxForm::okClicked()
{
    m_result = 1;
    m_description = QStringLiteral(" ") + m_text->text() + QStringLiteral(" ");
    accept();
    emit descriptionAccepted(m_description);
}

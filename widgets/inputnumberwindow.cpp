#include "widgets/inputnumberwindow.h"

#include "base/operator.h"
#include "language/controltexts.h"
#include "language/translations.h"
#include "widgets/stationstyle.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TInputNumberForm::TInputNumberForm(QWidget *mainWindow)
    : QDialog(mainWindow)
{
    setObjectName(QStringLiteral("InputNumberForm"));
    const auto frame = StationStyle::buildDialogFrame(
        this, HeaderBar::DragRule::AnyButtons, QStringLiteral("Input Box"));
    setFixedSize(289, 155);

    auto body = new QVBoxLayout;
    body->setContentsMargins(14, 8, 14, 10);
    body->setSpacing(6);
    m_upper = new QLabel(QStringLiteral("The last number is"), this);
    m_upper->setObjectName(QStringLiteral("LabelInput1"));
    m_lower = new QLabel(QStringLiteral("Please type the new number of quantity:"), this);
    m_lower->setObjectName(QStringLiteral("LabelInput2"));
    m_number = new QLineEdit(this);
    m_number->setObjectName(QStringLiteral("EditNumber"));
    // A number field: its text is the proposal, never a translated caption.
    m_number->setProperty("controlKind", QStringLiteral("TRZNUMERICEDIT"));
    m_number->setAlignment(Qt::AlignRight);
    m_number->installEventFilter(this);
    m_ok = new QPushButton(QStringLiteral("Ok"), this);
    m_ok->setObjectName(QStringLiteral("btnOk"));
    m_ok->setAutoDefault(false);
    connect(m_ok, &QPushButton::clicked, this, &TInputNumberForm::okClicked);
    body->addWidget(m_upper);
    body->addWidget(m_lower);
    auto row = new QHBoxLayout;
    row->addWidget(m_number, 1);
    row->addWidget(m_ok);
    body->addLayout(row);
    body->addStretch(1);
    frame.root->addLayout(body, 1);
}

void TInputNumberForm::setUpperLabel(bool visible, const QString &text)
{
    m_upper->setVisible(visible);
    m_upperText = text;
}

void TInputNumberForm::setLowerLabel(const QString &text)
{
    m_lowerText = text;
}

void TInputNumberForm::showEvent(QShowEvent *event)
{
    ApplyControlTexts(this, QStringLiteral("InputNumber"));
    // The labels carry what the caller wants to say this time, not the design words.
    if (m_upperText)
        m_upper->setText(*m_upperText);
    if (m_lowerText)
        m_lower->setText(*m_lowerText);
    m_number->setText(QString::number(m_pieceNumber + 1));
    m_number->selectAll();
    m_number->setFocus();
    StationStyle::centreOnMainWindow(this);
    QDialog::showEvent(event);
}

bool TInputNumberForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_number)
        return QDialog::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (m_number->text().size() <= MaxDigits)
                okClicked();
            else
                refuseLongText();
            return true;
        }
    } else if (event->type() == QEvent::KeyRelease) {
        if (m_number->text().size() > MaxDigits)
            refuseLongText();
    }
    return QDialog::eventFilter(watched, event);
}

void TInputNumberForm::refuseLongText()
{
    Operator::instance().showStandardMessage(MessageText(tlInputNumber, 0), mkWarning);
    m_number->clear();
    m_number->setFocus();
}

void TInputNumberForm::okClicked()
{
    const QString text = m_number->text();
    if (text.isEmpty())
        return;
    bool whole = false;
    const qint64 number = text.toLongLong(&whole);
    if (whole)
        m_pieceNumber = number;
    else
        Operator::instance().showStandardMessage(MessageText(tlInputNumber, 1), mkError);
    accept();
}

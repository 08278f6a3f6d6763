#include "run/datainfowindow.h"

#include "language/controltexts.h"
#include "widgets/stationstyle.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TDataInfoForm::TDataInfoForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("DataInfoForm"));
    StationStyle::applyWindowLook(this);
    resize(460, 230);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    auto *header
        = new HeaderBar(HeaderBar::DragRule::LeftButtonOnly, HeaderBar::CloseButton::Text, this);
    header->setObjectName(QStringLiteral("PanelHeader"));
    header->setText(QStringLiteral("Data File Information"));
    header->setProperty("controlKind", QStringLiteral("TRZPANEL"));
    connect(header, &HeaderBar::closeClicked, this, &QDialog::reject);
    root->addWidget(header);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(14, 10, 14, 12);
    const QString promptText = QStringLiteral("Please type the description for component : ");
    auto *prompt = new QLabel(promptText, this);
    prompt->setObjectName(QStringLiteral("LabelPrompt"));
    body->addWidget(prompt);

    auto *grid = new QGridLayout;
    // A clear gap between each caption and its field, also for longer translations.
    grid->setHorizontalSpacing(14);
    grid->setColumnStretch(1, 1);
    const QList<QPair<const char *, const char *>> rows{
        {"Component", "Component"},
        {"Order", "Order"},
        {"Build", "Build Description"},
        {"Size", "Size"},
    };
    for (int row = 0; row < rows.size(); ++row) {
        const QString name = QString::fromLatin1(rows.at(row).first);
        auto *label = new QLabel(QString::fromLatin1(rows.at(row).second), this);
        label->setObjectName(QStringLiteral("Label") + name);
        auto *field = new QLineEdit(this);
        field->setObjectName(QStringLiteral("Edit") + name);
        // What the operator types must not be replaced by a translated caption.
        field->setProperty("controlKind", QString());
        field->installEventFilter(this);
        label->setBuddy(field);
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row, 1);
        m_fields << field;
    }
    body->addLayout(grid);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_ok = new QPushButton(QStringLiteral("Ok"), this);
    m_ok->setObjectName(QStringLiteral("BtnOk"));
    StationStyle::setButtonRole(m_ok, StationStyle::ButtonRole::Affirmative);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("BtnCancel"));
    StationStyle::setButtonRole(cancel, StationStyle::ButtonRole::Negative);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    for (QPushButton *button : {m_ok, cancel})
        button->setAutoDefault(false);
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    body->addLayout(buttons);
    root->addLayout(body, 1);
}

bool TDataInfoForm::ask(TDataFileInfo &info)
{
    const bool confirmed = exec() == QDialog::Accepted;
    info.component = m_fields.at(0)->text();
    info.order = m_fields.at(1)->text();
    info.buildDescription = m_fields.at(2)->text();
    info.size = m_fields.at(3)->text();
    return confirmed;
}

void TDataInfoForm::showEvent(QShowEvent *event)
{
    ApplyControlTexts(this, QStringLiteral("DataInfo"));
    for (QLineEdit *field : std::as_const(m_fields))
        field->clear();
    m_fields.constFirst()->setFocus();
    StationStyle::centreOnMainWindow(this);
    QDialog::showEvent(event);
}

bool TDataInfoForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const qsizetype index = m_fields.indexOf(static_cast<QLineEdit *>(watched));
        if (index >= 0 && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            if (index + 1 < m_fields.size())
                m_fields.at(index + 1)->setFocus();
            else
                m_ok->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

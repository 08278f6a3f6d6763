/*
 * Builds and runs the modal window that asks whether an existing data file is overwritten or
 * continued. The constructor lays out a header bar, the path label, a prompt and two buttons. Each
 * button stores its choice in m_action and then accepts. ask fills the label, presets Append, runs
 * the window modally and returns whatever m_action holds when exec returns.
 */
#include "run/dataconfirmwindow.h"

#include "widgets/stationstyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TDataConfirmForm::TDataConfirmForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("DataConfirmForm"));
    StationStyle::applyWindowLook(this);
    resize(480, 160);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    auto *header
        = new HeaderBar(HeaderBar::DragRule::LeftButtonOnly, HeaderBar::CloseButton::None, this);
    header->setObjectName(QStringLiteral("PanelHeader"));
    header->setText(QStringLiteral("Data File Confirmation"));
    root->addWidget(header);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(14, 10, 14, 12);
    m_path = new QLabel(this);
    m_path->setObjectName(QStringLiteral("LabelPath"));
    m_path->setWordWrap(true);
    body->addWidget(m_path);
    auto *action = new QLabel(QStringLiteral("Please selecting the action."), this);
    action->setObjectName(QStringLiteral("LabelAction"));
    body->addWidget(action);
    body->addStretch(1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *overwrite = new QPushButton(QStringLiteral("&Overwrite"), this);
    overwrite->setObjectName(QStringLiteral("BtnOverwrite"));
    // The choice is stored before accept(), so it is already set when exec() returns inside ask.
    connect(overwrite, &QPushButton::clicked, this, [this] {
        m_action = DataFileDialogs::Overwrite;
        accept();
    });
    auto *append = new QPushButton(QStringLiteral("&Append"), this);
    append->setObjectName(QStringLiteral("BtnAppend"));
    connect(append, &QPushButton::clicked, this, [this] {
        m_action = DataFileDialogs::Append;
        accept();
    });
    // Neither button is auto-default and none is made default, so Enter does not pick an action.
    // Only a click or the button's mnemonic key does.
    for (QPushButton *button : {overwrite, append}) {
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    body->addLayout(buttons);
    root->addLayout(body, 1);
}

DataFileDialogs::ExistingFileAction TDataConfirmForm::ask(const QString &path)
{
    // The label is refilled on each call, so one window can be asked again for another file.
    m_path->setText(path + QStringLiteral(" already exists."));
    // A window closed some other way (the program ending) continues the file, never
    // overwrites it.
    m_action = DataFileDialogs::Append;
    exec();
    return m_action;
}

void TDataConfirmForm::showEvent(QShowEvent *event)
{
    // The window is centred on every show, before the base class handles the event, so it appears
    // over the main window each time ask runs it.
    StationStyle::centreOnMainWindow(this);
    QDialog::showEvent(event);
}

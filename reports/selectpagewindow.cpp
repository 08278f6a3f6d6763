/*
 * Shows a modal dialog listing page ranges as radio buttons in a group box and returns the chosen
 * index. The window can be reused: choose rebuilds the buttons each time, and showEvent reapplies
 * the texts and centres the window on every showing.
 */
#include "reports/selectpagewindow.h"

#include "language/controltexts.h"
#include "widgets/stationstyle.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

TSelectPageForm::TSelectPageForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("SelectPageForm"));
    const auto frame = StationStyle::buildDialogFrame(
        this, HeaderBar::DragRule::LeftButtonOnly, QStringLiteral("Select Page"));
    resize(260, 220);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(12, 8, 12, 12);
    m_group = new QGroupBox(QStringLiteral("Results"), this);
    m_group->setObjectName(QStringLiteral("RadioGroup1"));
    m_items = new QVBoxLayout(m_group);
    m_buttons = new QButtonGroup(this);
    body->addWidget(m_group, 1);

    body->addLayout(StationStyle::okCancelRow(this));
    frame.root->addLayout(body, 1);
}

int TSelectPageForm::choose(const QStringList &ranges)
{
    // Buttons from an earlier call are removed and deleted, so only the current ranges are
    // offered.
    for (QAbstractButton *button : m_buttons->buttons()) {
        m_buttons->removeButton(button);
        delete button;
    }
    // The ranges are the file's own: their texts are not translated.
    for (int i = 0; i < ranges.size(); ++i) {
        auto *button = new QRadioButton(ranges.at(i), m_group);
        button->setObjectName(QStringLiteral("Range%1").arg(i + 1));
        // Button ids equal the range indices, which checkedId hands back.
        m_buttons->addButton(button, i);
        m_items->addWidget(button);
    }
    if (!ranges.isEmpty())
        m_buttons->button(0)->setChecked(true);
    adjustSize();
    if (exec() != QDialog::Accepted)
        return -1;
    // checkedId gives -1 when no button is checked, as when an empty list is accepted with Ok.
    return m_buttons->checkedId();
}

void TSelectPageForm::showEvent(QShowEvent *event)
{
    ApplyControlTexts(this, QStringLiteral("SelectPage"));
    StationStyle::centreOnMainWindow(this);
    QDialog::showEvent(event);
}

#include "testprogram/gotostepwindow.h"

#include "language/controltexts.h"
#include "testprogram/stepeditor.h"
#include "widgets/stationstyle.h"

#include <QListWidget>
#include <QVBoxLayout>

namespace {
constexpr int StepRole = Qt::UserRole;
}

TStepForm::TStepForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("StepForm"));
    const auto frame = StationStyle::buildDialogFrame(
        this, HeaderBar::DragRule::LeftButtonOnly, QStringLiteral("Go to Step..."));
    resize(420, 360);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(10, 8, 10, 10);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("StepList"));
    connect(m_list, &QListWidget::itemChanged, this, &TStepForm::itemTicked);
    body->addWidget(m_list, 1);

    body->addLayout(StationStyle::okCancelRow(this));
    frame.root->addLayout(body, 1);
}

bool TStepForm::goToStep(TStepEditor &editor)
{
    fillFromProgram(editor.program());
    if (exec() != QDialog::Accepted)
        return false;
    // With nothing ticked "Ok" stays on the current step.
    editor.goToStep(m_chosen);
    return true;
}

void TStepForm::fillFromProgram(const TTestProgram &program)
{
    fill(GoToStepEntries(program));
}

void TStepForm::fillFromDataFile(const QList<TDataFileStep> &steps)
{
    fill(DataFileStepEntries(steps));
}

void TStepForm::fill(const QList<TStepListEntry> &entries)
{
    const QSignalBlocker quiet(m_list);
    m_list->clear();
    m_chosen = 0;
    for (const TStepListEntry &entry : entries) {
        auto *item = new QListWidgetItem(entry.text, m_list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        item->setData(StepRole, entry.step);
    }
}

void TStepForm::itemTicked(QListWidgetItem *item)
{
    if (item->checkState() != Qt::Checked) {
        if (item->data(StepRole).toInt() == m_chosen)
            m_chosen = 0;
        return;
    }
    m_chosen = item->data(StepRole).toInt();
    const QSignalBlocker quiet(m_list);
    for (int row = 0; row < m_list->count(); ++row) {
        if (m_list->item(row) != item)
            m_list->item(row)->setCheckState(Qt::Unchecked);
    }
}

void TStepForm::showEvent(QShowEvent *event)
{
    ApplyControlTexts(this, QStringLiteral("Step"));
    StationStyle::centreOnMainWindow(this);
    QDialog::showEvent(event);
}

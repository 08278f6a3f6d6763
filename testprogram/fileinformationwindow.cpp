#include "testprogram/fileinformationwindow.h"

#include "config/editorwindow.h"
#include "config/textfileeditor.h"
#include "language/controltexts.h"
#include "testprogram/fileinformation.h"
#include "widgets/stationstyle.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLabel *makeLabel(QWidget *parent, const char *name, const QString &text = QString())
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

// A label that shows a file name or a comment: data, not a caption.
QLabel *valueLabel(QWidget *parent, const char *name)
{
    QLabel *label = makeLabel(parent, name);
    label->setProperty("controlKind", QString());
    return label;
}

QPushButton *makeButton(QWidget *parent, const char *name, const QString &text)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    return button;
}

} // namespace

TFileInformationForm::TFileInformationForm(TTestProgram &program,
                                           EditorWindow &editorWindow,
                                           QWidget *parent)
    : QDialog(parent)
    , m_information(new TFileInformation(program, *editorWindow.editor(), this))
{
    setObjectName(QStringLiteral("FileInformationForm"));
    const auto frame = StationStyle::buildDialogFrame(
        this, HeaderBar::DragRule::LeftButtonOnly, QStringLiteral("File Information"));
    resize(560, 230);

    auto *grid = new QGridLayout;
    grid->setContentsMargins(12, 10, 12, 6);
    grid->setHorizontalSpacing(10);
    grid->addWidget(makeLabel(this, "LabelTestFile", QStringLiteral("Test file :")), 0, 0);
    m_testFile = valueLabel(this, "LabelTestFileName");
    grid->addWidget(m_testFile, 0, 1, 1, 3);

    grid->addWidget(makeLabel(this, "LabelTextFile", QStringLiteral("Text file :")), 1, 0);
    m_textFile = valueLabel(this, "LabelTextFileName");
    grid->addWidget(m_textFile, 1, 1);
    m_textComment = valueLabel(this, "LabelTextFileComment");
    grid->addWidget(m_textComment, 2, 1);
    m_create = makeButton(this, "BtnCreate", QStringLiteral("Create"));
    m_delete = makeButton(this, "BtnDelete", QStringLiteral("Delete"));
    grid->addWidget(m_create, 1, 2);
    grid->addWidget(m_delete, 1, 3);

    grid->addWidget(makeLabel(this, "LabelAdapterFile", QStringLiteral("Adapter file :")), 3, 0);
    m_adapterFile = valueLabel(this, "LabelAdapterFileName");
    grid->addWidget(m_adapterFile, 3, 1);
    m_adapterComment = valueLabel(this, "LabelAdapterFileComment");
    grid->addWidget(m_adapterComment, 4, 1);
    // No command of the station selects or shows an adapter list by hand.
    auto *select = makeButton(this, "BtnSelectAdapter", QStringLiteral("Select Adapter"));
    auto *list = makeButton(this, "BtnAdapterRefList", QStringLiteral("Adapter &Ref. List"));
    select->setEnabled(false);
    list->setEnabled(false);
    m_unselectAdapter = makeButton(this, "BtnUnselectAdapter", QStringLiteral("Unselect Adapter"));
    grid->addWidget(select, 3, 2);
    grid->addWidget(list, 3, 3);
    grid->addWidget(m_unselectAdapter, 4, 2, 1, 2);
    grid->setColumnStretch(1, 1);
    frame.root->addLayout(grid);
    frame.root->addStretch(1);

    auto *bottom = new QHBoxLayout;
    bottom->setContentsMargins(12, 0, 12, 10);
    bottom->addStretch(1);
    auto *close = makeButton(this, "BtnClose", QStringLiteral("Close"));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    bottom->addWidget(close);
    frame.root->addLayout(bottom);

    TFileInformation *info = m_information;
    connect(m_create, &QPushButton::clicked, info, &TFileInformation::createTextFile);
    connect(m_delete, &QPushButton::clicked, info, &TFileInformation::deleteTextFile);
    connect(m_unselectAdapter, &QPushButton::clicked, info, &TFileInformation::unselectAdapter);
    connect(info, &TFileInformation::changed, this, &TFileInformationForm::redraw);
    connect(info, &TFileInformation::editTextFile, &editorWindow, &EditorWindow::showEditor);
}

void TFileInformationForm::redraw()
{
    m_testFile->setText(m_information->testFileLabel());
    m_textFile->setText(m_information->textFileLabel());
    m_textComment->setText(m_information->textFileComment());
    m_adapterFile->setText(m_information->adapterLabel());
    m_adapterComment->setText(m_information->adapterComment());
    m_create->setEnabled(m_information->createEnabled());
    m_delete->setEnabled(m_information->deleteEnabled());
    m_unselectAdapter->setEnabled(m_information->unselectAdapterEnabled());
}

void TFileInformationForm::showEvent(QShowEvent *event)
{
    ApplyControlTexts(this, QStringLiteral("FileInformation"));
    m_information->prepareShow();
    StationStyle::centreOnMainWindow(this);
    QDialog::showEvent(event);
}

#include "widgets/selectdirectorydialog.h"

#include "base/stationfolder.h"
#include "language/controltexts.h"
#include "widgets/foldertree.h"
#include "widgets/placesbox.h"
#include "widgets/stationstyle.h"

#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStorageInfo>
#include <QVBoxLayout>

namespace {
// `text` without the characters of codes 0 to 32 at both ends.
QString trimmedText(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= 32)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 32)
        --end;
    return text.mid(begin, end - begin);
}
} // namespace

TSelectDirectoryForm::TSelectDirectoryForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("SelectDirectoryForm"));
    setWindowTitle(QStringLiteral("Select Directory"));
    const auto frame = StationStyle::buildDialogFrame(this, HeaderBar::DragRule::AnyButtons);
    setFixedSize(335, 309);

    auto body = new QGridLayout;
    body->setContentsMargins(10, 8, 10, 10);
    body->setVerticalSpacing(4);
    auto nameLabel = new QLabel(QStringLiteral("Directory &Name :"), this);
    nameLabel->setObjectName(QStringLiteral("Label1"));
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("EditCurrentDirectory"));
    // A plain edit: it shows a folder, not a translated caption.
    m_name->setProperty("controlKind", QStringLiteral("TEDIT"));
    nameLabel->setBuddy(m_name);
    auto treeLabel = new QLabel(QStringLiteral("Directory:"), this);
    treeLabel->setObjectName(QStringLiteral("Label2"));
    m_tree = new FolderTree(this);
    m_tree->setObjectName(QStringLiteral("DirectoryListBox1"));
    auto driveLabel = new QLabel(QStringLiteral("Drives:"), this);
    driveLabel->setObjectName(QStringLiteral("Label3"));
    m_drives = new QComboBox(this);
    m_drives->setObjectName(QStringLiteral("DriveComboBox1"));
    m_open = new QPushButton(QStringLiteral("Open"), this);
    m_open->setObjectName(QStringLiteral("btnOpen"));
    StationStyle::setButtonRole(m_open, StationStyle::ButtonRole::Affirmative);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    for (QPushButton *button : {m_open, m_cancel})
        button->setAutoDefault(false);

    body->addWidget(nameLabel, 0, 0, 1, 2);
    body->addWidget(m_name, 1, 0, 1, 2);
    body->addWidget(treeLabel, 2, 0, 1, 2);
    body->addWidget(m_tree, 3, 0, 1, 2);
    body->addWidget(driveLabel, 4, 0, 1, 2);
    body->addWidget(m_drives, 5, 0, 1, 2);
    auto buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_open);
    buttons->addWidget(m_cancel);
    body->addLayout(buttons, 6, 0, 1, 2);
    body->setRowStretch(3, 1);
    frame.root->addLayout(body, 1);

    connect(m_tree, &FolderTree::folderOpened, this, [this](const QString &folder) {
        m_name->setText(QDir::toNativeSeparators(folder));
    });
    connect(m_drives, &QComboBox::activated, this, [this](int index) {
        m_tree->openFolder(m_drives->itemData(index).toString());
    });
    connect(m_open, &QPushButton::clicked, this, &TSelectDirectoryForm::openClicked);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    m_tree->openFolder(StationFolder::root().isEmpty() ? QDir::homePath() : StationFolder::root());
}

void TSelectDirectoryForm::fillDrives()
{
    FillPlacesBox(m_drives, {QDir::rootPath()});
    m_drives->setCurrentIndex(m_drives->findData(QStorageInfo(m_tree->folder()).rootPath()));
}

void TSelectDirectoryForm::showEvent(QShowEvent *event)
{
    ApplyControlTexts(this, QStringLiteral("SelectDirectory"));
    m_tree->openFolder(m_tree->selectedFolder());
    fillDrives();
    StationStyle::centreOn(this, nullptr);
    QDialog::showEvent(event);
}

void TSelectDirectoryForm::openClicked()
{
    // A folder highlighted with the keys is opened first, as a click would have.
    if (m_tree->selectedFolder() != m_tree->folder())
        m_tree->openFolder(m_tree->selectedFolder());
    const QString folder = trimmedText(m_name->text());
    if (m_directoryTarget >= ZizFilesFolder && m_directoryTarget <= GraphicBitmapFolder)
        emit directoryChosen(m_directoryTarget, folder);
    accept();
}

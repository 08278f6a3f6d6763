#include "widgets/filedialogbase.h"

#include "base/stationfolder.h"
#include "widgets/placesbox.h"
#include "widgets/shellfilelist.h"
#include "widgets/stationstyle.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

namespace {
QString existingFolder(const QString &folder)
{
    QString path = folder;
    if (QDir::isRelativePath(path))
        path = QDir(StationFolder::root()).absoluteFilePath(path);
    path = QDir::cleanPath(QDir(path).absolutePath());
    // Climb to the nearest folder that is there, so the list always shows a real place.
    while (!QFileInfo(path).isDir()) {
        const QString parent = QFileInfo(path).absolutePath();
        if (parent == path)
            break;
        path = parent;
    }
    return path;
}

QToolButton *toolButton(const char *name, QStyle::StandardPixmap icon, QWidget *parent)
{
    auto button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setIcon(parent->style()->standardIcon(icon));
    button->setAutoRaise(true);
    return button;
}
} // namespace

TFileDialogBase::TFileDialogBase(const QString &acceptText, QWidget *parent)
    : QDialog(parent)
{
    const auto frame = StationStyle::buildDialogFrame(
        this,
        HeaderBar::DragRule::AnyButtons,
        {},
        [this] { cancel(); },
        HeaderBar::CloseButton::Picture);
    m_header = frame.header;

    auto body = new QVBoxLayout;
    body->setContentsMargins(8, 8, 8, 8);
    body->setSpacing(6);
    frame.root->addLayout(body, 1);

    auto folderRow = new QHBoxLayout;
    m_folderBox = new QComboBox(this);
    m_folderBox->setObjectName(QStringLiteral("RzShellCombo1"));
    folderRow->addWidget(m_folderBox, 1);
    m_moveFolder = toolButton("btnMoveFolder", QStyle::SP_FileDialogToParent, this);
    m_newFolder = toolButton("btnNewFolder", QStyle::SP_FileDialogNewFolder, this);
    m_viewMenu = toolButton("btnListFile", QStyle::SP_FileDialogDetailedView, this);
    m_viewMenu->setText(QStringLiteral("List File"));
    m_viewMenu->setPopupMode(QToolButton::InstantPopup);
    folderRow->addWidget(m_moveFolder);
    folderRow->addWidget(m_newFolder);
    folderRow->addWidget(m_viewMenu);
    body->addLayout(folderRow);

    m_list = new ShellFileList(this);
    m_list->setObjectName(QStringLiteral("RzShellList1"));
    body->addWidget(m_list, 1);

    auto viewMenu = new QMenu(m_viewMenu);
    const struct
    {
        const char *name;
        const char *text;
        ShellFileList::ViewStyle style;
    } views[] = {
        {"Icon1", "Icon", ShellFileList::vsIcon},
        {"SmallIcon1", "Small Icon", ShellFileList::vsSmallIcon},
        {"List1", "List", ShellFileList::vsList},
        {"Report1", "Report", ShellFileList::vsReport},
    };
    for (const auto &view : views) {
        QAction *action = viewMenu->addAction(QString::fromLatin1(view.text));
        action->setObjectName(QString::fromLatin1(view.name));
        const ShellFileList::ViewStyle style = view.style;
        connect(action, &QAction::triggered, this, [this, style] { m_list->setViewStyle(style); });
    }
    m_viewMenu->setMenu(viewMenu);

    auto bottom = new QGridLayout;
    auto nameLabel = new QLabel(QStringLiteral("Filename:"), this);
    nameLabel->setObjectName(QStringLiteral("lblFilename"));
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("edFilename"));
    nameLabel->setBuddy(m_name);
    auto typeLabel = new QLabel(QStringLiteral("File of type:"), this);
    typeLabel->setObjectName(QStringLiteral("lblFileType"));
    m_filter = new QComboBox(this);
    m_filter->setObjectName(QStringLiteral("filter"));
    m_accept = new QPushButton(acceptText, this);
    m_accept->setObjectName(QStringLiteral("btn") + acceptText);
    m_accept->setDefault(true);
    StationStyle::setButtonRole(m_accept, StationStyle::ButtonRole::Affirmative);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    m_cancel->setAutoDefault(false);
    StationStyle::setButtonRole(m_cancel, StationStyle::ButtonRole::Negative);
    bottom->addWidget(nameLabel, 0, 0);
    bottom->addWidget(m_name, 0, 1);
    bottom->addWidget(m_accept, 0, 2);
    bottom->addWidget(typeLabel, 1, 0);
    bottom->addWidget(m_filter, 1, 1);
    bottom->addWidget(m_cancel, 1, 2);
    bottom->setColumnStretch(1, 1);
    body->addLayout(bottom);

    m_name->installEventFilter(this);
    m_filter->installEventFilter(this);
    m_filter->view()->installEventFilter(this);

    connect(m_folderBox, &QComboBox::activated, this, [this](int index) {
        setFolder(m_folderBox->itemData(index).toString());
    });
    connect(m_moveFolder, &QToolButton::clicked, this, [this] {
        setFolder(m_folder + QStringLiteral("/.."));
    });
    connect(m_newFolder, &QToolButton::clicked, m_list, &ShellFileList::createFolder);
    connect(m_list, &ShellFileList::filePicked, this, &TFileDialogBase::onFilePicked);
    connect(m_list, &ShellFileList::folderDoubleClicked, this, &TFileDialogBase::setFolder);
    connect(m_name, &QLineEdit::textChanged, this, &TFileDialogBase::onNameChanged);
    connect(m_accept, &QPushButton::clicked, this, [this] { acceptClicked(); });
    connect(m_cancel, &QPushButton::clicked, this, &TFileDialogBase::cancel);

    setFolder(StationFolder::root().isEmpty() ? QDir::homePath() : StationFolder::root());
}

void TFileDialogBase::setFolder(const QString &folder)
{
    const QString path = existingFolder(folder);
    if (path == m_folder)
        return;
    m_folder = path;
    fillFolderBox();
    m_list->setFolder(path);
    setNameText(QString());
}

void TFileDialogBase::fillFolderBox()
{
    QStringList chain;
    for (QString path = m_folder;; path = QFileInfo(path).absolutePath()) {
        chain.prepend(path);
        if (QFileInfo(path).absolutePath() == path)
            break;
    }
    FillPlacesBox(m_folderBox, chain);
    m_folderBox->setCurrentIndex(chain.size() - 1);
}

void TFileDialogBase::setHeaderText(const QString &text)
{
    m_header->setText(text);
}

QString TFileDialogBase::headerText() const
{
    return m_header->text();
}

void TFileDialogBase::clearFilters()
{
    m_filter->clear();
}

void TFileDialogBase::addFilter(const QString &label, const QString &pattern)
{
    // The list shows what it filters by, as "Text files (*.txt)" does of itself.
    const QString shown = label.contains(pattern)
                              ? label
                              : label + QStringLiteral(" (") + pattern + QLatin1Char(')');
    m_filter->addItem(shown, pattern);
}

int TFileDialogBase::filterCount() const
{
    return m_filter->count();
}

QString TFileDialogBase::filterPattern(int index) const
{
    return m_filter->itemData(index).toString();
}

void TFileDialogBase::setFilterIndex(int index)
{
    m_filter->setCurrentIndex(index);
}

int TFileDialogBase::filterIndex() const
{
    return m_filter->currentIndex();
}

QString TFileDialogBase::listMask() const
{
    return m_list->mask();
}

void TFileDialogBase::setListMask(const QString &mask)
{
    m_list->setMask(mask);
    m_list->refresh();
}

void TFileDialogBase::setDefaultExtension(const QString &extension)
{
    m_state.DefaultExtension = extension;
}

void TFileDialogBase::keepNameFitting(const QString &pattern)
{
    if (!QDir::match(pattern, m_name->text()))
        m_name->clear();
}

void TFileDialogBase::confirm(const QString &path)
{
    m_state.ChosenPath = path;
    m_state.Confirmed = true;
    accept();
}

void TFileDialogBase::focusName()
{
    m_name->setFocus();
}

QString TFileDialogBase::nameText() const
{
    return m_name->text();
}

void TFileDialogBase::setNameText(const QString &text)
{
    m_name->setText(text);
}

QString TFileDialogBase::pathInFolder(const QString &name) const
{
    // A whole path is taken as it is typed.
    if (QDir::isAbsolutePath(name))
        return QDir::cleanPath(name);
    const QString separator = m_folder.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/");
    return QDir::cleanPath(m_folder + separator + name);
}

void TFileDialogBase::showEvent(QShowEvent *event)
{
    m_state.Confirmed = false;
    m_state.ItemPicked = false;
    // Files may have come or gone since the last use.
    m_list->refresh();
    StationStyle::centreOn(this, nullptr);
    m_name->setFocus();
    QDialog::showEvent(event);
}

bool TFileDialogBase::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_name && event->type() == QEvent::MouseButtonPress) {
        m_name->clear();
        setListMask(QStringLiteral("*") + m_state.DefaultExtension);
        m_state.ItemPicked = false;
    } else if ((watched == m_filter || watched == m_filter->view())
               && event->type() == QEvent::KeyPress) {
        // Entries are chosen with the mouse only; Tab still leaves the list.
        const int key = static_cast<QKeyEvent *>(event)->key();
        return key != Qt::Key_Tab && key != Qt::Key_Backtab;
    }
    return QDialog::eventFilter(watched, event);
}

void TFileDialogBase::onNameChanged()
{
    if (m_state.ItemPicked)
        return;
    setListMask(m_name->text() + QStringLiteral("*") + m_state.DefaultExtension);
}

void TFileDialogBase::onFilePicked(const QString &path)
{
    m_state.ItemPicked = true;
    m_name->setText(QFileInfo(path).fileName());
    m_state.ChosenPath = path;
}

void TFileDialogBase::cancel()
{
    m_state.Confirmed = false;
    reject();
}

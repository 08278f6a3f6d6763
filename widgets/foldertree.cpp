#include "widgets/foldertree.h"

#include <QDir>
#include <QFileIconProvider>
#include <QHeaderView>

namespace {
constexpr int PathRole = Qt::UserRole + 1;

QString displayName(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    return name.isEmpty() ? QDir::toNativeSeparators(path) : name;
}
} // namespace

FolderTree::FolderTree(QWidget *parent)
    : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setIndentation(12);
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        openFolder(item->data(0, PathRole).toString());
    });
}

QString FolderTree::selectedFolder() const
{
    const QTreeWidgetItem *item = currentItem();
    return item ? item->data(0, PathRole).toString() : m_folder;
}

void FolderTree::openFolder(const QString &path)
{
    QString folder = QDir::cleanPath(QDir(path).absolutePath());
    while (!QFileInfo(folder).isDir() && QFileInfo(folder).absolutePath() != folder)
        folder = QFileInfo(folder).absolutePath();
    m_folder = folder;

    static const QFileIconProvider icons;
    const QIcon openIcon = icons.icon(QFileIconProvider::Folder);
    clear();
    QStringList chain;
    for (QString p = folder;; p = QFileInfo(p).absolutePath()) {
        chain.prepend(p);
        if (QFileInfo(p).absolutePath() == p)
            break;
    }
    QTreeWidgetItem *parentItem = nullptr;
    for (const QString &p : chain) {
        auto item = parentItem ? new QTreeWidgetItem(parentItem) : new QTreeWidgetItem(this);
        item->setText(0, displayName(p));
        item->setIcon(0, openIcon);
        item->setData(0, PathRole, p);
        item->setExpanded(true);
        parentItem = item;
    }
    const QDir dir(folder);
    for (const QFileInfo &info :
         dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase)) {
        auto item = new QTreeWidgetItem(parentItem);
        item->setText(0, info.fileName());
        item->setIcon(0, icons.icon(info));
        item->setData(0, PathRole, info.absoluteFilePath());
    }
    setCurrentItem(parentItem);
    scrollToItem(parentItem);
    emit folderOpened(folder);
}

QTreeWidgetItem *FolderTree::itemOf(const QString &path) const
{
    const QString wanted = QDir::cleanPath(path);
    for (QTreeWidgetItemIterator it(const_cast<FolderTree *>(this)); *it; ++it) {
        if ((*it)->data(0, PathRole).toString() == wanted)
            return *it;
    }
    return nullptr;
}

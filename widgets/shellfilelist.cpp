#include "widgets/shellfilelist.h"

#include "base/operator.h"

#include <QDateTime>
#include <QDir>
#include <QFileIconProvider>
#include <QHeaderView>
#include <QListView>
#include <QLocale>
#include <QStandardItemModel>
#include <QTreeView>

namespace {
enum Role { PathRole = Qt::UserRole + 1, IsFolderRole };

QString sizeText(const QFileInfo &info)
{
    if (info.isDir())
        return {};
    return QStringLiteral("%1 KB").arg((info.size() + 1023) / 1024);
}

QString typeText(const QFileInfo &info)
{
    if (info.isDir())
        return QStringLiteral("Folder");
    const QString suffix = info.suffix().toUpper();
    return suffix.isEmpty() ? QStringLiteral("File") : suffix + QStringLiteral(" File");
}
} // namespace

ShellFileList::ShellFileList(QWidget *parent)
    : QStackedWidget(parent)
{
    m_model = new QStandardItemModel(this);
    m_model->setHorizontalHeaderLabels({QStringLiteral("Name"),
                                        QStringLiteral("Size"),
                                        QStringLiteral("Type"),
                                        QStringLiteral("Modified")});

    m_listView = new QListView(this);
    m_listView->setModel(m_model);
    m_listView->setResizeMode(QListView::Adjust);
    m_listView->setEditTriggers(QAbstractItemView::NoEditTriggers);

    m_detailsView = new QTreeView(this);
    m_detailsView->setModel(m_model);
    m_detailsView->setSelectionModel(m_listView->selectionModel());
    m_detailsView->setRootIsDecorated(false);
    m_detailsView->setItemsExpandable(false);
    m_detailsView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_detailsView->header()->setStretchLastSection(true);

    for (QAbstractItemView *view : {static_cast<QAbstractItemView *>(m_listView),
                                    static_cast<QAbstractItemView *>(m_detailsView)}) {
        view->setSelectionMode(QAbstractItemView::SingleSelection);
        connect(view, &QAbstractItemView::doubleClicked, this, &ShellFileList::onDoubleClicked);
    }
    addWidget(m_listView);
    addWidget(m_detailsView);
    connect(m_listView->selectionModel(),
            &QItemSelectionModel::selectionChanged,
            this,
            &ShellFileList::onSelectionChanged);
    connect(m_model, &QStandardItemModel::itemChanged, this, &ShellFileList::onItemChanged);
    setViewStyle(vsReport);
}

void ShellFileList::setFolder(const QString &folder)
{
    m_folder = folder;
    refresh();
}

void ShellFileList::setMask(const QString &mask)
{
    m_mask = mask;
}

void ShellFileList::refresh()
{
    m_filling = true;
    m_newFolderPath.clear();
    m_model->removeRows(0, m_model->rowCount());
    if (!m_folder.isEmpty()) {
        const QDir dir(m_folder);
        const QDir::SortFlags sort = QDir::Name | QDir::IgnoreCase;
        for (const QFileInfo &info : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, sort))
            addRow(info);
        // Several patterns may stand in one mask, separated by ";".
        const QStringList patterns = m_mask.split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (const QFileInfo &info : dir.entryInfoList(patterns, QDir::Files, sort))
            addRow(info);
    }
    m_filling = false;
    if (m_viewStyle == vsReport)
        m_detailsView->resizeColumnToContents(0);
}

void ShellFileList::addRow(const QFileInfo &info)
{
    static const QFileIconProvider icons;
    auto name = new QStandardItem(icons.icon(info), info.fileName());
    name->setData(info.absoluteFilePath(), PathRole);
    name->setData(info.isDir(), IsFolderRole);
    name->setEditable(false);
    QList<QStandardItem *> row{name,
                               new QStandardItem(sizeText(info)),
                               new QStandardItem(typeText(info)),
                               new QStandardItem(QLocale::c().toString(
                                   info.lastModified(), QStringLiteral("yyyy-MM-dd hh:mm")))};
    for (int column = 1; column < row.size(); ++column)
        row[column]->setEditable(false);
    m_model->appendRow(row);
}

void ShellFileList::setViewStyle(ViewStyle style)
{
    m_viewStyle = style;
    switch (style) {
    case vsIcon:
        m_listView->setViewMode(QListView::IconMode);
        m_listView->setIconSize(QSize(32, 32));
        m_listView->setGridSize(QSize(96, 64));
        m_listView->setWordWrap(true);
        break;
    case vsSmallIcon:
        m_listView->setViewMode(QListView::ListMode);
        m_listView->setFlow(QListView::LeftToRight);
        m_listView->setWrapping(true);
        m_listView->setIconSize(QSize(16, 16));
        m_listView->setGridSize(QSize(150, 20));
        break;
    case vsList:
        m_listView->setViewMode(QListView::ListMode);
        m_listView->setFlow(QListView::TopToBottom);
        m_listView->setWrapping(true);
        m_listView->setIconSize(QSize(16, 16));
        m_listView->setGridSize(QSize());
        break;
    case vsReport:
        break;
    }
    setCurrentWidget(style == vsReport ? static_cast<QWidget *>(m_detailsView) : m_listView);
}

QAbstractItemView *ShellFileList::currentView() const
{
    if (m_viewStyle == vsReport)
        return m_detailsView;
    return m_listView;
}

QModelIndex ShellFileList::indexOfName(const QString &name) const
{
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QModelIndex index = m_model->index(row, 0);
        if (index.data().toString() == name)
            return index;
    }
    return {};
}

QStringList ShellFileList::names() const
{
    QStringList result;
    for (int row = 0; row < m_model->rowCount(); ++row)
        result << m_model->index(row, 0).data().toString();
    return result;
}

void ShellFileList::createFolder()
{
    const QDir dir(m_folder);
    const QString base = QStringLiteral("New Folder");
    QString name = base;
    for (int n = 2; dir.exists(name); ++n)
        name = QStringLiteral("%1 (%2)").arg(base).arg(n);
    if (!dir.mkdir(name)) {
        ShowMessageDialog(QStringLiteral("Folder \"%1\" cannot be created in %2")
                              .arg(name, QDir::toNativeSeparators(m_folder)),
                          mkError,
                          mbOk);
        return;
    }
    refresh();
    const QModelIndex index = indexOfName(name);
    if (!index.isValid())
        return;
    m_filling = true;
    m_model->itemFromIndex(index)->setEditable(true);
    m_filling = false;
    m_newFolderPath = index.data(PathRole).toString();
    QAbstractItemView *view = currentView();
    view->setCurrentIndex(index);
    view->edit(index);
}

void ShellFileList::onSelectionChanged()
{
    // The list views select single cells, the details view whole rows: count rows.
    QModelIndexList selected;
    for (const QModelIndex &index : m_listView->selectionModel()->selectedIndexes()) {
        if (index.column() == 0)
            selected << index;
    }
    if (selected.size() != 1 || selected.first().data(IsFolderRole).toBool())
        return;
    emit filePicked(selected.first().data(PathRole).toString());
}

void ShellFileList::onDoubleClicked(const QModelIndex &index)
{
    const QModelIndex nameIndex = index.siblingAtColumn(0);
    const QString path = nameIndex.data(PathRole).toString();
    if (nameIndex.data(IsFolderRole).toBool())
        emit folderDoubleClicked(path);
    else
        emit fileDoubleClicked(path);
}

void ShellFileList::onItemChanged(QStandardItem *item)
{
    if (m_filling || item->column() != 0 || m_newFolderPath.isEmpty()
        || item->data(PathRole).toString() != m_newFolderPath)
        return;
    // Only a folder just created is named in place, and only once.
    const QString oldPath = m_newFolderPath;
    m_newFolderPath.clear();
    m_filling = true;
    item->setEditable(false);
    m_filling = false;
    const QString oldName = QFileInfo(oldPath).fileName();
    const QString newName = item->text().trimmed();
    if (newName == oldName)
        return;
    QDir dir(m_folder);
    // Never onto an existing name: an empty folder there would silently be replaced.
    if (newName.isEmpty() || newName.contains(QLatin1Char('/')) || dir.exists(newName)
        || !dir.rename(oldName, newName)) {
        ShowMessageDialog(QStringLiteral("Folder \"%1\" cannot be renamed to \"%2\" in %3")
                              .arg(oldName, newName, QDir::toNativeSeparators(m_folder)),
                          mkError,
                          mbOk);
        m_filling = true;
        item->setText(oldName);
        m_filling = false;
        return;
    }
    m_filling = true;
    item->setData(dir.absoluteFilePath(newName), PathRole);
    m_filling = false;
}

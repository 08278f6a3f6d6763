#pragma once

#include <QStackedWidget>

class QAbstractItemView;
class QFileInfo;
class QListView;
class QStandardItem;
class QStandardItemModel;
class QTreeView;

// The file list of the station's file dialogs: the folders and the files of one folder
// whose names match the list mask, shown as large icons, small icons, list or details.
// It reads the folder when told to, so what it shows never changes behind a caller's back.
class ShellFileList final : public QStackedWidget
{
    Q_OBJECT
public:
    enum ViewStyle { vsIcon, vsSmallIcon, vsList, vsReport };

    explicit ShellFileList(QWidget *parent = nullptr);

    QString folder() const { return m_folder; }
    void setFolder(const QString &folder);
    QString mask() const { return m_mask; }
    void setMask(const QString &mask);
    void refresh();

    ViewStyle viewStyle() const { return m_viewStyle; }
    void setViewStyle(ViewStyle style);
    QAbstractItemView *currentView() const;

    // The row of the entry called `name`; invalid when the folder shows none.
    QModelIndex indexOfName(const QString &name) const;
    QStringList names() const;

    // Creates a new folder in the listed folder and opens its name for editing.
    void createFolder();

signals:
    // A file (not a folder) became the selected item.
    void filePicked(const QString &path);
    void fileDoubleClicked(const QString &path);
    void folderDoubleClicked(const QString &path);

private:
    void addRow(const QFileInfo &info);
    void onSelectionChanged();
    void onDoubleClicked(const QModelIndex &index);
    void onItemChanged(QStandardItem *item);

    QString m_folder;
    QString m_mask = QStringLiteral("*");
    ViewStyle m_viewStyle = vsReport;
    QStandardItemModel *m_model = nullptr;
    QListView *m_listView = nullptr;
    QTreeView *m_detailsView = nullptr;
    QString m_newFolderPath; // the folder just created, until it is named
    bool m_filling = false;
};

#pragma once

#include <QTreeWidget>

// A folder tree in the manner of a directory list box: the opened folder's parents down
// from the root, the opened folder, and its sub-folders. A click opens a folder.
class FolderTree final : public QTreeWidget
{
    Q_OBJECT
public:
    explicit FolderTree(QWidget *parent = nullptr);

    QString folder() const { return m_folder; }
    // The highlighted folder, which keys can move away from the opened one.
    QString selectedFolder() const;
    void openFolder(const QString &path);
    QTreeWidgetItem *itemOf(const QString &path) const;

signals:
    void folderOpened(const QString &path);

private:
    QString m_folder;
};

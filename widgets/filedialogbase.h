#pragma once

#include <QDialog>
#include <QList>
#include <QPair>

class HeaderBar;
class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;
class ShellFileList;

// What the caller sets on a file dialog and reads back from it.
struct TFileDialogState
{
    bool Confirmed = false;   // left with an accepted file
    QString ChosenPath;       // the full path handed back
    QString DefaultExtension; // with the dot, e.g. ".ziz"
    // Save dialog: the chosen entry's extension, or that of any entry typed with the name,
    // instead of DefaultExtension (for files whose format the extension picks).
    bool ExtensionFromFilter = false;
    bool ItemPicked = false;  // the name field holds a file picked in the list
};

// The layout and behaviour the open-file and save-file dialogs share: folder box, file
// list with four views, name field with its list mask, "File of type:" list.
// The dialog lives for the whole program and keeps folder, name, view style, filter
// entries and default extension from one use to the next.
class TFileDialogBase : public QDialog
{
    Q_OBJECT
public:
    // The folder box's folder. A relative folder is taken below the station folder; a
    // folder that does not exist gives its nearest existing parent.
    QString folder() const { return m_folder; }
    void setFolder(const QString &folder);
    void setHeaderText(const QString &text);
    QString headerText() const;
    void clearFilters();
    void addFilter(const QString &label, const QString &pattern);
    int filterCount() const;
    QString filterPattern(int index) const;
    void setFilterIndex(int index);
    int filterIndex() const;
    QString listMask() const;
    void setListMask(const QString &mask);
    void setDefaultExtension(const QString &extension);
    // Empties the name field unless its name fits `pattern`: a name kept from a use with
    // other files (a test program's, say) must not be opened by the next use unasked.
    void keepNameFitting(const QString &pattern);
    void setExtensionFromFilter(bool fromFilter) { m_state.ExtensionFromFilter = fromFilter; }
    const TFileDialogState &state() const { return m_state; }

protected:
    TFileDialogBase(const QString &acceptText, QWidget *parent);

    // The affirmative button ("Open" or "Save").
    virtual void acceptClicked() = 0;

    void confirm(const QString &path);
    void focusName();
    QString nameText() const;
    void setNameText(const QString &text);
    // The folder box's path joined with a name typed by the operator.
    QString pathInFolder(const QString &name) const;
    ShellFileList *fileList() const { return m_list; }
    QToolButton *newFolderButton() const { return m_newFolder; }
    QComboBox *filterBox() const { return m_filter; }
    TFileDialogState m_state;

    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildFolderRow();
    void fillFolderBox();
    void onNameChanged();
    void onFilePicked(const QString &path);
    void cancel();

    QString m_folder;
    HeaderBar *m_header = nullptr;
    QComboBox *m_folderBox = nullptr;
    QToolButton *m_moveFolder = nullptr;
    QToolButton *m_newFolder = nullptr;
    QToolButton *m_viewMenu = nullptr;
    ShellFileList *m_list = nullptr;
    QLineEdit *m_name = nullptr;
    QComboBox *m_filter = nullptr;
    QPushButton *m_accept = nullptr;
    QPushButton *m_cancel = nullptr;
};

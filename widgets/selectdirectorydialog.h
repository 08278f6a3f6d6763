#pragma once

#include <QDialog>

class FolderTree;
class QComboBox;
class QLineEdit;
class QPushButton;

// The setup dialog's folder chooser. "Open" hands the folder text, with control
// characters and blanks cut from both ends, to the setup dialog's folder field named by
// `DirectoryTarget`; a typed text is taken as it stands, without testing the folder.
class TSelectDirectoryForm final : public QDialog
{
    Q_OBJECT
public:
    // The setup dialog's folder fields; any other target receives nothing.
    enum Target {
        ZizFilesFolder = 1,
        DataFilesFolder = 2,
        AdapterFilesFolder = 3,
        GraphicFileFolder = 4,
        GraphicBitmapFolder = 5,
    };

    explicit TSelectDirectoryForm(QWidget *parent = nullptr);

    int directoryTarget() const { return m_directoryTarget; }
    void setDirectoryTarget(int target) { m_directoryTarget = target; }

signals:
    // The folder text for the setup dialog's field `target` (1 to 5).
    void directoryChosen(int target, const QString &folder);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fillDrives();
    void openClicked();

    int m_directoryTarget = 0;
    QLineEdit *m_name = nullptr;
    FolderTree *m_tree = nullptr;
    QComboBox *m_drives = nullptr;
    QPushButton *m_open = nullptr;
    QPushButton *m_cancel = nullptr;
};

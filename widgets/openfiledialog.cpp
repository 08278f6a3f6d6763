#include "widgets/openfiledialog.h"

#include "widgets/shellfilelist.h"

#include <QFileInfo>

TfOpenDialog::TfOpenDialog(QWidget *parent)
    : TFileDialogBase(QStringLiteral("Open"), parent)
{
    setObjectName(QStringLiteral("fOpenDialog"));
    setFixedSize(556, 440);
    // A double click on a file opens it; on a folder it opens the folder (shared).
    connect(fileList(), &ShellFileList::fileDoubleClicked, this, &TfOpenDialog::acceptClicked);
}

void TfOpenDialog::acceptClicked()
{
    m_state.Confirmed = false;
    const QString path = pathInFolder(nameText());
    if (QFileInfo(path).isFile()) {
        confirm(path);
        return;
    }
    // No such file: the operator corrects the name; nothing is said.
    focusName();
}

#include "widgets/openfiledialog.h"

#include "base/operator.h"
#include "widgets/shellfilelist.h"

#include <QDir>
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
    if (QFileInfo(path).isDir()) {
        // A typed folder opens in the list, as a double click opens it.
        setFolder(path);
        focusName();
        return;
    }
    // A name typed without its ending is the file of the dialog's kind.
    QStringList candidates{path};
    if (QFileInfo(nameText()).suffix().isEmpty()) {
        const QString listed = filterPattern(filterIndex()).section(QLatin1Char('*'), 1);
        for (const QString &extension : {m_state.DefaultExtension, listed})
            if (extension.startsWith(QLatin1Char('.')))
                candidates << path + extension;
    }
    for (const QString &candidate : candidates) {
        if (QFileInfo(candidate).isFile()) {
            confirm(candidate);
            return;
        }
    }
    ShowMessageDialog(QStringLiteral("There is no file %1.").arg(QDir::toNativeSeparators(path)),
                      mkWarning,
                      mbOk);
    focusName();
}

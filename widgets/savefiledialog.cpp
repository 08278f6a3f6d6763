#include "widgets/savefiledialog.h"

#include "base/operator.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QToolButton>

namespace {
// `name` with its extension replaced by `extension` (added when it has none).
QString withExtension(const QString &name, const QString &extension)
{
    // Only a dot in the last path element starts an extension.
    const qsizetype lastSeparator = name.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString base = dot > lastSeparator ? name.left(dot) : name;
    return base + extension;
}
} // namespace

TfSaveDialog::TfSaveDialog(QWidget *parent)
    : TFileDialogBase(QStringLiteral("Save"), parent)
{
    setObjectName(QStringLiteral("fSaveDialog"));
    setFixedSize(570, 440);
    newFolderButton()->setToolTip(QStringLiteral("new Folder"));
    connect(filterBox(), &QComboBox::activated, this, &TfSaveDialog::onFilterChosen);
}

void TfSaveDialog::setChosenPath(const QString &path)
{
    m_state.ChosenPath = path;
}

void TfSaveDialog::acceptClicked()
{
    m_state.Confirmed = false;
    if (nameText().isEmpty()) {
        focusName();
        return;
    }
    const QString candidate = pathInFolder(withExtension(nameText(), extensionFor(nameText())));
    if (QFileInfo(candidate).isFile()) {
        const int answer
            = ShowMessageDialog(QDir::toNativeSeparators(candidate)
                                    + QStringLiteral(" ready exist, Overwrite or Append ?"),
                                mkWarning,
                                mbYesNo);
        if (answer != mrYes)
            return;
    }
    confirm(candidate);
}

QString TfSaveDialog::extensionFor(const QString &name) const
{
    if (!m_state.ExtensionFromFilter)
        return m_state.DefaultExtension;
    const QString typed = QFileInfo(name).suffix();
    QString chosen;
    for (int i = 0; i < filterCount(); ++i) {
        // A pattern "*.png" offers ".png".
        const QString offered = filterPattern(i).section(QLatin1Char('*'), 1);
        if (!typed.isEmpty() && offered.compare(QLatin1Char('.') + typed, Qt::CaseInsensitive) == 0)
            return QLatin1Char('.') + typed;
        if (i == filterIndex())
            chosen = offered;
    }
    return chosen.startsWith(QLatin1Char('.')) ? chosen : m_state.DefaultExtension;
}

void TfSaveDialog::onFilterChosen(int index)
{
    setNameText(QString());
    setListMask(filterPattern(index));
}

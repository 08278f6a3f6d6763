#pragma once

#include "widgets/filedialogbase.h"

// The station's save-file dialog: forces the default extension (or, where the caller lets
// the extension pick the format, the chosen or typed one of its entries) onto the typed
// name and accepts an existing file only after the operator said Yes.
class TfSaveDialog final : public TFileDialogBase
{
    Q_OBJECT
public:
    explicit TfSaveDialog(QWidget *parent = nullptr);

    // The caller's proposed path; handed back unchanged unless a name is accepted.
    void setChosenPath(const QString &path);

protected:
    void acceptClicked() override;

private:
    void onFilterChosen(int index);
    // The extension an accepted `name` gets.
    QString extensionFor(const QString &name) const;
};

#pragma once

#include "widgets/filedialogbase.h"

// The station's open-file dialog: hands back the path of an existing file only.
class TfOpenDialog final : public TFileDialogBase
{
    Q_OBJECT
public:
    explicit TfOpenDialog(QWidget *parent = nullptr);

protected:
    void acceptClicked() override;
};

#pragma once

#include "run/datafiledialogs.h"

#include <QDialog>

class QLabel;

// The "Data File Confirmation" window: the chosen data file exists; the operator overwrites
// it or continues it. The window closes only through one of its two buttons.
class TDataConfirmForm final : public QDialog
{
    Q_OBJECT
public:
    explicit TDataConfirmForm(QWidget *parent = nullptr);

    DataFileDialogs::ExistingFileAction ask(const QString &path);

    // Escape and the window system's close do not close it.
    void reject() override {}

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLabel *m_path = nullptr;
    DataFileDialogs::ExistingFileAction m_action = DataFileDialogs::Append;
};

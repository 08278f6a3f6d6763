#pragma once

#include "run/datafiledialogs.h"

#include <QPointer>

class QWidget;
class TDataConfirmForm;
class TDataInfoForm;

// The data store's questions asked with the station's own windows, created once beside the
// main window.
class DataFileWindows final : public DataFileDialogs
{
public:
    explicit DataFileWindows(QWidget *mainWindow = nullptr);
    ~DataFileWindows() override;

    bool askInformation(TDataFileInfo &info) override;
    ExistingFileAction askExistingFile(const QString &path) override;

    TDataInfoForm *informationWindow() const { return m_info; }
    TDataConfirmForm *confirmationWindow() const { return m_confirm; }

private:
    QPointer<TDataInfoForm> m_info;
    QPointer<TDataConfirmForm> m_confirm;
};

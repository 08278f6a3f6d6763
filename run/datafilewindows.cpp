#include "run/datafilewindows.h"

#include "run/dataconfirmwindow.h"
#include "run/datainfowindow.h"

DataFileWindows::DataFileWindows(QWidget *mainWindow)
    : m_info(new TDataInfoForm(mainWindow))
    , m_confirm(new TDataConfirmForm(mainWindow))
{
}

DataFileWindows::~DataFileWindows()
{
    // A main window that went first has taken its children with it.
    delete m_info.data();
    delete m_confirm.data();
}

bool DataFileWindows::askInformation(TDataFileInfo &info)
{
    return m_info && m_info->ask(info);
}

DataFileDialogs::ExistingFileAction DataFileWindows::askExistingFile(const QString &path)
{
    return m_confirm ? m_confirm->ask(path) : Append;
}

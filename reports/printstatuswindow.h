#pragma once

#include "reports/printstatus.h"

#include <QDialog>

class ProgressWindow;
class QLabel;
class QPushButton;
class QTabWidget;
class TSelectPageForm;
class TTestProgram;

// The report window ("Print Status"): the tabs "ZIZ File Printout" and "Result Printout
// from Datafile" with the file's name and date, "Browse..." for the data file, "Preview"
// and "Close". The work is the model's; the window shows it, the progress window, the
// previews and the page-range window.
class TPrintStatusForm final : public QDialog
{
    Q_OBJECT
public:
    TPrintStatusForm(TTestProgram &program, ProgressWindow *progress, QWidget *parent = nullptr);

    TPrintStatus *model() { return &m_model; }
    TSelectPageForm *selectPageWindow() const { return m_selectPage; }

    // The main window's File "Print": prepares the lists and shows the window modally.
    void showReports();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    QWidget *buildTab(int tab);

    TPrintStatus m_model;
    ProgressWindow *m_progress = nullptr;
    TSelectPageForm *m_selectPage = nullptr;
    QTabWidget *m_tabs = nullptr;
    QLabel *m_names[2] = {};
    QLabel *m_dates[2] = {};
    QPushButton *m_browse = nullptr;
    QPushButton *m_preview = nullptr;
    QPushButton *m_close = nullptr;
};

#pragma once

#include "reports/reportdatabase.h"
#include "reports/resultlist.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class TReportLayout;
class TTestProgram;

// The report window without widgets: the program list of the loaded test program,
// the result list of a chosen data file, the report store behind both, and the busy flag.
// The window shows its signals and answers its hooks; the questions go to the operator.
class TPrintStatus final : public QObject
{
    Q_OBJECT
public:
    enum Tab { ProgramListTab = 0, ResultTab = 1 };

    explicit TPrintStatus(TTestProgram &program, QObject *parent = nullptr);
    ~TPrintStatus() override;

    // What the window does for the model.
    // The progress window with a text; hidden again by an empty text.
    std::function<void(const QString &text)> showProgress;
    // Shows the preview of a list; returns when the preview is closed.
    std::function<void(const TReportLayout &layout)> showPreview;
    // The page-range window: returns the chosen range's index, or -1 for "Cancel".
    std::function<int(const QStringList &ranges)> choosePageRange;

    TReportDatabase &database() { return m_database; }

    // The window opens on the first tab.
    void open();
    void selectTab(int tab);
    // "Browse...": choose the result data file and prepare its list.
    void browse();
    // "Preview" on the current tab; ignored while a preview is being prepared.
    void preview();
    // Every way of closing the window: the store is emptied and closed.
    void close();

    int tab() const { return m_tab; }
    bool isBusy() const { return m_busy; }
    bool testFileLoaded() const;
    bool dataFileChosen() const { return !m_resultList.path.isEmpty(); }
    const TResultList &resultList() const { return m_resultList; }
    // The column range the result list's rows in the store hold.
    const TColumnRange &shownRange() const { return m_range; }

    // The lists as they would be previewed now; the store is read for the rows.
    std::unique_ptr<TReportLayout> programListLayout(QString *problem);
    std::unique_ptr<TReportLayout> resultLayout(QString *problem);

signals:
    void fileShown(const QString &name, const QString &date);
    void previewEnabledChanged(bool enabled);
    void closeEnabledChanged(bool enabled);
    void browseEnabledChanged(bool enabled);

private:
    QString storeProgramList();
    // Reads the data file and stores its rows; an empty text or what keeps the list from
    // being shown. A `Test.csv` that cannot be written is told in `exportProblem` only.
    QString prepareResultList(const QString &path, QString *exportProblem);
    QString storeResultRows(const TColumnRange &range);
    void showTabFile();
    void previewProgramList();
    void previewResults();
    void report(const QString &problem);

    TTestProgram &m_program;
    TReportDatabase m_database;
    int m_tab = ProgramListTab;
    bool m_busy = false;
    // Whether the store holds the rows of the lists (a failed write is tried again).
    bool m_programListStored = false;
    bool m_resultsStored = false;
    QString m_testFileName;
    QString m_testFileDate;
    TResultList m_resultList;
    TColumnRange m_range;
};

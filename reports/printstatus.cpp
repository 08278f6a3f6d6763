#include "reports/printstatus.h"

#include "base/operator.h"
#include "config/systemsettings.h"
#include "language/translations.h"
#include "reports/datafilelines.h"
#include "reports/programlist.h"
#include "reports/programlistlayout.h"
#include "reports/reportlogging.h"
#include "reports/resultlistlayout.h"
#include "testprogram/testprogram.h"

#include <QFile>
#include <QFileInfo>

namespace {

const QString ResultTable = QStringLiteral("tReport3");
const QString NoDate = QStringLiteral("-");

} // namespace

TPrintStatus::TPrintStatus(TTestProgram &program, QObject *parent)
    : QObject(parent)
    , m_program(program)
{
}

TPrintStatus::~TPrintStatus() = default;

bool TPrintStatus::testFileLoaded() const
{
    return !m_program.TestFileName.isEmpty() && QFileInfo(m_program.TestFilePath).isFile();
}

void TPrintStatus::report(const QString &problem)
{
    if (!problem.isEmpty())
        ShowMessageDialog(problem, mkError, mbOk);
}

void TPrintStatus::open()
{
    m_tab = ProgramListTab;
    emit browseEnabledChanged(true);
    emit previewEnabledChanged(true);
    emit closeEnabledChanged(true);
    if (!testFileLoaded()) {
        m_testFileName = MessageText(tlMain, 14);
        m_testFileDate = NoDate;
        emit fileShown(MessageText(tlMain, 15), NoDate);
        return;
    }
    m_testFileName = m_program.TestFileName;
    m_testFileDate = FileDateText(m_program.TestFilePath);
    emit fileShown(m_testFileName, m_testFileDate);
    report(storeProgramList());
}

QString TPrintStatus::storeProgramList()
{
    m_programListStored = false;
    QString problem = m_database.OpenReportDatabase();
    if (problem.isEmpty())
        problem = m_database.ClearReportTables();
    if (problem.isEmpty())
        problem = m_database.appendProgramListRows(ProgramListRows(m_program));
    m_programListStored = problem.isEmpty();
    return problem;
}

void TPrintStatus::selectTab(int tab)
{
    m_tab = tab;
    showTabFile();
}

void TPrintStatus::showTabFile()
{
    if (m_tab == ProgramListTab && testFileLoaded())
        emit fileShown(m_testFileName, m_testFileDate);
    else if (m_tab == ResultTab && dataFileChosen())
        emit fileShown(m_resultList.fileName, m_resultList.lastModified);
    else
        emit fileShown(MessageText(tlPrintStatus, 5), NoDate);
}

void TPrintStatus::browse()
{
    QFile::remove(ResultCsvPath());
    emit previewEnabledChanged(false);
    emit closeEnabledChanged(false);

    FileDialogRequest request;
    request.folder = SystemSettings().DataFiles;
    request.header = MessageText(tlPrintStatus, 1);
    request.filters = {{MessageText(tlPrintStatus, 2), QStringLiteral("*.csv")}};
    const FileDialogAnswer answer = Operator::instance().openFile(request);
    if (!answer.confirmed) {
        emit closeEnabledChanged(true);
        return;
    }

    // The data file's own step definitions make its list: the loaded program and the data
    // store stay as they are, so printing never ends the production set-up.
    if (showProgress)
        showProgress(MessageText(tlPrintStatus, 3));
    emit browseEnabledChanged(false);

    QString exportProblem;
    const QString problem = prepareResultList(answer.path, &exportProblem);
    if (showProgress)
        showProgress(QString());
    if (problem.isEmpty()) {
        emit fileShown(m_resultList.fileName, m_resultList.lastModified);
        emit previewEnabledChanged(true);
        // The export is a side copy for other programs: the list stands without it.
        if (!exportProblem.isEmpty())
            report(exportProblem);
    } else {
        report(problem);
        // A refused file leaves nothing to preview; another one can be chosen at once.
        emit browseEnabledChanged(true);
    }
    emit closeEnabledChanged(true);
}

QString TPrintStatus::prepareResultList(const QString &path, QString *exportProblem)
{
    m_resultsStored = false;
    m_resultList = TResultList();
    TResultList read;
    if (const QString problem = ReadResultList(path, &read); !problem.isEmpty())
        return problem;
    m_resultList = std::move(read);
    qCInfo(lcReports,
           "data file %s: %lld pieces, %lld result columns",
           qPrintable(path),
           qlonglong(m_resultList.pieces.size()),
           qlonglong(m_resultList.columns.size()));
    *exportProblem = WriteResultCsv(ResultCsvPath(), m_resultList);
    return storeResultRows(ResultColumnRanges(int(m_resultList.columns.size())).constFirst());
}

QString TPrintStatus::storeResultRows(const TColumnRange &range)
{
    m_resultsStored = false;
    m_range = range;
    QString problem = m_database.ConnectReportDatabase();
    if (problem.isEmpty())
        problem = m_database.ClearReportTable(ResultTable);
    if (problem.isEmpty())
        problem = m_database.appendResultRows(ResultReportRows(m_resultList, range));
    m_resultsStored = problem.isEmpty();
    return problem;
}

void TPrintStatus::preview()
{
    if (m_busy)
        return;
    m_busy = true;
    if (m_tab == ProgramListTab && testFileLoaded())
        previewProgramList();
    else if (m_tab == ResultTab && dataFileChosen() && QFileInfo(m_resultList.path).isFile())
        previewResults();
    else
        ShowMessageDialog(MessageText(tlPrintStatus, 0), mkInformation, mbOk);
    emit browseEnabledChanged(true);
    m_busy = false;
}

void TPrintStatus::previewProgramList()
{
    QString problem;
    const std::unique_ptr<TReportLayout> layout = programListLayout(&problem);
    if (!layout) {
        report(problem);
        return;
    }
    if (showPreview)
        showPreview(*layout);
}

void TPrintStatus::previewResults()
{
    const QList<TColumnRange> ranges = ResultColumnRanges(int(m_resultList.columns.size()));
    TColumnRange range = ranges.constFirst();
    if (ranges.size() > 1) {
        QStringList texts;
        for (const TColumnRange &r : ranges)
            texts << r.text;
        const int chosen = choosePageRange ? choosePageRange(texts) : -1;
        if (chosen < 0 || chosen >= ranges.size())
            return;
        range = ranges.at(chosen);
    }
    if (!m_resultsStored || range.first != m_range.first) {
        if (const QString problem = storeResultRows(range); !problem.isEmpty()) {
            report(problem);
            return;
        }
    }
    QString problem;
    const std::unique_ptr<TReportLayout> layout = resultLayout(&problem);
    if (!layout) {
        report(problem);
        return;
    }
    if (showPreview)
        showPreview(*layout);
}

std::unique_ptr<TReportLayout> TPrintStatus::programListLayout(QString *problem)
{
    if (!m_programListStored) {
        if (*problem = storeProgramList(); !problem->isEmpty())
            return {};
    }
    QList<TProgramListRow> rows;
    if (*problem = m_database.readProgramListRows(&rows); !problem->isEmpty())
        return {};
    auto data = ProgramListData(m_testFileName, m_testFileDate, rows);
    return std::make_unique<TProgramListLayout>(std::move(data));
}

std::unique_ptr<TReportLayout> TPrintStatus::resultLayout(QString *problem)
{
    QList<TReportRow> rows;
    if (*problem = m_database.readResultRows(&rows); !problem->isEmpty())
        return {};
    auto data = ResultListData(m_resultList, m_range, rows);
    return std::make_unique<TResultListLayout>(std::move(data));
}

void TPrintStatus::close()
{
    if (m_database.isConnected()) {
        report(m_database.ClearReportTables());
        m_database.CloseReportDatabase();
    }
    m_programListStored = false;
    m_resultsStored = false;
    m_resultList = TResultList();
    m_range = TColumnRange();
}

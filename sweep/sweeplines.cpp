// The recorded lines and their tables: emptying the window, deleting the last line,
// "Reset" and the close question.

#include "sweep/sweepmodel.h"

#include "base/operator.h"
#include "base/waitservice.h"
#include "sweep/sweepcontrols.h"

using namespace SweepControls;

void TSweepModel::ResetGraph()
{
    m_s.ShownMajorLine = 0;
    m_s.ShownMinorLine = 0;
    enable({btnPrev, btnNext}, false);
    m_s.ResultsUnsaved = false;
    m_s.PointIndex = 1;
    m_s.MajorLineCount = 0;
    m_s.MinorLineCount = 0;
    setLineLabel(QString());
    m_s.PlotCount = 0;
    m_s.YMaxMajor = m_s.YMinMajor = m_s.YMarginMajor = 0;
    m_s.YMaxMinor = m_s.YMinMinor = m_s.YMarginMinor = 0;
    m_upper = {};
    m_lower = {};
    m_s.XMax = 0;
    m_s.LastX = 0;
    m_s.LineStopped = false;
    m_tables.clearAll();
    for (int series = 0; series < SeriesCount; ++series)
        AnimateProgress(3);
    setSeriesDefaultTitles();
    m_s.XMin = 0;
    resetAxesToDefault();
    m_s.MajorPoints.clear();
    m_s.MinorPoints.clear();
    m_s.MajorLines.fill(TSweepLine());
    m_s.MinorLines.fill(TSweepLine());
    enable({btnSave1, btnSave2}, false);
    m_s.SweepMajorUnit.clear();
    m_s.SweepMinorUnit.clear();
    m_leftTitle = graphicText(2);
    emit textsChanged();
    setAllSeriesActive(false);
    WaitMs(100);
}

void TSweepModel::DeleteLastLine()
{
    if (m_s.MajorLineCount == 1 || m_s.MinorLineCount == 1) {
        emit progressShown(graphicText(35));
        ResetGraph();
        emit progressClosed();
        enable({radioGroup}, true);
        enable({btnStart, btnStop, btnDelete, btnReset}, false);
        m_s.ResultsUnsaved = false;
        m_s.OfferSaveOnReset = false;
        setInputsEnabled(true);
        return;
    }
    if (m_s.MajorLineCount < 1 && m_s.MinorLineCount < 1)
        return;
    const int n = m_s.MajorLineCount;
    m_s.OfferSaveOnReset = true;
    m_tables.clearLine(n);
    m_seriesTitles[n - 1] = graphicText(51 + 2 * n);
    m_seriesTitles[n - 1 + MaxSweepLines] = graphicText(51 + 2 * n);
    m_s.MajorLines[size_t(n)] = TSweepLine();
    m_s.MinorLines[size_t(n)] = TSweepLine();
    --m_s.MajorLineCount;
    --m_s.MinorLineCount;
    m_s.ShownMajorLine = n - 1;
    m_s.ShownMinorLine = n - 1;

    const TSweepLine &previous = (m_minor ? m_s.MinorLines : m_s.MajorLines)[size_t(n - 1)];
    showGrid(n - 1, m_minor);
    const int page = QStringList{"Frequency", "Level", "Bias"}.indexOf(previous.KindName);
    if (page >= 0) {
        m_page = page;
        emit pageChanged(page);
        setInputText(page, ifStart, previous.StartText);
        setInputText(page, ifStop, previous.StopText);
        setInputText(page, ifUnit, previous.UnitText);
        setInputText(page, ifStep, previous.StepText);
    }
    setSeriesActive(n + (m_minor ? MaxSweepLines : 0), false);
    if (m_minor)
        setLineLabel(lineLabelText(n - 1, true, 34));
    else
        setLineLabel(QStringLiteral("Line ") + QString::number(n - 1)
                     + QStringLiteral(" (Major Result)"));
    enable({btnReset, btnStart, btnDelete, radioGroup}, true);
    enable({btnStop}, false);
}

void TSweepModel::BtnDeleteClick()
{
    enable({btnLoad, btnExit, btnReset, btnDelete, tabmenu, btnSave1, btnSave2, btnStart}, false);
    WaitMs(300);
    emit progressShown(graphicText(35));
    DeleteLastLine();
    WaitMs(300);
    emit progressClosed();
    enable({btnLoad, btnExit, btnReset, btnSave1, btnSave2, btnStart}, true);
    WaitMs(300);
}

void TSweepModel::BtnResetClick()
{
    enable({btnLoad, btnExit, btnStart, btnDelete, btnSave1, btnSave2, btnReset}, false);
    WaitMs(300);
    setInputsEnabled(true);
    WaitMs(300);
    if (!OfferSave()) {
        setInputsEnabled(false);
        enable({btnLoad, btnExit, btnStart, btnDelete, btnSave1, btnSave2, btnReset}, true);
        return;
    }
    if (m_s.MajorLineCount > 0 || m_s.MinorLineCount > 0) {
        emit progressShown(graphicText(12));
        ResetGraph();
        AnimateProgress(5);
        m_s.ResultsUnsaved = false;
        m_s.SweepMajorUnit.clear();
        m_s.SweepMinorUnit.clear();
        enable({tabmenu}, true);
        emit focusRequested(InputName(m_page, ifStart));
    }
    enable({btnLoad, btnExit, btnStart}, true);
    enable({btnStop, btnDelete}, false);
    enable({radioGroup}, true);
    enable({btnReset}, false);
    enable({tabmenu}, true);
    emit progressClosed();
}

bool TSweepModel::CloseQuery()
{
    bool close = true;
    if (m_s.ResultsUnsaved) {
        const int answer = ShowMessageDialog(graphicText(16), mkConfirmation, mbYesNoCancel);
        if (answer == mrCancel) {
            close = false;
            emit focusRequested(QStringLiteral("GraphicForm"));
        } else if (answer == mrYes && !SaveSweepFile()) {
            // A save cancelled or failed keeps the window and its lines.
            close = false;
            emit focusRequested(QStringLiteral("GraphicForm"));
        } else {
            m_tables.clearAll();
            setSeriesDefaultTitles();
        }
    } else {
        emit progressShown(graphicText(12));
        ResetGraph();
        emit progressClosed();
    }
    // The change window may have moved the current step: the main window shows it.
    if (close)
        emit stepShowRequested();
    setInputsEnabled(true);
    return close;
}

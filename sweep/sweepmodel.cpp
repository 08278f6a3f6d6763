// The sweep window's commands: opening, pages, graphic mode, browsing, deletion, reset,
// zoom, the close question and the editing rules of the inputs.

#include "sweep/sweepmodel.h"

#include "base/mainstate.h"
#include "base/operator.h"
#include "base/waitservice.h"
#include "config/systemsettings.h"
#include "instrument/driver7180.h"
#include "instrument/engineeringvalues.h"
#include "language/translations.h"
#include "sweep/sweepcontrols.h"
#include "sweep/sweepfile.h"
#include "testprogram/testprogram.h"

#include <QDateTime>

using namespace SweepControls;

namespace {
// Graphic texts 0, 4, 8 (bottom-axis title), 1, 5, 9 (grid column), 3, 7, 11 (header).
int pageText(int page, int offset)
{
    return 4 * page + offset;
}
} // namespace

TSweepModel::TSweepModel(TTestProgram &program, Driver7180 &driver, QObject *parent)
    : QObject(parent)
    , m_program(program)
    , m_driver(driver)
{
    for (int page = 0; page < SweepKindCount; ++page)
        m_inputs[size_t(page)] = SweepDefaultInputs(page);
    for (int i = 0; i < SeriesCount; ++i) {
        m_seriesTitles.append(QString());
        m_seriesActive.append(false);
    }
    setSeriesDefaultTitles();
    resetAxesToDefault();
}

QString TSweepModel::InputName(int page, InputField field)
{
    static const std::array<QString, 4> kinds{"EditStart", "EditStop", "EditUnit", "EditStep"};
    static const std::array<QString, SweepKindCount> pages{"Freq", "Level", "Bias"};
    return kinds.at(size_t(field)) + pages.at(size_t(qBound(0, page, 2)));
}

const QStringList &TSweepModel::InputNames()
{
    static const QStringList names = [] {
        QStringList list;
        for (int page = 0; page < SweepKindCount; ++page)
            for (InputField field : {ifStart, ifStop, ifUnit, ifStep})
                list << InputName(page, field);
        return list;
    }();
    return names;
}

const TSweepInputs &TSweepModel::inputs(int page) const
{
    return m_inputs.at(size_t(qBound(0, page, SweepKindCount - 1)));
}

void TSweepModel::setInputText(int page, InputField field, const QString &text)
{
    TSweepInputs &in = m_inputs[size_t(qBound(0, page, SweepKindCount - 1))];
    QString &target = field == ifStart  ? in.start
                      : field == ifStop ? in.stop
                      : field == ifUnit ? in.unit
                                        : in.step;
    if (target == text)
        return;
    target = text;
    emit inputChanged(page, field, text);
}

void TSweepModel::enable(const QStringList &names, bool enabled)
{
    for (const QString &name : names)
        m_enabled.insert(name, enabled);
    emit controlsEnabledChanged(names, enabled);
}

void TSweepModel::setInputsEnabled(bool enabled)
{
    enable(InputNames(), enabled);
}

void TSweepModel::setEmptyWindowButtons()
{
    enable({btnReset, btnStop, btnDelete, btnSave1, btnSave2, btnPrev, btnNext}, false);
    enable({btnStart, tabmenu}, true);
}

void TSweepModel::setPageDefaults(int page)
{
    const TSweepInputs defaults = SweepDefaultInputs(page);
    setInputText(page, ifStart, defaults.start);
    setInputText(page, ifStop, defaults.stop);
    setInputText(page, ifUnit, defaults.unit);
    setInputText(page, ifStep, defaults.step);
}

void TSweepModel::setLineLabel(const QString &text)
{
    m_lineLabel = text;
    emit textsChanged();
}

QString TSweepModel::lineLabelText(int line, bool minor, int minorText) const
{
    return graphicText(31) + QString::number(line) + graphicText(minor ? minorText : 32);
}

void TSweepModel::showGrid(int line, bool minor)
{
    if (m_gridLine == line && m_gridMinor == minor)
        return;
    m_gridLine = line;
    m_gridMinor = minor;
    emit gridChanged();
}

void TSweepModel::setSeriesDefaultTitles()
{
    for (int line = 1; line <= MaxSweepLines; ++line) {
        m_seriesTitles[line - 1] = graphicText(51 + 2 * line);
        m_seriesTitles[line - 1 + MaxSweepLines] = graphicText(51 + 2 * line);
    }
    emit seriesChanged();
}

void TSweepModel::setAllSeriesActive(bool active)
{
    for (int i = 0; i < SeriesCount; ++i)
        m_seriesActive[i] = active;
    emit seriesChanged();
}

void TSweepModel::setSeriesActive(int series, bool active)
{
    m_seriesActive[series - 1] = active;
    emit seriesChanged();
}

void TSweepModel::AnimateProgress(int ticks, bool noWait)
{
    for (int i = 0; i < ticks; ++i) {
        emit progressAdvanced(1);
        if (!noWait)
            WaitMs(1);
    }
}

void TSweepModel::setLeftTitleFromUnit()
{
    m_leftTitle = graphicText(45) + (m_minor ? m_s.SweepMinorUnit : m_s.SweepMajorUnit);
    emit textsChanged();
}

QString TSweepModel::ComposeChartTitle() const
{
    QString title = m_program.TemplateField(15) + QLatin1Char(' ');
    if (!m_minor) {
        const QString major = m_program.TemplateField(7);
        if (major == QLatin1String("L"))
            title += QStringLiteral("Inductance ");
        else if (major == QLatin1String("C"))
            title += QStringLiteral("Capacitance ");
        else if (major == QLatin1String("Z"))
            title += QStringLiteral("Resonance ");
    } else {
        const QString minor = m_program.TemplateField(11);
        if (minor == QLatin1String("R"))
            title += QStringLiteral("Resistance ");
        else if (minor == QLatin1String("D"))
            title += QStringLiteral("D ");
        else if (minor == QLatin1String("Q"))
            title += QStringLiteral("Q ");
    }
    static const std::array<QString, SweepKindCount> depending{
        "depending on Frequency", "depending on Level", "depending on DC-Bias Current"};
    return title + depending.at(size_t(m_page));
}

void TSweepModel::RecomposeChartTitle()
{
    m_chartTitle = ComposeChartTitle();
    emit textsChanged();
}

void TSweepModel::SetSetupTexts(const QString &chart, const QString &left,
                                const QString &bottom, std::optional<double> leftIncrement)
{
    m_chartTitle = chart;
    m_leftTitle = left;
    m_bottomTitle = bottom;
    emit textsChanged();
    if (leftIncrement && *leftIncrement > 0) {
        m_leftView.increment = *leftIncrement;
        emit axesChanged();
    }
}

void TSweepModel::TakeTemplateFrom(int step)
{
    if (TrimField(m_program.GetField(2, step)) != NormalMode)
        return;
    for (int field = 3; field <= 23; ++field)
        if (field != 22)
            m_program.SetTemplateField(field, TrimField(m_program.GetField(field, step)));
    m_sweptStep = step;
}

void TSweepModel::Open(int kind)
{
    // The sweep measures the step the main window shows, not the one stored last.
    TakeTemplateFrom(m_program.CurrentStep);
    m_page = qBound(0, kind, SweepKindCount - 1);
    m_minor = false;
    emit pageChanged(m_page);
    emit modeChanged(false);
    m_chartTitle = ComposeChartTitle();
    // The main window's texts for the page.
    m_bottomTitle = MessageText(tlMain, 26 + 3 * m_page) + SweepDefaultInputs(m_page).unit;
    m_gridTitles = {MessageText(tlMain, 27 + 3 * m_page), graphicText(2)};
    m_header = MessageText(tlMain, 28 + 3 * m_page);
    ResetGraph();

    // Showing the window.
    setLineLabel(QString());
    m_s.ResultsUnsaved = false;
    m_s.OfferSaveOnReset = false;
    for (int line = 1; line <= MaxSweepLines; ++line) {
        m_seriesTitles[line - 1] = graphicText(13) + QString::number(line);
        m_seriesTitles[line - 1 + MaxSweepLines] = graphicText(13) + QString::number(line);
    }
    setAllSeriesActive(false);
    m_leftTitle = graphicText(2);
    setEmptyWindowButtons();
    enable({btnLoad, btnExit, radioGroup}, true);
    enable({btnResetZoom}, false);
    m_s.ShownMajorLine = 0;
    m_s.ShownMinorLine = 0;
    for (int page = 0; page < SweepKindCount; ++page)
        setPageDefaults(page);
    setInputsEnabled(true);
    showGrid(0, false);
    emit textsChanged();
}

void TSweepModel::tabmenuClick(int page)
{
    m_page = qBound(0, page, SweepKindCount - 1);
    emit pageChanged(m_page);
    setPageDefaults(m_page);
    m_bottomTitle = graphicText(pageText(m_page, 0)) + unitText();
    m_gridTitles = {graphicText(pageText(m_page, 1)), graphicText(2)};
    m_header = graphicText(pageText(m_page, 3));
    emit textsChanged();
    emit progressShown(graphicText(12));
    ResetGraph();
    emit progressClosed();
    setEmptyWindowButtons();
    setInputsEnabled(true);
}

void TSweepModel::resetAxesToDefault()
{
    m_bottomBase = {0, 1000, 10};
    m_leftBase = {0, 10, 1};
    m_bottomView = m_bottomBase;
    m_leftView = m_leftBase;
    emit axesChanged();
}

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

void TSweepModel::RadioGroup1Click(bool minor)
{
    m_minor = minor;
    emit modeChanged(minor);
    m_chartTitle = ComposeChartTitle();
    for (int i = 0; i < SeriesCount; ++i)
        m_seriesActive[i] = false;
    const int count = minor ? m_s.MinorLineCount : m_s.MajorLineCount;
    for (int line = 1; line <= count; ++line)
        m_seriesActive[line - 1 + (minor ? MaxSweepLines : 0)] = true;
    emit seriesChanged();
    const auto &lines = minor ? m_s.MinorLines : m_s.MajorLines;
    for (int line = 1; line <= count; ++line) {
        if (lines[size_t(line)].ModeText.isEmpty())
            continue;
        showGrid(line, minor);
        setLineLabel(lineLabelText(line, minor, 34));
    }
    setLeftTitleFromUnit();
    if (m_s.MajorLineCount < 1 || m_s.MinorLineCount < 1) {
        resetAxesToDefault();
        m_leftTitle = graphicText(2);
        setLineLabel(QString());
    } else {
        RescaleAxes();
    }
}

void TSweepModel::btnNextLineClick()
{
    int &shown = m_minor ? m_s.ShownMinorLine : m_s.ShownMajorLine;
    const int count = m_minor ? m_s.MinorLineCount : m_s.MajorLineCount;
    if (shown < count) {
        ++shown;
        showGrid(shown, m_minor);
        setLineLabel(lineLabelText(shown, m_minor, 34));
    } else {
        ShowMessageDialog(graphicText(m_minor ? 128 : 95), mkInformation, mbOk);
    }
}

void TSweepModel::btnPrevLineClick()
{
    int &shown = m_minor ? m_s.ShownMinorLine : m_s.ShownMajorLine;
    if (shown >= 2) {
        --shown;
        showGrid(shown, m_minor);
        setLineLabel(lineLabelText(shown, m_minor, 136));
    } else {
        ShowMessageDialog(graphicText(m_minor ? 146 : 96), mkInformation, mbOk);
    }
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

TAxisRange TSweepModel::Zoomed(const TAxisRange &range, int percent)
{
    const double shift = (range.max - range.min) * (percent - 100) / 100.0;
    return {range.min + shift, range.max - shift, range.increment};
}

void TSweepModel::ZoomBy(int percent)
{
    m_bottomView = Zoomed(m_bottomView, percent);
    m_leftView = Zoomed(m_leftView, percent);
    emit axesChanged();
    enable({btnResetZoom}, true);
}

void TSweepModel::MouseZoomed(const TAxisRange &bottom, const TAxisRange &left)
{
    m_bottomView = bottom;
    m_leftView = left;
    enable({btnResetZoom}, true);
}

void TSweepModel::BtnResetZoomClick()
{
    RescaleAxes();
}

void TSweepModel::setBaseAxis(TAxisRange &axis, double min, double max)
{
    // Each limit is set only when it keeps the minimum at or below the maximum; the order
    // lets a range move past the old one.
    const auto applyMax = [&] {
        if (max >= axis.min)
            axis.max = max;
    };
    const auto applyMin = [&] {
        if (min <= axis.max)
            axis.min = min;
    };
    if (max > axis.max) {
        applyMax();
        applyMin();
    } else {
        applyMin();
        applyMax();
    }
}

void TSweepModel::TrackYRange()
{
    const std::array<double, 2> values{NumberOrZero(m_driver.StepResult.MajorMantissa),
                                       NumberOrZero(m_driver.StepResult.MinorMantissa)};
    ++m_s.PlotCount;
    for (size_t i = 0; i < 2; ++i) {
        const double value = values[i];
        const double margin = value / 100 * 5;
        if (margin < 0) {
            m_upper[i] = value - margin;
            m_lower[i] = value + margin;
        } else if (margin > 0) {
            m_upper[i] = value + margin;
            m_lower[i] = value - margin;
        }
        double &yMax = i == 0 ? m_s.YMaxMajor : m_s.YMaxMinor;
        double &yMin = i == 0 ? m_s.YMinMajor : m_s.YMinMinor;
        if (m_s.PlotCount == 1) {
            if (m_upper[i] > yMax)
                yMax = m_upper[i];
            yMin = m_lower[i];
        } else {
            yMax = qMax(yMax, m_upper[i]);
            yMin = qMin(yMin, m_lower[i]);
        }
        (i == 0 ? m_s.YMarginMajor : m_s.YMarginMinor) = margin;
    }
}

void TSweepModel::RescaleAxes()
{
    enable({btnResetZoom}, false);
    setBaseAxis(m_bottomBase, m_s.XMin, m_s.XMax);
    m_bottomBase.increment = 1;
    const double yMin = m_minor ? m_s.YMinMinor : m_s.YMinMajor;
    const double yMax = m_minor ? m_s.YMaxMinor : m_s.YMaxMajor;
    if (yMin < 0 || yMax > 0) {
        // Here the minimum must stay strictly below the maximum.
        if (yMax > m_leftBase.max) {
            if (yMax > m_leftBase.min)
                m_leftBase.max = yMax;
            if (yMin < m_leftBase.max)
                m_leftBase.min = yMin;
        } else {
            if (yMin < m_leftBase.max)
                m_leftBase.min = yMin;
            if (yMax > m_leftBase.min)
                m_leftBase.max = yMax;
        }
    }
    m_leftBase.increment = qAbs(m_minor ? m_s.YMarginMinor : m_s.YMarginMajor) / 15;
    m_bottomView = m_bottomBase;
    m_leftView = m_leftBase;
    emit axesChanged();
}

void TSweepModel::EscapePressed()
{
    m_driver.DcDelayCount = 1;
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

QStringList TSweepModel::ReadOut(double x, double y) const
{
    return {QString::asprintf("%.2f", x) + QLatin1Char(' ') + unitText(),
            QString::asprintf("%.2f", y) + QLatin1Char(' ')
                + (m_minor ? m_s.SweepMinorUnit : m_s.SweepMajorUnit)};
}

bool TSweepModel::AcceptsKey(const QString &text, int cursor, QChar key)
{
    if (key.isDigit() || key == QChar(8))
        return true;
    if (key != QLatin1Char('.') && key != QLatin1Char(','))
        return false;
    return !text.isEmpty() && cursor > 0 && !text.contains(QLatin1Char('.'))
           && !text.contains(QLatin1Char(','));
}

std::optional<double> TSweepModel::InputNumber(const QString &text)
{
    return ReadDecimalCommaNumber(text);
}

void TSweepModel::EditClicked(int page, InputField field)
{
    if (field != ifUnit)
        setInputText(page, field, QString());
}

void TSweepModel::EditEnter(int page, InputField field)
{
    if (field == ifUnit) {
        emit focusRequested(InputName(page, ifStep));
        return;
    }
    const TSweepInputs &in = inputs(page);
    const QString &text = field == ifStart ? in.start : field == ifStop ? in.stop : in.step;
    const std::optional<double> value = InputNumber(text);
    if (!value) {
        setInputText(page, field, QStringLiteral("0"));
        emit focusRequested(InputName(page, field));
        return;
    }
    if (*value > 0) {
        if (field == ifStart)
            emit focusRequested(InputName(page, ifStop));
        else if (field == ifStop && page != skFrequency)
            emit focusRequested(InputName(page, ifUnit));
        else
            emit focusRequested(btnStart);
        return;
    }
    const int warning = page == skFrequency && field == ifStep ? 99 : 149;
    ShowMessageDialog(graphicText(warning), mkWarning, mbOk);
    emit focusRequested(InputName(page, field));
}

void TSweepModel::BtnSave2Click()
{
    const QStringList buttons{btnLoad, btnStart, btnDelete, btnSave1, btnSave2, btnReset};
    enable(buttons, false);
    SaveSweepFile();
    enable(buttons, true);
}

bool TSweepModel::OfferSave()
{
    if (!m_s.OfferSaveOnReset)
        return true;
    if (ShowMessageDialog(graphicText(85), mkConfirmation, mbYesNo) == mrYes
        && !SaveSweepFile())
        return false;
    m_s.OfferSaveOnReset = false;
    return true;
}

bool TSweepModel::SaveSweepFile()
{
    FileDialogRequest request;
    request.folder = SystemSettings().GraphicFile;
    request.header = graphicText(90);
    request.filters = {{graphicText(93), QStringLiteral("*.csv")}};
    request.proposedPath = m_program.TestFilePath;
    request.defaultExtension = QStringLiteral(".csv");
    const FileDialogAnswer answer = Operator::instance().saveFile(request);
    if (!answer.confirmed)
        return false;
    const QString problem = WriteSweepFileTo(answer.path);
    if (!problem.isEmpty()) {
        Operator::instance().showStandardMessage(problem, mkError);
        return false;
    }
    // The lines count as saved only once they are in the file.
    m_s.ResultsUnsaved = false;
    m_s.OfferSaveOnReset = false;
    return true;
}

QString TSweepModel::WriteSweepFileTo(const QString &path)
{
    TSweepFileContent content;
    const QDateTime now = QDateTime::currentDateTime();
    content.dateText = MainState::formatDate(now.date());
    content.timeText = MainState::formatTime(now.time());
    content.testFileName = m_program.TestFileName;
    // The step the lines were measured with: the template, whatever step is current now.
    content.stepNumber = m_sweptStep;
    content.stepFields << NormalMode;
    for (int field = 3; field <= 21; ++field)
        content.stepFields << m_program.TemplateField(field);
    content.kindName = SweepKindName(m_page);
    content.inputs = inputs(m_page);
    content.leftMin = m_leftView.min;
    content.leftMax = m_leftView.max;
    content.decimalSymbol = SystemSettings().DecimalSymbol;
    return WriteSweepFile(path, SweepFileText(content, m_s));
}

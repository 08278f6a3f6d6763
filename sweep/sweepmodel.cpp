// The sweep window's state and commands: opening, pages, the graphic mode, browsing, the
// controls, labels and titles it shows. The inputs, the lines, the axes, the line run and
// the sweep data file have files of their own.

#include "sweep/sweepmodel.h"

#include "base/operator.h"
#include "base/waitservice.h"
#include "instrument/driver7180.h"
#include "language/translations.h"
#include "sweep/sweepcontrols.h"
#include "testprogram/testprogram.h"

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

void TSweepModel::EscapePressed()
{
    m_driver.DcDelayCount = 1;
}

QStringList TSweepModel::ReadOut(double x, double y) const
{
    return {QString::asprintf("%.2f", x) + QLatin1Char(' ') + unitText(),
            QString::asprintf("%.2f", y) + QLatin1Char(' ')
                + (m_minor ? m_s.SweepMinorUnit : m_s.SweepMajorUnit)};
}

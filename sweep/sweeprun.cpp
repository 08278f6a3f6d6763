// One sweep line: the start checks, the line-description question, the points from the
// start to the stop value with their read-back, over-range handling and recording, Stop,
// and the end of the line.

#include "sweep/sweepmodel.h"

#include "base/operator.h"
#include "base/waitservice.h"
#include "instrument/driver7180.h"
#include "instrument/engineeringvalues.h"
#include "instrument/settingranges.h"
#include "language/translations.h"
#include "sweep/sweepcontrols.h"
#include "sweep/sweepfile.h"
#include "sweep/sweeplogging.h"
#include "testprogram/testprogram.h"

using namespace SweepControls;

namespace {
// The nearest value at `decimals` decimals, as writing and reading it again gives.
double rounded(double value, int decimals)
{
    return ReadNumberText(FixedText(value, decimals)).value;
}

double numberOf(const std::optional<double> &value)
{
    return value.value_or(0);
}
} // namespace

bool TSweepModel::BtnStartClick()
{
    if (m_lineRunning)
        return false;
    m_lineRunning = true;
    enable({QStringLiteral("BtnLoad"), QStringLiteral("BtnExit")}, false);
    m_driver.markSettingsStale();
    const bool started = startChecks() && StartLine();
    RadioGroup1Click(m_minor);
    if (started) {
        setInputsEnabled(false);
        WaitMs(300);
    }
    enable({QStringLiteral("BtnLoad"), QStringLiteral("BtnExit")}, true);
    m_lineRunning = false;
    return started;
}

bool TSweepModel::startChecks()
{
    if (m_s.MajorLineCount >= MaxSweepLines || m_s.MinorLineCount >= MaxSweepLines) {
        ShowMessageDialog(graphicText(22), mkWarning, mbOk);
        return false;
    }
    const TSweepInputs &in = inputs(m_page);
    const double start = numberOf(InputNumber(in.start));
    const double stop = numberOf(InputNumber(in.stop));
    if (m_page != skBias && start == 0) {
        ShowMessageDialog(graphicText(21), mkWarning, mbOk);
        emit focusRequested(InputName(m_page, ifStart));
    }
    if (stop < start)
        ShowMessageDialog(graphicText(24), mkWarning, mbOk);
    // With the bias off the analyser reads back 0 A at every point: the line would stop
    // after its first.
    const QString bias = TrimField(m_program.TemplateField(6));
    if (m_page == skBias && !bias.endsWith(QLatin1String(" ON"), Qt::CaseInsensitive)) {
        ShowMessageDialog(QStringLiteral("The step's DC bias is \"%1\": a bias sweep needs it "
                                         "on (\"Bias On/Off :\" in \"Parameter\").")
                              .arg(bias),
                          mkWarning, mbOk);
        return false;
    }
    if (numberOf(InputNumber(in.step)) > 0)
        return true;
    ShowMessageDialog(graphicText(25), mkWarning, mbOk);
    emit focusRequested(InputName(m_page, ifStep));
    return false;
}

bool TSweepModel::StartLine()
{
    const int n = ++m_s.MajorLineCount;
    ++m_s.MinorLineCount;
    std::optional<QString> description;
    if (askDescription) {
        description = askDescription(n);
    } else {
        const std::optional<QString> typed = Operator::instance().inputText(
            QString(),
            MessageText(tlInputBox, 0) + QString::number(n) + QStringLiteral(" :"),
            QString());
        if (typed)
            description = QLatin1Char(' ') + *typed + QLatin1Char(' ');
    }
    if (description) {
        // The sweep data file keeps single bytes: a character it would change is refused
        // where it is typed.
        if (const QString unwritable = UnwritableCharacters(*description);
            !unwritable.isEmpty()) {
            Operator::instance().showStandardMessage(
                QStringLiteral("The description cannot hold the characters \"%1\": a sweep "
                               "data file keeps only Western European letters and signs.")
                    .arg(unwritable),
                mkWarning);
            description.reset();
        }
    }
    if (!description) {
        --m_s.MajorLineCount;
        --m_s.MinorLineCount;
        return false;
    }
    m_seriesTitles[n - 1] = *description;
    m_seriesTitles[n - 1 + MaxSweepLines] = *description;
    setSeriesActive(n + (m_minor ? MaxSweepLines : 0), true);
    setLineLabel(graphicText(31) + QString::number(n) + graphicText(m_minor ? 34 : 32));
    m_s.ResultsUnsaved = true;
    m_s.OfferSaveOnReset = true;
    m_s.PointCount = 0;
    m_s.LastX = 0;
    m_s.StopRequested = false;
    // A Stop pressed in the last waits of an earlier line is no Stop of this one.
    m_s.LineStopped = false;
    qCInfo(lcSweep) << "line" << n << SweepKindName(m_page) << inputs(m_page).start
                    << inputs(m_page).stop << inputs(m_page).unit << inputs(m_page).step;
    SweepLine(n, *description);
    m_s.ShownMajorLine = m_s.MajorLineCount;
    m_s.ShownMinorLine = m_s.MinorLineCount;
    if (m_s.MajorLineCount > 0 || m_s.MinorLineCount > 0)
        enable({QStringLiteral("btnPrevLine"), QStringLiteral("btnNextLine")}, true);
    m_driver.BiasOff();
    return true;
}

void TSweepModel::BtnStopClick()
{
    m_s.StopRequested = true;
    m_s.LineStopped = true;
    enable({QStringLiteral("BtnStop")}, false);
    emit progressShown(graphicText(89));
    AnimateProgress(200);
    emit progressClosed();
    enable({QStringLiteral("RadioGroup1")}, true);
}

void TSweepModel::SweepLine(int line, const QString &description)
{
    enable({btnStop}, true);
    // Only Stop, Escape and the header's "X" act during a line: the change window or the
    // graph settings would change the step or the chart under the running line.
    enable({radioGroup, btnStart, btnDelete, btnSave1, btnSave2, tabmenu, btnReset, btnChange,
            btnGraph, btnZoomIn, btnZoomOut, btnResetZoom, btnPrev, btnNext},
           false);
    m_s.PointIndex = 1;
    m_s.StepValue = 0;
    for (auto *lines : {&m_s.MajorLines, &m_s.MinorLines}) {
        (*lines)[size_t(line)].Description = description;
        (*lines)[size_t(line)].KindName = SweepKindName(m_page);
    }
    m_tables.clearLine(line);
    showGrid(line, false);
    showGrid(line, true);
    const TSweepInputs &in = inputs(m_page);
    m_s.XValue = numberOf(InputNumber(in.start));
    m_s.StopValue = numberOf(InputNumber(in.stop));
    m_s.StepValue = numberOf(InputNumber(in.step));
    m_bottomTitle = graphicText(4 * m_page) + unitText();
    emit textsChanged();
    FirstPoint(line);
    NextPoints(line);
}

void TSweepModel::MeasurePoint()
{
    constexpr int slot = WorkStep;
    m_program.SetField(1, slot, QStringLiteral("S%1").arg(slot));
    m_program.SetField(2, slot, NormalMode);
    for (int field = 3; field <= 23; ++field)
        m_program.SetField(field, slot, field == 22 ? QString() : m_program.TemplateField(field));
    m_program.SetField(
        SweepField(m_page), slot, TrimField(m_s.PointXText + QLatin1Char(' ') + unitText()));
    const int previous = m_program.CurrentStep;
    m_program.CurrentStep = slot;
    m_driver.MeasureStep();
    m_program.CurrentStep = previous;
    // The driver gives the results in the step's limit units while the sweep runs.
    m_s.SweepMajorUnit = m_driver.StepResult.MajorUnit;
    m_s.SweepMinorUnit = m_driver.StepResult.MinorUnit;
}

void TSweepModel::ReadBack()
{
    const QString unit = unitText();
    double value = 0;
    switch (m_page) {
    case skFrequency:
        m_driver.QueryFrequency();
        value = rounded(ReadNumberText(m_driver.FrequencyReading).value, 6);
        if (unit == QLatin1String("KHz"))
            value /= 1000;
        else if (unit == QLatin1String("MHz"))
            value /= 1000000;
        break;
    case skLevel:
        m_driver.QueryLevel();
        value = rounded(ReadNumberText(m_driver.LevelReading).value, 6);
        if (unit == QLatin1String("mVac") || unit == QLatin1String("mAac"))
            value *= 1000;
        break;
    default:
        m_driver.QueryBias();
        value = rounded(ReadNumberText(m_driver.BiasReading).value, 6);
        if (unit == QLatin1String("mAdc") || unit == QLatin1String("mVdc"))
            value *= 1000;
        break;
    }
    m_s.XValue = value;
}

bool TSweepModel::overRange() const
{
    return m_driver.StepResult.MajorDisplay == OverrangeText
           || m_driver.StepResult.MinorDisplay == OverrangeText;
}

void TSweepModel::substitutePrevious()
{
    m_driver.StepResult.MajorMantissa = m_s.PrevMajorMantissa;
    m_driver.StepResult.MinorMantissa = m_s.PrevMinorMantissa;
}

void TSweepModel::measureWithRetries(const QString &message, int waitBeforeReadBack)
{
    do {
        MeasurePoint();
        if (waitBeforeReadBack > 0)
            WaitMs(waitBeforeReadBack);
        ReadBack();
        if (!overRange()) {
            m_s.RetryCount = 0;
            continue;
        }
        ++m_s.RetryCount;
        substitutePrevious();
        if (m_s.RetryCount == 3)
            Operator::instance().showStandardMessage(message + QLatin1Char('3'), mkWarning);
        m_driver.StepResult.MajorValueText = m_s.PrevMajorValueText;
        m_driver.StepResult.MinorValueText = m_s.PrevMinorValueText;
    } while (m_s.RetryCount == 1 || m_s.RetryCount == 2);
}

void TSweepModel::StorePoint(int line)
{
    const QString x = ShortestFloatText(m_s.XValue);
    const TStepResult &result = m_driver.StepResult;
    m_s.MajorPoints.set(m_s.PointIndex, 1, x);
    m_s.MinorPoints.set(m_s.PointIndex, 1, x);
    m_s.MajorPoints.set(m_s.PointIndex, 1 + line, result.MajorValueText);
    m_s.MinorPoints.set(m_s.PointIndex, 1 + line, result.MinorValueText);
    m_s.PrevMajorValueText = result.MajorValueText.left(30);
    m_s.PrevMinorValueText = result.MinorValueText.left(30);
}

void TSweepModel::RecordPoint(int line, bool firstPoint)
{
    const TStepResult &result = m_driver.StepResult;
    m_s.PrevMajorMantissa = result.MajorMantissa;
    m_s.PrevMinorMantissa = result.MinorMantissa;
    TrackYRange();
    if (firstPoint && m_page == skBias) {
        double bias = NumberOrZero(m_driver.BiasReading);
        if (unitText() == QLatin1String("mAdc"))
            bias *= 1000;
        if (bias < m_s.XMin)
            m_s.XMin = 0.9999 * bias;
    }
    RescaleAxes();
    m_s.ModeText = m_minor ? MinorModeText : MajorModeText;
    const TSweepInputs &in = inputs(m_page);
    for (auto *lines : {&m_s.MajorLines, &m_s.MinorLines}) {
        TSweepLine &entry = (*lines)[size_t(line)];
        entry.StartText = TrimField(in.start);
        entry.StopText = TrimField(in.stop);
        entry.UnitText = TrimField(in.unit);
        entry.StepText = TrimField(in.step);
        entry.ModeText = m_s.ModeText;
        entry.PointCount = m_s.PointIndex;
    }
    m_tables.AppendPointRows(line,
                             NumberOrZero(m_s.PointXText),
                             NumberOrZero(result.MajorMantissa),
                             NumberOrZero(result.MinorMantissa),
                             m_s.PointXText + QLatin1Char(' ') + unitText(),
                             result.MajorDisplay,
                             result.MinorDisplay);
    showGrid(line, m_minor);
    emit pointRecorded(line);
}

void TSweepModel::finishPointLabels(int line)
{
    setLineLabel(graphicText(31) + QString::number(line) + QStringLiteral(" (") + m_s.ModeText
                 + QLatin1Char(')'));
    setLeftTitleFromUnit();
}

void TSweepModel::FirstPoint(int line)
{
    // A start below the analyser's range (0 Hz, warned of) is measured at its lowest
    // setting, as the analyser itself would take it: never sent as it is, it would not be
    // measured at all.
    if (const std::optional<double> lowest = LowestSetting(SweepField(m_page), unitText());
        lowest && m_s.XValue < *lowest)
        m_s.XValue = *lowest;
    m_s.XMin = m_s.XValue;
    if (m_s.StopValue > m_s.XMax)
        m_s.XMax = m_s.StopValue;
    ++m_s.PointCount;
    m_driver.SweepActive = true;
    m_s.PointXText = ShortestFloatText(m_s.XValue);
    // Measured three times: the first settles the analyser without the DC delay.
    m_driver.SkipDcDelay = true;
    MeasurePoint();
    m_driver.SkipDcDelay = false;
    WaitMs(500);
    MeasurePoint();
    WaitMs(500);
    MeasurePoint();
    m_s.PrevMajorMantissa = m_s.PrevMinorMantissa = QStringLiteral("1");
    m_s.PrevMajorValueText = m_s.PrevMinorValueText = QStringLiteral("1");
    WaitMs(50);
    ReadBack();
    if (overRange()) {
        substitutePrevious();
        Operator::instance().showStandardMessage(QStringLiteral("Result out of Range 2"),
                                                 mkWarning);
        m_driver.StepResult.MajorValueText = m_s.PrevMajorValueText;
        m_driver.StepResult.MinorValueText = m_s.PrevMinorValueText;
    }
    StorePoint(line);
    m_s.PointXText = ShortestFloatText(m_s.XValue);
    m_s.LastX = m_s.XValue;
    RecordPoint(line, true);
    ++m_s.PointIndex;
    // A line from 1 steps on from 0 (1, 10, 20, ...) unless its step is below 1.
    if (m_s.XValue == 1)
        m_s.XValue = m_s.StepValue >= 1 ? 0 : 1;
    finishPointLabels(line);
}

void TSweepModel::NextPoints(int line)
{
    m_s.NominalX = m_s.XValue;
    do {
        // Stop ends the line at a point's end: pressed during the first point, no other
        // point follows it.
        if (m_s.StopRequested)
            break;
        ++m_s.PointCount;
        if (m_s.PointCount >= MaxPointAttempts) {
            ShowMessageDialog(graphicText(18), mkWarning, mbOk);
            m_driver.SweepActive = false;
            setLineLabel(QString());
            break;
        }
        // The points between are taken at 3 decimals; the stop is taken as entered, so a
        // stop with more decimals is still reached.
        m_s.NominalX += m_s.StepValue;
        m_s.NominalX = m_s.NominalX >= m_s.StopValue ? m_s.StopValue : rounded(m_s.NominalX, 3);
        m_s.XValue = m_s.NominalX;
        m_s.PointXText = ShortestFloatText(m_s.XValue);
        m_driver.SkipDcDelay = false;
        m_s.RetryCount = 0;
        measureWithRetries(QStringLiteral("Result out of Range next"), 0);
        StorePoint(line);
        m_s.PointXText = ShortestFloatText(m_s.XValue);
        if (m_s.XValue == m_s.LastX)
            continue; // the analyser did not take a new value: not recorded
        if (m_s.NominalX >= m_s.StopValue) {
            LastPoint(line);
            m_s.StopRequested = true;
        } else {
            m_s.LastX = m_s.XValue;
            RecordPoint(line, false);
            WaitMs(10);
            ++m_s.PointIndex;
        }
    } while (m_s.NominalX < m_s.StopValue && !m_s.StopRequested);
    EndLine(line);
}

void TSweepModel::LastPoint(int line)
{
    m_s.PointXText = ShortestFloatText(m_s.StopValue);
    ++m_s.PointCount;
    m_driver.SkipDcDelay = true;
    m_s.RetryCount = 0;
    measureWithRetries(QStringLiteral("Result out of Range Last "), 100);
    StorePoint(line);
    m_s.PointXText = ShortestFloatText(m_s.StopValue);
    RecordPoint(line, false);
    ++m_s.PointIndex;
    finishPointLabels(line);
}

void TSweepModel::EndLine(int line)
{
    // A stopped line keeps the points it measured: they cost the operator the time of
    // their delays, and "Delete" removes the line when it is not wanted.
    if (m_s.LineStopped)
        qCInfo(lcSweep) << "line" << line << "stopped after"
                        << m_s.MajorLines[size_t(line)].PointCount << "points";
    m_s.LineStopped = false;
    m_driver.SweepActive = false;
    WaitMs(300);
    enable({btnStop}, false);
    enable({btnLoad, btnStart, btnDelete, radioGroup, btnSave1, btnSave2, btnReset, btnChange,
            btnGraph, btnZoomIn, btnZoomOut},
           true);
    emit focusRequested(btnStart);
}

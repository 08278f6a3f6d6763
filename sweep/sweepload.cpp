// "Load": a sweep data file read back into the window, which then stands as after the set
// of sweeps the file recorded.

#include "sweep/sweepmodel.h"

#include "base/operator.h"
#include "base/waitservice.h"
#include "config/systemsettings.h"
#include "instrument/engineeringvalues.h"
#include "language/translations.h"
#include "sweep/sweepcontrols.h"
#include "sweep/sweeplogging.h"
#include "testprogram/testprogram.h"

#include <QFileInfo>

using namespace SweepControls;

void TSweepModel::BtnLoadClick()
{
    enable({btnLoad, btnExit, btnReset, btnDelete, btnSave1, btnSave2}, false);
    emit progressShown(graphicText(91));
    AnimateProgress(3);
    if (!OfferSave()) {
        enable({btnLoad, btnExit, btnReset, btnDelete, btnSave1, btnSave2}, true);
        emit progressClosed();
        return;
    }
    enable({btnStart}, false);
    AnimateProgress(3);
    ResetGraph();
    AnimateProgress(3);
    FileDialogRequest request;
    request.folder = SystemSettings().GraphicFile;
    request.header = graphicText(92);
    request.filters = {{graphicText(93), QStringLiteral("*.csv")}};
    request.defaultExtension = QStringLiteral(".csv");
    const FileDialogAnswer answer = Operator::instance().openFile(request);
    if (answer.confirmed)
        LoadSweepFileFrom(answer.path);
    enable({btnStart, btnLoad, btnExit, btnReset, btnDelete}, true);
    emit progressClosed();
}

TSweepFileData TSweepModel::LoadSweepFileFrom(const QString &path)
{
    emit progressShown(graphicText(94));
    ResetGraph();
    const bool chinese = SystemSettings().CharacterSet == QLatin1String("CN");
    const TSweepFileData data = ReadSweepFileFrom(path, chinese);
    if (data.headerRead) {
        applyLoadedHeader(data, path);
        if (applyLoadedRows(data) > 0)
            applyLoadedAxes(data);
        m_chartTitle = ComposeChartTitle();
        emit textsChanged();
    }
    if (!data.failure.isEmpty()) {
        qCWarning(lcSweep) << "sweep data file" << path << "not read completely:" << data.detail;
        ShowMessageDialog(data.failure, mkWarning, mbOk);
    }
    return data;
}

void TSweepModel::applyLoadedHeader(const TSweepFileData &data, const QString &path)
{
    for (qsizetype i = 0; i < data.stepFields.size() && i + 3 <= 21; ++i)
        m_program.SetTemplateField(int(i) + 3, data.stepFields.at(i));
    m_program.SetTemplateField(23, m_program.GetField(23, 1));
    if (data.stepNumber > 0)
        m_sweptStep = data.stepNumber;
    setInputsEnabled(false);
    WaitMs(300);
    m_s.SweepMajorUnit = data.majorUnit;
    m_s.SweepMinorUnit = data.minorUnit;

    const bool minor = !data.currentLayout && data.minorFile;
    auto &lines = minor ? m_s.MinorLines : m_s.MajorLines;
    for (qsizetype i = 0; i < data.descriptions.size(); ++i) {
        const size_t line = size_t(i) + 1;
        lines[line].Description = data.descriptions.at(i);
        if (data.currentLayout)
            m_s.MinorLines[line].Description = data.descriptions.at(i);
        if (data.currentLayout || !minor)
            m_seriesTitles[int(i)] = data.descriptions.at(i);
        if (data.currentLayout || minor)
            m_seriesTitles[int(i) + MaxSweepLines] = data.descriptions.at(i);
    }
    m_minor = minor;
    emit modeChanged(minor);
    emit seriesChanged();

    const int page = QStringList{"Frequency", "Level", "Bias"}.indexOf(data.kindName);
    if (page >= 0) {
        m_page = page;
        emit pageChanged(page);
        m_header = graphicText(73 + 2 * page) + path;
        setInputText(page, ifUnit, data.inputs.unit);
        m_bottomTitle = graphicText(4 * page) + data.inputs.unit;
        setInputText(page, ifStart, data.inputs.start);
        setInputText(page, ifStop, data.inputs.stop);
        setInputText(page, ifStep, data.inputs.step);
    }
    for (auto *kind : {&m_s.MajorLines, &m_s.MinorLines})
        (*kind)[1].UnitText = data.inputs.unit;
    setLeftTitleFromUnit();
}

int TSweepModel::applyLoadedRows(const TSweepFileData &data)
{
    const bool minorFile = !data.currentLayout && data.minorFile;
    for (qsizetype r = 0; r < data.rows.size(); ++r) {
        const TSweepFileRow &row = data.rows.at(r);
        const int index = int(r) + 1;
        m_s.MajorPoints.set(index, 1, row.x);
        m_s.MinorPoints.set(index, 1, row.x);
        for (int line = 1; line <= MaxSweepLines; ++line) {
            if (!row.major[size_t(line)].isEmpty())
                m_s.MajorPoints.set(index, 1 + line, row.major[size_t(line)]);
            if (!row.minor[size_t(line)].isEmpty())
                m_s.MinorPoints.set(index, 1 + line, row.minor[size_t(line)]);
        }
    }
    const QString unit = unitText();
    int lastLine = 0;
    for (int line = 1; line <= MaxSweepLines; ++line) {
        int lastRow = 0;
        for (bool minor : {false, true}) {
            if (minor != minorFile && !data.currentLayout)
                continue;
            const QString &resultUnit = minor ? m_s.SweepMinorUnit : m_s.SweepMajorUnit;
            const TPointTable &points = minor ? m_s.MinorPoints : m_s.MajorPoints;
            // A file that records the line lengths holds "0" past a line's end.
            const int rows = line <= data.pointCounts.size()
                                 ? qMin(data.pointCounts.at(line - 1), int(data.rows.size()))
                                 : int(data.rows.size());
            for (int r = 1; r <= rows; ++r) {
                const QString value = points.at(r, 1 + line);
                // The minor values of the current layout go with the major ones.
                if ((data.currentLayout ? m_s.MajorPoints.at(r, 1 + line) : value).isEmpty())
                    continue;
                const QString x = points.at(r, 1);
                m_tables.AppendPointRow(line,
                                        minor,
                                        NumberOrZero(x),
                                        NumberOrZero(value),
                                        x + QLatin1Char(' ') + unit,
                                        value + QLatin1Char(' ') + resultUnit);
                lastLine = line;
                lastRow = r;
            }
        }
        if (lastLine != line)
            continue;
        setLineLabel(lineLabelText(line, minorFile, 34));
        for (auto *kind : {&m_s.MajorLines, &m_s.MinorLines}) {
            TSweepLine &entry = (*kind)[size_t(line)];
            entry.KindName = data.kindName;
            entry.StartText = data.inputs.start;
            entry.StopText = data.inputs.stop;
            entry.UnitText = data.inputs.unit;
            entry.StepText = data.inputs.step;
            entry.ModeText = minorFile ? MinorModeText : MajorModeText;
            entry.PointCount = lastRow;
        }
        setSeriesActive(line + (minorFile ? MaxSweepLines : 0), true);
    }
    m_s.MajorLineCount = m_s.MinorLineCount = lastLine;
    m_s.ShownMajorLine = m_s.ShownMinorLine = lastLine;
    showGrid(lastLine, minorFile);
    if (lastLine > 0)
        enable({QStringLiteral("btnPrevLine"), QStringLiteral("btnNextLine")}, true);
    m_s.PointIndex = int(data.rows.size()) + 1;
    return lastLine;
}

void TSweepModel::applyLoadedAxes(const TSweepFileData &data)
{
    // The bottom axis spans the loaded X values; the Y tracking goes on from the loaded
    // values, so a line measured after the load widens the axes as after a sweep.
    bool first = true;
    for (int r = 1; r <= int(data.rows.size()); ++r) {
        const double x = NumberOrZero(m_s.MajorPoints.at(r, 1));
        m_s.XMin = first ? x : qMin(m_s.XMin, x);
        m_s.XMax = first ? x : qMax(m_s.XMax, x);
        first = false;
    }
    const auto track = [&](const TPointTable &points, double &low, double &high) {
        bool any = false;
        for (int r = 1; r <= int(data.rows.size()); ++r)
            for (int line = 1; line <= m_s.MajorLineCount; ++line) {
                if (points.at(r, 1 + line).isEmpty())
                    continue;
                const double v = NumberOrZero(points.at(r, 1 + line));
                low = any ? qMin(low, v) : v;
                high = any ? qMax(high, v) : v;
                any = true;
            }
    };
    track(m_s.MajorPoints, m_s.YMinMajor, m_s.YMaxMajor);
    track(m_s.MinorPoints, m_s.YMinMinor, m_s.YMaxMinor);
    m_s.PlotCount = int(data.rows.size());
    enable({btnReset, btnDelete, btnSave1, btnSave2}, true);
    enable({btnStop}, false);
    WaitMs(10);
    m_bottomBase = {m_s.XMin, qMax(m_s.XMax, m_s.XMin + 1), 1};
    // The file's range, widened where it would hide a loaded value.
    const bool minor = m_minor;
    const double low
        = qMin(double(qMin(data.leftMin, data.leftMax)), minor ? m_s.YMinMinor : m_s.YMinMajor);
    const double high
        = qMax(double(qMax(data.leftMin, data.leftMax)), minor ? m_s.YMaxMinor : m_s.YMaxMajor);
    m_leftBase = {low, qMax(high, low + 1), 1};
    m_bottomView = m_bottomBase;
    m_leftView = m_leftBase;
    emit axesChanged();
    qCInfo(lcSweep) << "loaded" << m_s.MajorLineCount << "lines of" << data.kindName;
}

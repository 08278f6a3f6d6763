#pragma once

#include "sweep/sweepfilereader.h"
#include "sweep/sweepstate.h"
#include "sweep/sweeptables.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

class Driver7180;
class TTestProgram;

// One axis of the chart: its range and the increment between its labels.
struct TAxisRange
{
    double min = 0;
    double max = 0;
    double increment = 1;

    bool operator==(const TAxisRange &) const = default;
};

// The widget-free sweep window: one step of the test program measured again and again
// while its frequency, level or DC bias steps from a start to a stop value, up to ten
// lines compared in one chart. It holds the state of the window (controls enabled,
// labels, titles, axes, series, the grid's table) and carries out every command; the
// sweep window shows it and forwards the operator's events, the headless sweep calls it
// directly. Every wait goes through the wait service, so Stop and Escape reach a running
// line through the window's event processing.
class TSweepModel final : public QObject
{
    Q_OBJECT
public:
    // The scratch slot the sweep measures: no step of the program, not the TEST slot.
    static constexpr int WorkStep = 202;
    static constexpr int SeriesCount = 2 * MaxSweepLines;
    enum InputField { ifStart = 0, ifStop = 1, ifUnit = 2, ifStep = 3 };

    TSweepModel(TTestProgram &program, Driver7180 &driver, QObject *parent = nullptr);

    TSweepState &state() { return m_s; }
    const TSweepState &state() const { return m_s; }
    TSweepTables &tables() { return m_tables; }
    const TTestProgram &program() const { return m_program; }

    // The object name of an input: "EditStartFreq", "EditUnitLevel", ...
    static QString InputName(int page, InputField field);
    // The twelve inputs of the three pages.
    static const QStringList &InputNames();

    int page() const { return m_page; }
    bool minorMode() const { return m_minor; }
    const TSweepInputs &inputs(int page) const;
    // The operator typed or chose a text.
    void setInputText(int page, InputField field, const QString &text);
    bool isEnabled(const QString &control) const { return m_enabled.value(control, true); }
    bool lineRunning() const { return m_lineRunning; }

    QString lineLabel() const { return m_lineLabel; }
    QString chartTitle() const { return m_chartTitle; }
    QString bottomTitle() const { return m_bottomTitle; }
    QString leftTitle() const { return m_leftTitle; }
    QString header() const { return m_header; }
    QString gridParameterTitle() const { return m_gridTitles.first; }
    QString gridResultTitle() const { return m_gridTitles.second; }
    TAxisRange bottomAxis() const { return m_bottomView; }
    TAxisRange leftAxis() const { return m_leftView; }
    // Series 1..20: 1 to 10 the major results of lines 1 to 10, 11 to 20 their minor results.
    QString seriesTitle(int series) const { return m_seriesTitles.value(series - 1); }
    bool seriesActive(int series) const { return m_seriesActive.value(series - 1); }
    // The text table the grid shows: line 0 is none.
    int gridLine() const { return m_gridLine; }
    bool gridMinor() const { return m_gridMinor; }

    // Asks the operator for the description of line `line`: the text with one blank before
    // and after, or nothing when the dialog was cancelled or closed. Without it the
    // operator's text input box asks.
    std::function<std::optional<QString>(int line)> askDescription;

    // Enables or disables controls of the window by object name.
    void enable(const QStringList &names, bool enabled);

    // Opening from the main window's Graph group (kind 0, 1, 2) and showing the window.
    void Open(int kind);
    // The Normal step `step` becomes the one the sweep measures and its file names.
    void TakeTemplateFrom(int step);
    int sweptStep() const { return m_sweptStep; }

    // The save dialog and the sweep data file. True when written; only then do the lines
    // count as saved.
    bool SaveSweepFile();
    // Reset's and Load's question whether to save first; false when the operator wanted
    // the lines saved and they were not: the window keeps them.
    bool OfferSave();
    // "Save to Datafile".
    void BtnSave2Click();
    // Writes the sweep data file in the current layout; empty, or what went wrong.
    QString WriteSweepFileTo(const QString &path);
    // "Load": the save question, the open dialog and the chosen sweep data file.
    void BtnLoadClick();
    // Reads the sweep data file at `path` into the emptied window; a failure shows its
    // message and keeps what was read before it. Returns the reading.
    TSweepFileData LoadSweepFileFrom(const QString &path);

    // "Start": the start checks and one line. True when a line was measured.
    bool BtnStartClick();
    void BtnStopClick();
    void tabmenuClick(int page);
    void RadioGroup1Click(bool minor);
    void btnNextLineClick();
    void btnPrevLineClick();
    void BtnDeleteClick();
    void BtnResetClick();
    // "Zoom in" magnifies: the chart library's 120 percent narrows each range to 0.6
    // times; "Zoom out" widens it with 80 percent to 1.4 times.
    static constexpr int ZoomInPercent = 120;
    static constexpr int ZoomOutPercent = 80;
    void ZoomBy(int percent);
    // The operator zoomed (or undid a zoom) with the mouse; the chart shows these ranges.
    void MouseZoomed(const TAxisRange &bottom, const TAxisRange &left);
    void BtnResetZoomClick();
    // Escape in the window: a running DC delay ends at its next tick.
    void EscapePressed();
    // The close question; true when the window may close. A running line must have ended.
    bool CloseQuery();
    // The read-out of a clicked point: bottom value with the page's unit, Y with the unit
    // of the graphic mode.
    QStringList ReadOut(double x, double y) const;

    // Input editing: whether `key` typed at `cursor` into `text` is taken.
    static bool AcceptsKey(const QString &text, int cursor, QChar key);
    // A click into a Start, Stop or Step edit empties it.
    void EditClicked(int page, InputField field);
    // Enter in an input: moves the focus on or warns.
    void EditEnter(int page, InputField field);

    // The operations of a line, public for the headless sweep and the tests.
    bool StartLine();
    void ResetGraph();
    void DeleteLastLine();
    void TrackYRange();
    void RescaleAxes();
    // A number text of an input: "," counts as "."; nullopt when it is not a number.
    static std::optional<double> InputNumber(const QString &text);
    // Zooms the range by `percent` (80 widens to 1.4 times, 120 narrows to 0.6 times).
    static TAxisRange Zoomed(const TAxisRange &range, int percent);
    // The chart title of the current template, mode and page.
    QString ComposeChartTitle() const;
    // The chart shows the title of the template as it is now (after the step changed).
    void RecomposeChartTitle();
    // The Graph Setup dialog's titles and left-axis increment (kept when nothing is given);
    // they last until the window sets its own again.
    void SetSetupTexts(const QString &chart, const QString &left, const QString &bottom,
                       std::optional<double> leftIncrement);

signals:
    void controlsEnabledChanged(const QStringList &names, bool enabled);
    void inputChanged(int page, int field, const QString &text);
    void pageChanged(int page);
    void modeChanged(bool minor);
    void focusRequested(const QString &control);
    // Line label, chart, axis and grid titles, header.
    void textsChanged();
    void seriesChanged();
    void axesChanged();
    void gridChanged();
    void progressShown(const QString &text);
    void progressAdvanced(int ticks);
    void progressClosed();
    // A point became part of line `line`.
    void pointRecorded(int line);
    // The window closed: the main window shows its current step again.
    void stepShowRequested();

private:
    // Line run (sweeprun.cpp).
    void SweepLine(int line, const QString &description);
    void FirstPoint(int line);
    void NextPoints(int line);
    void LastPoint(int line);
    void EndLine(int line);
    void MeasurePoint();
    void ReadBack();
    bool overRange() const;
    void substitutePrevious();
    void measureWithRetries(const QString &message, int waitBeforeReadBack);
    void StorePoint(int line);
    void RecordPoint(int line, bool firstPoint);
    void finishPointLabels(int line);

    // Loading (sweepload.cpp).
    void applyLoadedHeader(const TSweepFileData &data, const QString &path);
    int applyLoadedRows(const TSweepFileData &data);
    void applyLoadedAxes(const TSweepFileData &data);

    // Window state.
    void setInputsEnabled(bool enabled);
    void setEmptyWindowButtons();
    void setPageDefaults(int page);
    void setLineLabel(const QString &text);
    void showGrid(int line, bool minor);
    void setSeriesDefaultTitles();
    void setAllSeriesActive(bool active);
    void setSeriesActive(int series, bool active);
    void AnimateProgress(int ticks, bool noWait = false);
    void setAxes(const TAxisRange &bottom, const TAxisRange &left);
    void setBaseAxis(TAxisRange &axis, double min, double max);
    void resetAxesToDefault();
    void setLeftTitleFromUnit();
    QString unitText() const { return m_inputs[size_t(m_page)].unit; }
    QString lineLabelText(int line, bool minor, int minorText) const;
    bool startChecks();

    TTestProgram &m_program;
    Driver7180 &m_driver;
    TSweepState m_s;
    TSweepTables m_tables;
    std::array<TSweepInputs, SweepKindCount> m_inputs;
    int m_page = 0;
    bool m_minor = false;
    bool m_lineRunning = false;
    QHash<QString, bool> m_enabled;
    QString m_lineLabel;
    QString m_chartTitle;
    QString m_bottomTitle;
    QString m_leftTitle;
    QString m_header;
    QPair<QString, QString> m_gridTitles;
    TAxisRange m_bottomBase;
    TAxisRange m_leftBase;
    TAxisRange m_bottomView;
    TAxisRange m_leftView;
    QStringList m_seriesTitles;
    QList<bool> m_seriesActive;
    int m_gridLine = 0;
    // The step whose fields the template holds: the lines are measured with it.
    int m_sweptStep = 1;
    bool m_gridMinor = false;
    // The Y range of the last tracked values, kept while a value gives no margin.
    std::array<double, 2> m_upper{};
    std::array<double, 2> m_lower{};
};

#pragma once

#include "statistics/storedchart.h"

#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class StationCore;

// "Control Chart" of the Graph group: one result of one step of the loaded test program
// from the station's results store, in subgroups of 1 to 10 over the most recent pieces.
// "Freeze limits" keeps the chart's baseline in the store for the program, step and result;
// later charts of it draw their limits from that baseline until "Unfreeze" releases it. "Print" shows the page's preview,
// "PDF" saves it. Not modal; deleted when closed.
class TControlChartWindow final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int DefaultPieces = 100;

    explicit TControlChartWindow(StationCore &core, QWidget *parent = nullptr);

    // The window over `parent`, opened or the one already open brought to the front.
    static TControlChartWindow *open(StationCore &core, QWidget *parent);

    // Reads the chart of the chosen step, result, subgroup size and pieces.
    void showChart();
    // Keeps the shown chart's baseline as the frozen one, then shows the chart again.
    void freezeLimits();
    // Releases the frozen limits of the shown chart (kept in the history), then shows the
    // chart again with limits from its own points.
    void unfreezeLimits();
    void print();
    void savePdf();

    const std::optional<StoredChart> &chart() const { return m_chart; }
    // Why no chart is shown, or what the shown one holds.
    QString message() const;

protected:
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;

private:
    // The step choice follows the loaded program: its steps and which results each has; a
    // chart of another program goes.
    void takeProgram();
    void chooseStep(int step);
    // What keeps a chart from being read: no store, no program; empty when nothing does.
    QString missing() const;
    void tell(const QString &text);

    StationCore &m_core;
    QSpinBox *m_step = nullptr;
    QLabel *m_stepText = nullptr;
    QRadioButton *m_major = nullptr;
    QRadioButton *m_minor = nullptr;
    QSpinBox *m_subgroup = nullptr;
    QSpinBox *m_pieces = nullptr;
    QPushButton *m_freeze = nullptr;
    QPushButton *m_unfreeze = nullptr;
    QPushButton *m_print = nullptr;
    QPushButton *m_pdf = nullptr;
    QWidget *m_view = nullptr;
    QLabel *m_message = nullptr;
    std::optional<StoredChart> m_chart;
    QString m_program; // the program the step choice was made for: file name and step count
};

#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;
class ServiceTimer;

// The start-up window: picture, version, model line, a progress line and a gauge. The gauge
// counts the windows created (positions 1 to 26) and, between positions 1 and 2, the
// seconds the first show of the main window waits for the controller, analyser and
// scanner: it creeps on during those waits, so a long reset never looks like a hang.
class SplashWindow final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int GaugeMaximum = 26;
    // The share of the bar the start-up waits take, in gauge positions, and how long they
    // usually last: about 8 of the 9.6 s of a start with a scanner box.
    static constexpr int WaitPositions = 52;
    static constexpr int ExpectedWaitMs = 8000;
    static constexpr int CreepIntervalMs = 100;
    // Bar units per gauge position.
    static constexpr int BarScale = 10;

    explicit SplashWindow(QWidget *parent = nullptr);

    void setVersion(const QString &versionText);
    void setGauge(int position);
    // The window position the gauge stands at (0 to 26).
    int gauge() const;
    // From now until endWaits() the gauge creeps on with the wait service's clock.
    void beginWaits();
    void endWaits();
    void setProgressText(const QString &text);
    void setModelText(const QString &text);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showBar();
    void creep();

    int m_position = 0;
    int m_waitUnits = 0; // bar units of the waits passed
    bool m_waitsDone = false;
    qint64 m_waitStart = 0;
    ServiceTimer *m_creep = nullptr;
    QLabel *m_picture = nullptr;
    QLabel *m_version = nullptr;
    QLabel *m_model = nullptr;
    QLabel *m_progress = nullptr;
    QProgressBar *m_gauge = nullptr;
};

#pragma once

#include "base/waitservice.h"

#include <QObject>
#include <QStringList>

class ControllerLink;

// The analyser's trim: self calibration, open- and short-circuit trims and the HF lead
// compensation, each a fixed command sequence with fixed waits (the analyser is not asked
// whether it has finished), then the analyser's own verdict ("cal:res?"). While a trim
// runs, the bar timer moves the progress bar every 50 ms through 2 to 101 and round again.
class TrimProcedure final : public QObject
{
    Q_OBJECT
public:
    static constexpr int ProcedureCount = 11;
    static constexpr int BarTimerIntervalMs = 50;
    static constexpr int BarMinimum = 1;
    static constexpr int BarMaximum = 101;

    // The item texts, by procedure index.
    static QStringList ProcedureNames();

    explicit TrimProcedure(ControllerLink &link, QObject *parent = nullptr);

    // Runs procedure `index` (0 to 10) to its end; nothing happens while one runs.
    void RunTrim(int index);

    // The outcome of the last trim: the analyser answered "0", or did not answer at all.
    bool trimFailed() const { return m_trimFailed; }
    bool isRunning() const { return m_running; }
    int barPosition() const { return m_barPosition; }

signals:
    void runningChanged(bool running);
    void barPositionChanged(int position);

private:
    void BarTimerTimer();
    void send(const QString &command);
    void setBarPosition(int position);
    void setRunning(bool running);

    ControllerLink &m_link;
    ServiceTimer m_barTimer;
    int m_barCounter = 1;
    int m_barPosition = BarMinimum;
    bool m_trimFailed = false;
    bool m_running = false;
};

#pragma once

#include "instrument/scanner.h"
#include "results/resultsstore.h"
#include "run/datastore.h"
#include "run/resultdisplay.h"
#include "run/resultgrid.h"
#include "run/runstate.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class Driver7180;
class MainState;
class StationCore;
class TStepEditor;
class TTestProgram;

// The production run: START with its run view and questions, one pass over every step of
// the test program, the automode loop, the single TEST of the editor's settings, Escape and
// START as stop, and Home back to the edit view. It owns the run's counters, the result
// grid and display models and the data store; the main window shows them and forwards the
// operator's buttons and keys here, the headless runner calls it directly.
//
// A pass keeps the window responsive through the wait service: window messages are served
// after every step and during every wait, so Escape and START (as stop) reach it.
class TRunController final : public QObject
{
    Q_OBJECT
public:
    // The editing controls that the run view disables and Home enables again.
    static const QStringList &RunViewControls();

    TRunController(StationCore &core, Driver7180 &driver, QObject *parent = nullptr);

    // The handler box that gets the busy, pass, fail and start signals with "Control=" 2
    // (not owned); nullptr: none.
    void setHandler(Scanner *handler) { m_handler = handler; }

    TRunState &runState() { return m_run; }
    TResultGrid &grid() { return m_grid; }
    TResultDisplay &display() { return m_display; }
    TDataStore &dataStore() { return m_store; }

    // "START" (and F8): run view, questions, then a pass, an automode loop or a stop.
    void BtnSTARTClick();
    // The start/stop decision by the START caption and the pass or automode loop; also
    // called by the handler's start-input poll.
    void RunPassOrStop();
    // "TEST": measures the editor's settings once in the scratch slot.
    void btnTestClick();
    // Escape in the main window: the pass stops after its current step.
    void EscapePressed();
    // Closing the program: a running pass or automode loop stops as Escape stops it (its
    // piece is not counted), also through a break text's message, and a DC delay ends at
    // its next second. Nothing happens while nothing runs.
    void stopRun();
    // The program ends: no pass starts any more, and `done` runs once the stopped work has
    // returned to the event loop.
    void endThen(std::function<void()> done);
    // "Home": back to the edit view.
    void Home();
    // Option "Input Number Setting": asks for the next piece number now, so that the next
    // START does not ask.
    void InputNumberSetting();
    // A new test program: counters, record and display start afresh.
    void newProgram();

    // The "Automode" switch.
    bool automode() const { return m_automode; }
    void setAutomode(bool on);
    QString startCaption() const { return m_startCaption; }
    QString startHint() const { return m_startHint; }
    // A pass or a single TEST is running.
    bool isBusy() const { return m_passRunning || m_testRunning; }

    // Looks at every counted piece before it is stored and adds the alarms it raises (the
    // drift watch); they are stored with the piece. True: the automode ends after the piece.
    using PieceWatch = std::function<bool(const ResultsRun &run, ResultsPiece &piece)>;
    void setPieceWatch(PieceWatch watch) { m_pieceWatch = std::move(watch); }

signals:
    void startCaptionChanged(const QString &caption);
    void startHintChanged(const QString &hint);
    void automodeChanged(bool on);
    // Controls of the main window by object name ("btnTest", "BtnSTART", "RzHome", the
    // run view's editing controls, "StringGridResult", "MainForm").
    void controlsEnabledChanged(const QStringList &names, bool enabled);
    // START entered the run view: the group bar panel narrows to 0.
    void runViewEntered();
    // Home or TEST restore the group bar panel to its design width.
    void groupBarRestored();
    void resultSheetRequested();
    // TEST brings the main window to the front.
    void raiseRequested();
    // The "Step:" label during a pass.
    void stepLabelChanged(int step);
    // A counted piece: its id, verdict and cycle time; the rows are in runState().
    void pieceFinished(const QString &id, bool passed, qint64 cycleMs);
    // The alarms the piece watch raised for the counted piece `id`, after pieceFinished.
    void alarmsRaised(const QString &id, const QList<ResultsAlarm> &alarms);

private:
    void runAutomodeLoop();
    void runOnePass();
    void finishPiece();
    // The piece just counted, into the results store, whether the data file took it or not
    // (`storing`: the data store was on for it).
    // The alarms the piece watch raised in `alarms`; true: it asks the automode to end.
    bool recordResults(qint64 cycleMs, bool storing, bool taken, QList<ResultsAlarm> *alarms);
    // Adds the pieces of the data file the store lacks; false when some could not be.
    bool catchUpResults(const QString &dataFile);
    void RunStep();
    void writeNormalRows(int step);
    void writeTransformerRow(int step);
    void WriteResultRow(int kind,
                        const QString &low,
                        const QString &high,
                        const QString &limitUnit,
                        const QString &description);
    void reportUnmeasurableStep(int step);
    void showStepLabel(int step);
    void openLinkAgain();
    void linkFailed(const QString &text);
    void becameIdle();
    void askInputNumber();
    void beep(int times);
    void signalHandler(Scanner::HandlerSignal signal);
    void setStartCaption(const QString &caption);
    void setStartHint(const QString &hint);
    void enable(const QStringList &names, bool enabled);
    void processMessages();

    StationCore &m_core;
    MainState &m_state;
    TTestProgram &m_program;
    TStepEditor &m_editor;
    Driver7180 &m_driver;
    Scanner *m_handler = nullptr;
    TRunState m_run;
    TResultGrid m_grid;
    TResultDisplay m_display;
    TDataStore m_store;
    ResultsStore &m_results; // the station's: every piece the data file takes goes in too
    QString m_startCaption;
    QString m_startHint;
    bool m_automode = false;
    bool m_passRunning = false;
    bool m_testRunning = false;
    qint64 m_passStart = 0;
    QDateTime m_passStartTime;
    bool m_resultsFailureTold = false;
    // A piece could not be stored in the results store since it last took one.
    bool m_resultsMissed = false;
    // The step the "Step:" label names since the last START; 0: the current step.
    int m_labelStep = 0;
    // The link's failure has been told in the pass in progress.
    bool m_linkFailureTold = false;
    // A stop for closing holds through break texts until the next START.
    bool m_closeStop = false;
    bool m_ending = false;
    std::function<void()> m_whenEnded;
    PieceWatch m_pieceWatch;
};

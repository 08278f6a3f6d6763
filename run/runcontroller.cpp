#include "run/runcontroller.h"

#include "base/mainstate.h"
#include "base/operator.h"
#include "base/waitservice.h"
#include "config/systemsettings.h"
#include "instrument/driver7180.h"
#include "language/translations.h"
#include "link/controllerlink.h"
#include "run/datafile.h"
#include "run/resultscatchup.h"
#include "run/resultsrecording.h"
#include "run/runlogging.h"
#include "station/stationcore.h"
#include "testprogram/stepeditor.h"
#include "testprogram/testfilecommands.h"
#include "testprogram/testprogram.h"

#include <QScopeGuard>

namespace {
// "Control=" of the handshake box with busy, pass and fail outputs.
constexpr int HandlerControlKind = 2;
} // namespace

const QStringList &TRunController::RunViewControls()
{
    static const QStringList names{"RzHome",
                                   "PanelNavigator",
                                   "PanelMode",
                                   "BtnNormal",
                                   "btntransformer",
                                   "btnTest",
                                   "BtnTrim",
                                   "BtnChangeStep",
                                   "BtnInsertStep",
                                   "BtnDeleteStep",
                                   "BtnStepx",
                                   "BtnShowBreak"};
    return names;
}

TRunController::TRunController(StationCore &core, Driver7180 &driver, QObject *parent)
    : QObject(parent)
    , m_core(core)
    , m_state(core.state)
    , m_program(core.program)
    , m_editor(core.editor)
    , m_driver(driver)
    , m_store(core.program, core.state, m_run, m_grid)
    , m_results(core.results)
    , m_startCaption(MessageText(tlMain, 38))
{
    connect(&m_editor, &TStepEditor::newProgramMade, this, &TRunController::newProgram);
    connect(&m_core.fileCommands,
            &TTestFileCommands::openAutomaticDataFile,
            &m_store,
            &TDataStore::AutoOpenDataFile);
    connect(&m_store, &TDataStore::dataFileContinued, this, &TRunController::catchUpResults);
    connect(&m_driver, &Driver7180::dcDelayActiveChanged, &m_display, &TResultDisplay::setDcDelay);
    connect(
        &m_driver, &Driver7180::dcDelayTextChanged, &m_display, &TResultDisplay::setDcDelayText);
}

void TRunController::setStartCaption(const QString &caption)
{
    m_startCaption = caption;
    emit startCaptionChanged(caption);
}

void TRunController::setStartHint(const QString &hint)
{
    m_startHint = hint;
    emit startHintChanged(hint);
}

void TRunController::setAutomode(bool on)
{
    if (on == m_automode)
        return;
    m_automode = on;
    emit automodeChanged(on);
}

void TRunController::enable(const QStringList &names, bool enabled)
{
    emit controlsEnabledChanged(names, enabled);
}

void TRunController::processMessages()
{
    WaitMs(0);
}

void TRunController::signalHandler(Scanner::HandlerSignal signal)
{
    if (m_handler && SystemSettings().ControlKind == HandlerControlKind)
        m_handler->SignalHandler(signal);
}

void TRunController::beep(int times)
{
    for (int i = 0; i < times; ++i)
        Operator::instance().beep();
}

void TRunController::newProgram()
{
    m_labelStep = 0;
    m_store.newProgram();
    m_display.reset();
    m_state.askInputNumber = true;
}

void TRunController::BtnSTARTClick()
{
    // While a pass runs, START is only the stop command of the automode. Switching the view
    // again would enable Home, and from there TEST could start a second exchange with the
    // analyser inside the running one.
    if (m_passRunning) {
        RunPassOrStop();
        return;
    }
    if (m_testRunning)
        return;
    signalHandler(Scanner::HandlerBusy);
    m_grid.SizeResultGrid(m_program.CountResultRows());
    enable(RunViewControls(), false);
    m_grid.setScrollBarsVisible(false);
    emit runViewEntered();
    m_state.startTriggerState = stBusy;
    m_driver.SkipDcDelay = false;
    m_editor.AskStoreEditedStep();
    RunPassOrStop();
    if (m_grid.visibleRows() - 1 < m_grid.rowCount() && !m_state.runStopRequested) {
        m_grid.setTopRow(1);
        m_grid.setScrollBarsVisible(true);
    }
    m_grid.setEnabled(true);
    enable(
        {QStringLiteral("StringGridResult"), QStringLiteral("MainForm"), QStringLiteral("RzHome")},
        true);
}

void TRunController::RunPassOrStop()
{
    if (m_testRunning)
        return;
    signalHandler(Scanner::HandlerBusy);
    m_driver.StepFail = false;
    enable({QStringLiteral("btnTest")}, false);
    if (m_startCaption != MessageText(tlMain, 38) || m_state.automodeRunning) {
        if (m_startCaption == MessageText(tlMain, 43)) {
            m_state.runStopRequested = true;
            m_run.PieceRecordIndex = 1;
            setStartCaption(MessageText(tlMain, 44));
        }
        return;
    }
    // A second pass never starts inside a running one, nor any once the program ends.
    if (m_passRunning || m_ending)
        return;
    m_closeStop = false;

    if (SystemSettings().InputNumberFlag == 1 && m_store.isOn() && m_state.askInputNumber)
        askInputNumber();
    m_state.askInputNumber = true;
    m_run.PieceFailCount = 0;
    m_run.GridRow = 0;
    m_display.hideResults(true);
    emit resultSheetRequested();
    m_labelStep = m_program.CurrentStep;
    m_program.CurrentStep = 1;
    m_grid.ClearResultGrid();

    m_passRunning = true;
    if (!m_automode) {
        enable({QStringLiteral("btnTest"), QStringLiteral("BtnSTART")}, false);
        runOnePass();
        enable({QStringLiteral("BtnSTART")}, true);
    } else {
        m_state.automodeRunning = true;
        m_state.runStopRequested = false;
        setStartHint(MessageText(tlMain, 41));
        setStartCaption(MessageText(tlMain, 42));
        runAutomodeLoop();
        m_state.automodeRunning = false;
        // A loop that the data store limit ended leaves no stop command behind.
        if (m_startCaption == MessageText(tlMain, 42))
            setStartCaption(MessageText(tlMain, 44));
    }
    m_passRunning = false;
    m_state.startTriggerState = stIdle;
    becameIdle();
}

void TRunController::askInputNumber()
{
    Operator::instance().inputNumber(true,
                                     MessageText(tlMain, 39) + QString::number(m_state.pieceNumber)
                                         + QLatin1Char('.'),
                                     MessageText(tlMain, 40),
                                     m_state.pieceNumber);
}

void TRunController::InputNumberSetting()
{
    Operator::instance().inputNumber(
        false, QString(), MessageText(tlMain, 55), m_state.pieceNumber);
    m_state.askInputNumber = false;
}

void TRunController::runAutomodeLoop()
{
    do {
        m_driver.StepFail = false;
        m_driver.StepResult.MajorFail = true;
        m_driver.StepResult.MinorFail = true;
        m_display.hideResults(false);
        m_grid.ClearResultGrid();
        m_program.CurrentStep = 1;
        runOnePass();
        // A program that closes does not wait for a pass that will not come.
        if (!m_closeStop)
            WaitMs(SystemSettings().automodetime);
        m_run.GridRow = 0;
        m_run.PieceFailCount = 0;
        processMessages();
    } while (!m_state.runStopRequested);
}

void TRunController::runOnePass()
{
    m_state.runStopRequested = false;
    // A pass stopped before its end left a part of its record: each piece starts afresh.
    m_run.PieceRecordIndex = 1;
    m_run.PassResults.clear();
    m_passStart = TickCount();
    m_passStartTime = QDateTime::currentDateTime();
    // A link that cannot measure ends the pass as a failing scanner box does, told once.
    m_linkFailureTold = false;
    ControllerLink &link = m_driver.link();
    link.setFailureHandler([this](const QString &text) { linkFailed(text); });
    const auto keepFailures = qScopeGuard([&link] { link.setFailureHandler(nullptr); });
    if (!link.isOpen())
        openLinkAgain();
    while (m_program.CurrentStep <= m_program.StepCount && !m_state.runStopRequested) {
        RunStep();
        processMessages();
    }
    // A stopped pass counts nothing, stores nothing and leaves the bias as it is.
    if (m_state.runStopRequested)
        return;
    finishPiece();
}

bool TRunController::recordResults(qint64 cycleMs,
                                   bool storing,
                                   bool taken,
                                   QList<ResultsAlarm> *alarms)
{
    if (!m_results.isOpen() && !m_pieceWatch)
        return false;
    ResultsPiece piece
        = PieceForResults(m_run.finishedPiece(), m_run.PassResults, m_passStartTime, cycleMs);
    if (taken) {
        piece.dataFilePiece = m_store.filePieces();
        piece.dataFileKey
            = DataFilePieceKey(m_store.startLine(), FieldLine(m_run.finishedPiece()));
    }
    const ResultsRun run = RunForResults(m_program, m_store, storing);
    const bool stop = m_pieceWatch && m_pieceWatch(run, piece);
    *alarms = piece.alarms;
    if (!m_results.isOpen())
        return stop;
    const QString problem = m_results.storePiece(run, piece);
    if (problem.isEmpty()) {
        // Taking pieces again, the store gets those it missed from the data file.
        // What it could not add yet it tries again after the next piece.
        if (std::exchange(m_resultsMissed, false) && storing && m_store.isOn())
            m_resultsMissed = !catchUpResults(m_store.path());
        return stop;
    }
    m_resultsMissed = true;
    // The data file holds the piece; the store is a record beside it. Said once, so a
    // store that keeps failing does not stop the line.
    qCWarning(lcRun) << problem;
    if (!m_resultsFailureTold) {
        m_resultsFailureTold = true;
        Operator::instance().showStandardMessage(
            problem + QStringLiteral(" The data file keeps every piece; the results store "
                                     "takes pieces again once it can."),
            mkWarning);
    }
    return stop;
}

bool TRunController::catchUpResults(const QString &dataFile)
{
    if (!m_results.isOpen())
        return true;
    qint64 added = 0;
    const QString problem = CatchUpDataFile(m_results, dataFile, &added);
    if (!problem.isEmpty())
        qCWarning(lcRun).noquote() << problem;
    else if (added > 0)
        qCInfo(lcRun).noquote() << added << "pieces of the data file" << dataFile
                                << "added to the results store";
    return problem.isEmpty();
}

void TRunController::finishPiece()
{
    const TSystemSettings &settings = SystemSettings();
    m_run.setQuantity(m_run.quantity() + 1);
    const bool passed = m_run.PieceFailCount == 0;
    m_display.showVerdict(passed);
    if (passed) {
        beep(settings.PASSBeep);
        signalHandler(Scanner::HandlerPass);
    } else {
        m_run.setFailures(m_run.failures() + 1);
        beep(settings.FAILBeep);
        signalHandler(Scanner::HandlerFail);
    }
    m_run.setRecordEntry(0, QLatin1Char('Q') + QString::number(m_store.pieceNumber()));
    m_run.setRecordEntry(m_run.PieceRecordIndex,
                         passed ? QStringLiteral("PASS") : QStringLiteral("FAIL"));
    m_run.PieceStatusIndex = m_run.PieceRecordIndex;
    m_run.PieceRecordIndex = 1;
    m_program.CurrentStep = m_program.StepCount;
    m_program.CurrentMode = TrimField(m_program.GetField(2, m_program.StepCount));
    // One cycle time for the report and the results store: the piece's, up to its record.
    const qint64 cycleMs = TickCount() - m_passStart;
    const qint64 storedBefore = m_store.storedPieces();
    const bool storing = m_store.isOn();
    if (storing)
        m_store.AppendPiece();
    // The store option decides what the data file holds; the results store keeps every
    // counted piece with its verdict.
    QList<ResultsAlarm> alarms;
    const bool watchStops
        = recordResults(cycleMs, storing, m_store.storedPieces() > storedBefore, &alarms);
    m_driver.BiasOff();
    emit pieceFinished(m_run.PieceRecord.value(0), passed, cycleMs);
    if (!alarms.isEmpty())
        emit alarmsRaised(m_run.PieceRecord.value(0), alarms);
    if (watchStops) {
        setAutomode(false);
        m_state.runStopRequested = true;
    }
    if (m_store.isOn() && m_store.isFull()) {
        Operator::instance().showStandardMessage(
            QStringLiteral("Data Store Buffer overflow, please change the data file"), mkWarning);
        setAutomode(false);
        m_state.runStopRequested = true;
    }
}

void TRunController::openLinkAgain()
{
    qCInfo(lcRun) << "opening the instrument controller again";
    if (m_driver.link().OpenGpibUsbController())
        m_driver.PrepareInstrument();
}

void TRunController::linkFailed(const QString &text)
{
    m_state.runStopRequested = true;
    if (m_linkFailureTold)
        return;
    m_linkFailureTold = true;
    qCWarning(lcRun).noquote() << "pass ended by the link:" << text;
    ShowMessageDialog(text
                          + QStringLiteral(" The test pass ends without counting the piece; "
                                           "the next START opens the controller again."),
                      mkError,
                      mbOk);
}

void TRunController::EscapePressed()
{
    if (m_state.runStopRequested)
        return;
    m_state.runStopRequested = true;
    setStartCaption(MessageText(tlMain, 0));
}

void TRunController::stopRun()
{
    if (!isBusy())
        return;
    qCInfo(lcRun) << "run stopped for closing";
    m_closeStop = true;
    if (m_passRunning)
        EscapePressed();
    if (m_driver.DcDelayCount > 1)
        m_driver.DcDelayCount = 1;
}

void TRunController::endThen(std::function<void()> done)
{
    m_ending = true;
    m_whenEnded = std::move(done);
    becameIdle();
}

void TRunController::becameIdle()
{
    if (isBusy() || !m_whenEnded)
        return;
    // Queued: the calls of the pass return to the event loop first.
    QMetaObject::invokeMethod(this, std::exchange(m_whenEnded, {}), Qt::QueuedConnection);
}

void TRunController::Home()
{
    if (isBusy())
        return;
    m_state.startTriggerState = stBusy;
    m_grid.ClearResultGrid();
    signalHandler(Scanner::HandlerStart);
    emit groupBarRestored();
    enable(RunViewControls(), true);
    // The page shows the step the "Step:" label names, so Change stores over that step.
    if (m_labelStep > 0)
        m_program.CurrentStep = qBound(1, m_labelStep, m_program.StepCount);
    m_labelStep = 0;
    m_editor.showCurrentStep();
    m_editor.selectMode(m_program.CurrentMode == TransformerMode ? TransformerMode : NormalMode);
}

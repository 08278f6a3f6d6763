#include "cli/headlessrun.h"

#include "cli/headlessoptions.h"
#include "cli/headlessreport.h"
#include "cli/headlessstation.h"
#include "config/systemsettings.h"
#include "instrument/driver7180.h"
#include "instrument/fixturecontrol.h"
#include "link/controllerlink.h"
#include "link/linklog.h"
#include "run/runcontroller.h"
#include "statistics/driftwatch.h"
#include "station/stationcore.h"
#include "testprogram/stepeditor.h"

#include <QFileInfo>
#include <QScopeGuard>
#include <QTextStream>

#include <ctime>
#include <optional>

#include <unistd.h>

namespace {

constexpr int ExitPassed = 0;
constexpr int ExitFailed = 1;

double processCpuSeconds()
{
    return double(std::clock()) / CLOCKS_PER_SEC;
}

// The passes themselves, once station, settings and program are in place.
int runPasses(const THeadlessOptions &options, StationCore &core, QTextStream &out)
{
    ControllerLink &link = ControllerLink::instance();
    Driver7180 &driver = core.driver;
    const auto closeLink = qScopeGuard([&link] { link.close(); });
    FixtureControl fixture(SystemSettings(), link, core.state);
    if (const QString problem
        = OpenHeadlessAnalyser(link, driver, fixture, QStringLiteral("nothing is run"));
        !problem.isEmpty())
        return HeadlessError(problem);

    core.openResultsStore();
    TRunController controller(core, driver);
    DriftWatch::attach(controller, core.results);
    TDataStore &store = controller.dataStore();
    store.setUnattended(true);
    if (!options.dataFile.isEmpty()) {
        if (!store.openDataFile(QFileInfo(options.dataFile).absoluteFilePath()))
            return HeadlessExitError;
    } else if (SystemSettings().AutoOpenDatafileFlag == 1) {
        store.AutoOpenDataFile();
        if (!store.isOn())
            return HeadlessExitError;
    }
    const bool storing = store.isOn();
    if (storing && store.isFull())
        return HeadlessError(
            QStringLiteral("The data file %1 holds %2 pieces, the most a data file "
                           "takes; nothing is run. Choose another data file.")
                .arg(store.path())
                .arg(controller.runState().quantity()));
    bool dataFileFailed = false;
    QObject::connect(&store, &TDataStore::dataFileFailed, &store, [&] { dataFileFailed = true; });

    TRunSummary summary;
    TProgressLine progress(stderr, ::isatty(STDERR_FILENO) == 1, options.passes);
    bool finished = false;
    QObject::connect(
        &controller,
        &TRunController::pieceFinished,
        &controller,
        [&](const QString &id, bool passed, qint64 cycleMs) {
            finished = true;
            summary.addPiece(passed, cycleMs);
            progress.clear();
            out << PieceReportLine(id, passed, controller.runState().PassResults, cycleMs) << '\n';
            out.flush();
            progress.show(summary);
        });

    bool driftStop = false;
    QObject::connect(&controller,
                     &TRunController::alarmsRaised,
                     &controller,
                     [&](const QString &id, const QList<ResultsAlarm> &alarms) {
                         progress.clear();
                         for (const ResultsAlarm &alarm : alarms)
                             out << DriftAlarmLine(id, alarm) << '\n';
                         out.flush();
                         driftStop = SystemSettings().driftWatch == DriftWatchMode::Stop;
                     });

    const double cpuStart = processCpuSeconds();
    bool incomplete = false;
    bool limitReached = false;
    for (int pass = 0; pass < options.passes; ++pass) {
        finished = false;
        controller.BtnSTARTClick();
        if (!finished || !link.isOpen()) {
            incomplete = true;
            break;
        }
        // A store that stopped ends the run after this piece: later pieces would be lost.
        if (dataFileFailed)
            break;
        // The data store limit and a drift alarm in "Stop" end the run as they end the
        // automode.
        if (driftStop && pass + 1 < options.passes)
            break;
        if (core.state.runStopRequested) {
            limitReached = storing && store.isFull() && pass + 1 < options.passes;
            break;
        }
    }
    summary.cpuSeconds = processCpuSeconds() - cpuStart;
    progress.clear();
    out << summary.text() << '\n';
    out.flush();
    // What the line's central database has not taken within the final push's bound waits
    // in the station's store for the next start.
    if (core.replication.isActive()) {
        core.replication.sendRestAndStop();
        if (core.replication.backlog() > 0) {
            out << "results to send to the central database: " << core.replication.backlog();
            if (!core.replication.problem().isEmpty())
                out << " (" << core.replication.problem() << ')';
            out << '\n';
        }
        out.flush();
    }
    if (incomplete)
        return HeadlessError(QStringLiteral("A pass could not be finished; the run ends."));
    if (dataFileFailed)
        return HeadlessError(
            QStringLiteral("The run stops: the data store stopped after %1 of the %2 "
                           "pieces of this run were stored in %3.")
                .arg(store.storedPieces())
                .arg(summary.pieces)
                .arg(store.path()));
    // An alarm on the last pass stops the line as well: the status says so.
    if (driftStop)
        return HeadlessError(
            QStringLiteral("The run stops after %1 of the %2 passes: a drift alarm, and the "
                           "drift watch is set to \"Stop\".")
                .arg(summary.pieces)
                .arg(options.passes));
    if (limitReached)
        return HeadlessError(
            QStringLiteral("The run stops after %1 of the %2 passes: the data file %3 "
                           "holds %4 pieces, the most a data file takes.")
                .arg(summary.pieces)
                .arg(options.passes)
                .arg(store.path())
                .arg(TDataStore::PieceLimit));
    return summary.failures > 0 ? ExitFailed : ExitPassed;
}

} // namespace

int RunHeadless(const QStringList &args)
{
    QTextStream out(stdout);
    return RunHeadless(args, out);
}

int RunHeadless(const QStringList &args, QTextStream &out)
{
    THeadlessOptions options;
    if (const QString problem = ParseHeadlessOptions(args, &options); !problem.isEmpty())
        return HeadlessError(problem);
    if (options.help) {
        out << HeadlessHelp();
        return 0;
    }

    THeadlessStation station;
    if (const QString problem = station.open(options.station, options.virtualTime);
        !problem.isEmpty())
        return HeadlessError(problem);
    if (!options.linkLog.isEmpty()) {
        if (const QString problem = LinkLog::instance().open(options.linkLog); !problem.isEmpty())
            return HeadlessError(problem);
    }
    const auto closeLog = qScopeGuard([&] {
        if (!options.linkLog.isEmpty())
            LinkLog::instance().close();
    });

    if (options.storeOption)
        SystemSettings().storeflag = *options.storeOption;

    StationCore core;
    core.state.modelId = QStringLiteral("fd7180");
    TTestProgram loaded;
    if (const QString problem = LoadHeadlessProgram(options.program, loaded); !problem.isEmpty())
        return HeadlessError(problem);
    core.editor.replaceProgram(loaded);
    return runPasses(options, core, out);
}

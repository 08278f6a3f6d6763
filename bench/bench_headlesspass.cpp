// A headless production pass in real time against the built-in simulator: 20 Normal steps
// that differ only in their contacts, so that after the first pass every step costs one
// trigger and one reading. The same pass is first run in virtual time, where the clock moves
// only by the link's mandatory waits and the simulated measurement times: that is the time
// a pass cannot be shorter than. Reported per step: the real wall time, that reference and
// the overhead between them, the time beyond the simulated measurement itself, and the
// process's CPU share while the pass runs (waits sleep in the event loop, so the share stays
// small). Arguments: link timing (0 standard, 1 fast), results store (0 off, 1 on: then the
// store's own time per counted piece is reported too). Every piece goes into a data file.

#include "base/stationfolder.h"
#include "base/virtualwaitservice.h"
#include "config/systemsettings.h"
#include "instrument/driver7180.h"
#include "language/translations.h"
#include "link/controllerlink.h"
#include "run/runcontroller.h"
#include "sim/simmeasurement.h"
#include "station/stationcore.h"
#include "testprogram/testprogram.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>

namespace {

constexpr int StepCount = 20;

const QByteArray fixture = R"({ "noise": { "scale": 0 }, "terminals": [1, 2, 0, 0],
    "components": [ { "type": "inductor", "channels": [1, 2], "inductance": 0.001,
                      "resistance": 2 } ] })";

void setSteps(TTestProgram &program)
{
    for (int step = 1; step <= StepCount; ++step) {
        const QStringList fields{"",
                                 "Normal",
                                 "1 KHz",
                                 "100 mVac",
                                 "0 mAdc",
                                 "BIAS OFF",
                                 "L",
                                 "0.9",
                                 "1.1",
                                 "mH",
                                 "OFF",
                                 "0",
                                 "0",
                                 "Ohm",
                                 "Series",
                                 "Medium",
                                 QString::number(step),
                                 "0",
                                 QString::number(step + 1),
                                 "0",
                                 "Inductance",
                                 "",
                                 "0 Sec."};
        for (int field = 1; field <= fields.size(); ++field)
            program.SetField(field, step, fields.at(field - 1));
        program.SetField(1, step, QStringLiteral("S%1").arg(step));
    }
    program.StepCount = StepCount;
    program.TestFileName = QStringLiteral("Contacts.ziz");
}

// Link, driver and run controller on the wait service installed when it is made.
struct PassRig
{
    explicit PassRig(bool resultsStore)
    {
        setSteps(core.program);
        driver.InitInstrument();
        driver.PrepareInstrument();
        controller.dataStore().setUnattended(true);
        controller.dataStore().openDataFile(StationFolder::filePath(QStringLiteral("lot.csv")));
        if (resultsStore)
            core.results.open();
    }
    bool ready() const { return link.isOpen(); }
    // One pass; false when it did not pass.
    bool pass()
    {
        const qint64 failures = controller.runState().failures();
        controller.BtnSTARTClick();
        return controller.runState().failures() == failures;
    }

    ControllerLink link;
    StationCore core;
    Driver7180 driver{core.program, link};
    TRunController controller{core, driver};
};

double cpuSeconds()
{
    return double(std::clock()) / CLOCKS_PER_SEC;
}

void headlessPassRealTime(benchmark::State &state)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("Database/simulator.json")));
    if (!StationFolder::populate(dir.path()).isEmpty() || !file.open(QIODevice::WriteOnly)
        || file.write(fixture) != fixture.size()) {
        state.SkipWithError("no station folder");
        return;
    }
    file.close();
    StationFolder::setRoot(dir.path());
    CreateTranslationTables();
    LoadMessageTexts();
    SystemSettings() = TSystemSettings();
    SystemSettings().setDefaultFolders();
    SystemSettings().Interface = QStringLiteral("SIMULATOR");
    const bool fast = state.range(0) == 1;
    const bool storing = state.range(1) == 1;
    SystemSettings().linkTiming = fast ? LinkTiming::Fast : LinkTiming::Standard;

    // The reference: the second pass in virtual time (the first sends every setting).
    double referencePerStep = 0;
    {
        VirtualWaitService clock;
        WaitService::install(&clock);
        PassRig rig(false);
        if (!rig.ready() || !rig.pass()) {
            state.SkipWithError("the virtual-time pass does not pass");
            WaitService::install(nullptr);
            return;
        }
        const qint64 start = clock.tickCount();
        rig.pass();
        referencePerStep = double(clock.tickCount() - start) / StepCount;
        WaitService::install(nullptr);
    }

    PassRig rig(storing);
    if (!rig.ready() || !rig.pass() || rig.core.results.isOpen() != storing) {
        state.SkipWithError("the real-time pass does not pass");
        return;
    }
    double wallMs = 0;
    double cpu = 0;
    double storeMs = 0;
    for (auto _ : state) {
        QElapsedTimer wall;
        const double cpuStart = cpuSeconds();
        wall.start();
        if (!rig.pass()) {
            state.SkipWithError("a piece failed");
            return;
        }
        wallMs += double(wall.nsecsElapsed()) / 1e6;
        cpu += cpuSeconds() - cpuStart;
        storeMs += rig.core.results.lastStoreMs();
    }
    const double passes = double(state.iterations());
    const double perStep = wallMs / passes / StepCount;
    state.counters["wall_ms_per_step"] = perStep;
    state.counters["reference_ms_per_step"] = referencePerStep;
    state.counters["overhead_percent"] = (perStep / referencePerStep - 1) * 100;
    // "Medium" at 1 kHz, as every step measures.
    state.counters["beyond_measurement_ms_per_step"]
        = perStep - SimMeasurementTimeMs(SimSpeed::Med, 1000);
    state.counters["cpu_percent_of_one_core"] = cpu * 1000 / wallMs * 100;
    state.counters["pass_ms"] = wallMs / passes;
    if (storing)
        state.counters["results_store_ms_per_piece"] = storeMs / passes;
    state.SetLabel(QStringLiteral("20 steps, simulator, real time, %1 link timing, results store %2")
                       .arg(fast ? "fast" : "standard", storing ? "on" : "off")
                       .toStdString());
    FreeTranslationTables();
}

} // namespace

BENCHMARK(headlessPassRealTime)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

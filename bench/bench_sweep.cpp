// Ten sweep lines of 999 points each in the sweep window, offscreen, on the built-in
// simulator in virtual time: the chart, the grid, the labels and the axes follow every
// recorded point, and every wait serves the window's events (so it repaints). The virtual
// clock makes the mandatory waits and the simulated measurement times free, so the wall
// time between two recorded points is the program's own work for a point (the model,
// driver, link and simulator exchanges, the table rows, the series and the repaint).
// Reported: that time at the 999th point of the tenth line, its mean and maximum over the
// tenth line, and the resident memory after the first line, after the tenth and after a
// reset followed by ten more lines (bounded memory: the second ten lines cost nothing more).

#include "base/stationfolder.h"
#include "base/virtualwaitservice.h"
#include "config/graphsettings.h"
#include "config/systemsettings.h"
#include "instrument/driver7180.h"
#include "language/translations.h"
#include "link/controllerlink.h"
#include "sweep/graphicwindow.h"
#include "testprogram/testprogram.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <ctime>
#include <unistd.h>

namespace {

constexpr int Lines = 10;
constexpr int PointsPerLine = 999;

const QByteArray fixture = R"({ "noise": { "scale": 0 }, "terminals": [1, 2, 0, 0],
    "components": [ { "type": "inductor", "channels": [1, 2], "inductance": 0.001,
                      "resistance": 2, "capacitance": 25e-12 } ] })";

// CPU time of the window thread, where the model, the driver and the windows work.
qint64 threadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

double residentMegabytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / 1e6 : 0;
}

void sweepWindowTenLines(benchmark::State &state)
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
    VirtualWaitService clock;
    WaitService::install(&clock);
    CreateTranslationTables();
    LoadMessageTexts();
    SystemSettings() = TSystemSettings();
    SystemSettings().Interface = QStringLiteral("SIMULATOR");
    ReadGraphSettings();

    ControllerLink link;
    TTestProgram program;
    const QStringList step{"S1", "Normal", "1 KHz",  "100 mVac", "0 mAdc", "BIAS OFF",
                           "L",  "0",      "0",      "mH",       "R",      "0",
                           "0",  "Ohm",    "Series", "Fast",     "1",      "0",
                           "2",  "0",      "coil",   "",         "0 Sec."};
    // The sweep measures the current step.
    for (int field = 1; field <= int(step.size()); ++field)
        program.SetField(field, 1, step.at(field - 1));
    Driver7180 driver(program, link);
    driver.InitInstrument();
    if (!link.isOpen()) {
        state.SkipWithError("no simulator link");
        return;
    }
    driver.PrepareInstrument();

    GraphicWindow window(program, driver);
    window.model().askDescription
        = [](int line) { return std::optional<QString>(QStringLiteral(" Line %1 ").arg(line)); };
    window.prepare(0);
    window.resize(1280, 900);
    window.show();
    TSweepModel &model = window.model();
    auto *start = window.findChild<QPushButton *>(QStringLiteral("BtnStart"));

    QList<qint64> stamps; // of the points of the line being measured: wall time
    QList<qint64> cpuStamps;
    QElapsedTimer wall;
    QObject::connect(&model, &TSweepModel::pointRecorded, &model, [&] {
        stamps << wall.nsecsElapsed();
        cpuStamps << threadCpuNs();
    });
    const auto runLines = [&](QList<double> *rss) {
        for (int line = 1; line <= Lines; ++line) {
            // Start 2 to 1000 kHz by 1: 999 points, the most a line holds.
            model.enable(TSweepModel::InputNames(), true);
            model.setInputText(0, TSweepModel::ifStart, QStringLiteral("2"));
            model.setInputText(0, TSweepModel::ifStop, QStringLiteral("1000"));
            model.setInputText(0, TSweepModel::ifStep, QStringLiteral("1"));
            stamps.clear();
            cpuStamps.clear();
            wall.start();
            start->click();
            if (stamps.size() != PointsPerLine)
                return false;
            if (rss && (line == 1 || line == Lines))
                rss->append(residentMegabytes());
        }
        return true;
    };

    QList<double> rss;
    double lastMs = 0;
    double meanMs = 0;
    double maxMs = 0;
    double lastCpuMs = 0;
    double meanCpuMs = 0;
    for (auto _ : state) {
        if (!runLines(&rss)) {
            state.SkipWithError("a line did not record 999 points");
            return;
        }
        // The tenth line's points.
        lastMs = double(stamps.at(PointsPerLine - 1) - stamps.at(PointsPerLine - 2)) / 1e6;
        lastCpuMs = double(cpuStamps.at(PointsPerLine - 1) - cpuStamps.at(PointsPerLine - 2)) / 1e6;
        meanCpuMs = double(cpuStamps.last() - cpuStamps.first()) / 1e6 / (PointsPerLine - 1);
        for (int i = 1; i < stamps.size(); ++i) {
            const double ms = double(stamps.at(i) - stamps.at(i - 1)) / 1e6;
            meanMs += ms / (stamps.size() - 1);
            maxMs = qMax(maxMs, ms);
        }
        // Ten more lines after a reset: the memory of the first ten comes back.
        state.PauseTiming();
        model.state().OfferSaveOnReset = false;
        model.BtnResetClick();
        runLines(nullptr);
        rss.append(residentMegabytes());
        state.ResumeTiming();
    }
    state.counters["cpu_ms_at_999th_point_of_line_10"] = lastCpuMs;
    state.counters["cpu_ms_per_point_line_10_mean"] = meanCpuMs;
    state.counters["ms_at_999th_point_of_line_10"] = lastMs;
    state.counters["ms_per_point_line_10_mean"] = meanMs;
    state.counters["ms_per_point_line_10_max"] = maxMs;
    state.counters["rss_mb_after_line_1"] = rss.value(0);
    state.counters["rss_mb_after_line_10"] = rss.value(1);
    state.counters["rss_mb_after_reset_and_10_more"] = rss.value(2);
    state.SetLabel("10 lines x 999 points, sweep window offscreen, simulator, virtual time");
    window.hide();
    link.close();
    WaitService::install(nullptr);
    FreeTranslationTables();
}

} // namespace

BENCHMARK(sweepWindowTenLines)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

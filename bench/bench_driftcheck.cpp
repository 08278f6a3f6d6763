// The drift watch on one counted piece of 40 results (20 steps, major and minor): each
// result's next value through the run rules against its baseline, as production does after
// every piece. The baselines are formed before the timing starts.

#include "results/resultsstore.h"
#include "statistics/driftwatch.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {
constexpr int stepsPerPiece = 20;
constexpr int piecesPrepared = 4096; // a ring of values, so drawing them costs nothing

void BM_DriftWatchPerPiece(benchmark::State &state)
{
    std::mt19937_64 engine(7180);
    std::normal_distribution<double> noise(0, 0.01);
    std::vector<double> values(size_t(piecesPrepared) * stepsPerPiece * 2);
    for (double &v : values)
        v = 1 + noise(engine);

    ResultsStore closed; // no frozen limits: the first pieces form them
    DriftWatch watch(closed);
    ResultsRun run;
    run.program = QStringLiteral("Bench.ziz");
    run.programHash = QStringLiteral("0");
    ResultsPiece piece;
    for (int step = 1; step <= stepsPerPiece; ++step) {
        for (const bool major : {true, false}) {
            ResultsMeasurement m;
            m.step = step;
            m.major = major;
            piece.measurements.append(m);
        }
    }
    size_t next = 0;
    const auto check = [&] {
        for (ResultsMeasurement &m : piece.measurements)
            m.value = values[next++ % values.size()];
        piece.alarms.clear();
        watch.check(run, piece);
        return piece.alarms.size();
    };
    for (int i = 0; i < 30; ++i)
        check();

    for (auto _ : state)
        benchmark::DoNotOptimize(check());
    state.SetItemsProcessed(state.iterations() * stepsPerPiece * 2);
    state.SetLabel("per piece of 40 results");
}
} // namespace

BENCHMARK(BM_DriftWatchPerPiece);

BENCHMARK_MAIN();

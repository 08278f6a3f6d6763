// The drift check of one piece of 40 results: each result's next value through the run
// rules against its baseline, as the drift watch does after every counted piece. Single
// pieces and subgroups of 5; the baselines are formed before the timing starts.

#include "statistics/driftcheck.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {
constexpr int resultsPerPiece = 40;
constexpr int piecesPrepared = 4096; // a ring of values, so drawing them costs nothing

void BM_DriftCheckPerPiece(benchmark::State &state)
{
    const int subgroupSize = int(state.range(0));
    std::mt19937_64 engine(7180);
    std::normal_distribution<double> noise(0, 0.01);
    std::vector<double> values(size_t(piecesPrepared) * resultsPerPiece);
    for (double &v : values)
        v = 1 + noise(engine);

    std::vector<DriftCheck> checks(resultsPerPiece, DriftCheck(subgroupSize));
    size_t next = 0;
    const auto piece = [&] {
        int hits = 0;
        for (DriftCheck &check : checks)
            hits += check.add(values[next++ % values.size()]).count;
        return hits;
    };
    while (!checks.front().baseline())
        piece();

    for (auto _ : state)
        benchmark::DoNotOptimize(piece());
    state.SetItemsProcessed(state.iterations() * resultsPerPiece);
    state.SetLabel("per piece of 40 results");
}
} // namespace

BENCHMARK(BM_DriftCheckPerPiece)->Arg(1)->Arg(5);

BENCHMARK_MAIN();

// The drift watch on the simulator: a 20-step program whose every step reads the simulated
// inductor (major L, minor Q: 40 results), the analyser's own noise and six-digit readings.
// BM_DriftWatchDesign gives the watch's two design figures: the whole program's average run
// to a false alarm on a stable part (limits formed from each result's first 100 pieces),
// and the average run to the alarm once one result shifts by 2 sigma. BM_DriftWatchPerPiece
// times the watch on one counted piece, the store open as in production.

#include "results/resultsstore.h"
#include "sim/simconfig.h"
#include "sim/simmeasurement.h"
#include "statistics/driftwatch.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {
constexpr int stepsPerPiece = 20;

const QByteArray fixture = R"({ "noise": { "seed": 7180 }, "terminals": [1, 2, 0, 0],
    "components": [ { "type": "inductor", "channels": [1, 2], "inductance": 0.001,
                      "resistance": 2 } ] })";

// The simulated analyser's readings of the program's pieces and a watch over them.
class SimulatedLine
{
public:
    bool open()
    {
        QString error;
        if (!SimConfig::parse(fixture, QStringLiteral("bench"), &m_config, &error))
            return false;
        m_noise = std::make_unique<SimNoise>(m_config.seed, m_config.noiseScale);
        m_run.program = QStringLiteral("Bench.ziz");
        m_run.programHash = QStringLiteral("0");
        return m_dir.isValid()
               && m_store.open(m_dir.filePath("results.sqlite"), m_dir.filePath("station.id"))
                      .isEmpty();
    }

    // A watch starting afresh on a program of its own: no limits kept from an earlier run,
    // every check forms its limits again.
    void restart() { m_run.program = QStringLiteral("Bench%1.ziz").arg(++m_runs); }

    // The next piece's readings in the limit units (mH and the quality factor).
    void measure(ResultsPiece *piece)
    {
        piece->measurements.clear();
        piece->alarms.clear();
        SimImpedanceSettings settings;
        for (int step = 1; step <= stepsPerPiece; ++step) {
            const QList<QByteArray> reply
                = SimMeasureImpedance(settings, m_config.fixture, *m_noise).split(',');
            for (const bool major : {true, false}) {
                ResultsMeasurement m;
                m.step = step;
                m.major = major;
                const double value = reply.value(major ? 0 : 1).trimmed().toDouble();
                m.value = major ? value * 1e3 : value;
                piece->measurements.append(m);
            }
        }
    }

    void check(ResultsPiece *piece) { m_watch.check(m_run, *piece); }
    ResultsStore &store() { return m_store; }

private:
    QTemporaryDir m_dir;
    ResultsStore m_store;
    SimConfig m_config;
    std::unique_ptr<SimNoise> m_noise;
    DriftWatch m_watch{m_store};
    ResultsRun m_run;
    int m_runs = 0;
};

bool alarmOn(const ResultsPiece &piece, int step, bool major)
{
    for (const ResultsAlarm &alarm : piece.alarms) {
        if (alarm.step == step && alarm.major == major)
            return true;
    }
    return false;
}

void BM_DriftWatchDesign(benchmark::State &state)
{
    SimulatedLine line;
    if (!line.open()) {
        state.SkipWithError("the simulator or the results store cannot be opened");
        return;
    }
    ResultsPiece piece;
    // The true sigma of step 1's major reading, from many pieces.
    double sum = 0;
    double squares = 0;
    constexpr int sample = 20000;
    for (int i = 0; i < sample; ++i) {
        line.measure(&piece);
        const double v = *piece.measurements.at(0).value;
        sum += v;
        squares += v * v;
    }
    const double sigma = std::sqrt((squares - sum * sum / sample) / (sample - 1));

    constexpr int inControlRuns = 60;
    constexpr int longest = 100000;
    constexpr int shiftRuns = 200;
    double inControl = 0;
    double caught = 0;
    for (auto _ : state) {
        inControl = 0;
        for (int run = 0; run < inControlRuns; ++run) {
            line.restart();
            int pieces = 0;
            do {
                line.measure(&piece);
                line.check(&piece);
                ++pieces;
            } while (piece.alarms.isEmpty() && pieces < longest);
            inControl += pieces - DriftCheck::BaselinePieces;
        }
        caught = 0;
        for (int run = 0; run < shiftRuns; ++run) {
            line.restart();
            for (int i = 0; i < DriftCheck::BaselinePieces; ++i) {
                line.measure(&piece);
                line.check(&piece);
            }
            int pieces = 0;
            do {
                line.measure(&piece);
                *piece.measurements[0].value += 2 * sigma;
                line.check(&piece);
                ++pieces;
            } while (!alarmOn(piece, 1, true) && pieces < longest);
            caught += pieces;
        }
    }
    state.counters["program_pieces_to_false_alarm"] = inControl / inControlRuns;
    state.counters["pieces_to_catch_2_sigma"] = caught / shiftRuns;
    state.SetLabel("20 steps, 40 results, limits from 100 pieces");
}

void BM_DriftWatchPerPiece(benchmark::State &state)
{
    SimulatedLine line;
    if (!line.open()) {
        state.SkipWithError("the simulator or the results store cannot be opened");
        return;
    }
    // A ring of pieces measured beforehand, so measuring costs nothing in the loop.
    std::vector<ResultsPiece> pieces(1024);
    for (ResultsPiece &p : pieces)
        line.measure(&p);
    size_t next = 0;
    const auto check = [&] {
        ResultsPiece &p = pieces[next++ % pieces.size()];
        p.alarms.clear();
        line.check(&p);
        return p.alarms.size();
    };
    for (int i = 0; i < DriftCheck::BaselinePieces; ++i)
        check();
    for (auto _ : state)
        benchmark::DoNotOptimize(check());
    state.SetItemsProcessed(state.iterations() * stepsPerPiece * 2);
    state.SetLabel("per piece of 40 results");
}
} // namespace

BENCHMARK(BM_DriftWatchDesign)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_DriftWatchPerPiece);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv); // the database drivers are plugins
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// The controller link's own cost per query, beyond its mandatory waits and the analyser's
// measuring time, through the in-process simulator and through the simulator server on
// TCP loopback.
//
// Virtual time: the waits cost nothing, so the wall time per query is the link's own
// work plus the transport. Real time: the nominal waits of one query (196 ms for a query
// answered at once) are taken off the wall time; what remains is reported. With fast link
// timing the link has no waits of its own: the whole wall time per query is reported.

#include "base/realwaitservice.h"
#include "base/stationfolder.h"
#include "base/virtualwaitservice.h"
#include "link/controllerlink.h"
#include "sim/simserver.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {
constexpr double nominalQueryWaitsMs = 196;

const QByteArray fixture = R"({ "noise": { "scale": 0 },
    "components": [ { "type": "inductor", "channels": [1, 2], "inductance": 0.001,
                      "resistance": 2 } ] })";

enum Transport { Simulator, Tcp };

// A station folder with the fixture, a link opened on the transport, and for TCP the
// simulator server in this process.
class Bench
{
public:
    Bench(Transport transport, WaitService *clock, LinkTiming timing = LinkTiming::Standard)
    {
        WaitService::install(clock);
        QDir(m_dir.path()).mkpath(QStringLiteral("Database"));
        QFile file(m_dir.filePath(QStringLiteral("Database/simulator.json")));
        if (!file.open(QIODevice::WriteOnly) || file.write(fixture) != fixture.size())
            return;
        file.close();
        StationFolder::setRoot(m_dir.path());
        LinkSettings settings;
        settings.timing = timing;
        if (transport == Tcp) {
            SimConfig config;
            QString error;
            SimConfig::parse(fixture, QStringLiteral("bench"), &config, &error);
            m_server = std::make_unique<SimServer>(config);
            if (!m_server->listen(QHostAddress::LocalHost, 0, &error))
                return;
            settings.interfaceName = QStringLiteral("LAN");
            settings.lanAddress = QStringLiteral("127.0.0.1");
            settings.lanPort = m_server->port();
        }
        m_link.setSettings(settings);
        m_ready = m_link.OpenGpibUsbController();
    }
    ~Bench()
    {
        m_link.close();
        m_server.reset();
        WaitService::install(nullptr);
    }

    bool ready() const { return m_ready; }
    bool query()
    {
        m_link.SendCommand(QStringLiteral("IMP:FREQ?;"));
        m_link.ReadReply();
        return m_link.ReplyBuffer() == QLatin1String("1.00000E+3\n\n");
    }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<SimServer> m_server;
    ControllerLink m_link;
    bool m_ready = false;
};

void queryVirtualTime(benchmark::State &state)
{
    VirtualWaitService clock;
    Bench bench(Transport(state.range(0)), &clock);
    if (!bench.ready()) {
        state.SkipWithError("the link cannot be opened");
        return;
    }
    for (auto _ : state) {
        if (!bench.query()) {
            state.SkipWithError("wrong answer");
            return;
        }
    }
    state.SetLabel(state.range(0) == Simulator ? "in-process simulator" : "TCP loopback");
}

// Arguments: transport, link timing (0 standard: the nominal waits are taken off; 1 fast:
// the link has no waits of its own).
void queryRealTime(benchmark::State &state)
{
    RealWaitService clock;
    const bool fast = state.range(1) == 1;
    Bench bench(Transport(state.range(0)), &clock, fast ? LinkTiming::Fast : LinkTiming::Standard);
    if (!bench.ready()) {
        state.SkipWithError("the link cannot be opened");
        return;
    }
    const double nominalMs = fast ? 0 : nominalQueryWaitsMs;
    double worst = 0;
    for (auto _ : state) {
        QElapsedTimer wall;
        wall.start();
        if (!bench.query()) {
            state.SkipWithError("wrong answer");
            return;
        }
        const double overheadMs = wall.nsecsElapsed() / 1e6 - nominalMs;
        worst = std::max(worst, overheadMs);
        state.SetIterationTime(std::max(overheadMs, 0.0) / 1e3);
    }
    state.counters["worst_ms"] = worst;
    const std::string transport = state.range(0) == Simulator ? "in-process simulator"
                                                               : "TCP loopback";
    state.SetLabel(transport + (fast ? ", fast timing, whole query"
                                     : ", standard timing, beyond 196 ms of waits"));
}
} // namespace

BENCHMARK(queryVirtualTime)->Arg(Simulator)->Arg(Tcp)->Unit(benchmark::kMicrosecond);
BENCHMARK(queryRealTime)
    ->Args({Simulator, 0})
    ->Args({Tcp, 0})
    ->Args({Simulator, 1})
    ->Args({Tcp, 1})
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

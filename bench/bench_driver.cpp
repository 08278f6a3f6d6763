// The driver's own work per step, without its waits: building the setting commands of a
// step, parsing the analyser's answer and evaluating both results against the limits,
// with the settings cache. For comparison, a whole step through the link against the
// in-process simulator in virtual time, which adds the link's and the simulator's work.

#include "base/stationfolder.h"
#include "base/virtualwaitservice.h"
#include "config/systemsettings.h"
#include "instrument/driver7180.h"
#include "instrument/resultreply.h"
#include "instrument/settingcommand.h"
#include "instrument/stepresult.h"
#include "link/controllerlink.h"
#include "testprogram/testprogram.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {
const QByteArray fixture = R"({ "noise": { "scale": 0 },
    "components": [ { "type": "inductor", "channels": [1, 2], "inductance": 0.001,
                      "resistance": 2 } ] })";

// An inductance step with limits on both results and every setting field in use.
void setStep(TTestProgram &program, int step, const QString &frequency)
{
    const QStringList fields{"S1", "Normal", frequency, "100 mVac", "100 mAdc", "INT ON",
                             "L",  "0.9",    "1.1",     "mH",       "Q",        "2",
                             "4",  "Q",      "Series",  "Medium",   "1",        "0",
                             "2",  "0",      "",        "",         "0 Sec.",   ""};
    for (int field = 1; field <= fields.size(); ++field)
        program.SetField(field, step, fields.at(field - 1));
}

void driverWorkPerStep(benchmark::State &state)
{
    TTestProgram program;
    setStep(program, 1, QStringLiteral("1 KHz"));
    const QString reply = QStringLiteral("1.00125E-3, 3.14159\n\n");
    const QString keyboard = QStringLiteral("UK");
    static constexpr int settingFields[] = {3, 4, 5, 6, 7, 11, 15, 16};
    TSentSettings cache;
    TStepResult result;
    const int step = 1;
    for (auto _ : state) {
        // The worst case: the first step after an edit builds every setting.
        cache.ResetSentSettings();
        for (int field : settingFields) {
            if (cache.entry(field - 1) != program.GetField(field, step)) {
                const TSettingValue value
                    = BuildSettingValue(field, false, program.GetField(field, step), {});
                benchmark::DoNotOptimize(value.text.size());
            }
        }
        const TResultReply parsed = ParseResultReply(reply, false);
        result.MajorReply = parsed.major;
        result.MinorReply = parsed.minor;
        EvaluateLimits(result, rkMajor, program, step, keyboard, false);
        EvaluateLimits(result, rkMinor, program, step, keyboard, false);
        if (result.MajorFail || result.MinorFail) {
            state.SkipWithError("the step does not pass");
            return;
        }
        cache.RememberNormalStep(program, step);
    }
    state.SetLabel("commands, parsing, limits, cache");
}

void measureStepVirtualTime(benchmark::State &state)
{
    VirtualWaitService clock;
    WaitService::install(&clock);
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("Database"));
    QFile file(dir.filePath(QStringLiteral("Database/simulator.json")));
    if (!file.open(QIODevice::WriteOnly) || file.write(fixture) != fixture.size()) {
        state.SkipWithError("no station folder");
        return;
    }
    file.close();
    StationFolder::setRoot(dir.path());
    SystemSettings() = TSystemSettings();
    ControllerLink link;
    if (!link.OpenGpibUsbController()) {
        state.SkipWithError("the link cannot be opened");
        return;
    }
    TTestProgram program;
    setStep(program, 1, QStringLiteral("1 KHz"));
    setStep(program, 2, QStringLiteral("1 KHz"));
    program.StepCount = 2;
    Driver7180 driver(program, link);
    for (auto _ : state) {
        program.CurrentStep = program.CurrentStep == 1 ? 2 : 1;
        driver.MeasureStep();
        if (driver.StepResult.MajorFail) {
            state.SkipWithError("the step does not pass");
            break;
        }
    }
    state.SetLabel("one trigger and reply through link and simulator");
    link.close();
    WaitService::install(nullptr);
}
} // namespace

BENCHMARK(driverWorkPerStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(measureStepVirtualTime)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

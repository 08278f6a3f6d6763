// `print results` and `gauss` of the program itself on the largest data file the readers
// take (5000 pieces of 200 steps with both results, 95 % of the size limit): the wall
// time of each command and its peak resident memory, beside the file's size.

#include "tests/reports/datafilemaker.h"

#include <QByteArray>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

namespace {

QTemporaryDir &folder()
{
    static QTemporaryDir dir;
    return dir;
}

const QString &largestFile()
{
    static const QString path
        = DataFileMaker::largest(folder().filePath(QStringLiteral("largest.csv")));
    return path;
}

// Runs the program with `args` and its own station; its peak resident memory in bytes,
// or -1 when it did not end with status 0.
qint64 runProgram(const QStringList &args)
{
    std::vector<QByteArray> owned{QByteArrayLiteral(RAVIK_VIEW_BINARY)};
    for (const QString &arg : args + QStringList{"--station", folder().filePath("station")})
        owned.push_back(arg.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &arg : owned)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::execv(argv.front(), argv.data());
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status)
        || WEXITSTATUS(status) != 0)
        return -1;
    return qint64(usage.ru_maxrss) * 1024;
}

void runCommand(benchmark::State &state, const QStringList &args)
{
    if (largestFile().isEmpty()) {
        state.SkipWithError("the data file cannot be written");
        return;
    }
    qint64 peak = 0;
    for (auto _ : state) {
        const qint64 used = runProgram(args);
        if (used < 0) {
            state.SkipWithError("the command failed");
            return;
        }
        peak = qMax(peak, used);
    }
    constexpr double MB = 1024.0 * 1024.0;
    state.counters["file_MB"] = double(QFileInfo(largestFile()).size()) / MB;
    state.counters["peak_MB"] = double(peak) / MB;
}

void printResults(benchmark::State &state)
{
    runCommand(state, {"print", "results", largestFile(), "--pdf",
                       folder().filePath("results.pdf")});
}
BENCHMARK(printResults)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(2);

void gauss(benchmark::State &state)
{
    runCommand(state, {"gauss", largestFile(), "--step", "1", "--low", "0", "--high",
                       "1e30", "--pdf", folder().filePath("gauss.pdf")});
}
BENCHMARK(gauss)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(2);

} // namespace

BENCHMARK_MAIN();

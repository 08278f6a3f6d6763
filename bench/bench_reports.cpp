// The report window's preparation of a result list and the Gauss chart's preview, on made-up
// data files of production size: 5000 pieces with 25 results each for the list (read the
// file, write the first range's rows into the report store in one transaction, write
// Test.csv), 500 pieces for the Gauss preview (limits, class counting, the class table).

#include "base/stationfolder.h"
#include "reports/reportdatabase.h"
#include "reports/resultlist.h"
#include "statistics/gaussoption.h"
#include "tests/reports/datafilemaker.h"
#include "tests/support/testfiles.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

QTemporaryDir &station()
{
    static QTemporaryDir dir;
    return dir;
}

QString dataFile(const QString &name, int columns, int pieces)
{
    const QString path = station().filePath(name);
    if (!QFile::exists(path))
        writeLines(path, DataFileMaker::wide(columns, pieces));
    return path;
}

void prepareResultList(benchmark::State &state)
{
    const QString path = dataFile(QStringLiteral("list.csv"), 25, 5000);
    TReportDatabase db;
    if (!db.ConnectReportDatabase().isEmpty()) {
        state.SkipWithError("the report store cannot be opened");
        return;
    }
    for (auto _ : state) {
        TResultList list;
        const QString read = ReadResultList(path, &list);
        const TColumnRange range = ResultColumnRanges(int(list.columns.size())).constFirst();
        const QString cleared = db.ClearReportTable(QStringLiteral("tReport3"));
        const QString stored = db.appendResultRows(ResultReportRows(list, range));
        const QString csv = WriteResultCsv(ResultCsvPath(), list);
        if (!read.isEmpty() || !cleared.isEmpty() || !stored.isEmpty() || !csv.isEmpty()) {
            state.SkipWithError("the preparation failed");
            return;
        }
        benchmark::DoNotOptimize(list.pieces.size());
    }
    state.counters["pieces"] = 5000;
}
BENCHMARK(prepareResultList)->Unit(benchmark::kMillisecond)->UseRealTime();

// 500 pieces of one inductance step spread over its limits, for both Gauss benchmarks.
QString gaussFile()
{
    QStringList pieces;
    for (int p = 0; p < 500; ++p)
        pieces << DataFileMaker::piece(QStringLiteral("Q%1").arg(p + 1),
                                       {QString::number(0.9 + 0.2 * ((p * 37) % 101) / 100.0)},
                                       true);
    const QString path = station().filePath(QStringLiteral("gauss.csv"));
    writeLines(path, DataFileMaker::file({DataFileMaker::normalStep(1, "L", "OFF")}, pieces));
    return path;
}

void gaussPreview(benchmark::State &state)
{
    const QString path = gaussFile();
    TGaussGraphOption gauss;
    gauss.show();
    int previews = 0;
    gauss.showPreview = [&previews](const TGaussReport &) { ++previews; };
    if (!gauss.loadFile(path).isEmpty()) {
        state.SkipWithError("the data file cannot be loaded");
        return;
    }
    for (auto _ : state) {
        if (!gauss.preview()) {
            state.SkipWithError("no preview");
            return;
        }
    }
    gauss.close();
    state.counters["pieces"] = 500;
}
BENCHMARK(gaussPreview)->Unit(benchmark::kMillisecond)->UseRealTime();

void gaussLoad(benchmark::State &state)
{
    const QString path = gaussFile();
    TGaussGraphOption gauss;
    for (auto _ : state) {
        if (!gauss.loadFile(path).isEmpty()) {
            state.SkipWithError("the data file cannot be loaded");
            return;
        }
    }
}
BENCHMARK(gaussLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    StationFolder::setRoot(station().path());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

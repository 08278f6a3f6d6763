#include "results/resultsseries.h"
#include "results/resultsstore.h"

#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <cstdlib>
#include <new>

// Every allocation of this test program is counted, to see what reading the series holds.
namespace {
std::atomic<std::size_t> allocated{0};
std::atomic<std::size_t> peak{0};
constexpr std::size_t header = 16; // keeps the size; malloc's alignment is kept too
} // namespace

void *operator new(std::size_t size)
{
    auto *block = static_cast<char *>(std::malloc(size + header));
    if (!block)
        throw std::bad_alloc();
    *reinterpret_cast<std::size_t *>(block) = size;
    const std::size_t now = allocated += size;
    for (std::size_t high = peak; now > high && !peak.compare_exchange_weak(high, now);) {
    }
    return block + header;
}

void operator delete(void *pointer) noexcept
{
    if (!pointer)
        return;
    char *block = static_cast<char *>(pointer) - header;
    allocated -= *reinterpret_cast<std::size_t *>(block);
    std::free(block);
}

void operator delete(void *pointer, std::size_t) noexcept
{
    operator delete(pointer);
}

// The series of a store's results as the capability commands and the line read them.
class TestStepReadings : public QObject
{
    Q_OBJECT

private slots:
    void memoryFollowsTheValuesRead();
};

void TestStepReadings::memoryFollowsTheValuesRead()
{
    // 80 programs of one step, 125 pieces each: 10,000 pieces, 10,000 values. Sized by
    // series times pieces, the reading held 80 x 10,000 places (over 12 MB).
    QTemporaryDir dir;
    ResultsStore store;
    QCOMPARE(store.open(dir.filePath("results.sqlite"), dir.filePath("station.id")), QString());
    constexpr int programs = 80;
    constexpr int pieces = 125;
    const QDateTime start(QDate(2026, 12, 1), QTime(8, 0));
    for (int p = 0; p < programs; ++p) {
        ResultsRun run;
        run.program = QStringLiteral("P%1.ziz").arg(p);
        run.programHash = QStringLiteral("hash");
        QList<ResultsPiece> list;
        for (int i = 0; i < pieces; ++i) {
            ResultsPiece piece;
            piece.pieceId = QStringLiteral("Q%1").arg(i + 1);
            piece.started = start.addSecs(qint64(p) * pieces + i);
            piece.passed = true;
            ResultsMeasurement m;
            m.step = 1;
            m.value = 1.0 + i * 1e-4;
            m.unit = QStringLiteral("mH");
            m.low = 0.9;
            m.high = 1.1;
            m.pass = true;
            piece.measurements << m;
            list << piece;
        }
        QCOMPARE(store.storePieces(run, list), QString());
    }

    QList<StepReadings> series;
    const std::size_t before = allocated;
    peak = before;
    QCOMPARE(QueryStepReadings(QSqlDatabase::database(store.connectionName()), {}, &series),
             QString());
    const std::size_t held = peak - before;
    QCOMPARE(series.size(), programs);
    for (const StepReadings &s : std::as_const(series)) {
        QCOMPARE(s.readings.size(), size_t(pieces));
        QCOMPARE(*s.readings.back(), 1.0 + (pieces - 1) * 1e-4);
    }
    QVERIFY2(held < 4'000'000, qPrintable(QStringLiteral("%1 bytes").arg(held)));
}

QTEST_GUILESS_MAIN(TestStepReadings)
#include "tst_stepreadings.moc"

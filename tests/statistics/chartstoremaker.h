#pragma once

#include "results/resultsstore.h"

#include <QDateTime>
#include <QDir>
#include <QString>

#include <optional>
#include <vector>

// Results stores of a station filled as production fills them, for the control chart tests.
namespace ChartStoreMaker {

// The values that break the run rules at known points. Pieces 1 to 25 alternate 1.00 and
// 1.02: centre 1.0096, moving range 0.02, sigma 0.02 / 1.128 = 0.01773, so 1, 2 and 3 sigma
// above the centre lie at 1.0273, 1.0451 and 1.0628. Then 1.00 1.02, piece 28 at 1.10 beyond
// 3 sigma (rule 1), piece 29 at 1.055 the second of three beyond 2 sigma (rule 2 over 28-29),
// 1.00, piece 31 at 1.055 (rule 2 over 29-31), and an over-range result left out.
inline std::vector<std::optional<double>> flaggedValues()
{
    std::vector<std::optional<double>> values;
    for (int p = 0; p < 25; ++p)
        values.push_back(p % 2 == 0 ? 1.00 : 1.02);
    for (double v : {1.00, 1.02, 1.10, 1.055, 1.00, 1.055})
        values.push_back(v);
    values.push_back(std::nullopt);
    return values;
}

// Stores one piece per value as step `step`'s major result (limits 0.9 to 1.1 mH) of
// `program` in the store of the station folder `station`. An empty text, or what failed.
inline QString fillStore(const QString &station,
                         const std::vector<std::optional<double>> &values,
                         const QString &program = QStringLiteral("Coil.ziz"),
                         int step = 1)
{
    ResultsStore store;
    const QDir folder(station);
    if (const QString problem = store.open(folder.filePath(QStringLiteral("Database/results.sqlite")),
                                           folder.filePath(QStringLiteral("Database/station.id")));
        !problem.isEmpty())
        return problem;
    ResultsRun run;
    run.program = program;
    run.programHash = QStringLiteral("hash");
    const QDateTime start(QDate(2026, 12, 1), QTime(8, 0));
    for (size_t p = 0; p < values.size(); ++p) {
        ResultsPiece piece;
        piece.pieceId = QStringLiteral("Q%1").arg(p + 1);
        piece.started = start.addSecs(qint64(p) * 10);
        piece.cycleMs = 900;
        ResultsMeasurement m;
        m.step = step;
        m.major = true;
        m.value = values[p];
        m.unit = QStringLiteral("mH");
        m.low = 0.9;
        m.high = 1.1;
        m.overrange = !values[p].has_value();
        m.pass = values[p] && *values[p] >= 0.9 && *values[p] <= 1.1;
        piece.passed = m.pass;
        piece.measurements << m;
        if (const QString problem = store.storePiece(run, piece); !problem.isEmpty())
            return problem;
    }
    return {};
}

} // namespace ChartStoreMaker

#include "run/resultscatchup.h"

#include "run/datafile.h"
#include "run/resultsrecording.h"
#include "testprogram/testprogram.h"

#include <QFileInfo>

namespace {

// Header lines before the first step line: START, COMPONENT, ORDER, BUILD DESCRIPTION, SIZE.
constexpr int HeaderTextLines = 5;

// A result row a step writes, with its limits as the header gives them.
struct RowOfStep
{
    int step = 0;
    bool major = true;
    QString low;
    QString high;
};

// The result rows of the header's step lines, in the order a pass writes them.
QList<RowOfStep> rowsOfHeader(const QStringList &lines, qsizetype headerEnd)
{
    QList<RowOfStep> rows;
    const QString off = QStringLiteral("OFF");
    for (qsizetype i = HeaderTextLines; i < headerEnd; ++i) {
        const QStringList f = lines.at(i).split(QLatin1Char(';'));
        const int step = int(i - HeaderTextLines + 1);
        if (f.value(1) == NormalMode) {
            if (f.value(6) != off)
                rows.append({step, true, f.value(7), f.value(8)});
            if (f.value(10) != off)
                rows.append({step, false, f.value(11), f.value(12)});
        } else if (f.value(1) == TransformerMode) {
            rows.append({step, true, f.value(8), f.value(9)});
        }
    }
    return rows;
}

bool withinLimits(const ResultsMeasurement &m)
{
    return m.value && (!m.low || *m.value >= *m.low) && (!m.high || *m.value <= *m.high);
}

} // namespace

QString CatchUpDataFile(ResultsStore &store, const QString &dataFile, qint64 *added)
{
    *added = 0;
    QStringList lines;
    QString cut;
    if (const QString problem = ReadDataFileLines(dataFile, &lines, &cut); !problem.isEmpty())
        return problem;
    const qsizetype headerEnd = lines.lastIndexOf(QString());
    if (headerEnd < 0)
        return {};
    QSet<qint64> held;
    if (const QString problem = store.heldDataFilePieces(dataFile, lines.constFirst(), &held);
        !problem.isEmpty())
        return problem;
    const qsizetype pieces = lines.size() - headerEnd - 1;

    ResultsRun run;
    run.program = lines.constFirst().section(QLatin1Char(';'), 3, 3);
    run.dataFile = dataFile;
    run.dataFileStart = lines.constFirst();
    const TDataFileInfo info = DataFileInfoOf(lines);
    run.component = info.component;
    run.order = info.order;
    run.buildDescription = info.buildDescription;
    run.size = info.size;
    const QList<RowOfStep> rows = rowsOfHeader(lines, headerEnd);
    const QDateTime changed = QFileInfo(dataFile).lastModified();
    QList<ResultsPiece> missing;
    for (qint64 place = 1; place <= pieces; ++place) {
        if (held.contains(place))
            continue;
        QStringList fields = lines.at(headerEnd + place).split(QLatin1Char(';'));
        if (fields.constLast().isEmpty())
            fields.removeLast();
        ResultsPiece piece;
        piece.pieceId = fields.value(0);
        piece.passed = fields.constLast() == QLatin1String("PASS");
        piece.started = changed;
        piece.dataFilePiece = place;
        // A line written under another program than its header names: the rows that fit.
        for (qsizetype r = 0; r < rows.size() && 2 + 2 * r < fields.size() - 1; ++r) {
            const RowOfStep &row = rows.at(r);
            ResultsMeasurement m = StoredMeasurement(
                row.step, row.major, fields.at(1 + 2 * r), fields.at(2 + 2 * r), row.low, row.high);
            m.pass = piece.passed || withinLimits(m);
            piece.measurements.append(m);
        }
        missing.append(piece);
    }
    if (missing.isEmpty())
        return {};
    if (const QString problem = store.storePieces(run, missing); !problem.isEmpty())
        return problem;
    *added = missing.size();
    return {};
}

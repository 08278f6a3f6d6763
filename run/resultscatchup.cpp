#include "run/resultscatchup.h"

#include "run/datafile.h"
#include "run/resultsrecording.h"
#include "testprogram/testprogram.h"

#include <QFileInfo>
#include <QSet>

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
    // The file is read line by line: only the header and the pieces the store lacks are held.
    QStringList header;
    QList<RowOfStep> rows;
    bool headerEnded = false;
    QSet<qint64> held;
    QString problem;
    qint64 place = 0;
    QList<ResultsPiece> missing;
    const QDateTime changed = QFileInfo(dataFile).lastModified();
    const auto take = [&](const QString &line) {
        if (!problem.isEmpty())
            return;
        if (header.isEmpty()) {
            header << line;
            problem = store.heldDataFilePieces(dataFile, line, &held);
            return;
        }
        if (line.isEmpty()) {
            if (!headerEnded)
                rows = rowsOfHeader(header, header.size());
            headerEnded = true;
            // The pieces are the lines after the last empty line.
            place = 0;
            missing.clear();
            return;
        }
        if (!headerEnded) {
            header << line;
            return;
        }
        ++place;
        if (held.contains(place))
            return;
        QStringList fields = line.split(QLatin1Char(';'));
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
    };
    QString cut;
    if (const QString unreadable = ReadDataFile(dataFile, take, &cut); !unreadable.isEmpty())
        return unreadable;
    if (!problem.isEmpty())
        return problem;
    if (!headerEnded || missing.isEmpty())
        return {};

    ResultsRun run;
    run.program = header.constFirst().section(QLatin1Char(';'), 3, 3);
    run.dataFile = dataFile;
    run.dataFileStart = header.constFirst();
    const TDataFileInfo info = DataFileInfoOf(header);
    run.component = info.component;
    run.order = info.order;
    run.buildDescription = info.buildDescription;
    run.size = info.size;
    if (const QString stored = store.storePieces(run, missing); !stored.isEmpty())
        return stored;
    *added = missing.size();
    return {};
}

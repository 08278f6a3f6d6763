#include "run/resultsrecording.h"

#include "instrument/engineeringvalues.h"
#include "run/datastore.h"
#include "testprogram/testfile.h"
#include "testprogram/testprogram.h"

#include <QCryptographicHash>

namespace {
// A number as the data file or the test file writes it ("1,25" with a decimal comma);
// nothing for a text that is none (over range, an empty limit).
std::optional<double> numberOf(QString text)
{
    bool ok = false;
    const double value = text.trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}
} // namespace

ResultsPiece PieceForResults(const QStringList &record,
                             const QList<TPassResult> &results,
                             const QDateTime &started,
                             qint64 cycleMs)
{
    ResultsPiece piece;
    piece.pieceId = record.value(0);
    piece.passed = record.constLast() == QLatin1String("PASS");
    piece.started = started;
    piece.cycleMs = cycleMs;
    for (qsizetype i = 0; i < results.size(); ++i) {
        const TPassResult &row = results.at(i);
        ResultsMeasurement m;
        m.step = row.step;
        m.major = row.kind == 1;
        // The data file's over-range marker is no measured value.
        const QString value = record.value(1 + 2 * i);
        if (value.trimmed() != OverrangeText)
            m.value = numberOf(value);
        m.overrange = !m.value;
        m.unit = record.value(2 + 2 * i);
        m.low = numberOf(row.low);
        m.high = numberOf(row.high);
        m.pass = !row.fail;
        piece.measurements.append(m);
    }
    return piece;
}

QString ProgramHash(const TTestProgram &program)
{
    // The test file's text without its date: the same program gives the same hash whenever
    // it was saved, and an edit gives another before it is saved.
    QString unused;
    const QByteArray text = TestFileText(program, QString(), QString(), &unused);
    return QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex());
}

ResultsRun RunForResults(const TTestProgram &program, const TDataStore &store, bool storing)
{
    ResultsRun run;
    run.program = program.TestFileName;
    run.programHash = ProgramHash(program);
    if (!storing)
        return run;
    run.dataFile = store.path();
    run.dataFileStart = store.startLine();
    run.component = store.info().component;
    run.order = store.info().order;
    run.buildDescription = store.info().buildDescription;
    run.size = store.info().size;
    return run;
}

#include "run/resultsrecording.h"

#include "instrument/engineeringvalues.h"
#include "run/datastore.h"
#include "testprogram/testfile.h"
#include "testprogram/testprogram.h"

#include <QCryptographicHash>

std::optional<double> StoredNumber(QString text)
{
    bool ok = false;
    const double value = text.trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

ResultsMeasurement StoredMeasurement(int step,
                                     bool major,
                                     const QString &value,
                                     const QString &unit,
                                     const QString &low,
                                     const QString &high)
{
    ResultsMeasurement m;
    m.step = step;
    m.major = major;
    // The data file's over-range marker is no measured value.
    if (value.trimmed() != OverrangeText)
        m.value = StoredNumber(value);
    m.overrange = !m.value;
    m.unit = unit;
    m.low = StoredNumber(low);
    m.high = StoredNumber(high);
    return m;
}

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
        ResultsMeasurement m = StoredMeasurement(row.step,
                                                 row.kind == 1,
                                                 record.value(1 + 2 * i),
                                                 record.value(2 + 2 * i),
                                                 row.low,
                                                 row.high);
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

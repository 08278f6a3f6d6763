#include "run/resultscatchup.h"

#include "instrument/engineeringvalues.h"
#include "instrument/stepresult.h"
#include "run/datafile.h"
#include "results/resultsschema.h"
#include "run/resultsrecording.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace {

// Header lines before the first step line: START, COMPONENT, ORDER, BUILD DESCRIPTION, SIZE.
constexpr int HeaderTextLines = 5;

// Pieces go into the store in batches that each commit: any room a nearly full disk gives
// back moves the store forward, and memory holds one batch, however long the file.
constexpr qsizetype BatchPieces = 50;
constexpr qsizetype BatchResults = 10000;

// The header of a data file and where its pieces begin: after its last empty line.
struct HeaderRead
{
    QStringList lines; // before the first empty line
    qint64 piecesAfter = -1; // the number of the last empty line; -1: none
};

// A result's value in its step's limit unit, as the live measurement compares it; false
// when the unit is of another kind than the limits'.
bool toLimitUnit(ResultsMeasurement &m, const QString &valueText, const QString &limitUnit)
{
    if (m.unit == limitUnit || limitUnit.isEmpty() || !m.value)
        return true;
    const int from = LimitUnitExponent(m.unit);
    const int to = LimitUnitExponent(limitUnit);
    // Only a prefix may differ: "uH" under "mH", never "Ohm" under "mH".
    const auto base = [](const QString &unit, int exponent) {
        return exponent == 0 ? unit : unit.mid(1);
    };
    if (base(m.unit, from) != base(limitUnit, to))
        return false;
    // Shifted in decimal, as the limits are: 1234.5 uH is 1.2345 mH exactly.
    QString text = valueText.trimmed();
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    m.value = ReadNumberText(text, from - to).value;
    m.unit = limitUnit;
    return true;
}

class CatchUp
{
public:
    CatchUp(ResultsStore &store, const QString &dataFile)
        : m_store(store)
        , m_dataFile(dataFile)
        , m_changed(QFileInfo(dataFile).lastModified())
    {}

    QString run(const HeaderRead &header, qint64 *added);

private:
    void take(const QString &line);
    QString pieceOf(const QString &line, ResultsPiece *piece) const;
    void flush();

    ResultsStore &m_store;
    const QString m_dataFile;
    const QDateTime m_changed;
    ResultsRun m_run;
    QList<TDataFileRow> m_rows;
    QString m_startLine;
    qint64 m_piecesAfter = 0;
    // What the store holds: pieces by key (counted), and places of pieces without one.
    QHash<QString, qint64> m_heldKeys;
    QSet<qint64> m_heldPlaces;
    // Lines of each key seen so far: the n-th copy of a line is held when n are.
    QHash<QString, qint64> m_seenKeys;
    qint64 m_line = 0;
    qint64 m_place = 0;
    QList<ResultsPiece> m_batch;
    qsizetype m_batchResults = 0;
    qint64 m_added = 0;
    QString m_problem;
};

QString CatchUp::run(const HeaderRead &header, qint64 *added)
{
    m_startLine = header.lines.constFirst();
    m_piecesAfter = header.piecesAfter;
    m_rows = DataFileRows(header.lines.mid(HeaderTextLines));
    m_run.program = m_startLine.section(QLatin1Char(';'), 3, 3);
    m_run.dataFile = m_dataFile;
    m_run.dataFileStart = m_startLine;
    const TDataFileInfo info = DataFileInfoOf(header.lines);
    m_run.component = info.component;
    m_run.order = info.order;
    m_run.buildDescription = info.buildDescription;
    m_run.size = info.size;
    for (const QString &text : header.lines) {
        // PostgreSQL keeps no NUL in a text: the line's database would refuse the run.
        if (text.contains(QChar(0)))
            return QStringLiteral("its header holds a NUL character, which the results store "
                                  "cannot keep; no piece is added");
    }
    if (const QString problem
        = m_store.heldDataFilePieces(m_dataFile, m_startLine, &m_heldKeys, &m_heldPlaces);
        !problem.isEmpty())
        return problem;
    QString cut;
    const QString unreadable
        = ReadDataFile(m_dataFile, [this](const QString &line) { take(line); }, &cut);
    if (m_problem.isEmpty())
        flush();
    *added = m_added;
    return unreadable.isEmpty() ? m_problem : unreadable;
}

void CatchUp::take(const QString &line)
{
    if (++m_line <= m_piecesAfter || !m_problem.isEmpty())
        return;
    ++m_place;
    const QString key = DataFilePieceKey(m_startLine, line);
    if (++m_seenKeys[key] <= m_heldKeys.value(key) || m_heldPlaces.contains(m_place))
        return;
    ResultsPiece piece;
    if (const QString problem = pieceOf(line, &piece); !problem.isEmpty()) {
        m_problem = QStringLiteral("line %1 (piece %2): %3")
                        .arg(m_line)
                        .arg(line.section(QLatin1Char(';'), 0, 0), problem);
        return;
    }
    piece.dataFilePiece = m_place;
    piece.dataFileKey = key;
    piece.recovered = true;
    m_batchResults += piece.measurements.size();
    m_batch.append(piece);
    if (m_batch.size() >= BatchPieces || m_batchResults >= BatchResults)
        flush();
}

QString CatchUp::pieceOf(const QString &line, ResultsPiece *piece) const
{
    if (line.contains(QChar(0)))
        return QStringLiteral("it holds a NUL character, which the results store cannot keep");
    QStringList fields = line.split(QLatin1Char(';'));
    if (fields.constLast().isEmpty())
        fields.removeLast();
    piece->pieceId = fields.value(0);
    piece->passed = fields.constLast() == QLatin1String("PASS");
    // The file keeps neither the piece's time nor its cycle time.
    piece->started = m_changed;
    // A line written under another program than its header names: the rows that fit.
    for (qsizetype r = 0; r < m_rows.size() && 2 + 2 * r < fields.size() - 1; ++r) {
        const TDataFileRow &row = m_rows.at(r);
        const QString &value = fields.at(1 + 2 * r);
        ResultsMeasurement m
            = StoredMeasurement(row.step, row.major, value, fields.at(2 + 2 * r), row.low, row.high);
        if (!toLimitUnit(m, value, row.unit))
            return QStringLiteral("the %1 result of step %2 is in %3, its limits in %4")
                .arg(ResultName(row.major))
                .arg(row.step)
                .arg(m.unit, row.unit);
        // Judged as the live measurement judges it; a piece that passed passed every result.
        m.pass = piece->passed
                 || (m.value && WithinStepLimits(*m.value, m.low.value_or(0), m.high.value_or(0)));
        piece->measurements.append(m);
    }
    return {};
}

void CatchUp::flush()
{
    if (m_batch.isEmpty())
        return;
    if (const QString problem = m_store.storePieces(m_run, m_batch); !problem.isEmpty()) {
        m_problem = problem;
        return;
    }
    m_added += m_batch.size();
    m_batch.clear();
    m_batchResults = 0;
}

// The first reading: the header, and the line after which the pieces begin.
QString readHeader(const QString &dataFile, HeaderRead *header)
{
    qint64 line = 0;
    bool ended = false;
    QString cut;
    return ReadDataFile(
        dataFile,
        [&](const QString &text) {
            ++line;
            if (text.isEmpty()) {
                ended = true;
                header->piecesAfter = line;
            } else if (!ended) {
                header->lines << text;
            }
        },
        &cut);
}

} // namespace

QString CatchUpDataFile(ResultsStore &store, const QString &dataFile, qint64 *added)
{
    *added = 0;
    HeaderRead header;
    if (const QString unreadable = readHeader(dataFile, &header); !unreadable.isEmpty())
        return unreadable;
    if (header.piecesAfter < 0 || header.lines.isEmpty())
        return {};
    CatchUp catchUp(store, dataFile);
    if (const QString problem = catchUp.run(header, added); !problem.isEmpty())
        return QStringLiteral("The data file %1 could not be added to the results store "
                              "whole (%2 pieces added): %3")
            .arg(QDir::toNativeSeparators(QFileInfo(dataFile).absoluteFilePath()))
            .arg(*added)
            .arg(problem);
    return {};
}

#include "results/resultsstore.h"

#include "base/sqlitefile.h"
#include "base/stationfile.h"
#include "base/stationfolder.h"
#include "results/boundquery.h"
#include "results/resultsschema.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSysInfo>
#include <QUuid>

namespace {

// An empty optional becomes a NULL typed as double, so the column holds NULL rather than 0.
QVariant number(const std::optional<double> &value)
{
    return value ? QVariant(*value) : QVariant(QMetaType::fromType<double>());
}

// A text column takes no NULL: an empty text is stored as one.
QVariant text(const QString &value)
{
    return value.isNull() ? QVariant(QStringLiteral("")) : QVariant(value);
}

// Rolls back unless committed: a failed statement leaves nothing half stored.
class Transaction
{
public:
    // m_open records whether the transaction could be begun; when it could not, neither rollback
    // nor commit is attempted by the destructor.
    explicit Transaction(QSqlDatabase &db)
        : m_db(db)
        , m_open(db.transaction())
    {}
    // Any early return in writePieces lands here with the transaction still open, so the run row
    // and every piece written so far are undone together.
    ~Transaction()
    {
        if (m_open)
            m_db.rollback();
    }
    bool isOpen() const { return m_open; }
    // When commit fails, m_open stays true, so the destructor still rolls back.
    bool commit()
    {
        m_open = !m_db.commit();
        return !m_open;
    }

private:
    QSqlDatabase &m_db;
    bool m_open;
};

} // namespace

ResultsStore::~ResultsStore()
{
    close();
}

QString ResultsStore::stationDatabasePath()
{
    return StationFolder::filePath(QStringLiteral("Database/results.sqlite"));
}

QString ResultsStore::stationIdPath()
{
    return StationFolder::filePath(QStringLiteral("Database/station.id"));
}

QString ResultsStore::timeText(const QDateTime &time)
{
    return ResultsTimeText(time);
}

// Closing first drops any earlier connection and run state, so opening twice never leaves two
// connections or carries a run over.
QString ResultsStore::open(const QString &path, const QString &idPath)
{
    close();
    const QString named = QDir::toNativeSeparators(path);
    // The id is needed before the file is used: the station row written below is keyed by it.
    if (const QString problem = readOrMakeStationId(idPath); !problem.isEmpty())
        return problem;
    const QString connection = UniqueSqliteConnection(QStringLiteral("results"));
    if (const QString problem = OpenSqliteFile(path, connection); !problem.isEmpty())
        return QStringLiteral("The results store %1 cannot be opened: %2").arg(named, problem);
    QSqlDatabase db = QSqlDatabase::database(connection);
    // The replication reads and marks the same file from its thread: a moment's wait for
    // it, never a failed piece.
    // A log left large (by a long run, or on a disk that filled) is written back and cut to
    // nothing. The log is written back every 32 pages (about 5 pieces of 20 steps) and kept
    // at 128 KB: a log that grew to the default 4 MB would take the room that writing it
    // back needs, and a nearly full disk would stay stuck.
    QString problem = ExecSqlite(connection,
                                 {QStringLiteral("PRAGMA busy_timeout = 2000"),
                                  QStringLiteral("PRAGMA wal_autocheckpoint = 32"),
                                  QStringLiteral("PRAGMA journal_size_limit = 131072"),
                                  // The indexes of a long run outgrow the default 2 MB of
                                  // pages: a catch-up would read its pages back over and over.
                                  QStringLiteral("PRAGMA cache_size = -32768")});
    // The checkpoint's result is ignored: a log still held by a reader is written back later by
    // the automatic checkpoints.
    if (problem.isEmpty()) // a log that cannot be written back yet is no reason to stop
        QSqlQuery(db).exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    if (problem.isEmpty())
        problem = PrepareResultsSchema(db);
    if (problem.isEmpty()) {
        // An existing station row only has its host name refreshed, so a renamed machine keeps its
        // single row and its id.
        QSqlQuery query(db);
        problem = ExecBound(query,
                            QStringLiteral("INSERT INTO station (station_id, host) VALUES (?, ?) ON "
                                           "CONFLICT (station_id) DO UPDATE SET host = excluded.host"),
                            {m_stationId, QSysInfo::machineHostName()});
    }
    if (!problem.isEmpty()) {
        CloseSqliteFile(connection);
        return QStringLiteral("The results store %1 cannot be used: %2").arg(named, problem);
    }
    // The connection is kept only once every step succeeded; on failure it was closed above and
    // m_connection stays empty.
    m_connection = connection;
    m_path = path;
    return {};
}

// A present file must hold a UUID once surrounding whitespace is trimmed; one that does not is
// refused rather than replaced, so the station never silently takes a new id beside its stored
// results. A missing file gets a fresh UUID, written after its folder is created.
QString ResultsStore::readOrMakeStationId(const QString &idPath)
{
    const QString named = QDir::toNativeSeparators(idPath);
    if (QFileInfo::exists(idPath)) {
        QByteArray content;
        if (const QString problem = ReadStationFile(idPath, content, FileLimit::StationId);
            !problem.isEmpty())
            return problem;
        const QString id = QString::fromLatin1(content).trimmed();
        if (QUuid::fromString(id).isNull())
            return QStringLiteral("The station id file %1 holds no station id; remove it and "
                                  "the station takes a new one.")
                .arg(named);
        m_stationId = id;
        return {};
    }
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    QDir().mkpath(QFileInfo(idPath).absolutePath());
    if (const QString problem = WriteStationFile(idPath, id.toLatin1() + "\n"); !problem.isEmpty())
        return problem;
    m_stationId = id;
    return {};
}

// Clearing the run key makes the next batch after reopening start a new run even with identical
// header texts; startRun then also restarts the record count.
void ResultsStore::close()
{
    if (m_connection.isEmpty())
        return;
    CloseSqliteFile(m_connection);
    m_connection.clear();
    m_runKey.clear();
    m_runId.clear();
}

QString ResultsStore::startRun(const ResultsRun &run, const QString &time)
{
    // The eight texts are joined with a NUL separator, so ("ab", "c") and ("a", "bc") give
    // different keys.
    const QString key = QStringList{run.program,
                                    run.programHash,
                                    run.dataFile,
                                    run.dataFileStart,
                                    run.component,
                                    run.order,
                                    run.buildDescription,
                                    run.size}
                            .join(QChar(0));
    // Same header texts as the current run: nothing is written, and the pieces join that run and
    // continue its record numbers.
    if (key == m_runKey)
        return {};
    QSqlQuery query(QSqlDatabase::database(m_connection));
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // started and ended both take the first piece's start; insertPiece moves ended forward with
    // each piece.
    if (const QString problem = ExecBound(
            query,
            QStringLiteral("INSERT INTO run (station_id, run_id, program, program_hash, data_file, "
                           "data_file_start, started, ended, component, order_text, build, size) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {text(m_stationId),
             text(id),
             text(run.program),
             text(run.programHash),
             text(run.dataFile),
             text(run.dataFileStart),
             text(time),
             text(time),
             text(run.component),
             text(run.order),
             text(run.buildDescription),
             text(run.size)});
        !problem.isEmpty())
        return problem;
    // These are set before the transaction commits; writePieces clears the key again when the
    // transaction fails.
    m_runKey = key;
    m_runId = id;
    m_lastRecord = 0;
    return {};
}

QString ResultsStore::insertPiece(qint64 record, const ResultsPiece &piece)
{
    QSqlDatabase db = QSqlDatabase::database(m_connection);
    const QString started = timeText(piece.started);
    const QVariant key = piece.dataFileKey.isEmpty() ? QVariant(QMetaType::fromType<QString>())
                                                     : QVariant(piece.dataFileKey);
    QSqlQuery query(db);
    // ended becomes the end of this piece: its start plus its cycle time. A piece started at
    // 09:30:00.000 with a 1250 ms cycle sets 09:30:01.250.
    QString problem
        = ExecBound(query,
                    QStringLiteral("UPDATE run SET ended = ? WHERE station_id = ? AND run_id = ?"),
                    {timeText(piece.started.addMSecs(piece.cycleMs)), m_stationId, m_runId});
    // The key is bound three times. When it is NULL, the copy number is NULL too. Otherwise the
    // count runs over every piece in the store already holding that key, before this row exists:
    // with two held, the new piece gets copy 3.
    if (problem.isEmpty())
        problem
            = ExecBound(query,
                        // Identical lines of one file (a repeated id with the same values)
                        // are told apart by their count: one more than those held.
                        QStringLiteral("INSERT INTO piece (station_id, run_id, record, "
                                       "piece_id, verdict, started, cycle_ms, in_data_file, "
                                       "data_file_piece, data_line_key, data_line_copy, "
                                       "recovered) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, CASE "
                                       "WHEN ? IS NULL THEN NULL ELSE 1 + (SELECT COUNT(*) "
                                       "FROM piece WHERE data_line_key = ?) END, ?)"),
                        {text(m_stationId),
                         text(m_runId),
                         QVariant(record),
                         text(piece.pieceId),
                         QVariant(piece.passed ? QStringLiteral("PASS") : QStringLiteral("FAIL")),
                         QVariant(started),
                         QVariant(piece.cycleMs),
                         QVariant(piece.dataFilePiece ? 1 : 0),
                         piece.dataFilePiece ? QVariant(*piece.dataFilePiece)
                                             : QVariant(QMetaType::fromType<qint64>()),
                         key,
                         key,
                         key,
                         QVariant(piece.recovered ? 1 : 0)});
    if (!problem.isEmpty())
        return problem;

    // One prepared statement serves every measurement; values are bound in the statement's column
    // order. A failure returns at once, and the caller's transaction drops the whole batch.
    query.prepare(QStringLiteral(
        "INSERT INTO measurement (station_id, run_id, record, step, result, value, unit, "
        "low_limit, high_limit, pass, overrange) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (const ResultsMeasurement &m : piece.measurements) {
        for (const QVariant &value :
             {text(m_stationId),
              text(m_runId),
              QVariant(record),
              QVariant(m.step),
              QVariant(ResultName(m.major)),
              number(m.value),
              text(m.unit),
              number(m.low),
              number(m.high),
              QVariant(m.pass ? 1 : 0),
              QVariant(m.overrange ? 1 : 0)})
            query.addBindValue(value);
        if (!query.exec())
            return query.lastError().text();
    }
    query.finish();
    // The alarm statement is prepared only when the piece has alarms.
    if (piece.alarms.isEmpty())
        return {};
    query.prepare(QStringLiteral("INSERT INTO drift_alarm (station_id, run_id, record, step, "
                                 "result, rule, point_values) VALUES (?, ?, ?, ?, ?, ?, ?)"));
    for (const ResultsAlarm &alarm : piece.alarms) {
        for (const QVariant &value : {text(m_stationId),
                                      text(m_runId),
                                      QVariant(record),
                                      QVariant(alarm.step),
                                      QVariant(ResultName(alarm.major)),
                                      QVariant(alarm.rule),
                                      text(alarm.values)})
            query.addBindValue(value);
        if (!query.exec())
            return query.lastError().text();
    }
    query.finish();
    return {};
}

QString ResultsStore::storePieces(const ResultsRun &run, const QList<ResultsPiece> &pieces)
{
    if (!isOpen())
        return QStringLiteral("The results store is not open.");
    // An empty batch succeeds without a transaction or a run row.
    if (pieces.isEmpty())
        return {};
    // The full-disk case is told by SQLite's error text. The batch is retried just once, and only
    // when the log was written back whole. The first attempt's transaction has already been rolled
    // back by then.
    const QString problem = writePieces(run, pieces);
    // On a nearly full disk the write-ahead log cannot grow: moved into the store and cut to
    // nothing, it makes room for the pieces.
    if (problem.contains(QLatin1String("disk is full")) && truncateLog())
        return writePieces(run, pieces);
    return problem;
}

bool ResultsStore::truncateLog()
{
    QSqlQuery query(QSqlDatabase::database(m_connection));
    // Its row tells whether the log could be written back whole (first column 0).
    return query.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")) && query.next()
           && query.value(0).toInt() == 0;
}

// Record numbers are handed out in memory and kept only after commit, so a failed batch's numbers
// are used again by the next one. After record 12, a batch of three becomes 13, 14 and 15, and
// m_lastRecord becomes 15.
QString ResultsStore::writePieces(const ResultsRun &run, const QList<ResultsPiece> &pieces)
{
    QElapsedTimer timer;
    timer.start();
    QSqlDatabase db = QSqlDatabase::database(m_connection);
    const QString previousRun = m_runKey;
    // A run that existed before this batch is kept; only a run made within this failed transaction
    // is forgotten. Every error names the batch's first piece.
    const auto failed = [&](const QString &reason) {
        // A run made in a transaction that failed is made again with the next piece.
        if (m_runKey != previousRun)
            m_runKey.clear();
        return QStringLiteral("Piece %1 could not be written to the results store %2: %3")
            .arg(pieces.constFirst().pieceId, QDir::toNativeSeparators(m_path), reason);
    };
    Transaction transaction(db);
    if (!transaction.isOpen())
        return failed(db.lastError().text());
    if (const QString problem = startRun(run, timeText(pieces.constFirst().started));
        !problem.isEmpty())
        return failed(problem);
    // Numbered on from the last piece stored in the run; a piece that failed keeps no number.
    qint64 record = m_lastRecord;
    for (const ResultsPiece &piece : pieces) {
        if (const QString problem = insertPiece(++record, piece); !problem.isEmpty())
            return failed(problem);
    }
    if (!transaction.commit())
        return failed(db.lastError().text());
    m_lastRecord = record;
    // The time covers the whole batch, from beginning the transaction to commit, in milliseconds.
    m_lastStoreMs = double(timer.nsecsElapsed()) / 1e6;
    return {};
}

QString ResultsStore::storePiece(const ResultsRun &run, const ResultsPiece &piece)
{
    return storePieces(run, {piece});
}

// Both outputs are cleared first, so a closed store returns them empty.
QString ResultsStore::heldDataFilePieces(const QString &dataFile,
                                         const QString &startLine,
                                         QHash<QString, qint64> *keys,
                                         QSet<qint64> *places)
{
    keys->clear();
    places->clear();
    if (!isOpen())
        return QStringLiteral("The results store is not open.");
    QSqlQuery query(QSqlDatabase::database(m_connection));
    // keys counts the held pieces of each line key among runs whose data file began with
    // startLine, on any station and under any file name.
    if (const QString problem = ExecBound(
            query,
            QStringLiteral("SELECT p.data_line_key, COUNT(*) FROM piece p JOIN run r ON "
                           "r.station_id = p.station_id AND r.run_id = p.run_id WHERE "
                           "r.data_file_start = ? AND p.data_line_key IS NOT NULL "
                           "GROUP BY p.data_line_key"),
            {startLine});
        !problem.isEmpty())
        return problem;
    while (query.next())
        keys->insert(query.value(0).toString(), query.value(1).toLongLong());
    if (query.lastError().isValid())
        return query.lastError().text();
    // Pieces stored before their places were kept came from the start of the file on.
    if (const QString problem = ExecBound(
            query,
            QStringLiteral("SELECT p.data_file_piece FROM piece p JOIN run r ON r.station_id = "
                           "p.station_id AND r.run_id = p.run_id WHERE r.station_id = ? AND "
                           "r.data_file = ? AND (r.data_file_start = ? OR r.data_file_start = '') "
                           "AND p.in_data_file = 1 AND p.data_line_key IS NULL"),
            {m_stationId, dataFile, startLine});
        !problem.isEmpty())
        return problem;
    qint64 unplaced = 0;
    while (query.next()) {
        if (query.value(0).isNull())
            places->insert(++unplaced);
        else
            places->insert(query.value(0).toLongLong());
    }
    return query.lastError().isValid() ? query.lastError().text() : QString();
}

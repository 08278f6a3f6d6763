#include "results/centralreplicator.h"

#include "base/sqlitefile.h"
#include "results/boundquery.h"
#include "results/centralcopy.h"
#include "results/centraldatabase.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QHash>
#include <QStringList>
#include <QVariantList>

namespace {

const QString pieceColumns
    = QStringLiteral("station_id, run_id, record, piece_id, verdict, started, cycle_ms, "
                     "in_data_file, data_file_piece");
const QString measurementColumns = QStringLiteral(
    "station_id, run_id, record, step, result, value, unit, low_limit, high_limit, pass, "
    "overrange");
const QString runColumns = QStringLiteral("station_id, run_id, program, program_hash, "
                                          "data_file, data_file_start, started, ended, "
                                          "component, order_text, build, size");
const QString alarmColumns
    = QStringLiteral("station_id, run_id, record, step, result, rule, point_values");
const QString baselineColumns = QStringLiteral("station_id, program, step, result, centre, "
                                               "sigma_within, subgroup_size, points, frozen, "
                                               "released");
// Rows per INSERT statement.
constexpr int rowsPerStatement = 1000;

// "a.x, a.y" of "x, y".
QString ofAlias(const QString &columns, const QString &alias)
{
    const QString prefix = alias + QLatin1Char('.');
    return prefix + QString(columns).replace(QStringLiteral(", "), QStringLiteral(", ") + prefix);
}

// The batch's pieces (rowid after the first ? up to the second) with each one's results,
// found by their key; `columns` of measurement m.
QString measurementsOfBatch(const QString &columns)
{
    return QStringLiteral("SELECT %1 FROM piece p JOIN measurement m ON m.station_id = "
                          "p.station_id AND m.run_id = p.run_id AND m.record = p.record "
                          "WHERE p.rowid > ? AND p.rowid <= ? ORDER BY p.rowid")
        .arg(columns);
}

// The rows of `statement` (bound with `values`) on the local store.
QString readRows(QSqlDatabase db, const QString &statement, const QVariantList &values,
                 QList<QVariantList> *rows)
{
    QSqlQuery query(db);
    if (const QString problem = ExecBound(query, statement, values); !problem.isEmpty())
        return problem;
    const int columns = query.record().count();
    while (query.next()) {
        QVariantList row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row << query.value(c);
        rows->append(row);
    }
    // Rows cut off midway would move the mark past pieces never sent.
    if (query.lastError().isValid())
        return query.lastError().text();
    return {};
}

// The pieces of the batch (rowid first, not sent) through COPY.
QString copyPieces(QSqlDatabase central, const QList<QVariantList> &pieces, bool *duplicate)
{
    CopyStream copy(central, QStringLiteral("piece"), pieceColumns);
    for (const QVariantList &row : pieces) {
        for (qsizetype c = 1; c < row.size(); ++c) {
            if (c > 1)
                copy.lines() += '\t';
            AppendCopyField(copy.lines(), row.at(c));
        }
        copy.lines() += '\n';
        copy.lineDone();
    }
    return copy.finish(duplicate);
}

// Every measurement of the batch's pieces (rowid after `from`) through COPY, read from the
// local store while the server stores what it has. The key fields of a piece's lines are
// made once per piece.
QString copyMeasurements(QSqlDatabase local, QSqlDatabase central, qint64 from,
                         const QList<QVariantList> &pieces, bool *duplicate)
{
    *duplicate = false;
    QHash<qint64, QByteArray> keys;
    keys.reserve(pieces.size());
    for (const QVariantList &row : pieces) {
        QByteArray key;
        for (int c = 1; c <= 3; ++c) { // station_id, run_id, record
            AppendCopyField(key, row.at(c));
            key += '\t';
        }
        keys.insert(row.at(0).toLongLong(), key);
    }
    QSqlQuery query(local);
    const QString problem = ExecBound(
        query,
        measurementsOfBatch(QStringLiteral("p.rowid, m.step, m.result, m.value, m.unit, "
                                           "m.low_limit, m.high_limit, m.pass, m.overrange")),
        {from, pieces.constLast().at(0)});
    if (!problem.isEmpty())
        return problem;
    CopyStream copy(central, QStringLiteral("measurement"), measurementColumns);
    qint64 piece = -1;
    const QByteArray *key = nullptr;
    while (query.next()) {
        if (const qint64 rowid = query.value(0).toLongLong(); rowid != piece || !key) {
            piece = rowid;
            key = &keys[rowid];
        }
        QByteArray &line = copy.lines();
        line += *key;
        for (int c = 1; c < 9; ++c) {
            if (c > 1)
                line += '\t';
            AppendCopyField(line, query.value(c));
        }
        line += '\n';
        copy.lineDone();
    }
    if (query.lastError().isValid())
        return query.lastError().text();
    return copy.finish(duplicate);
}

// Inserts `rows` into `table` in statements of many rows each; `onConflict` ends each.
// The values are written into the statement by the driver's own quoting (bound values cost
// Qt time that grows with the square of their number).
QString insertRows(QSqlDatabase db, const QString &table, const QString &columns,
                   const QList<QVariantList> &rows, const QString &onConflict, int skipFirst = 0)
{
    QSqlQuery query(db);
    const QSqlDriver *driver = db.driver();
    for (qsizetype start = 0; start < rows.size(); start += rowsPerStatement) {
        const qsizetype count = qMin<qsizetype>(rowsPerStatement, rows.size() - start);
        QString values;
        values.reserve(count * 100);
        for (qsizetype r = start; r < start + count; ++r) {
            const QVariantList &row = rows.at(r);
            values += r == start ? QStringLiteral("(") : QStringLiteral(",(");
            for (qsizetype c = skipFirst; c < row.size(); ++c) {
                QSqlField field(QString(), row.at(c).metaType());
                field.setValue(row.at(c));
                if (c > skipFirst)
                    values += QLatin1Char(',');
                values += driver->formatValue(field);
            }
            values += QLatin1Char(')');
        }
        if (!query.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES %3 %4")
                            .arg(table, columns, values, onConflict)))
            return query.lastError().text();
    }
    return {};
}

} // namespace

CentralReplicator::CentralReplicator(const QString &localPath, const QString &centralOptions,
                                     CentralCut *cut)
    : m_localPath(localPath)
    , m_options(centralOptions)
    , m_cut(cut)
{
}

CentralReplicator::~CentralReplicator()
{
    closeCentral();
    if (!m_local.isEmpty())
        CloseSqliteFile(m_local);
}

QString CentralReplicator::openLocal()
{
    if (!m_local.isEmpty())
        return {};
    const QString connection = UniqueSqliteConnection(QStringLiteral("replication-local"));
    if (const QString problem = OpenSqliteFile(m_localPath, connection); !problem.isEmpty())
        return QStringLiteral("The results store %1 cannot be opened: %2").arg(m_localPath, problem);
    // Bookkeeping of this station only: how far each central database has its pieces.
    if (const QString problem = ExecSqlite(
            connection,
            {QStringLiteral("PRAGMA busy_timeout = 2000"),
             QStringLiteral("CREATE TABLE IF NOT EXISTS replication_mark (target TEXT PRIMARY "
                            "KEY, last_piece BIGINT NOT NULL)")});
        !problem.isEmpty()) {
        CloseSqliteFile(connection);
        return problem;
    }
    m_local = connection;
    return {};
}

QString CentralReplicator::openCentral()
{
    if (!m_central.isEmpty()) {
        if (QSqlDatabase::database(m_central, false).isOpen())
            return {};
        closeCentral();
    }
    const QString connection = UniqueSqliteConnection(QStringLiteral("replication-central"));
    if (const QString problem = OpenCentralDatabase(m_options, connection, m_cut);
        !problem.isEmpty())
        return problem;
    m_central = connection;
    // A server that is slow but answers ends a statement itself; a silent one is cut.
    QSqlQuery query(QSqlDatabase::database(m_central));
    if (!query.exec(QStringLiteral("SET statement_timeout = %1").arg(StatementTimeoutMs))) {
        const QString problem = query.lastError().text();
        closeCentral();
        return problem;
    }
    return {};
}

QString CentralReplicator::exchange(const std::function<QString()> &work)
{
    if (m_cut)
        m_cut->begin();
    const QString problem = work();
    if (m_cut)
        m_cut->end();
    return problem;
}

void CentralReplicator::closeCentral()
{
    if (m_central.isEmpty())
        return;
    if (m_cut)
        m_cut->release();
    CloseCentralDatabase(m_central);
    m_central.clear();
}

qint64 CentralReplicator::mark()
{
    QSqlQuery query(QSqlDatabase::database(m_local));
    if (!ExecBound(query, QStringLiteral("SELECT last_piece FROM replication_mark WHERE target = ?"),
                   {m_options})
             .isEmpty())
        return -1;
    return query.next() ? query.value(0).toLongLong() : 0;
}

qint64 CentralReplicator::backlog()
{
    if (!openLocal().isEmpty())
        return -1;
    const qint64 last = mark();
    if (last < 0)
        return -1;
    QSqlQuery query(QSqlDatabase::database(m_local));
    if (!ExecBound(query, QStringLiteral("SELECT COUNT(*) FROM piece WHERE rowid > ?"), {last})
             .isEmpty()
        || !query.next())
        return -1;
    return query.value(0).toLongLong();
}

CentralReplicator::Outcome CentralReplicator::push(const std::function<bool()> &stopRequested)
{
    Outcome outcome;
    outcome.problem = openLocal();
    while (outcome.problem.isEmpty() && !(stopRequested && stopRequested())) {
        // Connected before the first batch: a push asked to stop does not even connect.
        outcome.asked = true;
        outcome.problem = exchange([this] { return openCentral(); });
        if (!outcome.problem.isEmpty())
            break;
        qint64 sent = 0;
        if (const QString problem = exchange([&] { return sendBatch(&sent); });
            !problem.isEmpty())
            outcome.problem = QStringLiteral("Sending results to the central database (%1) "
                                             "failed: %2")
                                  .arg(CentralOptionsShown(m_options),
                                       m_cut && m_cut->wasCut()
                                           ? QStringLiteral("no answer in time")
                                           : problem.trimmed());
        outcome.sent += sent;
        if (sent == 0)
            break;
    }
    // A broken connection is opened anew on the next push.
    if (!outcome.problem.isEmpty())
        closeCentral();
    outcome.backlog = backlog();
    return outcome;
}

QString CentralReplicator::sendBatch(qint64 *sent)
{
    *sent = 0;
    QSqlDatabase local = QSqlDatabase::database(m_local);
    QSqlDatabase central = QSqlDatabase::database(m_central);
    const qint64 from = mark();
    if (from < 0)
        return QStringLiteral("the mark of the pieces sent cannot be read");

    QList<QVariantList> pieces;
    if (const QString problem
        = readRows(local,
                   QStringLiteral("SELECT rowid, %1 FROM piece WHERE rowid > ? ORDER BY rowid "
                                  "LIMIT %2")
                       .arg(pieceColumns)
                       .arg(BatchPieces),
                   {from}, &pieces);
        !problem.isEmpty())
        return problem;
    if (pieces.isEmpty())
        return {};
    const qint64 to = pieces.constLast().first().toLongLong();
    // The runs and the station of the batch, and every measurement of its pieces.
    QList<QVariantList> runs, stations, measurements, alarms, baselines;
    const QString inBatch = QStringLiteral(
        "(station_id, run_id) IN (SELECT station_id, run_id FROM piece WHERE rowid > ? AND "
        "rowid <= ?)");
    QString problem = readRows(local, QStringLiteral("SELECT %1 FROM run WHERE %2").arg(runColumns, inBatch),
                               {from, to}, &runs);
    if (problem.isEmpty())
        problem = readRows(local,
                           QStringLiteral("SELECT station_id, host FROM station WHERE station_id IN "
                                          "(SELECT station_id FROM piece WHERE rowid > ? AND "
                                          "rowid <= ?)"),
                           {from, to}, &stations);
    // The batch's drift alarms go with their pieces; the few frozen chart limits go whole.
    if (problem.isEmpty())
        problem = readRows(local,
                           QStringLiteral("SELECT %1 FROM piece p JOIN drift_alarm a ON "
                                          "a.station_id = p.station_id AND a.run_id = p.run_id "
                                          "AND a.record = p.record WHERE p.rowid > ? AND "
                                          "p.rowid <= ?")
                               .arg(ofAlias(alarmColumns, QStringLiteral("a"))),
                           {from, to}, &alarms);
    if (problem.isEmpty())
        problem = readRows(local,
                           QStringLiteral("SELECT %1 FROM chart_baseline").arg(baselineColumns),
                           {}, &baselines);
    if (!problem.isEmpty())
        return problem;

    // The pieces go in by COPY; a batch that is (partly) there already, because it was
    // sent before its mark could move, goes again row by row, skipping what is there.
    const auto write = [&](bool copy, bool *duplicate) {
        *duplicate = false;
        if (!central.transaction())
            return central.lastError().text();
        QString failed = insertRows(
            central, QStringLiteral("station"), QStringLiteral("station_id, host"), stations,
            QStringLiteral("ON CONFLICT (station_id) DO UPDATE SET host = excluded.host"));
        if (failed.isEmpty())
            failed = insertRows(central, QStringLiteral("run"), runColumns, runs,
                                QStringLiteral("ON CONFLICT (station_id, run_id) DO UPDATE SET "
                                               "ended = excluded.ended"));
        if (copy) {
            if (failed.isEmpty())
                failed = copyPieces(central, pieces, duplicate);
            if (failed.isEmpty())
                failed = copyMeasurements(local, central, from, pieces, duplicate);
        } else {
            if (failed.isEmpty())
                failed = insertRows(central, QStringLiteral("piece"), pieceColumns, pieces,
                                    QStringLiteral("ON CONFLICT DO NOTHING"), 1);
            if (failed.isEmpty())
                failed = readRows(local,
                                  measurementsOfBatch(ofAlias(measurementColumns, QStringLiteral("m"))),
                                  {from, to}, &measurements);
            if (failed.isEmpty())
                failed = insertRows(central, QStringLiteral("measurement"), measurementColumns,
                                    measurements, QStringLiteral("ON CONFLICT DO NOTHING"));
        }
        if (failed.isEmpty())
            failed = insertRows(central, QStringLiteral("drift_alarm"), alarmColumns, alarms,
                                QStringLiteral("ON CONFLICT DO NOTHING"));
        if (failed.isEmpty())
            failed = insertRows(
                central, QStringLiteral("chart_baseline"), baselineColumns, baselines,
                QStringLiteral("ON CONFLICT (station_id, program, step, result) DO UPDATE SET "
                               "centre = excluded.centre, sigma_within = excluded.sigma_within, "
                               "subgroup_size = excluded.subgroup_size, "
                               "points = excluded.points, frozen = excluded.frozen, "
                               "released = excluded.released"));
        if (failed.isEmpty() && !central.commit())
            failed = central.lastError().text();
        if (!failed.isEmpty())
            central.rollback();
        return failed;
    };
    bool duplicate = false;
    problem = write(true, &duplicate);
    if (duplicate)
        problem = write(false, &duplicate);
    if (!problem.isEmpty())
        return problem;
    // Only now is the batch the central database's; a mark that fails to move sends the
    // batch again, which adds nothing.
    QSqlQuery query(local);
    if (const QString failed = ExecBound(
            query,
            QStringLiteral("INSERT INTO replication_mark (target, last_piece) VALUES (?, ?) ON "
                           "CONFLICT (target) DO UPDATE SET last_piece = excluded.last_piece"),
            {m_options, to});
        !failed.isEmpty())
        return failed;
    *sent = pieces.size();
    return {};
}

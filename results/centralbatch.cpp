/*
 * Copies the local store's pieces to the central database in batches. ReadCentralBatch takes up to
 * CentralBatch::Pieces pieces after a rowid mark, with the runs, stations and drift alarms they
 * name and every chart baseline. WriteCentralBatch writes all of it in one transaction: parents
 * first, pieces and measurements through COPY, the rest through multi-row INSERTs with bound
 * values. When the server refuses a row, that transaction is rolled back and the batch is written
 * again row by row in savepoints, so refused rows are set aside and the rest is committed.
 * Measurements are read from the local store during writing, not kept in the batch.
 */
#include "results/centralbatch.h"

#include "results/boundquery.h"
#include "results/centralcopy.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

#include <functional>
#include <tuple>

namespace {

// These are twelve piece columns, but batch piece rows carry the local rowid before them, so each
// has 13 fields and the writers skip field 0.
const QString pieceColumns
    = QStringLiteral("station_id, run_id, record, piece_id, verdict, started, cycle_ms, "
                     "in_data_file, data_file_piece, data_line_key, data_line_copy, recovered");
// Eleven columns; the first three (station_id, run_id, record) are the key of the piece, which
// copyMeasurements and byPiece rely on.
const QString measurementColumns = QStringLiteral(
    "station_id, run_id, record, step, result, value, unit, low_limit, high_limit, pass, "
    "overrange");
const QString runColumns = QStringLiteral("station_id, run_id, program, program_hash, "
                                          "data_file, data_file_start, started, ended, "
                                          "component, order_text, build, size");
// The first three fields again name the piece, so alarms group by piece like measurements do.
const QString alarmColumns
    = QStringLiteral("station_id, run_id, record, step, result, rule, point_values");
const QString baselineColumns = QStringLiteral("station_id, program, step, result, centre, "
                                               "sigma_within, subgroup_size, points, frozen, "
                                               "released");
// A station already on the server gets its host updated, a run its end time, and a baseline all
// its values. Pieces, measurements and alarms use skipThere, so rows already sent stay as they
// are.
const QString stationUpsert
    = QStringLiteral("ON CONFLICT (station_id) DO UPDATE SET host = excluded.host");
const QString runUpsert
    = QStringLiteral("ON CONFLICT (station_id, run_id) DO UPDATE SET ended = excluded.ended");
const QString baselineUpsert = QStringLiteral(
    "ON CONFLICT (station_id, program, step, result) DO UPDATE SET centre = excluded.centre, "
    "sigma_within = excluded.sigma_within, subgroup_size = excluded.subgroup_size, "
    "points = excluded.points, frozen = excluded.frozen, released = excluded.released");
const QString skipThere = QStringLiteral("ON CONFLICT DO NOTHING");
// Values per INSERT statement (the protocol allows 65,535).
constexpr int valuesPerStatement = 30000;

// "a.x, a.y" of "x, y".
QString ofAlias(const QString &columns, const QString &alias)
{
    // Example: columns "x, y" with alias "m" give "m.x, m.y"; this depends on the list being
    // separated by exactly a comma and one space.
    const QString prefix = alias + QLatin1Char('.');
    return prefix + QString(columns).replace(QStringLiteral(", "), QStringLiteral(", ") + prefix);
}

// The batch's pieces (rowid after the first ? up to the second) with each one's results,
// found by their key; `columns` of measurement m.
QString measurementsOfBatch(const QString &columns)
{
    // Ordered by piece rowid so that all measurements of a piece come together, which lets
    // copyMeasurements look up each piece's key only once.
    return QStringLiteral("SELECT %1 FROM piece p JOIN measurement m ON m.station_id = "
                          "p.station_id AND m.run_id = p.run_id AND m.record = p.record "
                          "WHERE p.rowid > ? AND p.rowid <= ? ORDER BY p.rowid")
        .arg(columns);
}

// A row's key as the set-aside list names it: its first `count` fields from `first` on.
QString keyOf(const QVariantList &row, int first, int count)
{
    // Example: fields 7, 12 and 3 give "7/12/3". The same text is the hash key in byPiece and in
    // the piece lookups, so both must use the same fields in the same order.
    QStringList fields;
    for (int c = first; c < first + count; ++c)
        fields << row.at(c).toString();
    return fields.join(QLatin1Char('/'));
}

// The rows of `statement` (bound with `values`) on the local store.
QString readRows(QSqlDatabase db,
                 const QString &statement,
                 const QVariantList &values,
                 QList<QVariantList> *rows)
{
    QSqlQuery query(db);
    if (const QString problem = ExecBound(query, statement, values); !problem.isEmpty())
        return problem;
    // The column count comes from the result, so each row keeps every selected field in order,
    // with the rowid first where it was selected.
    const int columns = query.record().count();
    while (query.next()) {
        QVariantList row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row << query.value(c);
        // Rows are appended, never cleared, so *rows is expected empty on entry.
        rows->append(row);
    }
    // Rows cut off midway would move the mark past pieces never sent.
    if (query.lastError().isValid())
        return query.lastError().text();
    return {};
}

// Inserts `rows` (their fields from `skipFirst` on) into `table` with bound values, many
// rows a statement; `onConflict` ends each.
QString insertRows(QSqlDatabase db,
                   const QString &table,
                   const QString &columns,
                   const QList<QVariantList> &rows,
                   const QString &onConflict,
                   QByteArray *state,
                   int skipFirst = 0)
{
    if (rows.isEmpty())
        return {};
    // Every row is taken to have the first row's width. Example: runs have 12 fields, so 30000 /
    // 12 = 2500 rows go in one statement; qMax keeps at least one row per statement.
    const qsizetype width = rows.first().size() - skipFirst;
    const qsizetype perStatement = qMax<qsizetype>(1, valuesPerStatement / width);
    for (qsizetype start = 0; start < rows.size(); start += perStatement) {
        const qsizetype count = qMin(perStatement, rows.size() - start);
        QVariantList values;
        values.reserve(count * width);
        QString places;
        for (qsizetype r = start; r < start + count; ++r) {
            // Placeholders are numbered through the whole statement from the count of values
            // already bound; two station rows give ($1,$2),($3,$4).
            places += r == start ? QStringLiteral("(") : QStringLiteral(",(");
            for (qsizetype c = skipFirst; c < rows.at(r).size(); ++c) {
                values << rows.at(r).at(c);
                places += (c > skipFirst ? QStringLiteral(",$") : QStringLiteral("$"))
                          + QString::number(values.size());
            }
            places += QLatin1Char(')');
        }
        // ExecCentral fills state, which callers pass to IsRowRefusal to tell a refused row from
        // other failures. The first failing statement stops the rest.
        if (const QString problem = ExecCentral(db,
                                                QStringLiteral("INSERT INTO %1 (%2) VALUES %3 %4")
                                                    .arg(table, columns, places, onConflict),
                                                values,
                                                state);
            !problem.isEmpty())
            return problem;
    }
    return {};
}

// The pieces of the batch (rowid first, not sent) through COPY.
QString copyPieces(QSqlDatabase central, const QList<QVariantList> &pieces, QByteArray *state)
{
    CopyStream copy(central, QStringLiteral("piece"), pieceColumns);
    for (const QVariantList &row : pieces) {
        // Field 0 is the local rowid, not a piece column, so it is left out; the other fields are
        // tab-separated, with a newline per row.
        for (qsizetype c = 1; c < row.size(); ++c) {
            if (c > 1)
                copy.lines() += '\t';
            AppendCopyField(copy.lines(), row.at(c));
        }
        copy.lines() += '\n';
        copy.lineDone();
    }
    return copy.finish(state);
}

// Every measurement of the batch's pieces (rowid after `from`) through COPY, read from the
// local store while the server stores what it has. The key fields of a piece's lines are
// made once per piece.
QString copyMeasurements(QSqlDatabase local,
                         QSqlDatabase central,
                         qint64 from,
                         const QList<QVariantList> &pieces,
                         QByteArray *state)
{
    // Builds a prefix per piece of station_id, run_id and record, each followed by its tab, keyed
    // by local rowid, so each measurement line appends only its own eight fields.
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
    // The range from the mark up to the last piece's rowid holds exactly the batch's pieces, since
    // they were read as the first rows after from in rowid order. So every rowid this query yields
    // has a key.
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
        // The key is looked up only when the rowid changes; !key covers the first row.
        if (const qint64 rowid = query.value(0).toLongLong(); rowid != piece || !key) {
            piece = rowid;
            key = &keys[rowid];
        }
        QByteArray &line = copy.lines();
        line += *key;
        // Query columns 1 to 8 follow the rowid: 3 key fields plus these 8 make the 11 measurement
        // columns.
        for (int c = 1; c < 9; ++c) {
            if (c > 1)
                line += '\t';
            AppendCopyField(line, query.value(c));
        }
        line += '\n';
        copy.lineDone();
    }
    // Checked before finish, so a read broken midway fails the batch instead of ending the COPY as
    // if complete.
    if (query.lastError().isValid())
        return query.lastError().text();
    return copy.finish(state);
}

} // namespace

QString ReadCentralBatch(QSqlDatabase local, qint64 from, CentralBatch *b)
{
    // from is kept even when no piece follows, but to is set only when pieces were read, so
    // callers must check pieces first.
    b->from = from;
    QString problem
        = readRows(local,
                   QStringLiteral("SELECT rowid, %1 FROM piece WHERE rowid > ? ORDER BY rowid "
                                  "LIMIT %2")
                       .arg(pieceColumns)
                       .arg(CentralBatch::Pieces),
                   {from},
                   &b->pieces);
    if (!problem.isEmpty() || b->pieces.isEmpty())
        return problem;
    // to is the rowid of the last piece read and bounds every following read. Example: from 100
    // with pieces 101, 102 and 105 gives the range above 100 up to 105.
    b->to = b->pieces.constLast().first().toLongLong();
    const QVariantList range = {b->from, b->to};
    const QString ofBatch = QStringLiteral("SELECT %1 FROM piece WHERE rowid > ? AND rowid <= ?");
    // Reads the runs and stations that the batch's pieces name, the alarms of those pieces, and
    // every chart baseline unfiltered, each into its own list of the batch.
    const QList<std::tuple<QString, QVariantList, QList<QVariantList> *>> reads = {
        {QStringLiteral("SELECT %1 FROM run WHERE (station_id, run_id) IN (%2)")
             .arg(runColumns, ofBatch.arg(QStringLiteral("station_id, run_id"))),
         range, &b->runs},
        {QStringLiteral("SELECT station_id, host FROM station WHERE station_id IN (%1)")
             .arg(ofBatch.arg(QStringLiteral("station_id"))),
         range, &b->stations},
        {QStringLiteral("SELECT %1 FROM piece p JOIN drift_alarm a ON a.station_id = "
                        "p.station_id AND a.run_id = p.run_id AND a.record = p.record WHERE "
                        "p.rowid > ? AND p.rowid <= ?")
             .arg(ofAlias(alarmColumns, QStringLiteral("a"))),
         range, &b->alarms},
        {QStringLiteral("SELECT %1 FROM chart_baseline").arg(baselineColumns), {}, &b->baselines}};
    // After the first failure the remaining reads are skipped and that failure is returned.
    for (const auto &[statement, values, rows] : reads) {
        if (problem.isEmpty())
            problem = readRows(local, statement, values, rows);
    }
    return problem;
}

namespace {

QString commitOrRollBack(QSqlDatabase central, QString failed)
{
    // Commits only when every step succeeded; a failed commit becomes the failure itself and leads
    // to the rollback.
    if (failed.isEmpty() && !central.commit())
        failed = central.lastError().text();
    if (!failed.isEmpty())
        central.rollback();
    return failed;
}

// The batch in one go, its pieces and their results by COPY; `state` tells why it failed.
QString
writeWhole(QSqlDatabase local, QSqlDatabase central, const CentralBatch &b, QByteArray *state)
{
    // One transaction for the whole batch, so a failure anywhere leaves none of it on the server.
    if (!central.transaction())
        return central.lastError().text();
    // Stations and runs are written before the pieces that carry their keys, and pieces before
    // their measurements and alarms.
    QString failed = insertRows(central,
                                QStringLiteral("station"),
                                QStringLiteral("station_id, host"),
                                b.stations,
                                stationUpsert,
                                state);
    if (failed.isEmpty())
        failed = insertRows(central, QStringLiteral("run"), runColumns, b.runs, runUpsert, state);
    if (failed.isEmpty())
        failed = copyPieces(central, b.pieces, state);
    // Measurements are not in the batch; copyMeasurements reads them from the local store here.
    if (failed.isEmpty())
        failed = copyMeasurements(local, central, b.from, b.pieces, state);
    if (failed.isEmpty())
        failed = insertRows(
            central, QStringLiteral("drift_alarm"), alarmColumns, b.alarms, skipThere, state);
    if (failed.isEmpty())
        failed = insertRows(central,
                            QStringLiteral("chart_baseline"),
                            baselineColumns,
                            b.baselines,
                            baselineUpsert,
                            state);
    return commitOrRollBack(central, failed);
}

// Rows grouped by the key of their piece (their first three fields).
QHash<QString, QList<QVariantList>> byPiece(const QList<QVariantList> &rows)
{
    // Groups by "station/run/record", the same text that keyOf(piece, 1, 3) gives for a piece row,
    // where the rowid comes first.
    QHash<QString, QList<QVariantList>> grouped;
    for (const QVariantList &row : rows)
        grouped[keyOf(row, 0, 3)].append(row);
    return grouped;
}

// The batch row by row, each in a savepoint: a row the server refuses is rolled back alone
// and named in `setAside` (what, key, reason), and the pieces of a refused run go with it;
// what is there already is skipped. Any other failure fails the batch.
QString writeByRow(QSqlDatabase local,
                   QSqlDatabase central,
                   const CentralBatch &b,
                   QList<QStringList> *setAside)
{
    // Unlike writeWhole, this reads the measurements into memory, so each piece's measurements can
    // be written inside that piece's savepoint.
    QList<QVariantList> measurements;
    if (const QString problem
        = readRows(local,
                   measurementsOfBatch(ofAlias(measurementColumns, QStringLiteral("m"))),
                   {b.from, b.to},
                   &measurements);
        !problem.isEmpty())
        return problem;
    const QHash<QString, QList<QVariantList>> results = byPiece(measurements);
    const QHash<QString, QList<QVariantList>> alarms = byPiece(b.alarms);
    if (!central.transaction())
        return central.lastError().text();
    // `work` in a savepoint; `refused`, when given, gets the reason the server refused its
    // row for.
    const auto inSavepoint = [&](const QString &what,
                                 const QString &key,
                                 const std::function<QString(QByteArray *)> &work,
                                 QString *refused) -> QString {
        QByteArray state;
        // One savepoint name serves every row, because each savepoint is released before the next
        // is set.
        QString problem = ExecCentral(central, QStringLiteral("SAVEPOINT batch_row"), {});
        if (problem.isEmpty())
            problem = work(&state);
        if (!problem.isEmpty()) {
            // Anything but a row refusal ends the whole row-by-row write; commitOrRollBack then
            // rolls the transaction back.
            if (!IsRowRefusal(state))
                return problem;
            // Each entry is what, key and reason, for example {"run", "7/12", reason}.
            setAside->append({what, key, problem});
            if (refused)
                *refused = problem;
            // Rolling back to the savepoint undoes only this row and lets the transaction go on;
            // the savepoint is then released as on success.
            problem = ExecCentral(central, QStringLiteral("ROLLBACK TO SAVEPOINT batch_row"), {});
            if (!problem.isEmpty())
                return problem;
        }
        return ExecCentral(central, QStringLiteral("RELEASE SAVEPOINT batch_row"), {});
    };
    const auto one = [&](const QString &table,
                         const QString &columns,
                         const QVariantList &row,
                         const QString &onConflict,
                         int skipFirst = 0) {
        // The work for a single row is one insertRows call with a one-row list.
        return [=, &central](QByteArray *state) {
            return insertRows(central, table, columns, {row}, onConflict, state, skipFirst);
        };
    };
    QString failed;
    // Stations go first; once a failure other than a refusal is set, the remaining loops write
    // nothing.
    for (const QVariantList &row : b.stations) {
        if (failed.isEmpty())
            failed = inSavepoint(QStringLiteral("station"),
                                 keyOf(row, 0, 1),
                                 one(QStringLiteral("station"),
                                     QStringLiteral("station_id, host"),
                                     row,
                                     stationUpsert),
                                 nullptr);
    }
    // Refused runs are kept by "station/run", so their pieces can be set aside without being
    // tried.
    QHash<QString, QString> refusedRuns;
    for (const QVariantList &row : b.runs) {
        QString refused;
        if (failed.isEmpty())
            failed = inSavepoint(QStringLiteral("run"),
                                 keyOf(row, 0, 2),
                                 one(QStringLiteral("run"), runColumns, row, runUpsert),
                                 &refused);
        // refused is set only by a server refusal, not by other failures.
        if (!refused.isEmpty())
            refusedRuns.insert(keyOf(row, 0, 2), refused);
    }
    for (const QVariantList &piece : b.pieces) {
        if (!failed.isEmpty())
            break;
        // The key skips the rowid in field 0: fields 1 to 3 are station_id, run_id and record,
        // matching byPiece's keys, and fields 1 and 2 name the run.
        const QString key = keyOf(piece, 1, 3);
        const auto run = refusedRuns.constFind(keyOf(piece, 1, 2));
        // A piece of a refused run is set aside with that run's reason; its measurements and
        // alarms are neither written nor listed separately.
        if (run != refusedRuns.cend()) {
            setAside->append(
                {QStringLiteral("piece"), key, QStringLiteral("its run was refused: ") + *run});
            continue;
        }
        // A piece, its measurements and its alarms share one savepoint, so a refusal of any of
        // them sets aside the whole piece under the piece key.
        failed = inSavepoint(
            QStringLiteral("piece"),
            key,
            [&](QByteArray *state) {
                QString problem = insertRows(
                    central, QStringLiteral("piece"), pieceColumns, {piece}, skipThere, state, 1);
                // A piece without measurements or alarms gets an empty list from value, and
                // insertRows returns at once on an empty list.
                if (problem.isEmpty())
                    problem = insertRows(central,
                                         QStringLiteral("measurement"),
                                         measurementColumns,
                                         results.value(key),
                                         skipThere,
                                         state);
                if (problem.isEmpty())
                    problem = insertRows(central,
                                         QStringLiteral("drift_alarm"),
                                         alarmColumns,
                                         alarms.value(key),
                                         skipThere,
                                         state);
                return problem;
            },
            nullptr);
    }
    // Each chart baseline gets its own savepoint, named by station, program, step and result.
    for (const QVariantList &row : b.baselines) {
        if (failed.isEmpty())
            failed = inSavepoint(
                QStringLiteral("chart limits"),
                keyOf(row, 0, 4),
                one(QStringLiteral("chart_baseline"), baselineColumns, row, baselineUpsert),
                nullptr);
    }
    // Everything that was not set aside is committed together.
    return commitOrRollBack(central, failed);
}

} // namespace

QString WriteCentralBatch(QSqlDatabase local,
                          QSqlDatabase central,
                          const CentralBatch &batch,
                          QList<QStringList> *setAside)
{
    // state is filled by the step that failed, so it tells a row refusal apart from other errors.
    QByteArray state;
    // When writeWhole fails, its commitOrRollBack has already rolled back the transaction, so
    // writeByRow can open a fresh one for the same batch.
    const QString problem = writeWhole(local, central, batch, &state);
    // A row of it refused (or there already): row by row, so that only that row waits.
    if (!problem.isEmpty() && IsRowRefusal(state))
        return writeByRow(local, central, batch, setAside);
    // Other failures are returned as they are, with nothing written and setAside untouched.
    return problem;
}

#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>

// One batch of a station's pieces for the line's central database: the pieces after the
// mark, with their runs, station and drift alarms, and the few frozen chart limits, which
// go whole. Every value goes as a bound parameter or through COPY, never in a statement's
// text.
struct CentralBatch
{
    static constexpr int Pieces = 2000;

    qint64 from = 0;            // the mark: the pieces' row ids after it,
    qint64 to = 0;              // up to this one
    QList<QVariantList> pieces; // rowid, then the piece's columns
    QList<QVariantList> runs, stations, alarms, baselines;
};

// Reads the batch after the mark `from` from the station's store; no pieces: nothing left.
QString ReadCentralBatch(QSqlDatabase local, qint64 from, CentralBatch *batch);

// Writes the batch in one transaction, its pieces and their results by COPY. A batch the
// server refuses for a row of it (a value it cannot store, a piece that is there already)
// goes again row by row, each in a savepoint: what is there already is skipped, and a row
// refused is left out and named in `setAside` (what, key, reason); the pieces of a refused
// run go with it. A failure of the connection or the server fails the whole batch.
QString WriteCentralBatch(QSqlDatabase local,
                          QSqlDatabase central,
                          const CentralBatch &batch,
                          QList<QStringList> *setAside);

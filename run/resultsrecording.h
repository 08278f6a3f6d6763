#pragma once

#include "results/resultsstore.h"
#include "run/runstate.h"

#include <QStringList>

class TDataStore;
class TTestProgram;

// A number as the data file or the test file writes it ("1,25" with a decimal comma);
// nothing for a text that is none (over range, an empty limit).
std::optional<double> StoredNumber(QString text);

// One result as the data file stores it (value text and limit unit) with the step's limits.
ResultsMeasurement StoredMeasurement(int step,
                                     bool major,
                                     const QString &value,
                                     const QString &unit,
                                     const QString &low,
                                     const QString &high);

// What the results store keeps of a piece the data file has just taken: `record` is the
// data-file record (id, value and unit of every result, verdict) and `results` the pass's
// rows in the same order.
ResultsPiece PieceForResults(const QStringList &record,
                             const QList<TPassResult> &results,
                             const QDateTime &started,
                             qint64 cycleMs);

// The SHA-256 of `program` as it is measured (hex), saved or not.
QString ProgramHash(const TTestProgram &program);

// The run as the data store and the test program name it; `storing`: the data store was on
// for the piece (otherwise the run names no data file).
ResultsRun RunForResults(const TTestProgram &program, const TDataStore &store, bool storing);

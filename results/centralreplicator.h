#pragma once

#include "results/centralbatch.h"
#include "results/centraldatabase.h"

#include <QString>

#include <functional>

class CentralCut;

// Sends the pieces of the station's results store that the line's central database lacks,
// in batches (CentralBatch), oldest first. Every row has its natural key; a row the server
// refuses is set aside (kept in the store, listed by `results status`), never holding up
// the rows after it. The local mark of what was sent
// moves only after the central commit: a batch sent twice (the mark could not be written,
// the connection broke after the commit) changes nothing. Tables that are missing or older
// are no batch's work: they are made or upgraded as a job of its own first. Blocking:
// it runs on the replication thread, never on the window's.
class CentralReplicator
{
public:
    static constexpr int BatchPieces = CentralBatch::Pieces;

    // The server gets this long for a statement; a batch takes far less.
    static constexpr int StatementTimeoutMs = 15000;
    // A batch (or a connect with its look at the tables) that has run this long is cut off.
    static constexpr int ExchangeDeadlineMs = 20000;

    // `cut`, when given, holds the central connection so that another thread can end an
    // exchange that runs longer than `exchangeDeadlineMs` (an upgrade: its own bound).
    CentralReplicator(const QString &localPath, const QString &centralOptions,
                      CentralCut *cut = nullptr, int exchangeDeadlineMs = ExchangeDeadlineMs);
    ~CentralReplicator();
    CentralReplicator(const CentralReplicator &) = delete;
    CentralReplicator &operator=(const CentralReplicator &) = delete;

    struct Outcome
    {
        qint64 sent = 0;     // pieces sent now
        qint64 backlog = -1; // pieces still to send; -1 when the local store cannot be read
        QString problem;     // why sending failed; empty when it did not
        bool asked = false;  // false when the push stopped before it asked the server
        qint64 setAside = 0;       // rows the central database refused now, set aside
        QString setAsideReason;    // the first of them and why
        bool upgradeDue = false;   // the tables are missing or older and were left so
    };
    struct Pushing
    {
        // Asked before each batch: true ends the push there.
        std::function<bool()> stopRequested;
        // A connect may take this long at most (none when less than 2 s are left).
        int connectLimitS = CentralConnectLimitS;
        // Tables that are missing or older are made or upgraded first, as a job of its own
        // (not a batch: without its deadline) unless another station does it just now;
        // else the push ends with upgradeDue.
        bool mayUpgrade = true;
        // Told before each step of that job, with the time it has taken.
        std::function<void(int step, int steps, qint64 ms)> progress;
    };
    // Sends batches until nothing is left, something fails or it is asked to stop; what is
    // left goes with a later push.
    Outcome push(const Pushing &how);
    Outcome push(const std::function<bool()> &stopRequested = {});
    // Pieces not yet sent; -1 when the local store cannot be read.
    qint64 backlog();

private:
    QString openLocal();
    QString openCentral(int connectLimitS);
    QString upgradedElsewhere() const;
    void closeCentral();
    // `work` as one exchange with the central database, timed for the cut.
    QString exchange(const std::function<QString()> &work);
    QString sendBatch(Outcome *outcome, qint64 *taken);
    QString upgrade(const Pushing &how);
    QString noteSetAside(const QList<QStringList> &rows);
    void noteExchange(int version, bool exchanged);
    qint64 mark();

    QString m_localPath;
    QString m_options;
    QString m_local;   // connection names, made in the thread that uses them
    QString m_central;
    CentralCut *m_cut;
    int m_deadlineMs;
    int m_version = 0; // of the central tables, as found on connecting
};

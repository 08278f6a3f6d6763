#pragma once

#include <QString>

#include <functional>

class CentralCut;

// Sends the pieces of the station's results store that the line's central database lacks,
// in batches, oldest first. Every row has its natural key; a batch goes in by COPY, and
// one that is partly there already goes in again row by row with "ON CONFLICT DO NOTHING".
// The local mark of what was sent moves only after the central commit: a batch sent twice
// (the mark could not be written, the connection broke after the commit) changes nothing. Blocking: it runs on the replication thread, never on the
// window's.
class CentralReplicator
{
public:
    static constexpr int BatchPieces = 2000;

    // The server gets this long for a statement; a batch takes far less.
    static constexpr int StatementTimeoutMs = 15000;

    // `cut`, when given, holds the central connection so that another thread can end an
    // exchange that takes too long.
    CentralReplicator(const QString &localPath, const QString &centralOptions,
                      CentralCut *cut = nullptr);
    ~CentralReplicator();
    CentralReplicator(const CentralReplicator &) = delete;
    CentralReplicator &operator=(const CentralReplicator &) = delete;

    struct Outcome
    {
        qint64 sent = 0;     // pieces sent now
        qint64 backlog = -1; // pieces still to send; -1 when the local store cannot be read
        QString problem;     // why sending failed; empty when it did not
        bool asked = false;  // false when the push stopped before it asked the server
    };
    // Sends batches until nothing is left, something fails or `stopRequested` (asked before
    // each batch) says to stop; what is left goes with a later push.
    Outcome push(const std::function<bool()> &stopRequested = {});
    // Pieces not yet sent; -1 when the local store cannot be read.
    qint64 backlog();

private:
    QString openLocal();
    QString openCentral();
    void closeCentral();
    // `work` as one exchange with the central database, timed for the cut.
    QString exchange(const std::function<QString()> &work);
    QString sendBatch(qint64 *sent);
    qint64 mark();

    QString m_localPath;
    QString m_options;
    QString m_local;   // connection names, made in the thread that uses them
    QString m_central;
    CentralCut *m_cut;
};

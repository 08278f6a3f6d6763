#pragma once

#include "base/waitservice.h"
#include "results/centraldatabase.h"

#include <QObject>
#include <QString>
#include <QThread>

#include <atomic>

class ReplicationWorker;

// Sends the station's results to the line's central database in the background. The
// database work (connecting, which can take seconds when the server is away, and the
// batches) runs on a thread of its own; a timer on the wait service asks it to send what is
// new. A server that is down or away only delays: the pieces wait in the station's store
// and the backlog says how many. One that is there but silent is given up on: a batch that
// takes longer than its deadline is cut off, and the end of the sending waits a bounded
// time. Central tables that are missing or older are made or upgraded as one job of its own
// bound, not a batch's, by whichever station takes it first; the others wait for it. These
// bounds are the server's real time, also where the station runs on a virtual clock: the
// waits for the worker are the only ones outside the wait service.
class ResultsReplication final : public QObject
{
    Q_OBJECT
public:
    static constexpr int PushIntervalMs = 2000;
    // At the end of a headless run: how long what waits is sent, and how long the batch
    // then under way gets to reach its end before it is cut off.
    static constexpr int FinalSendMs = 5000;
    static constexpr int BatchEndMs = 2000;
    // When the sending ends (the window closes): how long the batch under way gets.
    static constexpr int StopGraceMs = 500;
    // While this station upgrades the central tables: how often a progress line is logged.
    static constexpr int ProgressLineMs = 5000;

    explicit ResultsReplication(QObject *parent = nullptr);
    ~ResultsReplication() override;

    // How long a batch may take before it is cut off (CentralReplicator::ExchangeDeadlineMs
    // unless set); for the next start.
    void setExchangeDeadlineMs(int ms) { m_deadlineMs = ms; }

    // Sends the pieces of the store at `localPath` to the database `options` names, from
    // now on; empty options stop the sending.
    void start(const QString &localPath, const QString &options);
    // Ends the sending; a push under way stops at its next batch boundary, or is cut off
    // after StopGraceMs; what waits stays in the store for the next start.
    void stop();
    bool isActive() const { return m_worker != nullptr; }

    // Pieces of the store the central database does not have yet, as last counted; -1
    // before the first count of a start.
    qint64 backlog() const { return m_backlog; }
    // Why the last sending failed, or how far an upgrade of the central tables is; empty
    // when the pieces went through.
    QString problem() const { return m_problem; }

    // At the end of a headless run, which has no later to wait for: sends what waits for
    // at most FinalSendMs, stops at the next batch boundary (a batch that does not end
    // within BatchEndMs is cut off) and counts the backlog. Returns within about
    // FinalSendMs + BatchEndMs + StopGraceMs; a connect under way can add its own time-out.
    void sendRestAndStop();

signals:
    void backlogChanged(qint64 backlog);

private:
    void push();
    void pushed(qint64 backlog, const QString &problem, bool asked, qint64 setAside,
                const QString &setAsideReason);
    void upgrading(int step, int steps, qint64 ms);
    void note(qint64 backlog, const QString &problem);
    // True when the worker has done what was queued for it before, within `ms` (real time).
    bool workerDoneWithin(int ms);
    // Stops the pushes at their next batch boundary, reached within `graceMs` or forced
    // by a cut.
    void stopBatches(int graceMs);

    QThread m_thread;
    ReplicationWorker *m_worker = nullptr;
    ServiceTimer m_timer;
    CentralCut m_cut;
    std::atomic_bool m_stopping = false;
    // At the end of a headless run: the moment (steady clock, ms) by which a connect must
    // be done; 0 while none is set.
    std::atomic<qint64> m_connectBy = 0;
    int m_deadlineMs;
    int m_pushing = 0; // pushes queued and not yet reported
    QString m_localPath;
    QString m_options;
    qint64 m_backlog = -1;
    QString m_problem;
    qint64 m_progressToldMs = 0; // of an upgrade's progress, when last logged
};

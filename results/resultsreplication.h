#pragma once

#include "base/waitservice.h"

#include <QObject>
#include <QString>
#include <QThread>

#include <atomic>

class ReplicationWorker;

// Sends the station's results to the line's central database in the background. The
// database work (connecting, which can take seconds when the server is away, and the
// batches) runs on a thread of its own; a timer on the wait service asks it to send what is
// new. A server that is down or away only delays: the pieces wait in the station's store
// and the backlog says how many.
class ResultsReplication final : public QObject
{
    Q_OBJECT
public:
    static constexpr int PushIntervalMs = 2000;

    explicit ResultsReplication(QObject *parent = nullptr);
    ~ResultsReplication() override;

    // Sends the pieces of the store at `localPath` to the database `options` names, from
    // now on; empty options stop the sending.
    void start(const QString &localPath, const QString &options);
    // Ends the sending; a push under way stops at its next batch boundary and what waits
    // stays in the store for the next start.
    void stop();
    bool isActive() const { return m_worker != nullptr; }

    // Pieces of the store the central database does not have yet, as last counted.
    qint64 backlog() const { return m_backlog; }
    // Why the last sending stopped early; empty when it went through.
    QString problem() const { return m_problem; }

    // Sends what is waiting and returns when that is done or has failed: at the end of a
    // headless run, which has no later to wait for.
    void sendNowAndWait();

signals:
    void backlogChanged(qint64 backlog);

private:
    void push();
    void pushed(qint64 backlog, const QString &problem);

    QThread m_thread;
    ReplicationWorker *m_worker = nullptr;
    ServiceTimer m_timer;
    std::atomic_bool m_stopping = false;
    bool m_busy = false;
    qint64 m_backlog = 0;
    QString m_problem;
};

#include "results/resultsreplication.h"

#include "results/centralreplicator.h"
#include "results/resultslogging.h"

#include <QCoreApplication>
#include <QSemaphore>

#include <chrono>
#include <memory>

namespace {

qint64 steadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

// Lives on the replication thread; its replicator's connections are made there.
class ReplicationWorker final : public QObject
{
    Q_OBJECT
public:
    ReplicationWorker(const QString &localPath, const QString &options, int deadlineMs,
                      const std::atomic_bool *stopping, const std::atomic<qint64> *connectBy,
                      CentralCut *cut)
        : m_localPath(localPath)
        , m_options(options)
        , m_deadlineMs(deadlineMs)
        , m_stopping(stopping)
        , m_connectBy(connectBy)
        , m_cut(cut)
    {}

public slots:
    void push()
    {
        if (!m_replicator)
            m_replicator = std::make_unique<CentralReplicator>(m_localPath, m_options, m_cut,
                                                               m_deadlineMs);
        CentralReplicator::Pushing how;
        how.stopRequested = [this] { return m_stopping->load(); };
        how.connectLimitS = connectLimitS();
        // Not begun when the sending is about to end: it would only be cut off.
        how.mayUpgrade = m_connectBy->load() == 0;
        how.progress = [this](int step, int steps, qint64 ms) { emit upgrading(step, steps, ms); };
        const CentralReplicator::Outcome outcome = m_replicator->push(how);
        emit pushed(outcome.backlog, outcome.problem, outcome.asked, outcome.setAside,
                    outcome.setAsideReason);
    }
    void finish() { m_replicator.reset(); }

signals:
    void pushed(qint64 backlog, const QString &problem, bool asked, qint64 setAside,
                const QString &setAsideReason);
    void upgrading(int step, int steps, qint64 ms);

private:
    // The seconds a connect may take now.
    int connectLimitS() const
    {
        const qint64 by = m_connectBy->load();
        return by == 0 ? CentralConnectLimitS : int((by - steadyMs()) / 1000);
    }

    QString m_localPath;
    QString m_options;
    int m_deadlineMs;
    const std::atomic_bool *m_stopping;
    const std::atomic<qint64> *m_connectBy;
    CentralCut *m_cut;
    std::unique_ptr<CentralReplicator> m_replicator;
};

ResultsReplication::ResultsReplication(QObject *parent)
    : QObject(parent)
    , m_deadlineMs(CentralReplicator::ExchangeDeadlineMs)
{
    connect(&m_timer, &ServiceTimer::timeout, this, &ResultsReplication::push);
}

ResultsReplication::~ResultsReplication()
{
    stop();
}

void ResultsReplication::start(const QString &localPath, const QString &options)
{
    stop();
    if (options.trimmed().isEmpty())
        return;
    m_localPath = localPath;
    m_options = options;
    m_stopping = false;
    m_connectBy = 0;
    m_backlog = -1;
    m_worker = new ReplicationWorker(localPath, options, m_deadlineMs, &m_stopping, &m_connectBy,
                                     &m_cut);
    m_worker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    connect(m_worker, &ReplicationWorker::pushed, this, &ResultsReplication::pushed);
    connect(m_worker, &ReplicationWorker::upgrading, this, &ResultsReplication::upgrading);
    m_thread.setObjectName(QStringLiteral("results replication"));
    m_thread.start(QThread::LowPriority);
    m_timer.start(PushIntervalMs);
    push();
}

void ResultsReplication::stop()
{
    m_timer.stop();
    if (!m_worker)
        return;
    stopBatches(StopGraceMs);
    // The connections go in the thread that made them.
    QMetaObject::invokeMethod(m_worker, &ReplicationWorker::finish, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
    m_worker = nullptr;
    // Its last reports are taken in now, not counted as the next start's.
    QCoreApplication::sendPostedEvents(this);
    m_pushing = 0;
}

void ResultsReplication::push()
{
    if (!m_worker)
        return;
    if (m_pushing > 0) {
        // A batch (or an upgrade) held up by a silent server is cut off; the next push sends
        // it again.
        if (m_cut.overdue())
            m_cut.cut();
        return;
    }
    ++m_pushing;
    QMetaObject::invokeMethod(m_worker, &ReplicationWorker::push, Qt::QueuedConnection);
}

void ResultsReplication::sendRestAndStop()
{
    if (!m_worker)
        return;
    m_timer.stop();
    // No connect may outlast the bound of the end.
    m_connectBy = steadyMs() + FinalSendMs + BatchEndMs;
    // Behind a push under way, one more takes what was stored since that one began.
    ++m_pushing;
    QMetaObject::invokeMethod(m_worker, &ReplicationWorker::push, Qt::QueuedConnection);
    if (!workerDoneWithin(FinalSendMs))
        stopBatches(BatchEndMs);
    // Its reports are queued to this thread: take them in now.
    QCoreApplication::sendPostedEvents(this);
    if (m_pushing > 0) {
        // Still connecting to a silent server: the store itself tells what waits.
        note(CentralReplicator(m_localPath, m_options).backlog(),
             QStringLiteral("The central database (%1) did not answer in time.")
                 .arg(CentralOptionsShown(m_options)));
    }
}

bool ResultsReplication::workerDoneWithin(int ms)
{
    // A marker queued behind the worker's tasks; the semaphore outlives a wait that gives up.
    const auto done = std::make_shared<QSemaphore>();
    QMetaObject::invokeMethod(m_worker, [done] { done->release(); }, Qt::QueuedConnection);
    return done->tryAcquire(1, ms);
}

void ResultsReplication::stopBatches(int graceMs)
{
    m_stopping = true;
    // A batch that does not end in time is given up; it is sent again next time. After the
    // cut the worker returns at once, unless it is still connecting (a bounded wait).
    if (!workerDoneWithin(graceMs)) {
        m_cut.cut();
        workerDoneWithin(StopGraceMs);
    }
}

void ResultsReplication::pushed(qint64 backlog, const QString &problem, bool asked,
                                qint64 setAside, const QString &setAsideReason)
{
    m_pushing = qMax(0, m_pushing - 1);
    if (setAside > 0)
        qCWarning(lcResults).noquote()
            << QStringLiteral("the central database refused %1 rows; they are set aside "
                              "(`ravik-view results status` lists them), the first: %2")
                   .arg(setAside)
                   .arg(setAsideReason);
    // A push stopped before it asked the server knows nothing new of it.
    note(backlog, asked ? problem : m_problem);
}

void ResultsReplication::upgrading(int step, int steps, qint64 ms)
{
    m_problem = QStringLiteral("The central database's tables are being made or upgraded by "
                               "this station: step %1 of %2, %3 s so far; the pieces wait here.")
                    .arg(step)
                    .arg(steps)
                    .arg(ms / 1000);
    // A line for the first step and the last, and one at least every few seconds between.
    if (step == 1 || step == steps || ms - m_progressToldMs >= ProgressLineMs) {
        m_progressToldMs = ms;
        qCInfo(lcResults).noquote() << m_problem;
    }
}

void ResultsReplication::note(qint64 backlog, const QString &problem)
{
    if (problem != m_problem) {
        if (!problem.isEmpty())
            qCWarning(lcResults) << "the central database takes no results now:" << problem;
        else
            qCInfo(lcResults) << "the central database takes results again";
        m_problem = problem;
    }
    if (backlog >= 0 && backlog != m_backlog) {
        m_backlog = backlog;
        emit backlogChanged(backlog);
    }
}

#include "resultsreplication.moc"

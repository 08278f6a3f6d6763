#include "results/resultsreplication.h"

#include "results/centralreplicator.h"
#include "results/resultslogging.h"

#include <QCoreApplication>
#include <QSemaphore>

#include <memory>

// Lives on the replication thread; its replicator's connections are made there.
class ReplicationWorker final : public QObject
{
    Q_OBJECT
public:
    ReplicationWorker(const QString &localPath, const QString &options,
                      const std::atomic_bool *stopping, CentralCut *cut)
        : m_localPath(localPath)
        , m_options(options)
        , m_stopping(stopping)
        , m_cut(cut)
    {}

public slots:
    void push()
    {
        if (!m_replicator)
            m_replicator = std::make_unique<CentralReplicator>(m_localPath, m_options, m_cut);
        const CentralReplicator::Outcome outcome
            = m_replicator->push([this] { return m_stopping->load(); });
        emit pushed(outcome.backlog, outcome.problem, outcome.asked);
    }
    void finish() { m_replicator.reset(); }

signals:
    void pushed(qint64 backlog, const QString &problem, bool asked);

private:
    QString m_localPath;
    QString m_options;
    const std::atomic_bool *m_stopping;
    CentralCut *m_cut;
    std::unique_ptr<CentralReplicator> m_replicator;
};

ResultsReplication::ResultsReplication(QObject *parent)
    : QObject(parent)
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
    m_backlog = -1;
    m_worker = new ReplicationWorker(localPath, options, &m_stopping, &m_cut);
    m_worker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    connect(m_worker, &ReplicationWorker::pushed, this, &ResultsReplication::pushed);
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
        // A batch held up by a silent server is cut off; the next push sends it again.
        if (m_cut.exchangeMs() > ExchangeDeadlineMs)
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

void ResultsReplication::pushed(qint64 backlog, const QString &problem, bool asked)
{
    m_pushing = qMax(0, m_pushing - 1);
    // A push stopped before it asked the server knows nothing new of it.
    note(backlog, asked ? problem : m_problem);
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

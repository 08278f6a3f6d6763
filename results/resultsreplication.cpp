#include "results/resultsreplication.h"

#include "results/centralreplicator.h"
#include "results/resultslogging.h"

#include <QCoreApplication>

#include <memory>

// Lives on the replication thread; its replicator's connections are made there.
class ReplicationWorker final : public QObject
{
    Q_OBJECT
public:
    ReplicationWorker(const QString &localPath, const QString &options,
                      const std::atomic_bool *stopping)
        : m_localPath(localPath)
        , m_options(options)
        , m_stopping(stopping)
    {}

public slots:
    void push()
    {
        if (!m_replicator)
            m_replicator = std::make_unique<CentralReplicator>(m_localPath, m_options);
        const CentralReplicator::Outcome outcome
            = m_replicator->push([this] { return m_stopping->load(); });
        emit pushed(outcome.backlog, outcome.problem);
    }
    void finish() { m_replicator.reset(); }

signals:
    void pushed(qint64 backlog, const QString &problem);

private:
    QString m_localPath;
    QString m_options;
    const std::atomic_bool *m_stopping;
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
    m_stopping = false;
    m_worker = new ReplicationWorker(localPath, options, &m_stopping);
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
    // A push under way ends at its next batch boundary; the rest is sent next time.
    m_stopping = true;
    // The connections go in the thread that made them.
    QMetaObject::invokeMethod(m_worker, &ReplicationWorker::finish, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
    m_worker = nullptr;
    m_busy = false;
}

void ResultsReplication::push()
{
    if (!m_worker || m_busy)
        return;
    m_busy = true;
    QMetaObject::invokeMethod(m_worker, &ReplicationWorker::push, Qt::QueuedConnection);
}

void ResultsReplication::sendNowAndWait()
{
    if (!m_worker)
        return;
    // A push under way is waited for by the blocking call queued behind it.
    QMetaObject::invokeMethod(m_worker, &ReplicationWorker::push, Qt::BlockingQueuedConnection);
    // Its report is queued to this thread: take it in now.
    QCoreApplication::sendPostedEvents(this);
}

void ResultsReplication::pushed(qint64 backlog, const QString &problem)
{
    m_busy = false;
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

/*
 * Runs database jobs on one dedicated thread that owns its connection. Every call that touches the
 * connection is queued to a QObject living on that thread, so jobs run there one after another.
 * open and the destructor block until the thread has done their part. run returns at once and
 * posts the outcome to the caller's context. The connection opens on first use and is opened again
 * by the next job after a probe finds it lost.
 */
#include "line/lineworker.h"

#include "results/boundquery.h"

#include <QJsonDocument>
#include <QJsonObject>

LineWorker::LineWorker(const LineSource &source, const QString &name)
    : m_source(source)
    , m_connection(QStringLiteral("%1-%2").arg(name).arg(quintptr(this), 0, 16))
    , m_home(new QObject)
{
    m_thread.setObjectName(name);
    m_home->moveToThread(&m_thread);
    m_thread.start();
}

LineWorker::~LineWorker()
{
    // The connection belongs to the worker's thread: closed there.
    QMetaObject::invokeMethod(
        m_home,
        [this] {
            if (m_open)
                CloseLineSource(m_connection);
            m_open = false;
        },
        Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
    delete m_home;
}

QString LineWorker::open()
{
    QString problem;
    QMetaObject::invokeMethod(
        m_home, [this, &problem] { problem = openHere(); }, Qt::BlockingQueuedConnection);
    return problem;
}

void LineWorker::run(Job job, std::shared_ptr<std::atomic_int> wanted, QObject *context, Done done)
{
    QMetaObject::invokeMethod(
        m_home,
        [this, job = std::move(job), wanted, context, done = std::move(done)] {
            Outcome outcome;
            // wanted is read when the job's turn comes, not when it was queued, so a request given
            // up meanwhile costs no query.
            if (*wanted > 0)
                outcome = runHere(job);
            else
                outcome.skipped = true;
            // If context is destroyed before this call runs, Qt drops the call and done never
            // runs.
            QMetaObject::invokeMethod(context, [done, outcome] { done(outcome); });
        },
        Qt::QueuedConnection);
}

QString LineWorker::openHere()
{
    if (m_open)
        return {};
    const QString problem = OpenLineSource(m_source, m_connection);
    m_open = problem.isEmpty();
    return problem;
}

LineWorker::Outcome LineWorker::runHere(const Job &job)
{
    Outcome outcome;
    if (const QString problem = openHere(); !problem.isEmpty()) {
        outcome.lost = problem;
        outcome.answer = LineError(503, problem);
        return outcome;
    }
    outcome.answer = job(QSqlDatabase::database(m_connection, false));
    // Statuses 200 and 400 are taken as they are. Every other status triggers the SELECT 1 probe.
    if (outcome.answer.status == 200 || outcome.answer.status == 400)
        return outcome;
    // Any other answer may hide a lost connection (a restarted server): a look tells, and a
    // lost one is opened again for the next job.
    QString lost;
    {
        QSqlQuery probe(QSqlDatabase::database(m_connection, false));
        lost = ExecBound(probe, QStringLiteral("SELECT 1"), {});
    }
    if (lost.isEmpty())
        return outcome;
    CloseLineSource(m_connection);
    m_open = false;
    // The job's own JSON error text is preferred over the probe's as the reason for the 503, when
    // it has one.
    const QString said = QJsonDocument::fromJson(outcome.answer.body)
                             .object()
                             .value(QStringLiteral("error"))
                             .toString();
    outcome.lost = said.isEmpty() ? lost : said;
    outcome.answer = LineError(503, outcome.lost);
    return outcome;
}

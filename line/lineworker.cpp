#include "line/lineworker.h"

#include <QSqlDatabase>

LineWorker::LineWorker(const LineSource &source)
    : m_source(source)
    , m_connection(QStringLiteral("line-worker-%1").arg(quintptr(this), 0, 16))
    , m_home(new QObject)
{
    m_thread.setObjectName(QStringLiteral("line worker"));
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

void LineWorker::answer(const LineApiRequest &request, QObject *context, Done done)
{
    QMetaObject::invokeMethod(
        m_home,
        [this, request, context, done] {
            const LineAnswer answer = answerHere(request);
            QMetaObject::invokeMethod(context, [done, answer] { done(answer); });
        },
        Qt::QueuedConnection);
}

LineAnswer LineWorker::answerHere(const LineApiRequest &request)
{
    if (!m_open) {
        if (const QString problem = OpenLineSource(m_source, m_connection); !problem.isEmpty())
            return LineError(503, problem);
        m_open = true;
    }
    const LineAnswer answer = AnswerLineApi(QSqlDatabase::database(m_connection, false),
                                            request);
    // A lost connection (a restarted server) is opened again for the next request.
    if (answer.status == 503) {
        CloseLineSource(m_connection);
        m_open = false;
    }
    return answer;
}

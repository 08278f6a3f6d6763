/*
 * Answers the line's web requests from its database through two worker queues: one for the quick
 * endpoints ("line", "alarms") and one for everything else. Each request is first held with its
 * reply callback and a single-shot timer. The database's mark is read again when the last read is
 * older than MarkIntervalMs, and a changed mark drops every kept answer. A request is then served
 * from a kept answer, joins an identical job already running, or starts a new job. Answers formed
 * under the current mark are kept within a byte budget, oldest dropped first. A failure marks the
 * database unreachable until the next good mark read.
 */
#include "line/lineanswers.h"

#include "base/waitservice.h"
#include "line/linelogging.h"
#include "results/resultsoverview.h"
#include "results/resultsschema.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

// How often the database is asked whether anything new arrived; pages poll every second.
constexpr qint64 MarkIntervalMs = 500;
// The line's tiles count the last hour and age: they are formed again this often.
constexpr qint64 LineAnswerMs = 1000;
// One answer may take at most this share of the room for kept answers.
constexpr qint64 KeptShare = 4;

// The requests of the line's tiles and what is as quick to read: never behind a slow one.
bool quick(const QString &endpoint)
{
    return endpoint == QLatin1String("line") || endpoint == QLatin1String("alarms");
}

} // namespace

struct LineAnswers::Pending
{
    // Called once, by give: with the job's answer, a failure or the timeout answer.
    Reply reply;
    // Parented to LineAnswers and released with deleteLater in give.
    ServiceTimer *bound = nullptr;
    QString underway; // the key of the job it waits for; empty: none yet
};

LineAnswers::LineAnswers(const LineSource &source, const Limits &limits, QObject *parent)
    : QObject(parent)
    , m_source(source)
    , m_limits(limits)
    , m_quick(source, QStringLiteral("line-quick"))
    , m_slow(source, QStringLiteral("line-slow"))
{
}

LineAnswers::~LineAnswers() = default;

// The quick worker is opened first; if that fails, the slow one is not opened and the first
// problem is returned.
QString LineAnswers::open()
{
    if (const QString problem = m_quick.open(); !problem.isEmpty())
        return problem;
    return m_slow.open();
}

void LineAnswers::answer(const QString &endpoint,
                         const QString &query,
                         const QString &key,
                         const Reply &reply)
{
    // The request is held before anything else, so its timeout also runs while it waits for the
    // mark.
    const Waiting waiting{endpoint, query, key, hold(reply)};
    // m_markReadAt is -1 when no valid mark is known. Example: a mark read at tick 10 000 serves a
    // request at 10 300 directly (300 < 500); a request at 10 600 waits for a new read.
    const bool fresh = m_markReadAt >= 0 && TickCount() - m_markReadAt < MarkIntervalMs;
    // While the database is marked unreachable, each request reads the mark again, so the first
    // good read ends that state.
    if (fresh && !m_unreachableSince.isValid()) {
        serve(waiting);
        return;
    }
    m_markWaiting.append(waiting);
    // readMark starts nothing while a read is running; the request just joins m_markWaiting.
    readMark();
}

quint64 LineAnswers::hold(const Reply &reply)
{
    // Ids only grow, so a late timer or job result for an id that was already answered finds no
    // pending entry.
    const quint64 id = m_nextId++;
    auto pending = std::make_shared<Pending>();
    pending->reply = reply;
    pending->bound = new ServiceTimer(this);
    pending->bound->setSingleShot(true);
    pending->bound->setInterval(m_limits.answerMs);
    connect(pending->bound, &ServiceTimer::timeout, this, [this, id] { expire(id); });
    pending->bound->start();
    m_pending.insert(id, pending);
    return id;
}

void LineAnswers::give(quint64 id, const LineAnswer &answer)
{
    // take removes the entry, so of the timer and the job result only the first reaches the reply.
    const std::shared_ptr<Pending> pending = m_pending.take(id);
    if (!pending)
        return;
    // deleteLater, not delete, because give may run inside this timer's own timeout signal.
    pending->bound->deleteLater();
    pending->reply(answer);
}

void LineAnswers::expire(quint64 id)
{
    const auto pending = m_pending.value(id);
    if (!pending)
        return;
    // A job no one waits for any more is left out when its turn comes.
    if (const auto job = m_underway.find(pending->underway); job != m_underway.end()) {
        // The id leaves the job's list, and the job's wanted count drops with it.
        job->ids.removeOne(id);
        --*job->wanted;
    }
    // An empty `underway` means the request never got past the mark read; with a read running, it
    // is the mark that did not come back.
    const bool asking = m_markUnderway && pending->underway.isEmpty();
    const QString said = QStringLiteral("no answer from %1 within %2 s")
                             .arg(LineSourceShown(m_source))
                             .arg(m_limits.answerMs / 1000);
    // Only this case goes through failed, which marks the database unreachable and drops kept
    // answers; the busy answer below changes no state.
    if (asking) {
        // Not even whether anything is new came back: the database does not answer.
        LineWorker::Outcome silent;
        silent.lost = said;
        give(id, failed(silent));
        return;
    }
    give(id,
         LineError(503,
                   QStringLiteral("The request was not answered within %1 s; the "
                                  "database is busy.")
                       .arg(m_limits.answerMs / 1000)));
}

void LineAnswers::readMark()
{
    if (m_markUnderway)
        return;
    m_markUnderway = true;
    // The wanted count of 1 belongs to no request, so no expiry can lower it.
    m_quick.run(
        [](QSqlDatabase db) {
            QString mark;
            if (const QString problem = QueryLineMark(db, &mark); !problem.isEmpty())
                return LineError(503, problem);
            return LineAnswer{200, "text/plain", mark.toUtf8(), {}};
        },
        std::make_shared<std::atomic_int>(1),
        this,
        [this](const LineWorker::Outcome &outcome) { markRead(outcome); });
}

void LineAnswers::markRead(const LineWorker::Outcome &outcome)
{
    m_markUnderway = false;
    // The queue is emptied before serving, so requests arriving meanwhile wait for a fresh read.
    const QList<Waiting> waiting = std::exchange(m_markWaiting, {});
    if (outcome.answer.status != 200) {
        m_markReadAt = -1;
        LineWorker::Outcome lost = outcome;
        // A LineError puts its problem in the body; that text is logged when the worker gave none.
        if (lost.lost.isEmpty())
            lost.lost = QString::fromUtf8(outcome.answer.body);
        const LineAnswer answer = failed(lost);
        for (const Waiting &w : waiting)
            give(w.id, answer);
        return;
    }
    const QString mark = QString::fromUtf8(outcome.answer.body);
    // A new mark means new data, so every kept answer may be out of date and all are dropped.
    if (mark != m_mark) {
        m_kept.clear();
        m_keptOrder.clear();
        m_keptBytes = 0;
    }
    m_mark = mark;
    m_markReadAt = TickCount();
    if (m_unreachableSince.isValid()) {
        qCInfo(lcLine).noquote() << LineSourceShown(m_source) << "answers again";
        m_unreachableSince = {};
    }
    for (const Waiting &w : waiting)
        serve(w);
}

void LineAnswers::serve(const Waiting &waiting)
{
    // Already expired or answered: nothing is left to do.
    if (!m_pending.contains(waiting.id))
        return;
    // The "mark" endpoint is answered from the mark just read, without a database job.
    if (waiting.endpoint == QLatin1String("mark")) {
        give(waiting.id, LineMarkAnswer(waiting.query, m_mark));
        return;
    }
    const auto kept = m_kept.constFind(waiting.key);
    // For example, an answer kept 2 500 ms ago gets "Age: 2"; for "line" it is too old (2 500 ≥
    // 1000) and a new job is started.
    const qint64 age = kept == m_kept.constEnd() ? 0 : TickCount() - kept->at;
    const bool line = waiting.endpoint == QLatin1String("line");
    // Other endpoints take a kept answer of any age, since a mark change clears them all.
    if (kept != m_kept.constEnd() && (!line || age < LineAnswerMs)) {
        LineAnswer answer = kept->answer;
        answer.headers += "Age: " + QByteArray::number(age / 1000) + "\r\n";
        give(waiting.id, answer);
        return;
    }
    dispatch(waiting);
}

void LineAnswers::dispatch(const Waiting &waiting)
{
    // Recorded so that expire can take this id out of the job.
    m_pending.value(waiting.id)->underway = waiting.key;
    // The same request asked by many browsers at once is answered once.
    if (const auto job = m_underway.find(waiting.key); job != m_underway.end()) {
        job->ids.append(waiting.id);
        ++*job->wanted;
        return;
    }
    // The job notes the mark it started under; its wanted count starts at 1 for this first id.
    Underway job{{waiting.id}, std::make_shared<std::atomic_int>(1), m_mark};
    m_underway.insert(waiting.key, job);
    const LineApiRequest asked{waiting.endpoint, waiting.query, {}, m_limits.staleMinutes};
    LineWorker &worker = quick(waiting.endpoint) ? m_quick : m_slow;
    worker.run(
        [asked](QSqlDatabase db) {
            LineApiRequest now = asked;
            // The time is set when the worker runs the job, not when it was queued.
            now.now = QDateTime::currentDateTime();
            return AnswerLineApi(db, now);
        },
        job.wanted,
        this,
        [this, waiting](const LineWorker::Outcome &outcome) {
            // Taking the job frees its key, so a request arriving after this starts a new job.
            const Underway done = m_underway.take(waiting.key);
            // A skipped job is dispatched again for each id still listed, starting or joining a
            // fresh job under the same key.
            if (outcome.skipped) {
                // Asked again after the turn was passed: it goes out anew.
                for (const quint64 id : done.ids)
                    dispatch({waiting.endpoint, waiting.query, waiting.key, id});
                return;
            }
            // done.mark is compared with m_mark because a mark read during the job may have
            // dropped the kept answers.
            const LineAnswer answer = outcome.lost.isEmpty() ? outcome.answer : failed(outcome);
            // An answer formed before something new arrived is given, not kept; a failure
            // is never kept.
            if (answer.status == 200 && done.mark == m_mark)
                keep(waiting.key, answer);
            for (const quint64 id : done.ids)
                give(id, answer);
        });
}

void LineAnswers::keep(const QString &key, const LineAnswer &answer)
{
    const qint64 size = answer.body.size();
    // Example: with keptBytes 4 000 000, a body over 1 000 000 bytes is given but not kept.
    if (size > m_limits.keptBytes / KeptShare)
        return;
    // A key kept before gives back its size and its place in the order before the new answer goes
    // in.
    if (const auto old = m_kept.constFind(key); old != m_kept.constEnd()) {
        m_keptBytes -= old->answer.body.size();
        m_keptOrder.removeOne(key);
    }
    // The oldest kept answers are dropped until the new one fits the budget.
    while (m_keptBytes + size > m_limits.keptBytes && !m_keptOrder.isEmpty())
        m_keptBytes -= m_kept.take(m_keptOrder.takeFirst()).answer.body.size();
    // `at` is when the answer was kept; serve derives the Age header from it.
    m_kept.insert(key, {answer, TickCount()});
    m_keptOrder.append(key);
    m_keptBytes += size;
}

LineAnswer LineAnswers::failed(const LineWorker::Outcome &outcome)
{
    // The details name the server and the user: they go to the log, not to the browser.
    if (!m_unreachableSince.isValid()) {
        // Only the first failure is logged and its time kept; later failures keep that time.
        m_unreachableSince = QDateTime::currentDateTime();
        qCWarning(lcLine).noquote()
            << LineSourceShown(m_source) << "cannot be read:" << outcome.lost.trimmed();
    }
    // Forces a mark read for the next request, which is the only way back out of the unreachable
    // state.
    m_markReadAt = -1;
    m_kept.clear();
    m_keptOrder.clear();
    m_keptBytes = 0;
    return unreachable();
}

LineAnswer LineAnswers::unreachable() const
{
    // The error text shows the time as HH:mm; `unreachable_since` carries the full time for
    // scripts.
    const QJsonObject body{
        {"error",
         QStringLiteral("The line's database cannot be read since %1; the server's "
                        "log says why.")
             .arg(m_unreachableSince.toString(QStringLiteral("HH:mm")))},
        {"unreachable_since", ResultsTimeText(m_unreachableSince)}};
    return {503,
            "application/json; charset=utf-8",
            QJsonDocument(body).toJson(QJsonDocument::Compact),
            {}};
}

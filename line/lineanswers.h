#pragma once

#include "line/lineapi.h"
#include "line/lineworker.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>

#include <atomic>
#include <functional>
#include <memory>

// How the line server answers its API: every answer from a worker that reads the database
// (the line's tiles, the mark and the alarms on one, the slow charts and tables on another,
// so that a slow one holds no tile up), each request within a bound of the server's own,
// answers kept until the database has something new, and a lost database said as such.
class LineAnswers final : public QObject
{
    Q_OBJECT
public:
    using Reply = std::function<void(const LineAnswer &)>;

    struct Limits
    {
        // A request not answered within this gets 503, whatever the database does.
        int answerMs = 10000;
        // The answers kept, in all.
        qint64 keptBytes = 32 * 1024 * 1024;
        int staleMinutes = 10;
    };

    LineAnswers(const LineSource &source, const Limits &limits, QObject *parent = nullptr);
    ~LineAnswers() override;

    // Opens the database once, waiting for it: an empty text, or what failed.
    QString open();
    // Answers `endpoint` with `query` (percent-encoded, as sent) through `reply`; answers
    // are kept by `key`.
    void
    answer(const QString &endpoint, const QString &query, const QString &key, const Reply &reply);

private:
    struct Waiting
    {
        QString endpoint;
        QString query;
        QString key;
        quint64 id = 0;
    };
    struct Underway
    {
        QList<quint64> ids;
        std::shared_ptr<std::atomic_int> wanted;
        QString mark; // as it stood when the job went out
    };
    struct Kept
    {
        LineAnswer answer;
        qint64 at = 0;
    };

    quint64 hold(const Reply &reply);
    void give(quint64 id, const LineAnswer &answer);
    void expire(quint64 id);
    void readMark();
    void markRead(const LineWorker::Outcome &outcome);
    void serve(const Waiting &waiting);
    void dispatch(const Waiting &waiting);
    void finished(const QString &key, const LineWorker::Outcome &outcome);
    void keep(const QString &key, const LineAnswer &answer);
    LineAnswer failed(const LineWorker::Outcome &outcome);
    LineAnswer unreachable() const;

    LineSource m_source;
    Limits m_limits;
    LineWorker m_quick;
    LineWorker m_slow;

    // The requests not answered yet, by id: their replies and bounds.
    struct Pending;
    QHash<quint64, std::shared_ptr<Pending>> m_pending;
    quint64 m_nextId = 1;

    QString m_mark;
    qint64 m_markReadAt = -1;
    bool m_markUnderway = false;
    QList<Waiting> m_markWaiting;
    QHash<QString, Underway> m_underway; // by key

    QHash<QString, Kept> m_kept; // by key
    QList<QString> m_keptOrder;  // oldest first
    qint64 m_keptBytes = 0;

    QDateTime m_unreachableSince; // invalid while the database answers
};

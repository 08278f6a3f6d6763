#pragma once

#include "line/lineresponse.h"
#include "line/linesource.h"

#include <QSqlDatabase>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>

// Reads the line's database on a thread of its own with a connection of its own, one job
// after the other, so that the thread answering HTTP never waits for the database.
class LineWorker final
{
public:
    using Job = std::function<LineAnswer(QSqlDatabase)>;
    struct Outcome
    {
        LineAnswer answer;
        bool skipped = false; // no one waited for it any more when its turn came
        // The connection was lost or could not be opened: why, as the database said it.
        QString lost;
    };
    using Done = std::function<void(const Outcome &)>;

    LineWorker(const LineSource &source, const QString &name);
    // Waits for the job under way (the database ends any after its query limit).
    ~LineWorker();
    LineWorker(const LineWorker &) = delete;
    LineWorker &operator=(const LineWorker &) = delete;

    // Opens the connection now and waits for it: an empty text, or what failed.
    QString open();
    // Runs `job` on the worker's thread unless `wanted` is 0 by its turn; `done` then runs
    // on the thread of `context` with the outcome, unless `context` is gone by then.
    void run(Job job, std::shared_ptr<std::atomic_int> wanted, QObject *context, Done done);

private:
    QString openHere();
    Outcome runHere(const Job &job);

    LineSource m_source;
    QString m_connection;
    bool m_open = false;
    QThread m_thread;
    QObject *m_home = nullptr; // lives on the worker's thread
};

#pragma once

#include "line/lineapi.h"
#include "line/linesource.h"

#include <QThread>

#include <functional>

// Answers the API's slow requests (capability, yields, charts) on a thread of its own with
// a connection of its own, one after the other, so that the line's tiles are answered
// meanwhile.
class LineWorker final
{
public:
    using Done = std::function<void(const LineAnswer &)>;

    explicit LineWorker(const LineSource &source);
    // Waits for the request under way (the database ends any after its query limit).
    ~LineWorker();
    LineWorker(const LineWorker &) = delete;
    LineWorker &operator=(const LineWorker &) = delete;

    // Answers `request` on the worker's thread; `done` then runs on the thread of `context`
    // with the answer, unless `context` is gone by then.
    void answer(const LineApiRequest &request, QObject *context, Done done);

private:
    LineAnswer answerHere(const LineApiRequest &request);

    LineSource m_source;
    QString m_connection;
    bool m_open = false;
    QThread m_thread;
    QObject *m_home = nullptr; // lives on the worker's thread
};

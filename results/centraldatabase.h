#pragma once

#include "results/centraloptions.h"

#include <QString>

#include <chrono>
#include <functional>
#include <mutex>

class CentralCut;

// Every connection has keepalives and a connect bound of ConnectLimitS seconds; the
// setting's connect_timeout can make it shorter, never longer: a station, a run's end and
// every reader keep the bounds they promise whatever the setting says.
constexpr int CentralConnectLimitS = 5;
// A statement of an upgrade of the tables may take this long.
constexpr int CentralUpgradeLimitMs = 30 * 60 * 1000;
// A reader waiting for an answer is given up this long after the server should have ended
// its statement itself.
constexpr int CentralReaderGraceMs = 5000;

// Opens a connection named `connection` (QPSQL) and creates or upgrades the tables as one
// job, waiting for another station that does it just now; an empty text, or what failed
// (the connection is then removed).
QString OpenCentralDatabase(const QString &options, const QString &connection);

// Opens a connection for a station that sends pieces: nothing is created or changed, and
// `version` gets the version of the tables (0: none yet). An empty text, or what failed,
// also tables of a newer version that this program may not write into; `busy` tells that
// another station upgrades them just now. `connectLimitS` can shorten the connect further;
// `cut`, when given, holds the connection from the moment it is open.
QString OpenCentralDatabaseToSend(const QString &options, const QString &connection,
                                  CentralCut *cut, int connectLimitS, int *version,
                                  bool *busy);

// The central database's tables made or brought up to this program's version as one job, on
// a connection of its own whose statements may each take CentralUpgradeLimitMs. With `wait`
// false a job another station holds is left to it: `busy` is set and nothing done.
// `progress` is told before each step; `cut`, when given, holds the connection.
struct CentralUpgrade
{
    bool wait = true;
    CentralCut *cut = nullptr;
    std::function<void(int step, int steps)> progress;
};
QString UpgradeCentralDatabase(const QString &options, const CentralUpgrade &how,
                               bool *busy = nullptr);

// Opens a connection for a reader: the tables must be there, of a version this program
// reads; nothing is created or changed (the session is read-only), the server ends any
// statement that runs longer than `queryLimitMs`, and a server that does not answer at all
// is given up CentralReaderGraceMs later.
QString OpenCentralDatabaseToRead(const QString &options, const QString &connection,
                                  int queryLimitMs);
void CloseCentralDatabase(const QString &connection);

// Lets another thread end what a central connection waits for. libpq waits for a silent
// server without limit (the kernel of a stopped server still acknowledges every packet, so
// keepalives pass): when a deadline passes, the connection's socket is shut down and the
// call waiting on it returns with an error at once. The times are the server's, real even
// where the station runs on a virtual clock.
class CentralCut
{
public:
    // The open connection `connection` can be cut from now on.
    void hold(const QString &connection);
    // Before the connection is closed: it can be cut no more.
    void release();
    // One exchange (a batch, an upgrade) starts, which may take `deadlineMs`; or ends.
    void begin(qint64 deadlineMs);
    void end();
    // True when the exchange under way has run longer than its deadline.
    bool overdue() const;
    // Shuts the held connection down; nothing when none is held.
    void cut();
    // True when the connection held now was cut.
    bool wasCut() const;

private:
    mutable std::mutex m_mutex;
    int m_socket = -1;
    bool m_cut = false;
    std::chrono::steady_clock::time_point m_since;
    qint64 m_deadlineMs = -1; // -1: no exchange under way
};

#pragma once

#include <QString>

#include <chrono>
#include <mutex>

// The line's central database: a PostgreSQL server named in libpq's keyword form,
// "host=db.line port=5432 dbname=results user=station", or as a URI,
// "postgresql://station@db.line:5432/results". The password never stands in the station's
// settings, in either form: libpq takes it from the user's password file (~/.pgpass,
// PGPASSFILE) or PGPASSWORD, as PostgreSQL users expect.

// What is wrong with `options`; empty when they can be used. A text that names a password
// is refused without being repeated.
QString CentralOptionsProblem(const QString &options);
// `options` as a message may show them: every password in them replaced by "***".
QString CentralOptionsShown(const QString &options);

class CentralCut;

// Opens a connection named `connection` (QPSQL) and creates or upgrades the tables; an
// empty text, or what failed (the connection is then removed). Keepalives and a bounded
// connect go with every connection; `cut`, when given, holds the connection from the moment
// it is open.
QString OpenCentralDatabase(const QString &options, const QString &connection,
                            CentralCut *cut = nullptr);
// Opens a connection for a reader: the tables must be there, of a version this program
// reads; nothing is created or changed (the session is read-only), and the server ends any
// statement that runs longer than `queryLimitMs`.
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
    // One exchange (a batch) starts or ends.
    void begin();
    void end();
    // How long the exchange under way has run, in milliseconds; -1 when none runs.
    qint64 exchangeMs() const;
    // Shuts the held connection down; nothing when none is held.
    void cut();
    // True when the connection held now was cut.
    bool wasCut() const;

private:
    mutable std::mutex m_mutex;
    int m_socket = -1;
    bool m_cut = false;
    std::chrono::steady_clock::time_point m_since;
    bool m_exchanging = false;
};

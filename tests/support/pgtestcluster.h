#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

// A throw-away PostgreSQL server for one test: its own cluster in a temporary folder,
// listening on 127.0.0.1 only, trusting every local connection. Stopped and deleted with
// the object. PostgreSQL refuses to run as root, so under root the server tools run as
// `nobody`, which then owns the folder.
class PgTestCluster
{
public:
    PgTestCluster();
    ~PgTestCluster();
    PgTestCluster(const PgTestCluster &) = delete;
    PgTestCluster &operator=(const PgTestCluster &) = delete;

    // Creates and starts the cluster; on failure `error` says which step failed and what the
    // tool printed.
    bool start(QString *error);
    // Stops the server; start() starts it again on the same cluster and port.
    void stop();
    bool isRunning() const { return m_running; }

    QString host() const { return QStringLiteral("127.0.0.1"); }
    int port() const { return m_port; }
    QString user() const { return QStringLiteral("ravik"); }
    QString databaseName() const { return QStringLiteral("postgres"); }
    // libpq keyword form, for `database` or else the default database.
    QString connectionOptions(const QString &database = QString()) const;

    // A Qt SQL connection named `connection` to `database` (or the default one), opened; when
    // it could not be, it is not open and its last error says why. The caller removes it.
    QSqlDatabase open(const QString &connection, const QString &database = QString()) const;

    // An empty database of its own, so tests sharing a cluster do not see each other's tables.
    bool createDatabase(const QString &name, QString *error);

    // Stops every process of the server (SIGSTOP): its connections stay open and nothing
    // answers. thaw() resumes them; so does a watchdog after `thawAfterMs` at the latest, so
    // that a test held up by the frozen server leaves no stopped processes behind.
    bool freeze(int thawAfterMs, QString *error);
    void thaw();

private:
    bool findTools(QString *error);
    bool
    run(const QString &program, const QStringList &arguments, int timeoutMs, QString *output) const;
    bool create(QString *error);
    QString path(const QString &relative) const;

    QTemporaryDir m_dir;
    QString m_initdb;
    QString m_pgCtl;
    int m_port = 0;
    QStringList m_dropPrivileges; // setpriv's arguments to become `nobody`; empty when not root
    bool m_running = false;
    bool m_created = false;

    void resume();
    std::mutex m_frozenMutex;
    std::condition_variable m_thawed;
    std::vector<qint64> m_frozen; // the stopped processes, the postmaster first
    bool m_thawAsked = false;
    std::thread m_watchdog;
};

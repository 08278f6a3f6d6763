#include "tests/support/pgtestcluster.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTcpServer>

#include <algorithm>
#include <chrono>

#include <cerrno>
#include <pwd.h>
#include <signal.h>
#include <unistd.h>

namespace {

constexpr int InitTimeoutMs = 60000;
constexpr int ServerTimeoutS = 30; // pg_ctl's own wait for start and stop
constexpr int ServerTimeoutMs = (ServerTimeoutS + 10) * 1000;

// A port nobody listens on right now. The kernel may hand it out again before the server
// binds it; that shows as a start failure naming the port, not as a hang.
int freeLoopbackPort()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

// A libpq value, quoted only when it has to be.
QString optionValue(const QString &value)
{
    if (!value.isEmpty() && !value.contains(QRegularExpression(QStringLiteral("[\\s'\\\\]"))))
        return value;
    QString quoted = value;
    quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
        .replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString confString(const QString &value)
{
    return QLatin1Char('\'') + QString(value).replace(QLatin1Char('\''), QLatin1String("''"))
           + QLatin1Char('\'');
}

} // namespace

PgTestCluster::PgTestCluster()
    : m_dir(QDir::tempPath() + QStringLiteral("/ravik-pg-XXXXXX"))
{
}

PgTestCluster::~PgTestCluster()
{
    thaw();
    stop();
}

// The cluster itself, once: initdb, a free port and the configuration.
bool PgTestCluster::create(QString *error)
{
    const auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    if (!m_dir.isValid())
        return fail(QStringLiteral("cannot create a temporary folder: ") + m_dir.errorString());
    QString text;
    if (!findTools(&text))
        return fail(text);

    if (geteuid() == 0) {
        const passwd *nobody = getpwnam("nobody");
        if (!nobody)
            return fail(QStringLiteral(
                "running as root, but there is no user 'nobody' to run PostgreSQL as"));
        if (chown(QFile::encodeName(m_dir.path()).constData(), nobody->pw_uid, nobody->pw_gid) != 0)
            return fail(QStringLiteral("cannot hand %1 to user 'nobody'").arg(m_dir.path()));
        m_dropPrivileges = {QStringLiteral("--reuid=%1").arg(nobody->pw_uid),
                            QStringLiteral("--regid=%1").arg(nobody->pw_gid),
                            QStringLiteral("--clear-groups"),
                            QStringLiteral("--")};
    }

    if (!run(m_initdb,
             {QStringLiteral("-D"),
              path(QStringLiteral("data")),
              QStringLiteral("-U"),
              user(),
              QStringLiteral("--auth=trust"),
              QStringLiteral("--encoding=UTF8"),
              QStringLiteral("--locale=C"),
              QStringLiteral("--no-sync")},
             InitTimeoutMs,
             &text))
        return fail(QStringLiteral("initdb failed: ") + text);

    m_port = freeLoopbackPort();
    if (m_port == 0)
        return fail(QStringLiteral("no free port on 127.0.0.1"));
    // Loopback only, the socket in our own folder; durability is worthless for a throw-away
    // cluster, so it is traded for speed.
    QFile conf(path(QStringLiteral("data/postgresql.conf")));
    const QString settings = QStringLiteral("\nlisten_addresses = '127.0.0.1'\nport = %1\n"
                                            "unix_socket_directories = %2\nfsync = off\n"
                                            "synchronous_commit = off\nfull_page_writes = off\n")
                                 .arg(m_port)
                                 .arg(confString(m_dir.path()));
    if (!conf.open(QIODevice::Append) || conf.write(settings.toUtf8()) < 0 || !conf.flush())
        return fail(QStringLiteral("cannot configure the cluster: ") + conf.errorString());
    conf.close();

    m_created = true;
    return true;
}

bool PgTestCluster::start(QString *error)
{
    const auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    if (m_running)
        return true;
    if (!m_created && !create(error))
        return false;
    QString text;
    const QString log = path(QStringLiteral("server.log"));
    if (!run(m_pgCtl,
             {QStringLiteral("-D"),
              path(QStringLiteral("data")),
              QStringLiteral("-l"),
              log,
              QStringLiteral("-w"),
              QStringLiteral("-t"),
              QString::number(ServerTimeoutS),
              QStringLiteral("start")},
             ServerTimeoutMs,
             &text)) {
        QFile logFile(log);
        const QString logText = logFile.open(QIODevice::ReadOnly)
                                    ? QString::fromUtf8(logFile.readAll()).right(2000)
                                    : QString();
        return fail(QStringLiteral("pg_ctl start on port %1 failed: %2\nserver log:\n%3")
                        .arg(m_port)
                        .arg(text, logText));
    }
    m_running = true;
    return true;
}

QString PgTestCluster::connectionOptions(const QString &database) const
{
    return QStringLiteral("host=%1 port=%2 dbname=%3 user=%4")
        .arg(host())
        .arg(m_port)
        .arg(optionValue(database.isEmpty() ? databaseName() : database), optionValue(user()));
}

QSqlDatabase PgTestCluster::open(const QString &connection, const QString &database) const
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
    db.setHostName(host());
    db.setPort(m_port);
    db.setUserName(user());
    db.setDatabaseName(database.isEmpty() ? databaseName() : database);
    if (m_running)
        db.open();
    return db;
}

bool PgTestCluster::createDatabase(const QString &name, QString *error)
{
    static int serial = 0;
    const QString connection = QStringLiteral("PgTestCluster-%1").arg(++serial);
    QString failure;
    {
        QSqlDatabase db = open(connection);
        if (!m_running) {
            failure = QStringLiteral("the cluster is not running");
        } else if (!db.isOpen()) {
            failure = db.lastError().text();
        } else {
            QSqlQuery query(db);
            const QString quoted = db.driver()->escapeIdentifier(name, QSqlDriver::TableName);
            if (!query.exec(QStringLiteral("CREATE DATABASE ") + quoted))
                failure = query.lastError().text();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    if (!failure.isEmpty() && error)
        *error = QStringLiteral("cannot create database %1: %2").arg(name, failure);
    return failure.isEmpty();
}

bool PgTestCluster::findTools(QString *error)
{
    // Debian keeps each major version apart; the newest one installed wins.
    QDir versions(QStringLiteral("/usr/lib/postgresql"));
    QStringList found = versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QCollator numeric;
    numeric.setNumericMode(true);
    std::sort(found.begin(), found.end(), [&numeric](const QString &a, const QString &b) {
        return numeric.compare(a, b) > 0;
    });
    for (const QString &version : std::as_const(found)) {
        const QString bin = versions.filePath(version + QStringLiteral("/bin/"));
        if (QFileInfo(bin + QStringLiteral("initdb")).isExecutable()
            && QFileInfo(bin + QStringLiteral("pg_ctl")).isExecutable()) {
            m_initdb = bin + QStringLiteral("initdb");
            m_pgCtl = bin + QStringLiteral("pg_ctl");
            return true;
        }
    }
    m_initdb = QStandardPaths::findExecutable(QStringLiteral("initdb"));
    m_pgCtl = QStandardPaths::findExecutable(QStringLiteral("pg_ctl"));
    if (!m_initdb.isEmpty() && !m_pgCtl.isEmpty())
        return true;
    *error = QStringLiteral("initdb and pg_ctl not found in /usr/lib/postgresql/*/bin nor on "
                            "PATH; scripts/install-deps.sh installs them");
    return false;
}

bool PgTestCluster::run(const QString &program,
                        const QStringList &arguments,
                        int timeoutMs,
                        QString *output) const
{
    QProcess process;
    // The tools must not start in a folder `nobody` cannot enter, nor print in another language.
    process.setWorkingDirectory(m_dir.path());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (m_dropPrivileges.isEmpty())
        process.start(program, arguments);
    else
        process.start(QStringLiteral("setpriv"),
                      m_dropPrivileges + QStringList(program) + arguments);
    if (!process.waitForStarted()) {
        *output = process.errorString();
        return false;
    }
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        *output = QStringLiteral("no answer within %1 s\n").arg(timeoutMs / 1000)
                  + QString::fromLocal8Bit(process.readAll());
        return false;
    }
    *output = QString::fromLocal8Bit(process.readAll()).trimmed();
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Also after a failed or timed-out start: whatever server left its pid file behind goes.
void PgTestCluster::stop()
{
    m_running = false;
    if (!m_dir.isValid() || !QFile::exists(path(QStringLiteral("data/postmaster.pid"))))
        return;
    QString output;
    if (!run(m_pgCtl,
             {QStringLiteral("-D"),
              path(QStringLiteral("data")),
              QStringLiteral("-m"),
              QStringLiteral("fast"),
              QStringLiteral("-w"),
              QStringLiteral("-t"),
              QString::number(ServerTimeoutS),
              QStringLiteral("stop")},
             ServerTimeoutMs,
             &output))
        qWarning("PgTestCluster: pg_ctl stop failed: %s", qPrintable(output));
}

QString PgTestCluster::path(const QString &relative) const
{
    return m_dir.path() + QLatin1Char('/') + relative;
}

bool PgTestCluster::freeze(int thawAfterMs, QString *error)
{
    thaw();
    QFile pidFile(path(QStringLiteral("data/postmaster.pid")));
    const qint64 postmaster = pidFile.open(QIODevice::ReadOnly)
                                  ? pidFile.readLine().trimmed().toLongLong()
                                  : 0;
    if (postmaster <= 0) {
        *error = QStringLiteral("the server's postmaster.pid cannot be read");
        return false;
    }
    // The postmaster first: stopped, it starts no new process.
    std::vector<qint64> processes{postmaster};
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &entry : entries) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!number || !stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid ...": the name may hold blanks and brackets.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields.at(1).toLongLong() == postmaster)
            processes.push_back(pid);
    }
    const std::lock_guard lock(m_frozenMutex);
    for (const qint64 pid : processes) {
        // A process that ended since the list was read has nothing to stop.
        if (::kill(pid_t(pid), SIGSTOP) != 0 && !(errno == ESRCH && pid != postmaster)) {
            for (const qint64 stopped : m_frozen)
                ::kill(pid_t(stopped), SIGCONT);
            m_frozen.clear();
            *error = QStringLiteral("cannot stop process %1 of the server").arg(pid);
            return false;
        }
        m_frozen.push_back(pid);
    }
    m_thawAsked = false;
    m_watchdog = std::thread([this, thawAfterMs] {
        std::unique_lock wait(m_frozenMutex);
        if (!m_thawed.wait_for(wait, std::chrono::milliseconds(thawAfterMs),
                               [this] { return m_thawAsked; }))
            qWarning("PgTestCluster: the server stayed frozen for %d ms; resumed", thawAfterMs);
        wait.unlock();
        resume();
    });
    return true;
}

void PgTestCluster::thaw()
{
    {
        const std::lock_guard lock(m_frozenMutex);
        m_thawAsked = true;
    }
    m_thawed.notify_all();
    if (m_watchdog.joinable())
        m_watchdog.join();
    resume();
}

void PgTestCluster::resume()
{
    const std::lock_guard lock(m_frozenMutex);
    for (const qint64 pid : m_frozen)
        ::kill(pid_t(pid), SIGCONT);
    m_frozen.clear();
}

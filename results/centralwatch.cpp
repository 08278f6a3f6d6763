#include "results/centralwatch.h"

#include "results/centralcopy.h"
#include "results/resultslogging.h"

#include <QHash>
#include <QSqlDatabase>

#include <condition_variable>
#include <limits>
#include <mutex>
#include <thread>

#include <libpq-fe.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace {

// How often the watched sockets are looked at.
constexpr int lookEveryMs = 200;

class Watch
{
public:
    ~Watch()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_ending = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

    void add(const QString &connection, int socket, int silenceMs)
    {
        const std::lock_guard lock(m_mutex);
        m_watched.insert(connection, {socket, silenceMs});
        if (!m_thread.joinable())
            m_thread = std::thread([this] { run(); });
    }

    void remove(const QString &connection)
    {
        // Under the lock: once the socket is closed its number can name another file.
        const std::lock_guard lock(m_mutex);
        m_watched.remove(connection);
    }

private:
    struct Watched
    {
        int socket;
        int silenceMs;
    };

    void run()
    {
        std::unique_lock lock(m_mutex);
        while (!m_ending) {
            for (auto it = m_watched.begin(); it != m_watched.end(); ++it) {
                if (!waitedTooLong(it.value()))
                    continue;
                qCWarning(lcResults).noquote()
                    << QStringLiteral("the central database did not answer for %1 s: the "
                                      "connection is given up")
                           .arg(it->silenceMs / 1000.0);
                ::shutdown(it->socket, SHUT_RDWR);
                it->silenceMs = std::numeric_limits<int>::max(); // told once
            }
            m_wake.wait_for(lock, std::chrono::milliseconds(lookEveryMs));
        }
    }

    // Data sent after the last data heard, longer ago than the bound: the server owes an
    // answer and gives none.
    static bool waitedTooLong(const Watched &watched)
    {
        tcp_info info{};
        socklen_t size = sizeof info;
        if (::getsockopt(watched.socket, IPPROTO_TCP, TCP_INFO, &info, &size) != 0)
            return false;
        return info.tcpi_last_data_sent < info.tcpi_last_data_recv
               && info.tcpi_last_data_sent > quint32(watched.silenceMs);
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    QHash<QString, Watched> m_watched;
    std::thread m_thread;
    bool m_ending = false;
};

Watch &watch()
{
    static Watch instance;
    return instance;
}

} // namespace

void WatchCentralConnection(const QString &connection, int silenceMs)
{
    PGconn *native = NativeCentralConnection(QSqlDatabase::database(connection, false));
    if (native && PQsocket(native) >= 0)
        watch().add(connection, PQsocket(native), silenceMs);
}

void UnwatchCentralConnection(const QString &connection)
{
    watch().remove(connection);
}

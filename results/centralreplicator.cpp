#include "results/centralreplicator.h"

#include "base/sqlitefile.h"
#include "results/boundquery.h"
#include "results/centralbatch.h"
#include "results/centraldatabase.h"
#include "results/replicationstatus.h"
#include "results/resultsschema.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariantList>

#include <utility>

CentralReplicator::CentralReplicator(const QString &localPath, const QString &centralOptions,
                                     CentralCut *cut, int exchangeDeadlineMs)
    : m_localPath(localPath)
    , m_options(centralOptions)
    , m_cut(cut)
    , m_deadlineMs(exchangeDeadlineMs)
{
}

CentralReplicator::~CentralReplicator()
{
    closeCentral();
    if (!m_local.isEmpty())
        CloseSqliteFile(m_local);
}

QString CentralReplicator::openLocal()
{
    if (!m_local.isEmpty())
        return {};
    const QString connection = UniqueSqliteConnection(QStringLiteral("replication-local"));
    if (const QString problem = OpenSqliteFile(m_localPath, connection); !problem.isEmpty())
        return QStringLiteral("The results store %1 cannot be opened: %2").arg(m_localPath, problem);
    // Bookkeeping of this station only, per central database: how far it has the pieces,
    // the rows it refused, and when it was last reached.
    if (const QString problem = ExecSqlite(
            connection,
            {QStringLiteral("PRAGMA busy_timeout = 2000"),
             QStringLiteral("CREATE TABLE IF NOT EXISTS replication_mark (target TEXT PRIMARY "
                            "KEY, last_piece BIGINT NOT NULL)"),
             QStringLiteral("CREATE TABLE IF NOT EXISTS replication_set_aside (target TEXT NOT "
                            "NULL, what TEXT NOT NULL, row_key TEXT NOT NULL, reason TEXT NOT "
                            "NULL, set_aside TEXT NOT NULL, PRIMARY KEY (target, what, "
                            "row_key))"),
             QStringLiteral("CREATE TABLE IF NOT EXISTS replication_exchange (target TEXT "
                            "PRIMARY KEY, central_version INTEGER NOT NULL, exchanged TEXT)")});
        !problem.isEmpty()) {
        CloseSqliteFile(connection);
        return problem;
    }
    m_local = connection;
    return {};
}

QString CentralReplicator::upgradedElsewhere() const
{
    return QStringLiteral("The central database (%1) is being upgraded by another station; "
                          "the pieces wait here until it is done.")
        .arg(CentralOptionsShown(m_options));
}

QString CentralReplicator::openCentral(int connectLimitS)
{
    if (!m_central.isEmpty()) {
        if (QSqlDatabase::database(m_central, false).isOpen())
            return {};
        closeCentral();
    }
    if (connectLimitS < 2)
        return QStringLiteral("no time was left to connect");
    const QString connection = UniqueSqliteConnection(QStringLiteral("replication-central"));
    bool busy = false;
    if (const QString problem = OpenCentralDatabaseToSend(m_options, connection, m_cut,
                                                          connectLimitS, &m_version, &busy);
        !problem.isEmpty())
        return busy ? upgradedElsewhere() : problem;
    m_central = connection;
    noteExchange(m_version, false);
    // A server that is slow but answers ends a statement itself; a silent one is cut.
    QSqlQuery query(QSqlDatabase::database(m_central));
    if (!query.exec(QStringLiteral("SET statement_timeout = %1").arg(StatementTimeoutMs))) {
        const QString problem = query.lastError().text();
        closeCentral();
        return problem;
    }
    return {};
}

QString CentralReplicator::exchange(const std::function<QString()> &work)
{
    if (m_cut)
        m_cut->begin(m_deadlineMs);
    const QString problem = work();
    if (m_cut)
        m_cut->end();
    return problem;
}

void CentralReplicator::closeCentral()
{
    if (m_central.isEmpty())
        return;
    if (m_cut)
        m_cut->release();
    CloseCentralDatabase(m_central);
    m_central.clear();
}

qint64 CentralReplicator::mark()
{
    QSqlQuery query(QSqlDatabase::database(m_local));
    if (!ExecBound(query, QStringLiteral("SELECT last_piece FROM replication_mark WHERE target = ?"),
                   {m_options})
             .isEmpty())
        return -1;
    return query.next() ? query.value(0).toLongLong() : 0;
}

qint64 CentralReplicator::backlog()
{
    qint64 count = -1;
    if (openLocal().isEmpty())
        ReplicationBacklog(QSqlDatabase::database(m_local), m_options, &count);
    return count;
}

CentralReplicator::Outcome CentralReplicator::push(const std::function<bool()> &stopRequested)
{
    Pushing how;
    how.stopRequested = stopRequested;
    return push(how);
}

CentralReplicator::Outcome CentralReplicator::push(const Pushing &how)
{
    Outcome outcome;
    outcome.problem = openLocal();
    bool upgraded = false;
    bool justUpgraded = false;
    while (outcome.problem.isEmpty()
           && (std::exchange(justUpgraded, false) || !how.stopRequested
               || !how.stopRequested())) {
        // Connected before the first batch: a push asked to stop does not even connect.
        outcome.asked = true;
        outcome.problem = exchange([&] { return openCentral(how.connectLimitS); });
        if (!outcome.problem.isEmpty()) {
            if (m_cut && m_cut->wasCut())
                outcome.problem = QStringLiteral("Sending results to the central database (%1) "
                                                 "failed: no answer in time")
                                      .arg(CentralOptionsShown(m_options));
            break;
        }
        if (m_version < ResultsSchemaVersion) {
            // Not a batch's work: the job is done apart, without the batch's deadline.
            closeCentral();
            if (!how.mayUpgrade || upgraded) {
                outcome.upgradeDue = true;
                break;
            }
            outcome.problem = upgrade(how);
            upgraded = justUpgraded = true;
            continue;
        }
        qint64 taken = 0;
        if (const QString problem = exchange([&] { return sendBatch(&outcome, &taken); });
            !problem.isEmpty())
            outcome.problem = QStringLiteral("Sending results to the central database (%1) "
                                             "failed: %2")
                                  .arg(CentralOptionsShown(m_options),
                                       m_cut && m_cut->wasCut()
                                           ? QStringLiteral("no answer in time")
                                           : problem.trimmed());
        if (taken == 0)
            break;
    }
    // A broken connection is opened anew on the next push.
    if (!outcome.problem.isEmpty())
        closeCentral();
    else if (outcome.asked && !outcome.upgradeDue)
        noteExchange(m_version, true);
    outcome.backlog = backlog();
    return outcome;
}

QString CentralReplicator::upgrade(const Pushing &how)
{
    QElapsedTimer took;
    took.start();
    CentralUpgrade job;
    job.wait = false;
    job.cut = m_cut;
    job.progress = [&](int step, int steps) {
        if (how.progress)
            how.progress(step, steps, took.elapsed());
    };
    if (m_cut)
        m_cut->begin(CentralUpgradeLimitMs);
    bool busy = false;
    const QString problem = UpgradeCentralDatabase(m_options, job, &busy);
    const bool cut = m_cut && m_cut->wasCut();
    if (m_cut)
        m_cut->end();
    if (busy)
        return upgradedElsewhere();
    if (problem.isEmpty())
        return {};
    return QStringLiteral("The upgrade of the central database (%1) was given up and is done "
                          "again later (or by `ravik-view results upgrade --central`): %2")
        .arg(CentralOptionsShown(m_options),
             cut ? QStringLiteral("no answer in time, or the sending ended") : problem.trimmed());
}

QString CentralReplicator::sendBatch(Outcome *outcome, qint64 *taken)
{
    *taken = 0;
    QSqlDatabase local = QSqlDatabase::database(m_local);
    QSqlDatabase central = QSqlDatabase::database(m_central);
    const qint64 from = mark();
    if (from < 0)
        return QStringLiteral("the mark of the pieces sent cannot be read");
    CentralBatch batch;
    if (const QString problem = ReadCentralBatch(local, from, &batch); !problem.isEmpty())
        return problem;
    if (batch.pieces.isEmpty())
        return {};
    QList<QStringList> setAside;
    if (const QString problem = WriteCentralBatch(local, central, batch, &setAside);
        !problem.isEmpty())
        return problem;
    if (const QString failed = noteSetAside(setAside); !failed.isEmpty())
        return failed;
    // Only now is the batch the central database's; a mark that fails to move sends the
    // batch again, which adds nothing.
    QSqlQuery query(local);
    if (const QString failed = ExecBound(
            query,
            QStringLiteral("INSERT INTO replication_mark (target, last_piece) VALUES (?, ?) ON "
                           "CONFLICT (target) DO UPDATE SET last_piece = excluded.last_piece"),
            {m_options, batch.to});
        !failed.isEmpty())
        return failed;
    *taken = batch.pieces.size();
    const qint64 piecesAside = std::count_if(setAside.cbegin(), setAside.cend(),
                                             [](const QStringList &row) {
                                                 return row.first() == QLatin1String("piece");
                                             });
    outcome->sent += batch.pieces.size() - piecesAside;
    outcome->setAside += setAside.size();
    if (outcome->setAsideReason.isEmpty() && !setAside.isEmpty())
        outcome->setAsideReason = QStringLiteral("%1 %2: %3").arg(
            setAside.first().at(0), setAside.first().at(1), setAside.first().at(2).trimmed());
    return {};
}

QString CentralReplicator::noteSetAside(const QList<QStringList> &rows)
{
    const QString now = ResultsTimeText(QDateTime::currentDateTime());
    for (const QStringList &row : rows) {
        QSqlQuery query(QSqlDatabase::database(m_local));
        if (const QString problem = ExecBound(
                query,
                QStringLiteral("INSERT INTO replication_set_aside (target, what, row_key, "
                               "reason, set_aside) VALUES (?, ?, ?, ?, ?) ON CONFLICT (target, "
                               "what, row_key) DO UPDATE SET reason = excluded.reason"),
                {m_options, row.at(0), row.at(1), row.at(2).trimmed(), now});
            !problem.isEmpty())
            return problem;
    }
    return {};
}

void CentralReplicator::noteExchange(int version, bool exchanged)
{
    // Only told by `results status`: a failure to note it holds nothing up.
    QSqlQuery query(QSqlDatabase::database(m_local));
    ExecBound(query,
              exchanged ? QStringLiteral("INSERT INTO replication_exchange (target, "
                                         "central_version, exchanged) VALUES (?, ?, ?) ON "
                                         "CONFLICT (target) DO UPDATE SET central_version = "
                                         "excluded.central_version, exchanged = "
                                         "excluded.exchanged")
                        : QStringLiteral("INSERT INTO replication_exchange (target, "
                                         "central_version, exchanged) VALUES (?, ?, ?) ON "
                                         "CONFLICT (target) DO UPDATE SET central_version = "
                                         "excluded.central_version"),
              {m_options, version,
               exchanged ? ResultsTimeText(QDateTime::currentDateTime()) : QVariant()});
}

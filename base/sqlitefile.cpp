#include "base/sqlitefile.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <atomic>

QString OpenSqliteFile(const QString &path, const QString &connection)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return QStringLiteral("its folder cannot be made");
    QString reason;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
        if (db.open()) {
            // Write-ahead log with normal syncing: a crash loses at most the last
            // transaction and never leaves a broken file, and a list is written without a
            // wait for the disk on every commit.
            QSqlQuery query(db);
            if (query.exec(QStringLiteral("PRAGMA journal_mode=WAL"))
                && query.exec(QStringLiteral("PRAGMA synchronous=NORMAL")))
                return {};
            reason = query.lastError().text();
            query.finish();
            db.close();
        } else {
            reason = db.lastError().text();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return reason;
}

void CloseSqliteFile(const QString &connection)
{
    QSqlDatabase::database(connection, false).close();
    QSqlDatabase::removeDatabase(connection);
}

QString ExecSqlite(const QString &connection, const QStringList &statements)
{
    QSqlQuery query(QSqlDatabase::database(connection));
    for (const QString &statement : statements) {
        if (!query.exec(statement))
            return query.lastError().text();
    }
    return {};
}

QString UniqueSqliteConnection(const QString &prefix)
{
    static std::atomic<int> counter = 0;
    return prefix + QString::number(++counter);
}

/*
 * Opens the line server's read-only source under a named Qt SQL connection. That source is the
 * central database when options are given, otherwise the station's SQLite store, whose schema is
 * checked before use. If opening the store fails, the connection is closed and removed, and the
 * text names the store through LineSourceShown.
 */
#include "line/linesource.h"

#include "results/centraldatabase.h"
#include "results/resultsschema.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>

QString OpenLineSource(const LineSource &source, const QString &connection)
{
    if (!source.central.isEmpty())
        return OpenCentralDatabaseToRead(source.central, connection, source.queryLimitMs);
    const QString shown = LineSourceShown(source);
    // A missing store file is reported before any connection is added, so nothing is created at
    // that path.
    if (!QFileInfo(source.storePath).isFile())
        return QStringLiteral("%1 does not exist: the station has stored no piece yet.")
            .arg(shown);
    QString reason;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(source.storePath);
        // Read-only: the station keeps writing beside the server, which waits for its
        // commits a little rather than failing.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=2000"));
        // A store that opens but has the wrong schema counts as a failure too.
        if (!db.open())
            reason = db.lastError().text();
        else
            reason = CheckResultsSchema(db);
        if (!reason.isEmpty())
            db.close();
    }
    if (reason.isEmpty())
        return {};
    QSqlDatabase::removeDatabase(connection);
    return QStringLiteral("%1 cannot be read: %2").arg(shown, reason);
}

void CloseLineSource(const QString &connection)
{
    // Either kind of connection closes alike.
    CloseCentralDatabase(connection);
}

QString LineSourceShown(const LineSource &source)
{
    if (!source.central.isEmpty())
        return QStringLiteral("the central database (%1)")
            .arg(CentralOptionsShown(source.central));
    return QStringLiteral("the results store %1").arg(QDir::toNativeSeparators(source.storePath));
}

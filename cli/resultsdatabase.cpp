/*
 * Opens and closes the connection the results commands read through: the central database named in
 * the system settings, or the station's own SQLite results store, which must already exist.
 */
#include "cli/resultsdatabase.h"

#include "base/sqlitefile.h"
#include "config/systemsettings.h"
#include "results/centraldatabase.h"
#include "results/centralreplicator.h"
#include "results/resultsstore.h"

#include <QDir>
#include <QFileInfo>

QString OpenResultsDatabase(bool central, const QString &connection)
{
    if (central) {
        QString options;
        // An empty setting stops here with the settings file named; otherwise the setting's text
        // becomes the connection's options.
        if (const QString problem = CentralDatabaseSetting(&options); !problem.isEmpty())
            return problem;
        // Read-only, nothing made or upgraded; the replication's bounds hold for a reader too.
        return OpenCentralDatabaseToRead(options, connection,
                                         CentralReplicator::StatementTimeoutMs);
    }
    const QString path = ResultsStore::stationDatabasePath();
    // A store that was never created is reported with its path, not opened.
    if (!QFileInfo::exists(path))
        return QStringLiteral("The station has no results store yet (%1): no piece was "
                              "stored.")
            .arg(QDir::toNativeSeparators(path));
    if (const QString problem = OpenSqliteFile(path, connection); !problem.isEmpty())
        return QStringLiteral("The results store %1 cannot be opened: %2")
            .arg(QDir::toNativeSeparators(path), problem);
    return {};
}

// Needs the same `central` flag as the open, since each kind of database is closed by its own
// routine.
void CloseResultsDatabase(bool central, const QString &connection)
{
    if (central)
        CloseCentralDatabase(connection);
    else
        CloseSqliteFile(connection);
}

QString CentralDatabaseSetting(QString *options)
{
    *options = SystemSettings().CentralDatabase;
    // `options` is set even when empty; the problem text tells the caller it cannot be used.
    if (!options->isEmpty())
        return {};
    return QStringLiteral("No central database is set: \"CentralDatabase=\" of %1 is empty.")
        .arg(QDir::toNativeSeparators(SettingsFilePath()));
}

#include "cli/resultsstatus.h"

#include "cli/headlessstation.h"
#include "cli/resultsdatabase.h"
#include "results/centraldatabase.h"
#include "results/replicationstatus.h"
#include "results/resultsschema.h"
#include "results/resultsstore.h"

#include <QDir>
#include <QFileInfo>

int ShowResultsStatus(QTextStream &out)
{
    QString options;
    if (const QString problem = CentralDatabaseSetting(&options); !problem.isEmpty())
        return HeadlessError(problem);
    if (const QString problem = CentralOptionsProblem(options); !problem.isEmpty())
        return HeadlessError(problem);
    const QString path = ResultsStore::stationDatabasePath();
    ReplicationStatus status;
    if (QFileInfo::exists(path)) {
        if (const QString problem = ReadReplicationStatus(path, options, &status);
            !problem.isEmpty())
            return HeadlessError(QStringLiteral("The results store %1 cannot be read: %2")
                                     .arg(QDir::toNativeSeparators(path), problem));
    }
    out << "central database: " << CentralOptionsShown(options) << '\n'
        << "pieces waiting to be sent: " << status.backlog << '\n'
        << "rows set aside (refused by the central database): " << status.setAside.size() << '\n';
    for (const ReplicationStatus::SetAside &row : std::as_const(status.setAside))
        out << "  " << row.what << ' ' << row.key << " (" << row.when << "): " << row.reason
            << '\n';
    out << "central tables: ";
    if (status.centralVersion < 0)
        out << "not reached yet";
    else if (status.centralVersion == 0)
        out << "none yet";
    else
        out << "version " << status.centralVersion;
    out << " (this program's: " << ResultsSchemaVersion << ")\n"
        << "last exchange: "
        << (status.lastExchange.isEmpty() ? QStringLiteral("none") : status.lastExchange) << '\n';
    out.flush();
    return 0;
}

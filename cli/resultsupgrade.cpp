#include "cli/resultsupgrade.h"

#include "cli/headlessstation.h"
#include "cli/resultsdatabase.h"
#include "results/centraldatabase.h"
#include "results/resultsschema.h"

#include <QElapsedTimer>

int UpgradeCentralResults(QTextStream &out)
{
    QString options;
    if (const QString problem = CentralDatabaseSetting(&options); !problem.isEmpty())
        return HeadlessError(problem);
    QElapsedTimer took;
    took.start();
    bool upgraded = false;
    CentralUpgrade how;
    how.progress = [&](int step, int steps) {
        upgraded = true;
        out << "upgrading the central database's tables to version " << ResultsSchemaVersion
            << ": step " << step << " of " << steps << ", " << took.elapsed() / 1000
            << " s so far\n";
        out.flush();
    };
    if (const QString problem = UpgradeCentralDatabase(options, how); !problem.isEmpty())
        return HeadlessError(problem);
    out << "The central database (" << CentralOptionsShown(options) << ") has version "
        << ResultsSchemaVersion << " of the results tables"
        << (upgraded ? QStringLiteral(" now (%1 s).").arg(took.elapsed() / 1000.0, 0, 'f', 1)
                     : QStringLiteral(" already."))
        << '\n';
    out.flush();
    return 0;
}

/*
 * Runs the results command. One positional word picks yield, export, capability, import, status or
 * upgrade, and shared options filter by date, program, station id and step. Every option is
 * checked before the station is touched. The station folder is then opened read-only, or with
 * store access for import, and import, status and upgrade are handed to their own routines. Yield,
 * capability and export share one connection, opened on the station's store or the central
 * database and closed by a scope guard. CSV files are written through writeWhole.
 */
#include "cli/resultscommands.h"

#include "base/commandline.h"
#include "base/stationfile.h"
#include "cli/headlessstation.h"
#include "cli/resultsdatabase.h"
#include "cli/resultsstatus.h"
#include "cli/resultsupgrade.h"
#include "cli/subgroupoption.h"
#include "results/resultsquery.h"
#include "results/resultsseries.h"
#include "results/resultsstore.h"
#include "run/resultscatchup.h"
#include "statistics/capabilitytable.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <functional>

namespace {

// Status for success and for --help; failures return what HeadlessError gives.
constexpr int ExitDone = 0;

// Writes `path` whole or not at all: a table cut off midway would read as a complete one.
// `write` writes into the device and returns an empty text or what failed.
QString writeWhole(const QString &path, const std::function<QString(QIODevice *)> &write)
{
    // QSaveFile writes to a temporary file, and only commit() puts it at `path`. Returning without
    // a commit leaves any earlier file at `path` as it was.
    QSaveFile file(path);
    QString problem;
    // Unbuffered, so each write goes straight to the file rather than waiting in its buffer.
    if (file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        // The sink, unlike the file's own buffer, names the system's reason on a full disk.
        WholeWriteSink sink(file);
        problem = write(&sink);
        // Each stage runs only if the one before it succeeded: the caller's write, then the sink's
        // finish, then the commit. The first problem is the one reported.
        if (problem.isEmpty())
            problem = sink.finish();
        if (problem.isEmpty() && !file.commit())
            problem = file.errorString();
    } else {
        problem = file.errorString();
    }
    if (problem.isEmpty())
        return {};
    // The problem is reported with the path in the system's separators.
    return QStringLiteral("%1 cannot be written: %2").arg(QDir::toNativeSeparators(path), problem);
}

// `results import`: the pieces of data files written before the store, or missing from it,
// added to the station's store; pieces there already are skipped.
int importDataFiles(const QStringList &files, QTextStream &out)
{
    // The store is opened once for all the files. A failed open ends the command before any file
    // is read.
    ResultsStore store;
    if (const QString problem = store.open(); !problem.isEmpty())
        return HeadlessError(problem);
    int status = ExitDone;
    for (const QString &name : files) {
        // Made absolute, so the catch-up and the printed line carry the full path whatever the
        // working folder is.
        const QString path = QFileInfo(name).absoluteFilePath();
        qint64 added = 0;
        // The reader names what is there instead of a regular file (a pipe, a folder).
        if (const QString problem = CatchUpDataFile(store, path, &added); !problem.isEmpty()) {
            // Prints the message; its returned status is dropped because the loop goes on. The
            // remaining files still import, and the exit status reports the failure at the end.
            HeadlessError(problem);
            status = HeadlessExitError;
            continue;
        }
        out << QDir::toNativeSeparators(path) << ": " << added << " pieces added\n";
        out.flush();
    }
    return status;
}

} // namespace

int RunResultsCommand(const QStringList &args)
{
    QTextStream out(stdout);
    return RunResultsCommand(args, out);
}

int RunResultsCommand(const QStringList &args, QTextStream &out)
{
    TCommandLine line(QStringLiteral("results"),
                      QStringLiteral("yield|export|capability [options] | import DATAFILE... | "
                                     "status | upgrade --central"),
                      QStringLiteral("The yield of the station's results store (or of the "
                                     "line's central database), every measurement as a CSV "
                                     "table, the process capability of every step, "
                                     "data files added to the store, how the sending to the "
                                     "central database stands, and its tables upgraded."));
    // The first positional word; import takes the data files after it as further positional words.
    line.addArgument(QStringLiteral("what"),
                     QStringLiteral("yield, export, capability, import, status or upgrade"));
    const QCommandLineOption since(QStringLiteral("since"),
                                   QStringLiteral("Only pieces started on DATE or later "
                                                  "(YYYY-MM-DD)."),
                                   QStringLiteral("DATE"));
    const QCommandLineOption program(QStringLiteral("program"),
                                     QStringLiteral("Only pieces of the test program NAME "
                                                    "(its file name, e.g. Coil.ziz)."),
                                     QStringLiteral("NAME"));
    const QCommandLineOption by(QStringLiteral("by"),
                                QStringLiteral("yield: group by station, program (default), "
                                               "day or step (the failing steps ranked)."),
                                QStringLiteral("GROUP"),
                                QStringLiteral("program"));
    const QCommandLineOption central(QStringLiteral("central"),
                                     QStringLiteral("Ask the central database of the "
                                                    "settings instead of the station's store."));
    const QCommandLineOption csv(QStringLiteral("csv"),
                                 QStringLiteral("export, capability: the CSV file to write."),
                                 QStringLiteral("FILE"));
    const QCommandLineOption step(QStringLiteral("step"),
                                  QStringLiteral("capability: only step N."),
                                  QStringLiteral("N"));
    const QCommandLineOption subgroup
        = SubgroupOption(QStringLiteral("capability: sigma within from the subgroups' ranges "
                                        "(single pieces: the moving ranges)."));
    const QCommandLineOption stationId(QStringLiteral("station-id"),
                                       QStringLiteral("Only pieces of the station ID (the id "
                                                      "its Database/station.id holds)."),
                                       QStringLiteral("ID"));
    const QCommandLineOption station = TCommandLine::StationOption();
    for (const QCommandLineOption &option :
         {since, program, by, central, csv, step, subgroup, stationId, station})
        line.add(option);
    if (const QString problem = line.parse(args); !problem.isEmpty())
        return HeadlessError(line.complaint(problem));
    if (line.helpAsked()) {
        out << line.helpText();
        return ExitDone;
    }
    const QString what = line.positional().value(0);
    const bool importing = what == QLatin1String("import");
    // "import" alone gets its own message before the general check. Every other word must stand
    // alone, so "yield extra" is refused.
    if (importing && line.positional().size() < 2)
        return HeadlessError(line.complaint(QStringLiteral("import needs one data file or more")));
    if ((!importing && line.positional().size() != 1)
        || !QStringList{"yield", "export", "capability", "import", "status", "upgrade"}.contains(
            what))
        return HeadlessError(line.complaint(QStringLiteral(
            "say \"yield\", \"export\", \"capability\", \"import\", \"status\" or \"upgrade\"")));
    // Upgrading runs only against the central database.
    if (what == QLatin1String("upgrade") && !line.isSet(central))
        return HeadlessError(line.complaint(
            QStringLiteral("upgrade needs --central: the station upgrades its own store itself")));
    bool stepRead = true;
    // Without --step the number is 0. Given, it must read as a whole number from 1, so "0", "-2"
    // and "x" are each refused.
    const int stepNumber = line.isSet(step) ? line.value(step).toInt(&stepRead) : 0;
    if (!stepRead || stepNumber < 0 || (line.isSet(step) && stepNumber == 0))
        return HeadlessError(line.complaint(
            QStringLiteral("--step needs a step number, not \"%1\"").arg(line.value(step))));
    // The subgroup size is checked for every word, not only for capability.
    const std::optional<int> subgroupSize = SubgroupSizeNamed(line.value(subgroup));
    if (!subgroupSize)
        return HeadlessError(line.complaint(SubgroupSizeComplaint(line.value(subgroup))));
    ResultsFilter filter;
    if (line.isSet(since)) {
        // Only an ISO date is taken, and it is written back as ISO text, so the filter always gets
        // that form.
        const QDate date = QDate::fromString(line.value(since), Qt::ISODate);
        if (!date.isValid())
            return HeadlessError(line.complaint(
                QStringLiteral("--since needs a date as YYYY-MM-DD, not \"%1\"").arg(line.value(since))));
        filter.since = date.toString(Qt::ISODate);
    }
    filter.program = line.value(program);
    filter.station = line.value(stationId);
    // --by defaults to "program", so the group is checked, and set, for every word.
    const std::optional<YieldGroup> group = YieldGroupNamed(line.value(by));
    if (!group)
        return HeadlessError(line.complaint(
            QStringLiteral("--by takes station, program, day or step, not \"%1\"").arg(line.value(by))));
    if (what == QLatin1String("export") && !line.isSet(csv))
        return HeadlessError(line.complaint(QStringLiteral("export needs --csv FILE")));

    // An import writes the store: never beside a running station.
    THeadlessStation stationFolder;
    if (const QString problem
        = stationFolder.open(line.value(station),
                             false,
                             importing ? THeadlessStation::Store : THeadlessStation::ReadOnly);
        !problem.isEmpty())
        return HeadlessError(problem);
    // Import, status and upgrade return before the connection below is opened and never use it.
    if (importing)
        return importDataFiles(line.positional().mid(1), out);
    if (what == QLatin1String("status"))
        return ShowResultsStatus(out);
    if (what == QLatin1String("upgrade"))
        return UpgradeCentralResults(out);
    const bool fromCentral = line.isSet(central);
    const QString connection = QStringLiteral("results-command");
    if (const QString problem = OpenResultsDatabase(fromCentral, connection); !problem.isEmpty())
        return HeadlessError(problem);
    const auto closing = qScopeGuard([&] { CloseResultsDatabase(fromCentral, connection); });
    // The connection opened just above, by its name.
    QSqlDatabase db = QSqlDatabase::database(connection);

    if (what == QLatin1String("yield")) {
        QList<YieldRow> rows;
        if (const QString problem = QueryYield(db, *group, filter, &rows); !problem.isEmpty())
            return HeadlessError(QStringLiteral("The yield cannot be read: ") + problem);
        out << YieldTableText(*group, rows);
        out.flush();
        return ExitDone;
    }
    if (what == QLatin1String("capability")) {
        // Takes the same program, station and date filter as the yield, plus the step (0 when
        // --step was absent).
        SeriesFilter seriesFilter;
        seriesFilter.program = filter.program;
        seriesFilter.station = filter.station;
        seriesFilter.since = filter.since;
        seriesFilter.step = stepNumber;
        QList<StepReadings> series;
        if (const QString problem = QueryStepReadings(db, seriesFilter, &series);
            !problem.isEmpty())
            return HeadlessError(QStringLiteral("The capability cannot be read: ") + problem);
        // Finding no readings at all is an error exit, and then no CSV file is written.
        if (series.isEmpty())
            return HeadlessError(NoValuesText(seriesFilter));
        // The subgroup size sets how sigma within is formed from the readings.
        const QList<CapabilityRow> rows = CapabilityRows(series, *subgroupSize);
        if (!line.isSet(csv)) {
            out << CapabilityTableText(rows);
            out.flush();
            return ExitDone;
        }
        // The whole CSV text is built first and written in one call. A short write returns the
        // device's error text, so the file is never committed.
        if (const QString problem = writeWhole(line.value(csv),
                                               [&](QIODevice *device) {
                                                   const QByteArray text = CapabilityCsv(rows);
                                                   return device->write(text) == text.size()
                                                              ? QString()
                                                              : device->errorString();
                                               });
            !problem.isEmpty())
            return HeadlessError(problem);
        out << QDir::toNativeSeparators(line.value(csv)) << ": " << rows.size()
            << " results\n";
        out.flush();
        return ExitDone;
    }
    // Stays -1 unless ExportMeasurements runs; the count printed is the one it returned.
    qint64 rows = -1;
    // export always has --csv here, as it was checked before the station was opened.
    if (const QString problem = writeWhole(line.value(csv),
                                           [&](QIODevice *device) {
                                               QString failed;
                                               rows = ExportMeasurements(db, filter, device,
                                                                         &failed);
                                               return failed;
                                           });
        !problem.isEmpty())
        return HeadlessError(problem);
    out << QDir::toNativeSeparators(line.value(csv)) << ": " << rows << " measurements\n";
    out.flush();
    return ExitDone;
}

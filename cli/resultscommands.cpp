#include "cli/resultscommands.h"

#include "base/commandline.h"
#include "base/stationfile.h"
#include "cli/headlessstation.h"
#include "cli/resultsdatabase.h"
#include "results/resultsquery.h"

#include <QDate>
#include <QDir>
#include <QSaveFile>

namespace {

constexpr int ExitDone = 0;

} // namespace

int RunResultsCommand(const QStringList &args)
{
    QTextStream out(stdout);
    return RunResultsCommand(args, out);
}

int RunResultsCommand(const QStringList &args, QTextStream &out)
{
    TCommandLine line(QStringLiteral("results"),
                      QStringLiteral("yield|export [options]"),
                      QStringLiteral("The yield of the station's results store (or of the "
                                     "line's central database), and every measurement as "
                                     "a CSV table."));
    line.addArgument(QStringLiteral("what"), QStringLiteral("yield or export"));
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
                                 QStringLiteral("export: the CSV file to write."),
                                 QStringLiteral("FILE"));
    const QCommandLineOption station = TCommandLine::StationOption();
    for (const QCommandLineOption &option : {since, program, by, central, csv, station})
        line.add(option);
    if (const QString problem = line.parse(args); !problem.isEmpty())
        return HeadlessError(line.complaint(problem));
    if (line.helpAsked()) {
        out << line.helpText();
        return ExitDone;
    }
    const QString what = line.positional().value(0);
    if (line.positional().size() != 1
        || (what != QLatin1String("yield") && what != QLatin1String("export")))
        return HeadlessError(line.complaint(QStringLiteral("say \"yield\" or \"export\"")));
    ResultsFilter filter;
    if (line.isSet(since)) {
        const QDate date = QDate::fromString(line.value(since), Qt::ISODate);
        if (!date.isValid())
            return HeadlessError(line.complaint(
                QStringLiteral("--since needs a date as YYYY-MM-DD, not \"%1\"").arg(line.value(since))));
        filter.since = date.toString(Qt::ISODate);
    }
    filter.program = line.value(program);
    const std::optional<YieldGroup> group = YieldGroupNamed(line.value(by));
    if (!group)
        return HeadlessError(line.complaint(
            QStringLiteral("--by takes station, program, day or step, not \"%1\"").arg(line.value(by))));
    if (what == QLatin1String("export") && !line.isSet(csv))
        return HeadlessError(line.complaint(QStringLiteral("export needs --csv FILE")));

    THeadlessStation stationFolder;
    if (const QString problem
        = stationFolder.open(line.value(station), false, THeadlessStation::ReadOnly);
        !problem.isEmpty())
        return HeadlessError(problem);
    const bool fromCentral = line.isSet(central);
    const QString connection = QStringLiteral("results-command");
    if (const QString problem = OpenResultsDatabase(fromCentral, connection); !problem.isEmpty())
        return HeadlessError(problem);
    const auto closing = qScopeGuard([&] { CloseResultsDatabase(fromCentral, connection); });
    QSqlDatabase db = QSqlDatabase::database(connection);

    if (what == QLatin1String("yield")) {
        QList<YieldRow> rows;
        if (const QString problem = QueryYield(db, *group, filter, &rows); !problem.isEmpty())
            return HeadlessError(QStringLiteral("The yield cannot be read: ") + problem);
        out << YieldTableText(*group, rows);
        out.flush();
        return ExitDone;
    }
    // Written whole or not at all: a table cut off midway would read as a complete one.
    QSaveFile file(line.value(csv));
    QString problem;
    qint64 rows = -1;
    if (file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        // The sink, unlike the file's own buffer, names the system's reason on a full disk.
        WholeWriteSink sink(file);
        rows = ExportMeasurements(db, filter, &sink, &problem);
        if (rows >= 0)
            problem = sink.finish();
        if (!problem.isEmpty())
            rows = -1;
    } else {
        problem = file.errorString();
    }
    if (rows < 0 || !file.commit())
        return HeadlessError(QStringLiteral("%1 cannot be written: %2")
                                 .arg(QDir::toNativeSeparators(line.value(csv)),
                                      problem.isEmpty() ? file.errorString() : problem));
    out << QDir::toNativeSeparators(line.value(csv)) << ": " << rows << " measurements\n";
    out.flush();
    return ExitDone;
}

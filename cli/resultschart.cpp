/*
 * Builds the control chart of one step's result from the station's results store or the central
 * database, and writes it as a PDF page, a PNG picture or an SVG picture. A second command freezes
 * or releases that chart's limits in the station's store. Both commands share ChartOptions, for
 * the program, step, minor flag and station, plus the subgroup size and pieces where the chart's
 * points matter. They also share parse() for the checks on parse errors, --help and stray words.
 * Each run checks its options, opens the station folder and a database connection, and only then
 * loads the chart; freezing loads the chart with its own limits and stores those as the frozen
 * baseline.
 */
#include "cli/resultschart.h"

#include "base/commandline.h"
#include "base/stationfile.h"
#include "cli/headlessstation.h"
#include "cli/resultsdatabase.h"
#include "cli/subgroupoption.h"
#include "results/resultsstore.h"
#include "statistics/controlchartpage.h"
#include "statistics/frozenbaselines.h"
#include "statistics/storedchart.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QScopeGuard>

namespace {

// Status for success and for --help; every failure returns what HeadlessError gives instead.
constexpr int ExitDone = 0;
// A picture's size in pixels: the proportions of the printed page.
const QSize PictureSize(1400, 960);

// The output chosen by --pdf, --png or --svg; writeChart sends Pdf to the report page writer and
// the other two to writePicture.
enum class ChartFile { Pdf, Png, Svg };

// The chart drawn in memory, then written through the checked writer: a full disk never
// leaves half a picture in place of an older one.
QString writePicture(const QString &path, ChartFile kind, const StoredChart &stored)
{
    // Stays empty if drawing or encoding fails, which becomes "could not be drawn" below instead
    // of an empty file being written.
    QByteArray picture;
    if (kind == ChartFile::Svg) {
        picture = ControlChartSvg(stored.chart, stored.caption, PictureSize);
    } else {
        // Every kind but Svg is drawn here as PNG, and writeChart keeps Pdf away, so only Png
        // arrives. The chart is painted within a 10-pixel margin: the 1400 by 960 picture gives an
        // area from (10,10) to (1390,950), 1380 by 940.
        const QRectF area(QPointF(0, 0), PictureSize);
        QImage image(PictureSize, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        PaintControlChart(painter, area.adjusted(10, 10, -10, -10), stored.chart,
                          stored.caption);
        // Ends the painting before the image is encoded into the buffer.
        painter.end();
        QBuffer buffer(&picture);
        buffer.open(QIODevice::WriteOnly);
        // A failed encoding empties the bytes, so it is reported as a chart that could not be
        // drawn.
        if (!image.save(&buffer, "PNG"))
            picture.clear();
    }
    const bool drawn = !picture.isEmpty();
    const QString problem = drawn ? ReplaceFileContent(path, picture)
                                  : QStringLiteral("the chart could not be drawn");
    // A problem from either drawing or writing is reported with the target path in the system's
    // separators.
    if (!problem.isEmpty())
        return QStringLiteral("The chart %1 cannot be written: %2")
            .arg(QDir::toNativeSeparators(path), problem);
    return {};
}

// The PDF is laid out as one report page of chart and caption; the pictures go through
// writePicture.
QString writeChart(const QString &path, ChartFile kind, const StoredChart &stored)
{
    if (kind == ChartFile::Pdf)
        return WriteReportPdf(path, TControlChartPage(stored.chart, stored.caption));
    return writePicture(path, kind, stored);
}

} // namespace

// Writes to standard output; the overload that takes a stream does the work.
int RunResultsChartCommand(const QStringList &args)
{
    QTextStream out(stdout);
    return RunResultsChartCommand(args, out);
}

namespace {

// The options that name one result's chart: program, step, result, subgroup size, pieces.
struct ChartOptions
{
    QCommandLineOption program{QStringLiteral("program"),
                               QStringLiteral("The test program (its file name, e.g. "
                                              "Coil.ziz)."),
                               QStringLiteral("NAME")};
    QCommandLineOption step{QStringLiteral("step"), QStringLiteral("The step, from 1."),
                            QStringLiteral("N")};
    QCommandLineOption minor{QStringLiteral("minor"),
                             QStringLiteral("The step's minor result instead of its major "
                                            "one.")};
    // Its help text starts with the prefix given; the value is checked by SubgroupSizeNamed in
    // read().
    QCommandLineOption subgroup = SubgroupOption(QStringLiteral("The chart's points:"));
    // Read as a 64-bit count in read(), and only when given.
    QCommandLineOption last{QStringLiteral("last"),
                            QStringLiteral("Only the N most recent pieces (default: all)."),
                            QStringLiteral("N")};
    QCommandLineOption station = TCommandLine::StationOption();

    // Adds the options; `sized` with the subgroup size and the pieces.
    void addTo(TCommandLine &line, bool sized) const
    {
        // Every command takes these four; unfreeze passes `sized` false, so --subgroup and --last
        // are never added for it.
        for (const QCommandLineOption &option : {program, step, minor, station})
            line.add(option);
        if (sized) {
            line.add(subgroup);
            line.add(last);
        }
    }

    // The request the options give (`sized`: with subgroup size and pieces); an empty text,
    // or what is wrong.
    QString read(const TCommandLine &line, bool sized, StoredChartRequest *request) const
    {
        // The checks run in order and stop at the first problem: program, then step, then, when
        // sized, subgroup size and --last. Fields read before the problem stay set in the request.
        request->program = line.value(program);
        if (request->program.isEmpty())
            return QStringLiteral("--program NAME is needed");
        bool ok = false;
        // A word that is not a number fails toInt, and 0 or a negative fails the range; both quote
        // what was given. "--step 0" reads as a number, but 0 < 1, so it is refused.
        request->step = line.value(step).toInt(&ok);
        if (!ok || request->step < 1)
            return QStringLiteral("--step needs a step number from 1, not \"%1\"")
                .arg(line.value(step));
        // Major unless --minor is given.
        request->major = !line.isSet(minor);
        if (!sized)
            return {};
        const std::optional<int> subgroupSize = SubgroupSizeNamed(line.value(subgroup));
        if (!subgroupSize)
            return SubgroupSizeComplaint(line.value(subgroup));
        request->subgroupSize = *subgroupSize;
        // Without --last, lastPieces keeps the request's own value. `ok` is reused here and set
        // again by toLongLong, and "--last 0" is refused like a non-number.
        if (line.isSet(last)) {
            request->lastPieces = line.value(last).toLongLong(&ok);
            if (!ok || request->lastPieces < 1)
                return QStringLiteral("--last needs a number of pieces from 1, not \"%1\"")
                    .arg(line.value(last));
        }
        return {};
    }
};

// Parses `args`: the exit status to end with, or none to go on.
std::optional<int> parse(TCommandLine &line, const QStringList &args, QTextStream &out)
{
    // Parse errors come first, then --help, which prints its text and ends with status 0 even when
    // stray words follow. Any stray positional word is refused after that, and only the first is
    // quoted.
    if (const QString problem = line.parse(args); !problem.isEmpty())
        return HeadlessError(line.complaint(problem));
    if (line.helpAsked()) {
        out << line.helpText();
        return ExitDone;
    }
    if (!line.positional().isEmpty())
        return HeadlessError(line.complaint(
            QStringLiteral("unexpected \"%1\"").arg(line.positional().constFirst())));
    return std::nullopt;
}

// Names the result in messages: step 3, major, program Coil.ziz gives "step 3 major of Coil.ziz".
QString resultText(const StoredChartRequest &request)
{
    return QStringLiteral("step %1 %2 of %3")
        .arg(request.step)
        .arg(request.major ? QStringLiteral("major") : QStringLiteral("minor"),
             request.program);
}

} // namespace

// Order: options, exactly one output file, the station folder read-only, the database, the chart,
// the file, then the summary. Any failure returns at once, so the summary is printed only after
// the file is written.
int RunResultsChartCommand(const QStringList &args, QTextStream &out)
{
    TCommandLine line(QStringLiteral("results chart"),
                      QStringLiteral("--program NAME --step N [options] --pdf|--png|--svg FILE"),
                      QStringLiteral("The control chart of one result of one step from the "
                                     "station's results store (or the line's central "
                                     "database), and the points that break the run rules."));
    const ChartOptions options;
    const QCommandLineOption central(QStringLiteral("central"),
                                     QStringLiteral("Ask the central database of the "
                                                    "settings instead of the station's store."));
    const QCommandLineOption pdf(QStringLiteral("pdf"), QStringLiteral("Write a PDF page."),
                                 QStringLiteral("FILE"));
    const QCommandLineOption png(QStringLiteral("png"), QStringLiteral("Write a PNG picture."),
                                 QStringLiteral("FILE"));
    const QCommandLineOption svg(QStringLiteral("svg"), QStringLiteral("Write an SVG picture."),
                                 QStringLiteral("FILE"));
    options.addTo(line, true);
    for (const QCommandLineOption &option : {central, pdf, png, svg})
        line.add(option);
    if (const std::optional<int> status = parse(line, args, out))
        return *status;

    StoredChartRequest request;
    if (const QString problem = options.read(line, true, &request); !problem.isEmpty())
        return HeadlessError(line.complaint(problem));
    // Each output option given is counted, and `path` and `kind` end as those of the last one set.
    // Giving none, or two such as --pdf with --png, is refused, so past the check they are those
    // of the single one.
    const QList<std::pair<QCommandLineOption, ChartFile>> kinds{
        {pdf, ChartFile::Pdf}, {png, ChartFile::Png}, {svg, ChartFile::Svg}};
    QString path;
    ChartFile kind = ChartFile::Pdf;
    int files = 0;
    for (const auto &[option, fileKind] : kinds) {
        if (line.isSet(option)) {
            path = line.value(option);
            kind = fileKind;
            ++files;
        }
    }
    if (files != 1)
        return HeadlessError(line.complaint(QStringLiteral("give one of --pdf, --png or --svg")));

    // Read-only: a chart only reads the store.
    THeadlessStation stationFolder;
    if (const QString problem
        = stationFolder.open(line.value(options.station), false, THeadlessStation::ReadOnly);
        !problem.isEmpty())
        return HeadlessError(problem);
    const bool fromCentral = line.isSet(central);
    const QString connection = QStringLiteral("results-chart");
    if (const QString problem = OpenResultsDatabase(fromCentral, connection); !problem.isEmpty())
        return HeadlessError(problem);
    // Made only after a successful open. It closes the connection on every return below, with the
    // same central flag that opened it.
    const auto closing = qScopeGuard([&] { CloseResultsDatabase(fromCentral, connection); });

    StoredChart stored;
    // Fills `stored` with the chart, its caption and the counts of values read and left out.
    if (const QString problem = LoadStoredChart(QSqlDatabase::database(connection), request,
                                                &stored);
        !problem.isEmpty())
        return HeadlessError(problem);
    if (const QString problem = writeChart(path, kind, stored); !problem.isEmpty())
        return HeadlessError(problem);

    const ControlChart &chart = stored.chart;
    // One summary line (points, values read, values over range left out, the limits, and the
    // number of run-rule hits), then one line for each hit.
    out << QDir::toNativeSeparators(path) << ": " << chart.points.size() << " points of "
        << stored.values << " values (" << stored.leftOut << " over range left out), "
        << ChartLimitsText(chart) << ", " << chart.hits.size() << " flagged\n";
    for (const RunRuleHit &hit : chart.hits)
        out << RunRuleHitLine(hit) << '\n';
    out.flush();
    return ExitDone;
}

// The first word picks the mode: "freeze" freezes, and any other word, or none, releases. The
// words after it are parsed as options.
int RunResultsFreezeCommand(const QStringList &args, QTextStream &out)
{
    const bool freeze = args.value(0) == QLatin1String("freeze");
    TCommandLine line(freeze ? QStringLiteral("results freeze")
                             : QStringLiteral("results unfreeze"),
                      QStringLiteral("--program NAME --step N [options]"),
                      freeze ? QStringLiteral("Freezes the limits of one result's control "
                                              "chart in the station's results store, as "
                                              "\"Freeze limits\" does: later charts and the "
                                              "drift watch take them.")
                             : QStringLiteral("Releases the frozen limits of one result: its "
                                              "charts form their limits from their own points "
                                              "again. The store keeps which limits held "
                                              "when."));
    const ChartOptions options;
    // Freeze takes subgroup size and pieces, since they shape the limits it stores; release names
    // only the result.
    options.addTo(line, freeze);
    if (const std::optional<int> status = parse(line, args.mid(1), out))
        return *status;
    StoredChartRequest request;
    if (const QString problem = options.read(line, freeze, &request); !problem.isEmpty())
        return HeadlessError(line.complaint(problem));

    THeadlessStation stationFolder;
    // Opened with store access, not read-only, since both modes change the store.
    if (const QString problem
        = stationFolder.open(line.value(options.station), false, THeadlessStation::Store);
        !problem.isEmpty())
        return HeadlessError(problem);
    // Only the station's own store is used here, with no --central. A missing store file is
    // reported with its path before ResultsStore is opened.
    if (!QFileInfo::exists(ResultsStore::stationDatabasePath()))
        return HeadlessError(QStringLiteral("The station has no results store yet (%1): no "
                                            "piece was stored.")
                                 .arg(QDir::toNativeSeparators(
                                     ResultsStore::stationDatabasePath())));
    ResultsStore store;
    if (const QString problem = store.open(); !problem.isEmpty())
        return HeadlessError(problem);
    // The store's own connection serves both the chart read and the baseline write. Its station id
    // narrows the baseline rows and the values read.
    QSqlDatabase db = QSqlDatabase::database(store.connectionName());
    const QString stationId = store.stationId();
    request.stationId = stationId;
    request.valuesOf = stationId;

    // Release ends here. `released` false means the call succeeded but found no frozen limits for
    // this program, step and major or minor result, and that exits with an error.
    if (!freeze) {
        bool released = false;
        if (const QString problem = ReleaseBaseline(db, stationId, request.program,
                                                    request.step, request.major, &released);
            !problem.isEmpty())
            return HeadlessError(QStringLiteral("The limits of %1 cannot be released: %2")
                                     .arg(resultText(request), problem));
        if (!released)
            return HeadlessError(QStringLiteral("No limits of %1 are frozen on this station.")
                                     .arg(resultText(request)));
        out << "limits of " << resultText(request) << " released\n";
        out.flush();
        return ExitDone;
    }
    // The chart's own limits: frozen ones now held are first released in thought.
    StoredChart stored;
    // The limits then come from the chart's own points with the given subgroup size and pieces,
    // and they form the baseline stored below.
    request.ownLimits = true;
    if (const QString problem = LoadStoredChart(db, request, &stored); !problem.isEmpty())
        return HeadlessError(problem);
    const ChartBaseline &baseline = stored.chart.baseline;
    // The step, the major or minor choice and the centre and sigma within are packed into the
    // stored row for this station and program.
    if (const QString problem = StoreBaseline(db, stationId, request.program,
                                              BaselineToStore(request.step, request.major,
                                                              baseline));
        !problem.isEmpty())
        return HeadlessError(QStringLiteral("The limits of %1 cannot be frozen: %2")
                                 .arg(resultText(request), problem));
    // Centre and sigma within are printed to 8 significant digits: 12.3456789 prints as 12.345679.
    out << "limits of " << resultText(request) << " frozen: centre "
        << QString::number(baseline.centre, 'g', 8) << ", sigma within "
        << QString::number(baseline.sigmaWithin, 'g', 8) << ", "
        << ChartLimitsText(stored.chart) << '\n';
    out.flush();
    return ExitDone;
}

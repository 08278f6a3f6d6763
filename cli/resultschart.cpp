#include "cli/resultschart.h"

#include "base/commandline.h"
#include "base/stationfile.h"
#include "cli/headlessstation.h"
#include "cli/resultsdatabase.h"
#include "cli/subgroupoption.h"
#include "statistics/controlchartpage.h"
#include "statistics/storedchart.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QScopeGuard>

namespace {

constexpr int ExitDone = 0;
// A picture's size in pixels: the proportions of the printed page.
const QSize PictureSize(1400, 960);

enum class ChartFile { Pdf, Png, Svg };

// The chart drawn in memory, then written through the checked writer: a full disk never
// leaves half a picture in place of an older one.
QString writePicture(const QString &path, ChartFile kind, const StoredChart &stored)
{
    QByteArray picture;
    if (kind == ChartFile::Svg) {
        picture = ControlChartSvg(stored.chart, stored.caption, PictureSize);
    } else {
        const QRectF area(QPointF(0, 0), PictureSize);
        QImage image(PictureSize, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        PaintControlChart(painter, area.adjusted(10, 10, -10, -10), stored.chart,
                          stored.caption);
        painter.end();
        QBuffer buffer(&picture);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, "PNG"))
            picture.clear();
    }
    const bool drawn = !picture.isEmpty();
    const QString problem = drawn ? ReplaceFileContent(path, picture)
                                  : QStringLiteral("the chart could not be drawn");
    if (!problem.isEmpty())
        return QStringLiteral("The chart %1 cannot be written: %2")
            .arg(QDir::toNativeSeparators(path), problem);
    return {};
}

QString writeChart(const QString &path, ChartFile kind, const StoredChart &stored)
{
    if (kind == ChartFile::Pdf)
        return WriteReportPdf(path, TControlChartPage(stored.chart, stored.caption));
    return writePicture(path, kind, stored);
}

} // namespace

int RunResultsChartCommand(const QStringList &args)
{
    QTextStream out(stdout);
    return RunResultsChartCommand(args, out);
}

int RunResultsChartCommand(const QStringList &args, QTextStream &out)
{
    TCommandLine line(QStringLiteral("results chart"),
                      QStringLiteral("--program NAME --step N [options] --pdf|--png|--svg FILE"),
                      QStringLiteral("The control chart of one result of one step from the "
                                     "station's results store (or the line's central "
                                     "database), and the points that break the run rules."));
    const QCommandLineOption program(QStringLiteral("program"),
                                     QStringLiteral("The test program (its file name, e.g. "
                                                    "Coil.ziz)."),
                                     QStringLiteral("NAME"));
    const QCommandLineOption step(QStringLiteral("step"), QStringLiteral("The step, from 1."),
                                  QStringLiteral("N"));
    const QCommandLineOption minor(QStringLiteral("minor"),
                                   QStringLiteral("The step's minor result instead of its "
                                                  "major one."));
    const QCommandLineOption subgroup = SubgroupOption(QStringLiteral("The chart's points:"));
    const QCommandLineOption last(QStringLiteral("last"),
                                  QStringLiteral("Only the N most recent pieces (default: "
                                                 "all)."),
                                  QStringLiteral("N"));
    const QCommandLineOption central(QStringLiteral("central"),
                                     QStringLiteral("Ask the central database of the "
                                                    "settings instead of the station's store."));
    const QCommandLineOption pdf(QStringLiteral("pdf"), QStringLiteral("Write a PDF page."),
                                 QStringLiteral("FILE"));
    const QCommandLineOption png(QStringLiteral("png"), QStringLiteral("Write a PNG picture."),
                                 QStringLiteral("FILE"));
    const QCommandLineOption svg(QStringLiteral("svg"), QStringLiteral("Write an SVG picture."),
                                 QStringLiteral("FILE"));
    const QCommandLineOption station = TCommandLine::StationOption();
    for (const QCommandLineOption &option :
         {program, step, minor, subgroup, last, central, pdf, png, svg, station})
        line.add(option);
    if (const QString problem = line.parse(args); !problem.isEmpty())
        return HeadlessError(line.complaint(problem));
    if (line.helpAsked()) {
        out << line.helpText();
        return ExitDone;
    }
    if (!line.positional().isEmpty())
        return HeadlessError(line.complaint(
            QStringLiteral("unexpected \"%1\"").arg(line.positional().constFirst())));

    StoredChartRequest request;
    request.program = line.value(program);
    if (request.program.isEmpty())
        return HeadlessError(line.complaint(QStringLiteral("--program NAME is needed")));
    bool ok = false;
    request.step = line.value(step).toInt(&ok);
    if (!ok || request.step < 1)
        return HeadlessError(line.complaint(
            QStringLiteral("--step needs a step number from 1, not \"%1\"")
                .arg(line.value(step))));
    request.major = !line.isSet(minor);
    const std::optional<int> subgroupSize = SubgroupSizeNamed(line.value(subgroup));
    if (!subgroupSize)
        return HeadlessError(line.complaint(SubgroupSizeComplaint(line.value(subgroup))));
    request.subgroupSize = *subgroupSize;
    if (line.isSet(last)) {
        request.lastPieces = line.value(last).toLongLong(&ok);
        if (!ok || request.lastPieces < 1)
            return HeadlessError(line.complaint(
                QStringLiteral("--last needs a number of pieces from 1, not \"%1\"")
                    .arg(line.value(last))));
    }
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

    THeadlessStation stationFolder;
    if (const QString problem
        = stationFolder.open(line.value(station), false, THeadlessStation::ReadOnly);
        !problem.isEmpty())
        return HeadlessError(problem);
    const bool fromCentral = line.isSet(central);
    const QString connection = QStringLiteral("results-chart");
    if (const QString problem = OpenResultsDatabase(fromCentral, connection); !problem.isEmpty())
        return HeadlessError(problem);
    const auto closing = qScopeGuard([&] { CloseResultsDatabase(fromCentral, connection); });

    StoredChart stored;
    if (const QString problem = LoadStoredChart(QSqlDatabase::database(connection), request,
                                                &stored);
        !problem.isEmpty())
        return HeadlessError(problem);
    if (const QString problem = writeChart(path, kind, stored); !problem.isEmpty())
        return HeadlessError(problem);

    const ControlChart &chart = stored.chart;
    out << QDir::toNativeSeparators(path) << ": " << chart.points.size() << " points of "
        << stored.values << " values (" << stored.leftOut << " over range left out), "
        << (chart.frozen ? QStringLiteral("limits frozen")
                         : QStringLiteral("limits from the first %1").arg(chart.baseline.points))
        << ", "
        << chart.hits.size() << " flagged\n";
    for (const RunRuleHit &hit : chart.hits)
        out << RunRuleHitLine(hit) << '\n';
    out.flush();
    return ExitDone;
}

/*
 * Turns one API request into an answer read from the database. AnswerLineApi looks the endpoint up
 * in a fixed table and calls its handler with the database and the request. Each handler first
 * reads the query through Parameters, which rejects unknown, repeated, overlong or
 * control-character values and keeps only the first problem. It then reads typed values and checks
 * ok(), answering 400 before any query runs. A failed query becomes 503, and results become
 * compact JSON or an SVG drawn by the chart functions; LineMarkAnswer only checks that no
 * parameter was sent.
 */
#include "line/lineapi.h"

#include "line/linecharts.h"
#include "results/resultsalarms.h"
#include "results/resultsoverview.h"
#include "results/resultsquery.h"
#include "results/resultsschema.h"
#include "results/resultsseries.h"
#include "statistics/capabilitytable.h"
#include "statistics/controlchartpainter.h"
#include "statistics/runrules.h"
#include "statistics/storedchart.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <algorithm>
#include <functional>
#include <optional>

namespace {

// Caps each decoded parameter value, in characters, and the echo of an unknown key in the 400
// text; one longer value rejects the whole request.
constexpr int MaxTextParameter = 200;
// Highest step accepted for "step" in the capability and control-chart requests; an explicit 0 or
// anything above this gives 400.
constexpr int MaxStep = 9999;
// A control chart shows the latest pieces: by default as many as stay readable, at most as
// many as a picture of bounded size holds.
constexpr qint64 DefaultChartPieces = 200;
constexpr qint64 MaxChartPieces = 5000;
// Page size of the alarm list when "limit" is absent, and the most one request may ask for.
constexpr int DefaultAlarms = 50;
constexpr int MaxAlarms = 200;
// Upper bound for the alarm "offset"; 0 is the lowest accepted.
constexpr qint64 MaxOffset = 1000000000;
// Pixel size the control chart is drawn at, passed unchanged to ControlChartSvg.
const QSize ControlChartSize(1400, 960);

// Wraps an object as a 200 answer with compact JSON, with no whitespace between tokens.
LineAnswer json(const QJsonObject &object)
{
    return {200, "application/json; charset=utf-8",
            QJsonDocument(object).toJson(QJsonDocument::Compact), {}};
}

// Gives JSON null for a missing statistic, so the key stays in every row and a client tests for
// null rather than for absence.
QJsonValue optional(const std::optional<double> &value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

// The parameters of one request, read and checked: what is wrong is kept for the 400.
class Parameters
{
public:
    // Reads the whole query at once; a reading problem becomes the first problem, and later typed
    // reads can add one only if none is kept yet.
    Parameters(const QString &query, const QStringList &allowed)
    {
        fail(read(query, allowed));
    }

    // True only while neither reading nor any typed accessor has recorded a problem; handlers call
    // it after all their reads.
    bool ok() const { return m_problem.isEmpty(); }
    const QString &problem() const { return m_problem; }

    QString text(const QString &key) const { return m_values.value(key); }
    bool has(const QString &key) const { return m_values.contains(key); }

    // Returns the date rewritten in ISO form, or an empty text both when the key is absent and
    // when it fails to parse; only the second records a problem. A bare "since" without "=" has an
    // empty value, fails to parse and gives 400.
    QString date(const QString &key)
    {
        if (!has(key))
            return {};
        const QDate date = QDate::fromString(text(key), Qt::ISODate);
        if (!date.isValid()) {
            fail(QStringLiteral("\"%1\" needs a date as YYYY-MM-DD, not \"%2\"")
                     .arg(key, text(key)));
            return {};
        }
        return date.toString(Qt::ISODate);
    }

    // Returns `otherwise` when the key is absent and also when it is bad, so callers always get a
    // usable value; the recorded problem still leads to 400. For example step=0 with low 1 fails
    // and yields the default.
    qint64 number(const QString &key, qint64 low, qint64 high, qint64 otherwise)
    {
        if (!has(key))
            return otherwise;
        bool read = false;
        const qint64 value = text(key).toLongLong(&read);
        if (!read || value < low || value > high) {
            fail(QStringLiteral("\"%1\" needs a whole number from %2 to %3, not \"%4\"")
                     .arg(key)
                     .arg(low)
                     .arg(high)
                     .arg(text(key)));
            return otherwise;
        }
        return value;
    }

    // Maps "major" to true and "minor" to false; an absent key or any other word gives nullopt,
    // the latter also recording a problem.
    std::optional<bool> major(const QString &key)
    {
        if (!has(key))
            return std::nullopt;
        if (text(key) == QLatin1String("major") || text(key) == QLatin1String("minor"))
            return text(key) == QLatin1String("major");
        fail(QStringLiteral("\"%1\" takes major or minor, not \"%2\"").arg(key, text(key)));
        return std::nullopt;
    }

    // Only records the problem; the caller still reads the key, getting an empty text or a
    // number's default, and must check ok() afterwards.
    void require(const QString &key)
    {
        if (!has(key))
            fail(QStringLiteral("this request needs the parameter \"%1\"").arg(key));
    }

    // Keeps the first problem only, and ignores an empty text, so passing read()'s empty result on
    // success changes nothing.
    void fail(const QString &problem)
    {
        if (m_problem.isEmpty() && !problem.isEmpty())
            m_problem = problem;
    }

private:
    // A name or value as the pages' forms send it: "+" a space, UTF-8 percent-encoded.
    static QString decoded(QStringView text)
    {
        // '+' becomes a space before percent-decoding, so an encoded plus survives: "a+b%2Bc"
        // decodes to "a b+c". The decoded bytes are taken as UTF-8.
        return QUrl::fromPercentEncoding(text.toString().replace(QLatin1Char('+'),
                                                                  QLatin1Char(' '))
                                             .toUtf8());
    }

    // Stops at the first bad item and returns its text; an empty return means every item went into
    // m_values.
    QString read(const QString &query, const QStringList &allowed)
    {
        // Empty items from "&&" or a trailing "&" are skipped rather than rejected.
        for (const QStringView item : QStringView(query).split(QLatin1Char('&'),
                                                               Qt::SkipEmptyParts)) {
            // An item without '=' is a key with an empty value, not an error.
            const qsizetype equals = item.indexOf(QLatin1Char('='));
            const QString key = decoded(equals < 0 ? item : item.left(equals));
            const QString value = equals < 0 ? QString() : decoded(item.mid(equals + 1));
            // Keys are compared after decoding, so an encoded name matches its plain form; an
            // empty allowed list makes any parameter an error.
            if (!allowed.contains(key))
                return QStringLiteral("unknown parameter \"%1\"; this request takes %2")
                    .arg(key.left(MaxTextParameter),
                         allowed.isEmpty() ? QStringLiteral("none")
                                           : allowed.join(QStringLiteral(", ")));
            // A repeated key is rejected even when both values agree.
            if (m_values.contains(key))
                return QStringLiteral("parameter \"%1\" given twice").arg(key);
            if (value.size() > MaxTextParameter)
                return QStringLiteral("parameter \"%1\" is longer than %2 characters")
                    .arg(key)
                    .arg(MaxTextParameter);
            // Checked on the decoded value, so "%0A" counts as a control character.
            const bool control = std::any_of(value.begin(), value.end(), [](QChar c) {
                return c.category() == QChar::Other_Control;
            });
            if (control)
                return QStringLiteral("parameter \"%1\" holds a control character").arg(key);
            m_values.insert(key, value);
        }
        return {};
    }

    QHash<QString, QString> m_values;
    QString m_problem;
};

const QString Station = QStringLiteral("station");
const QString Program = QStringLiteral("program");
const QString Since = QStringLiteral("since");

// Must run before the caller checks ok(), since reading "since" may record a problem; program and
// station are taken as given, empty when absent.
ResultsFilter filterOf(Parameters &p)
{
    ResultsFilter filter;
    filter.since = p.date(Since);
    filter.program = p.text(Program);
    filter.station = p.text(Station);
    return filter;
}

// Every failed database query becomes 503 naming the area, as in "The yield cannot be read: "
// followed by the trimmed problem.
LineAnswer unreadable(const QString &what, const QString &problem)
{
    return LineError(503, QStringLiteral("%1 cannot be read: %2").arg(what, problem.trimmed()));
}

// Takes no parameters, so any parameter at all gives 400; the clock and staleness threshold come
// from the request itself.
LineAnswer lineOverview(QSqlDatabase db, const LineApiRequest &request)
{
    Parameters p(request.query, {});
    if (!p.ok())
        return LineError(400, p.problem());
    QList<StationTile> tiles;
    if (const QString problem = QueryLineOverview(db, request.now, request.staleMinutes, &tiles);
        !problem.isEmpty())
        return unreadable(QStringLiteral("The line"), problem);
    QJsonArray stations;
    for (const StationTile &t : std::as_const(tiles)) {
        stations.append(QJsonObject{{"station_id", t.stationId},
                                    {"host", t.host},
                                    {"name", t.name},
                                    {"program", t.program},
                                    {"pieces_today", t.piecesToday},
                                    {"failures_today", t.failuresToday},
                                    {"overrange_today", t.overrangeToday},
                                    {"yield_today", t.firstPassYieldToday},
                                    {"pieces_last_hour", t.piecesLastHour},
                                    {"last_piece", t.lastPiece},
                                    {"stale", t.stale},
                                    {"alarms_today", t.alarmEpisodes}});
    }
    // "today" is the local calendar date of request.now, while "now" is formatted by
    // ResultsTimeText.
    return json({{"today", request.now.toLocalTime().date().toString(Qt::ISODate)},
                 {"now", ResultsTimeText(request.now)},
                 {"stale_minutes", request.staleMinutes},
                 {"stations", stations}});
}

// The yield rows of a checked request; the answer is set when something is wrong.
std::optional<QList<YieldRow>> yieldRows(QSqlDatabase db, Parameters &p, YieldGroup by,
                                         LineAnswer *answer)
{
    // Also catches problems the caller recorded before this call, such as a bad "by", so no query
    // runs with them.
    const ResultsFilter filter = filterOf(p);
    if (!p.ok()) {
        *answer = LineError(400, p.problem());
        return std::nullopt;
    }
    QList<YieldRow> rows;
    if (const QString problem = QueryYield(db, by, filter, &rows); !problem.isEmpty()) {
        *answer = unreadable(QStringLiteral("The yield"), problem);
        return std::nullopt;
    }
    return rows;
}

LineAnswer yield(QSqlDatabase db, const LineApiRequest &request)
{
    Parameters p(request.query, {QStringLiteral("by"), Station, Program, Since});
    // An absent "by" groups by program; an unknown name is recorded, and the Program fallback
    // passed below is never queried because yieldRows answers 400 first.
    const QString byName = p.has(QStringLiteral("by")) ? p.text(QStringLiteral("by"))
                                                       : QStringLiteral("program");
    const std::optional<YieldGroup> by = YieldGroupNamed(byName);
    if (!by)
        p.fail(QStringLiteral("\"by\" takes station, program, day or step, not \"%1\"")
                   .arg(byName));
    LineAnswer answer;
    const auto rows = yieldRows(db, p, by.value_or(YieldGroup::Program), &answer);
    if (!rows)
        return answer;
    QJsonArray list;
    for (const YieldRow &row : *rows)
        list.append(QJsonObject{{"group", row.group},
                                {"pieces", row.pieces},
                                {"failures", row.failures},
                                {"overrange", row.overrange},
                                {"yield", row.firstPassYield()}});
    return json({{"by", byName}, {"rows", list}});
}

// Too few readings make the tile grey whatever the status; statuses with nothing to judge fall out
// of the switch to grey as well.
QString colourOf(const Capability &c)
{
    if (c.tooFew)
        return QStringLiteral("grey");
    switch (c.status) {
    case CapabilityStatus::Capable:
        return QStringLiteral("green");
    case CapabilityStatus::Marginal:
        return QStringLiteral("amber");
    case CapabilityStatus::NotCapable:
    case CapabilityStatus::NotStable:
        return QStringLiteral("red");
    case CapabilityStatus::None:
    case CapabilityStatus::NoVariation:
    case CapabilityStatus::VariationBelowResolution:
        break;
    }
    return QStringLiteral("grey");
}

LineAnswer capability(QSqlDatabase db, const LineApiRequest &request)
{
    Parameters p(request.query,
                 {Station, Program, Since, QStringLiteral("step"), QStringLiteral("subgroup")});
    SeriesFilter filter;
    filter.program = p.text(Program);
    filter.station = p.text(Station);
    filter.since = p.date(Since);
    // Without "step" the filter holds 0; a given step must lie from 1 to MaxStep.
    filter.step = int(p.number(QStringLiteral("step"), 1, MaxStep, 0));
    // Subgroup size from 1 to 10, 1 when absent.
    const int subgroup = int(p.number(QStringLiteral("subgroup"), 1, 10, 1));
    if (!p.ok())
        return LineError(400, p.problem());
    QList<StepReadings> series;
    if (const QString problem = QueryStepReadings(db, filter, &series); !problem.isEmpty())
        return unreadable(QStringLiteral("The capability"), problem);
    QJsonArray list;
    for (const CapabilityRow &row : CapabilityRows(series, subgroup)) {
        const Capability &c = row.capability;
        list.append(QJsonObject{{"program", row.program},
                                {"step", row.step},
                                {"result", ResultName(row.major)},
                                {"unit", row.unit},
                                {"low_limit", optional(row.limits.low)},
                                {"high_limit", optional(row.limits.high)},
                                {"n", c.n},
                                {"left_out", c.leftOut},
                                {"mean", optional(c.mean)},
                                {"s", optional(c.s)},
                                {"sigma_within", optional(c.sigmaWithin)},
                                {"cp", optional(c.cp)},
                                {"cpk", optional(c.cpk)},
                                {"pp", optional(c.pp)},
                                {"ppk", optional(c.ppk)},
                                {"ppm_observed", optional(c.ppmObserved)},
                                {"ppm_expected", optional(c.ppmExpected)},
                                {"status", CapabilityStatusText(c.status)},
                                {"too_few", c.tooFew},
                                {"colour", colourOf(c)}});
    }
    return json({{"rows", list}});
}

LineAnswer alarms(QSqlDatabase db, const LineApiRequest &request)
{
    Parameters p(request.query, {Station, Program, Since, QStringLiteral("offset"),
                                 QStringLiteral("limit")});
    const ResultsFilter filter = filterOf(p);
    // Offset from 0 to MaxOffset and limit from 1 to MaxAlarms, 0 and DefaultAlarms when absent;
    // both are echoed with the total so a page can work out the next offset.
    const qint64 offset = p.number(QStringLiteral("offset"), 0, MaxOffset, 0);
    const int limit = int(p.number(QStringLiteral("limit"), 1, MaxAlarms, DefaultAlarms));
    if (!p.ok())
        return LineError(400, p.problem());
    QList<AlarmEpisode> episodes;
    qint64 total = 0;
    if (const QString problem = QueryAlarmEpisodes(db, filter, offset, limit, &episodes, &total);
        !problem.isEmpty())
        return unreadable(QStringLiteral("The alarms"), problem);
    QJsonArray list;
    for (const AlarmEpisode &e : std::as_const(episodes)) {
        list.append(QJsonObject{{"station_id", e.stationId},
                                {"name", e.host + QLatin1Char(' ') + e.stationId},
                                {"program", e.program},
                                {"run_id", e.runId},
                                {"step", e.step},
                                {"result", e.result},
                                {"rule", e.rule},
                                {"rule_text", RunRuleText(RunRule(e.rule))},
                                {"pieces", e.pieces},
                                {"first_piece_id", e.firstPieceId},
                                {"first_started", e.firstStarted},
                                {"last_piece_id", e.lastPieceId},
                                {"last_started", e.lastStarted},
                                {"values", e.lastValues}});
    }
    return json({{"alarms", list}, {"total", total}, {"offset", offset}, {"limit", limit}});
}

LineAnswer svg(const QByteArray &picture)
{
    // An empty picture from a chart function means drawing failed, which is 500 rather than a
    // query problem.
    if (picture.isEmpty())
        return LineError(500, QStringLiteral("the chart could not be drawn"));
    return {200, "image/svg+xml; charset=utf-8", picture, {}};
}

// "of Coil.ziz on host 1 since 2026-12-01": the selection in a chart's title.
QString selectionText(const ResultsFilter &filter)
{
    // Each part starts with a space so the result appends straight to a title: program "P" and
    // station "3" give " of P on station 3"; an empty filter gives an empty text.
    QString text;
    if (!filter.program.isEmpty())
        text += QStringLiteral(" of ") + filter.program;
    if (!filter.station.isEmpty())
        text += QStringLiteral(" on station ") + filter.station;
    if (!filter.since.isEmpty())
        text += QStringLiteral(" since ") + filter.since;
    return text;
}

// Only Day draws the yield chart; any other group draws the Pareto chart.
LineAnswer barChart(QSqlDatabase db, const LineApiRequest &request, YieldGroup by)
{
    Parameters p(request.query, {Station, Program, Since});
    LineAnswer answer;
    const auto rows = yieldRows(db, p, by, &answer);
    if (!rows)
        return answer;
    // filterOf is read again for the title; its values were already checked inside yieldRows.
    const QString selection = selectionText(filterOf(p));
    if (by == YieldGroup::Day)
        return svg(YieldChartSvg(*rows, QStringLiteral("Yield per day") + selection));
    return svg(ParetoChartSvg(*rows, QStringLiteral("Failures per step") + selection));
}

LineAnswer controlChart(QSqlDatabase db, const LineApiRequest &request)
{
    Parameters p(request.query, {Station, Program, QStringLiteral("step"),
                                 QStringLiteral("result"), QStringLiteral("subgroup"),
                                 QStringLiteral("last")});
    // Missing program or step is recorded here, yet the reads below still run with an empty text
    // or a default, and ok() then gives 400.
    p.require(Program);
    p.require(QStringLiteral("step"));
    StoredChartRequest chartRequest;
    chartRequest.program = p.text(Program);
    chartRequest.step = int(p.number(QStringLiteral("step"), 1, MaxStep, 1));
    // Without "result" the chart shows the major result.
    chartRequest.major = p.major(QStringLiteral("result")).value_or(true);
    chartRequest.subgroupSize = int(p.number(QStringLiteral("subgroup"), 1, 10, 1));
    chartRequest.lastPieces
        = p.number(QStringLiteral("last"), 1, MaxChartPieces, DefaultChartPieces);
    // One station's chart holds its own values under its own frozen limits.
    chartRequest.stationId = p.text(Station);
    // The same station text sets whose frozen limits and whose values are used; both are empty
    // when no station is given.
    chartRequest.valuesOf = p.text(Station);
    if (!p.ok())
        return LineError(400, p.problem());
    StoredChart stored;
    // A selection without data, or too little; a failed read on a lost connection is told
    // apart by the worker, which then answers 503.
    if (const QString problem = LoadStoredChart(db, chartRequest, &stored); !problem.isEmpty())
        return LineError(404, problem);
    return svg(ControlChartSvg(stored.chart, stored.caption, ControlChartSize));
}

} // namespace

// Checks only that the query holds no parameter; the mark is whatever the caller passes in.
LineAnswer LineMarkAnswer(const QString &query, const QString &mark)
{
    Parameters p(query, {});
    if (!p.ok())
        return LineError(400, p.problem());
    return json({{"mark", mark}});
}

LineAnswer AnswerLineApi(QSqlDatabase db, const LineApiRequest &request)
{
    using Endpoint = std::function<LineAnswer(QSqlDatabase, const LineApiRequest &)>;
    // Built once on first call; each endpoint name maps to its handler, the two chart paths to
    // barChart with a fixed grouping.
    static const QHash<QString, Endpoint> endpoints{
        {QStringLiteral("line"), lineOverview},
        {QStringLiteral("yield"), yield},
        {QStringLiteral("capability"), capability},
        {QStringLiteral("alarms"), alarms},
        {QStringLiteral("chart/yield.svg"),
         [](QSqlDatabase d, const LineApiRequest &r) { return barChart(d, r, YieldGroup::Day); }},
        {QStringLiteral("chart/pareto.svg"),
         [](QSqlDatabase d, const LineApiRequest &r) { return barChart(d, r, YieldGroup::Step); }},
        {QStringLiteral("chart/control.svg"), controlChart},
    };
    // Lookup is by the exact, case-sensitive text of the path after LineApiPath.
    const auto endpoint = endpoints.constFind(request.endpoint);
    // The 404 text echoes at most 100 characters of the unknown endpoint.
    if (endpoint == endpoints.constEnd())
        return LineError(404, QStringLiteral("no such request: %1%2")
                                  .arg(QLatin1String(LineApiPath), request.endpoint.left(100)));
    return (*endpoint)(db, request);
}

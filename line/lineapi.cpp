#include "line/lineapi.h"

#include "line/linecharts.h"
#include "line/lineoverview.h"
#include "results/boundquery.h"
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
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <functional>
#include <optional>

namespace {

constexpr int MaxTextParameter = 200;
constexpr int MaxStep = 9999;
constexpr qint64 MaxLastPieces = 1000000;
constexpr int MaxAlarms = 200;
const QSize ControlChartSize(1400, 960);

LineAnswer json(const QJsonObject &object)
{
    return {200, "application/json; charset=utf-8",
            QJsonDocument(object).toJson(QJsonDocument::Compact)};
}

QJsonValue optional(const std::optional<double> &value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

// The parameters of one request, read and checked: what is wrong is kept for the 400.
class Parameters
{
public:
    Parameters(const QUrlQuery &query, const QStringList &allowed)
    {
        fail(read(query, allowed));
    }

    bool ok() const { return m_problem.isEmpty(); }
    const QString &problem() const { return m_problem; }

    QString text(const QString &key) const { return m_values.value(key); }
    bool has(const QString &key) const { return m_values.contains(key); }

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

    std::optional<bool> major(const QString &key)
    {
        if (!has(key))
            return std::nullopt;
        if (text(key) == QLatin1String("major") || text(key) == QLatin1String("minor"))
            return text(key) == QLatin1String("major");
        fail(QStringLiteral("\"%1\" takes major or minor, not \"%2\"").arg(key, text(key)));
        return std::nullopt;
    }

    void require(const QString &key)
    {
        if (!has(key))
            fail(QStringLiteral("this request needs the parameter \"%1\"").arg(key));
    }

    void fail(const QString &problem)
    {
        if (m_problem.isEmpty() && !problem.isEmpty())
            m_problem = problem;
    }

private:
    QString read(const QUrlQuery &query, const QStringList &allowed)
    {
        const auto items = query.queryItems(QUrl::FullyDecoded);
        for (const auto &[key, value] : items) {
            if (!allowed.contains(key))
                return QStringLiteral("unknown parameter \"%1\"; this request takes %2")
                    .arg(key.left(MaxTextParameter),
                         allowed.isEmpty() ? QStringLiteral("none")
                                           : allowed.join(QStringLiteral(", ")));
            if (m_values.contains(key))
                return QStringLiteral("parameter \"%1\" given twice").arg(key);
            if (value.size() > MaxTextParameter)
                return QStringLiteral("parameter \"%1\" is longer than %2 characters")
                    .arg(key)
                    .arg(MaxTextParameter);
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

ResultsFilter filterOf(Parameters &p)
{
    ResultsFilter filter;
    filter.since = p.date(Since);
    filter.program = p.text(Program);
    filter.station = p.text(Station);
    return filter;
}

LineAnswer unreadable(const QString &what, const QString &problem)
{
    return LineError(503, QStringLiteral("%1 cannot be read: %2").arg(what, problem.trimmed()));
}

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
                                    {"first_pass_yield_today", t.firstPassYieldToday},
                                    {"pieces_last_hour", t.piecesLastHour},
                                    {"last_piece", t.lastPiece},
                                    {"stale", t.stale},
                                    {"open_alarms", t.openAlarms}});
    }
    return json({{"today", request.now.toLocalTime().date().toString(Qt::ISODate)},
                 {"now", ResultsTimeText(request.now)},
                 {"stale_minutes", request.staleMinutes},
                 {"stations", stations}});
}

LineAnswer mark(QSqlDatabase db, const LineApiRequest &request)
{
    Parameters p(request.query, {});
    if (!p.ok())
        return LineError(400, p.problem());
    QString text;
    if (const QString problem = QueryLineMark(db, &text); !problem.isEmpty())
        return unreadable(QStringLiteral("The line"), problem);
    return json({{"mark", text}});
}

// The yield rows of a checked request; the answer is set when something is wrong.
std::optional<QList<YieldRow>> yieldRows(QSqlDatabase db, Parameters &p, YieldGroup by,
                                         LineAnswer *answer)
{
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
                                {"first_pass_yield", row.firstPassYield()}});
    return json({{"by", byName}, {"rows", list}});
}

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
    filter.step = int(p.number(QStringLiteral("step"), 1, MaxStep, 0));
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
    Parameters p(request.query, {Station, Program, Since});
    const ResultsFilter filter = filterOf(p);
    if (!p.ok())
        return LineError(400, p.problem());
    QStringList conditions{QStringLiteral("1 = 1")};
    QVariantList values;
    if (!filter.station.isEmpty()) {
        conditions << QStringLiteral("a.station_id = ?");
        values << filter.station;
    }
    if (!filter.program.isEmpty()) {
        conditions << QStringLiteral("r.program = ?");
        values << filter.program;
    }
    if (!filter.since.isEmpty()) {
        conditions << QStringLiteral("p.started >= ?");
        values << filter.since;
    }
    QSqlQuery query(db);
    const QString statement
        = QStringLiteral(
              "SELECT a.station_id, s.host, r.program, a.run_id, a.record, p.piece_id, "
              "p.started, a.step, a.result, a.rule, a.point_values FROM drift_alarm a "
              "JOIN piece p ON p.station_id = a.station_id AND p.run_id = a.run_id AND "
              "p.record = a.record JOIN run r ON r.station_id = a.station_id AND r.run_id = "
              "a.run_id JOIN station s ON s.station_id = a.station_id WHERE %1 ORDER BY %2 "
              "DESC, a.station_id, a.run_id, a.record DESC, a.step, a.result, a.rule LIMIT %3")
              .arg(conditions.join(QStringLiteral(" AND ")),
                   ResultsInstant(db, QStringLiteral("p.started")))
              .arg(MaxAlarms);
    if (const QString problem = ExecBound(query, statement, values); !problem.isEmpty())
        return unreadable(QStringLiteral("The alarms"), problem);
    QJsonArray list;
    while (query.next()) {
        const int rule = query.value(9).toInt();
        list.append(QJsonObject{
            {"station_id", query.value(0).toString()},
            {"name", query.value(1).toString() + QLatin1Char(' ') + query.value(0).toString()},
            {"program", query.value(2).toString()},
            {"run_id", query.value(3).toString()},
            {"record", query.value(4).toLongLong()},
            {"piece_id", query.value(5).toString()},
            {"started", query.value(6).toString()},
            {"step", query.value(7).toInt()},
            {"result", query.value(8).toString()},
            {"rule", rule},
            {"rule_text", RunRuleText(RunRule(rule))},
            {"values", query.value(10).toString()}});
    }
    if (query.lastError().isValid())
        return unreadable(QStringLiteral("The alarms"), query.lastError().text());
    return json({{"alarms", list}});
}

LineAnswer svg(const QByteArray &picture)
{
    if (picture.isEmpty())
        return LineError(500, QStringLiteral("the chart could not be drawn"));
    return {200, "image/svg+xml; charset=utf-8", picture};
}

// "of Coil.ziz on host 1 since 2026-12-01": the selection in a chart's title.
QString selectionText(const ResultsFilter &filter)
{
    QString text;
    if (!filter.program.isEmpty())
        text += QStringLiteral(" of ") + filter.program;
    if (!filter.station.isEmpty())
        text += QStringLiteral(" on station ") + filter.station;
    if (!filter.since.isEmpty())
        text += QStringLiteral(" since ") + filter.since;
    return text;
}

LineAnswer barChart(QSqlDatabase db, const LineApiRequest &request, YieldGroup by)
{
    Parameters p(request.query, {Station, Program, Since});
    LineAnswer answer;
    const auto rows = yieldRows(db, p, by, &answer);
    if (!rows)
        return answer;
    const QString selection = selectionText(filterOf(p));
    if (by == YieldGroup::Day)
        return svg(YieldChartSvg(*rows, QStringLiteral("First-pass yield per day") + selection));
    return svg(ParetoChartSvg(*rows, QStringLiteral("Failures per step") + selection));
}

LineAnswer controlChart(QSqlDatabase db, const LineApiRequest &request)
{
    Parameters p(request.query, {Station, Program, QStringLiteral("step"),
                                 QStringLiteral("result"), QStringLiteral("subgroup"),
                                 QStringLiteral("last")});
    p.require(Program);
    p.require(QStringLiteral("step"));
    StoredChartRequest chartRequest;
    chartRequest.program = p.text(Program);
    chartRequest.step = int(p.number(QStringLiteral("step"), 1, MaxStep, 1));
    chartRequest.major = p.major(QStringLiteral("result")).value_or(true);
    chartRequest.subgroupSize = int(p.number(QStringLiteral("subgroup"), 1, 10, 1));
    chartRequest.lastPieces = p.number(QStringLiteral("last"), 1, MaxLastPieces, 0);
    // One station's chart holds its own values under its own frozen limits.
    chartRequest.stationId = p.text(Station);
    chartRequest.valuesOf = p.text(Station);
    if (!p.ok())
        return LineError(400, p.problem());
    StoredChart stored;
    if (const QString problem = LoadStoredChart(db, chartRequest, &stored); !problem.isEmpty())
        return LineError(404, problem);
    return svg(ControlChartSvg(stored.chart, stored.caption, ControlChartSize));
}

} // namespace

LineAnswer LineError(int status, const QString &text)
{
    return {status, "application/json; charset=utf-8",
            QJsonDocument(QJsonObject{{"error", text}}).toJson(QJsonDocument::Compact)};
}

LineAnswer AnswerLineApi(QSqlDatabase db, const LineApiRequest &request)
{
    using Endpoint = std::function<LineAnswer(QSqlDatabase, const LineApiRequest &)>;
    static const QHash<QString, Endpoint> endpoints{
        {QStringLiteral("line"), lineOverview},
        {QStringLiteral("mark"), mark},
        {QStringLiteral("yield"), yield},
        {QStringLiteral("capability"), capability},
        {QStringLiteral("alarms"), alarms},
        {QStringLiteral("chart/yield.svg"),
         [](QSqlDatabase d, const LineApiRequest &r) { return barChart(d, r, YieldGroup::Day); }},
        {QStringLiteral("chart/pareto.svg"),
         [](QSqlDatabase d, const LineApiRequest &r) { return barChart(d, r, YieldGroup::Step); }},
        {QStringLiteral("chart/control.svg"), controlChart},
    };
    const auto endpoint = endpoints.constFind(request.endpoint);
    if (endpoint == endpoints.constEnd())
        return LineError(404, QStringLiteral("no such request: %1%2")
                                  .arg(QLatin1String(LineApiPath), request.endpoint.left(100)));
    return (*endpoint)(db, request);
}

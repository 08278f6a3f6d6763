/*
 * Draws a control chart: a title line, then the value chart with its shaded sigma zones, limit
 * lines and flagged points, and below it the range chart. PaintControlChart sets one scale from
 * the area's height against a design height and gives each chart its rectangle. paintValueChart
 * and paintRangeChart gather what the axis must show, build a Panel that maps point indices and
 * values to positions, and draw bands, lines, series, flags and axes in that order, so later marks
 * lie on top. ControlChartSvg runs the same painting into an in-memory SVG.
 */
#include "statistics/controlchartpainter.h"

#include "reports/reportlayout.h"
#include "statistics/storedchart.h"
#include "widgets/axisticks.h"

#include <QBuffer>
#include <QPainter>
#include <QPainterPath>
#include <QSvgGenerator>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// The drawing is laid out for an area this high and scaled to the one it gets.
constexpr qreal DesignHeight = 540;
// The size of the smallest text (labels, axis numbers) at the design height.
constexpr qreal SmallestText = 7;

const QColor PointColour(0x1F, 0x4E, 0x8C);
const QColor FlagColour(0xC6, 0x28, 0x28);
const QColor CentreColour(0x2E, 0x7D, 0x32);
const QColor LimitColour(0xC6, 0x28, 0x28);
const QColor ZoneLineColour(0x80, 0x80, 0x80);
// Zone C (within 1 sigma), B (1 to 2) and A (2 to 3), paler towards the centre.
const QColor ZoneColours[3] = {QColor(0xE8, 0xF5, 0xE9), QColor(0xFF, 0xF8, 0xE1),
                               QColor(0xFD, 0xEC, 0xEA)};

// An axis title with the result's unit, when it has one.
QString withUnit(const QString &title, const ControlChartCaption &caption)
{
    // For example, "Value" with unit V becomes "Value (V)"; an empty unit leaves the title as it
    // is.
    return caption.unit.isEmpty() ? title : QStringLiteral("%1 (%2)").arg(title, caption.unit);
}

QString pointsTitle(int subgroupSize)
{
    return subgroupSize == 1 ? QStringLiteral("Piece") : QStringLiteral("Subgroup");
}

QString number(double value)
{
    // Chart labels get 6 significant digits, like the measured figures in the capability table.
    return QString::number(value, 'g', 6);
}

// One of the two charts: the plot rectangle and the values it spans.
class Panel
{
public:
    // The axis runs over the tick range chosen for low to high, not over low and high themselves.
    // At least one point slot is kept, so x() never divides by zero.
    Panel(const QRectF &plot, double low, double high, qsizetype points, qreal scale)
        : m_plot(plot)
        , m_ticks(BoundedAxisTicks(low, high, 0))
        , m_points(std::max<qsizetype>(points, 1))
        , m_scale(scale)
    {}

    qreal x(qsizetype point) const
    {
        // Each point sits in the middle of its own slot: with 25 points across a plot 500 wide,
        // point 0 lies 10 in from the left edge and point 24 lies 10 in from the right.
        return m_plot.left() + (qreal(point) + 0.5) * m_plot.width() / qreal(m_points);
    }
    qreal y(double value) const
    {
        const double share = (value - m_ticks.min) / (m_ticks.max - m_ticks.min);
        // A value off the axis is held 2% of the height beyond the frame, so an outlier still
        // shows next to the edge instead of outside the drawing.
        return m_plot.bottom() - std::clamp(share, -0.02, 1.02) * m_plot.height();
    }

    // Whether a height lies in the upper half of the plot.
    bool upperHalf(qreal at) const { return at < m_plot.center().y(); }

    void band(QPainter &painter, double from, double to, const QColor &colour) const
    {
        // The band is clipped to the plot and drawn only if some height is left, so a zone
        // entirely off the axis paints nothing.
        const qreal top = std::max(m_plot.top(), std::min(y(from), y(to)));
        const qreal bottom = std::min(m_plot.bottom(), std::max(y(from), y(to)));
        if (bottom > top)
            painter.fillRect(QRectF(m_plot.left(), top, m_plot.width(), bottom - top), colour);
    }

    // A horizontal line across the plot with its name and value at the right.
    void line(QPainter &painter, double value, const QPen &pen, const QString &name) const
    {
        const qreal at = y(value);
        // A line that falls outside the plot is skipped together with its label. Because y()
        // clamps, this happens only for values beyond the axis range.
        if (at < m_plot.top() || at > m_plot.bottom())
            return;
        painter.setPen(pen);
        painter.drawLine(QPointF(m_plot.left(), at), QPointF(m_plot.right(), at));
        if (name.isEmpty())
            return;
        painter.setPen(pen.color());
        painter.setFont(ReportPaint::font(SmallestText * m_scale));
        const QRectF label(m_plot.right() + 3 * m_scale, at - 6 * m_scale, 80 * m_scale,
                           12 * m_scale);
        ReportPaint::text(painter, label, name + QLatin1Char(' ') + number(value));
    }

    // The frame, the value ticks at the left with their title, the point numbers below.
    void axes(QPainter &painter, const QString &title, const QString &pointsTitle) const
    {
        painter.setPen(QPen(Qt::black, 0.8 * m_scale));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(m_plot);
        painter.setFont(ReportPaint::font(SmallestText * m_scale));
        const qreal tick = 3 * m_scale;
        // The first tick is the first multiple of the interval at or above the axis minimum. The
        // loop draws at most MaxAxisTicks + 1 ticks.
        const double first = std::ceil(m_ticks.min / m_ticks.interval) * m_ticks.interval;
        for (int i = 0; i <= MaxAxisTicks; ++i) {
            const double value = first + i * m_ticks.interval;
            // The tolerance of a millionth of the interval keeps the top tick when adding the
            // interval repeatedly lands just above the maximum.
            if (value > m_ticks.max + m_ticks.interval * 1e-6)
                break;
            const qreal at = y(value);
            painter.drawLine(QPointF(m_plot.left() - tick, at), QPointF(m_plot.left(), at));
            const QRectF label(m_plot.left() - 60 * m_scale, at - 6 * m_scale,
                               56 * m_scale, 12 * m_scale);
            // A tick within a billionth of the interval of zero is printed as 0, so rounding
            // residue never shows as a tiny number.
            ReportPaint::text(painter, label, number(std::abs(value) < m_ticks.interval * 1e-9
                                                        ? 0.0 : value), Qt::AlignRight);
        }
        // Point numbers counted from 1, whole ones only.
        const TAxisTicks along = BoundedAxisTicks(1, double(m_points), 0);
        // The point-number step is the tick interval rounded up to a whole number. With 60 points
        // and an interval of 10, the ticks read 10, 20 and so on up to 60; with a step of 1 every
        // point is numbered from 1.
        const qsizetype step = std::max<qsizetype>(1, qsizetype(std::ceil(along.interval)));
        for (qsizetype n = step == 1 ? 1 : step; n <= m_points; n += step) {
            // Numbers count from 1, while x() takes indices from 0.
            const qreal at = x(n - 1);
            painter.drawLine(QPointF(at, m_plot.bottom()), QPointF(at, m_plot.bottom() + tick));
            const QRectF label(at - 20 * m_scale, m_plot.bottom() + tick, 40 * m_scale,
                               11 * m_scale);
            ReportPaint::text(painter, label, QString::number(n), Qt::AlignHCenter);
        }
        painter.setFont(ReportPaint::font(8 * m_scale));
        ReportPaint::text(painter,
                          QRectF(m_plot.left(), m_plot.bottom() + 13 * m_scale, m_plot.width(),
                                 12 * m_scale),
                          pointsTitle, Qt::AlignHCenter);
        painter.save();
        // The axis title is rotated a quarter turn to run upwards, centred on the plot's middle
        // height to the left of the value labels.
        painter.translate(m_plot.left() - 64 * m_scale, m_plot.center().y());
        painter.rotate(-90);
        ReportPaint::text(painter,
                          QRectF(-m_plot.height() / 2, -12 * m_scale, m_plot.height(),
                                 12 * m_scale),
                          title, Qt::AlignHCenter);
        painter.restore();
    }

private:
    QRectF m_plot;
    TAxisTicks m_ticks;
    qsizetype m_points;
    qreal m_scale;
};

// The range of values a chart shows: its points and lines, a little room around them.
std::pair<double, double> spanOf(const std::vector<double> &values)
{
    // Callers always pass the chart's two limit lines first, so the values are never empty. The
    // margin is 5% of the span: 9.7 to 10.3 becomes 9.67 to 10.33, and a span of zero gets no
    // margin.
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    const double margin = (*high - *low) * 0.05;
    return {*low - margin, *high + margin};
}

void drawSeries(QPainter &painter,
                const Panel &panel,
                const std::vector<std::optional<double>> &values,
                qreal scale)
{
    painter.setPen(QPen(PointColour, 1.0 * scale));
    QPainterPath path;
    // An absent value breaks the line, and the next present value starts a new piece with moveTo,
    // so no line is drawn across a gap.
    bool open = false;
    for (size_t i = 0; i < values.size(); ++i) {
        if (!values[i]) {
            open = false;
            continue;
        }
        const QPointF at(panel.x(qsizetype(i)), panel.y(*values[i]));
        if (open)
            path.lineTo(at);
        else
            path.moveTo(at);
        open = true;
    }
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    painter.setBrush(PointColour);
    const qreal dot = 1.8 * scale;
    // The dots are drawn after the whole path so they lie on top of the line.
    for (size_t i = 0; i < values.size(); ++i) {
        if (values[i])
            painter.drawEllipse(QPointF(panel.x(qsizetype(i)), panel.y(*values[i])), dot, dot);
    }
}

// Each flagged point of one chart in red with the numbers of the rules it breaks beside it,
// away from the middle of the plot: above a high point, below a low one, where the series'
// line does not run through them.
void drawFlags(QPainter &painter, const Panel &panel, const ControlChart &chart,
               const std::vector<std::optional<double>> &values, bool rangeChart, qreal scale)
{
    // The map gathers the rule numbers for each flagged point, keyed by the hit's last point and
    // kept in point order. The range chart takes only range hits; the value chart takes every
    // other rule.
    std::map<qsizetype, QStringList> flagged;
    for (const RunRuleHit &hit : chart.hits) {
        if ((hit.rule == RunRule::RangeBeyondLimit) == rangeChart)
            flagged[hit.last] << QString::number(int(hit.rule));
    }
    painter.setFont(ReportPaint::font(SmallestText * scale, true));
    const qreal dot = 3 * scale;
    for (const auto &[point, rules] : flagged) {
        // A point with no value on this chart has nowhere to put a flag, so its hits are not drawn
        // here.
        if (!values[size_t(point)])
            continue;
        const QPointF at(panel.x(point), panel.y(*values[size_t(point)]));
        painter.setPen(QPen(FlagColour, 0.8 * scale));
        painter.setBrush(FlagColour);
        painter.drawEllipse(at, dot, dot);
        const qreal height = 10 * scale;
        // The label goes above a point in the upper half and below one in the lower half, away
        // from the plot's middle.
        const qreal top = panel.upperHalf(at.y()) ? at.y() - 5 * scale - height
                                                  : at.y() + 5 * scale;
        ReportPaint::text(painter, QRectF(at.x() - 20 * scale, top, 40 * scale, height),
                          rules.join(QLatin1Char(',')), Qt::AlignHCenter);
    }
}

void paintValueChart(QPainter &painter, const QRectF &plot, const ControlChart &chart,
                     const ControlChartCaption &caption, qreal scale)
{
    const ChartLimits &limits = chart.limits;
    // Both control limits are included in the axis span, so they always show even when every point
    // lies close to the centre.
    std::vector<double> shown{limits.line(-3), limits.line(3)};
    std::vector<std::optional<double>> values;
    for (const SubgroupPoint &point : chart.points) {
        shown.push_back(point.value);
        values.push_back(point.value);
    }
    const auto [low, high] = spanOf(shown);
    const Panel panel(plot, low, high, qsizetype(chart.points.size()), scale);

    for (int zone = 2; zone >= 0; --zone) {
        // The bands are painted from the widest, A at plus or minus 3 sigma, to C at plus or minus
        // 1, so each narrower band covers the middle of the one before it.
        panel.band(painter, limits.line(-zone - 1), limits.line(zone + 1), ZoneColours[zone]);
    }
    const QPen zoneLine(ZoneLineColour, 0.6 * scale, Qt::DashLine);
    for (int sigmas : {-2, -1, 1, 2})
        panel.line(painter, limits.line(sigmas), zoneLine,
                   QStringLiteral("%1%2 sigma").arg(sigmas > 0 ? "+" : "").arg(sigmas));
    const QPen limit(LimitColour, 1.0 * scale);
    panel.line(painter, limits.line(3), limit, QStringLiteral("UCL"));
    panel.line(painter, limits.line(-3), limit, QStringLiteral("LCL"));
    panel.line(painter, limits.centre, QPen(CentreColour, 1.0 * scale), QStringLiteral("CL"));

    drawSeries(painter, panel, values, scale);
    drawFlags(painter, panel, chart, values, false, scale);
    const bool single = limits.subgroupSize == 1;
    // The axes are drawn last, so the frame lies over the bands' edges.
    panel.axes(painter,
               withUnit(single ? QStringLiteral("Value") : QStringLiteral("Subgroup mean"),
                        caption),
               pointsTitle(limits.subgroupSize));
}

void paintRangeChart(QPainter &painter, const QRectF &plot, const ControlChart &chart,
                     const ControlChartCaption &caption, qreal scale)
{
    const ChartLimits &limits = chart.limits;
    std::vector<double> shown{limits.rangeLower, limits.rangeUpper};
    // Absent ranges stay in the value list, so its indices match the points; only present ranges
    // widen the axis.
    std::vector<std::optional<double>> values;
    for (const SubgroupPoint &point : chart.points) {
        if (point.range)
            shown.push_back(*point.range);
        values.push_back(point.range);
    }
    const auto [low, high] = spanOf(shown);
    // The axis is brought down to 0 when all ranges lie above it, so range bars are read against
    // zero.
    const Panel panel(plot, std::min(0.0, low), high, qsizetype(chart.points.size()), scale);
    const QPen limit(LimitColour, 1.0 * scale);
    panel.line(painter, limits.rangeUpper, limit, QStringLiteral("UCL"));
    // A lower limit of 0 (subgroups up to 6) is no limit: the axis shows it.
    if (limits.rangeLower > 0)
        panel.line(painter, limits.rangeLower, limit, QStringLiteral("LCL"));
    panel.line(painter, limits.rangeCentre, QPen(CentreColour, 1.0 * scale),
               QStringLiteral("CL"));
    drawSeries(painter, panel, values, scale);
    drawFlags(painter, panel, chart, values, true, scale);
    const bool single = limits.subgroupSize == 1;
    panel.axes(painter,
               withUnit(single ? QStringLiteral("Moving range") : QStringLiteral("Range"),
                        caption),
               pointsTitle(limits.subgroupSize));
}

} // namespace

QString ControlChartTitle(const ControlChart &chart, const ControlChartCaption &caption)
{
    const int size = chart.limits.subgroupSize;
    // For example, program Coil.ziz, step 3, Major with unit V and single pieces gives "Control
    // chart of Coil.ziz, step 3 Major (V): individuals and moving ranges", followed by the limits
    // text.
    QString title = withUnit(QStringLiteral("Control chart of %1, step %2 %3")
                                 .arg(caption.program)
                                 .arg(caption.step)
                                 .arg(caption.major ? QStringLiteral("Major")
                                                    : QStringLiteral("Minor")),
                             caption);
    title += size == 1 ? QStringLiteral(": individuals and moving ranges")
                       : QStringLiteral(": X-bar and R, subgroups of %1").arg(size);
    return title + QStringLiteral(", ") + ChartLimitsText(chart);
}

void PaintControlChart(QPainter &painter,
                       const QRectF &area,
                       const ControlChart &chart,
                       const ControlChartCaption &caption,
                       qreal smallestText)
{
    // Everything grows with the area, but the smallest text (7 at the design height) never
    // below `smallestText`: margins grow with it, the charts take what is left.
    const qreal scale = std::max(area.height() / DesignHeight, smallestText / SmallestText);
    // The painter's state is saved and restored, so the caller's pen, font and hints are left as
    // they were.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::black);
    painter.setFont(ReportPaint::font(11 * scale, true));
    const qreal titleHeight = 22 * scale;
    ReportPaint::text(painter, QRectF(area.left(), area.top(), area.width(), titleHeight),
                      ControlChartTitle(chart, caption), Qt::AlignHCenter);

    // Room at the left for the values and the axis title, at the right for the line names,
    // below each chart for the point numbers.
    const qreal left = area.left() + 72 * scale;
    // The charts keep 72 at the left for the value labels and axis title and 90 at the right for
    // the line labels.
    const qreal width = area.width() - 72 * scale - 90 * scale;
    const qreal below = 30 * scale;
    // The chart height is what remains after the title, the two bands under the charts for point
    // numbers, and 10 of gaps (6 above the value chart and 4 between the charts). The value chart
    // gets 64% of it and the range chart 36%.
    const qreal charts = area.height() - titleHeight - 2 * below - 10 * scale;
    const QRectF upper(left, area.top() + titleHeight + 6 * scale, width, charts * 0.64);
    const QRectF lower(left, upper.bottom() + below + 4 * scale, width, charts * 0.36);
    paintValueChart(painter, upper, chart, caption, scale);
    paintRangeChart(painter, lower, chart, caption, scale);
    painter.restore();
}

QByteArray ControlChartSvg(const ControlChart &chart, const ControlChartCaption &caption,
                           QSize size)
{
    // The view box equals the output size, so one drawing unit is one unit of the SVG.
    const QRectF area(QPointF(0, 0), size);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(size);
    svg.setViewBox(area);
    // The generator writes the title as it stands: a program's name could end the element.
    svg.setTitle(ControlChartTitle(chart, caption).toHtmlEscaped());
    QPainter painter(&svg);
    // A margin of 10 is left on every side of the drawing.
    PaintControlChart(painter, area.adjusted(10, 10, -10, -10), chart, caption);
    // If the painter fails to finish, an empty array is returned rather than a partial SVG.
    return painter.end() ? buffer.data() : QByteArray();
}

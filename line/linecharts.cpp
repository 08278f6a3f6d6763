/*
 * Draws two bar charts as SVG bytes: first-pass yield per day and a Pareto of failures per step
 * with a cumulative line. Svg writes into its own byte array through a QXmlStreamWriter; its
 * constructor opens the root element and heads it with the title, the drawing methods append
 * elements, and finish() closes the document and must come last to get complete bytes. Both charts
 * share one 900 by 380 canvas whose plot runs from x 90 to 840 and y 40 to 250, with yOf mapping
 * values to heights and slot() placing bars.
 */
#include "line/linecharts.h"

#include <QPointF>
#include <QXmlStreamWriter>

#include <algorithm>

namespace {

constexpr double Width = 900;
constexpr double Height = 380;
constexpr double Left = 90;
constexpr double Right = 60;
constexpr double Top = 40;
constexpr double Bottom = 130; // room for the slanted group names

const QString Font = QStringLiteral("DejaVu Sans, sans-serif");

// A number as SVG takes it: no locale, no exponent for the sizes used here.
QString n(double value)
{
    // Fixed notation with one decimal, so 12 gives "12.0" and no exponent or locale separator
    // appears.
    return QString::number(value, 'f', 1);
}

class Svg
{
public:
    explicit Svg(const QString &title)
        : m_xml(&m_bytes)
    {
        m_xml.writeStartDocument();
        m_xml.writeStartElement(QStringLiteral("svg"));
        m_xml.writeDefaultNamespace(QStringLiteral("http://www.w3.org/2000/svg"));
        m_xml.writeAttribute(QStringLiteral("viewBox"),
                             QStringLiteral("0 0 %1 %2").arg(n(Width), n(Height)));
        m_xml.writeAttribute(QStringLiteral("width"), n(Width));
        m_xml.writeAttribute(QStringLiteral("height"), n(Height));
        m_xml.writeAttribute(QStringLiteral("font-family"), Font);
        m_xml.writeTextElement(QStringLiteral("title"), title);
        // The title also appears as a visible heading centred above the plot.
        text(Width / 2, 24, title, 16, QStringLiteral("middle"));
    }

    void line(double x1, double y1, double x2, double y2, const QString &colour)
    {
        m_xml.writeEmptyElement(QStringLiteral("line"));
        m_xml.writeAttribute(QStringLiteral("x1"), n(x1));
        m_xml.writeAttribute(QStringLiteral("y1"), n(y1));
        m_xml.writeAttribute(QStringLiteral("x2"), n(x2));
        m_xml.writeAttribute(QStringLiteral("y2"), n(y2));
        m_xml.writeAttribute(QStringLiteral("stroke"), colour);
    }

    void bar(double x, double y, double w, double h, const QString &colour, const QString &tip)
    {
        m_xml.writeStartElement(QStringLiteral("rect"));
        m_xml.writeAttribute(QStringLiteral("x"), n(x));
        m_xml.writeAttribute(QStringLiteral("y"), n(y));
        m_xml.writeAttribute(QStringLiteral("width"), n(w));
        // A zero-height bar is drawn 0.5 high so a day or step with nothing still shows a sliver.
        m_xml.writeAttribute(QStringLiteral("height"), n(qMax(h, 0.5)));
        m_xml.writeAttribute(QStringLiteral("fill"), colour);
        // The tip is a child title element, which SVG viewers show on hover.
        m_xml.writeTextElement(QStringLiteral("title"), tip);
        m_xml.writeEndElement();
    }

    void text(double x, double y, const QString &content, int size, const QString &anchor,
              double rotate = 0)
    {
        m_xml.writeStartElement(QStringLiteral("text"));
        m_xml.writeAttribute(QStringLiteral("x"), n(x));
        m_xml.writeAttribute(QStringLiteral("y"), n(y));
        m_xml.writeAttribute(QStringLiteral("font-size"), QString::number(size));
        m_xml.writeAttribute(QStringLiteral("text-anchor"), anchor);
        // Rotation is about the text's own anchor point, so a label keeps its place and only
        // tilts.
        if (rotate != 0)
            m_xml.writeAttribute(QStringLiteral("transform"),
                                 QStringLiteral("rotate(%1 %2 %3)").arg(n(rotate), n(x), n(y)));
        m_xml.writeCharacters(content);
        m_xml.writeEndElement();
    }

    void polyline(const QList<QPointF> &points, const QString &colour)
    {
        QStringList coordinates;
        for (const QPointF &p : points)
            coordinates << n(p.x()) + QLatin1Char(',') + n(p.y());
        m_xml.writeEmptyElement(QStringLiteral("polyline"));
        m_xml.writeAttribute(QStringLiteral("points"), coordinates.join(QLatin1Char(' ')));
        m_xml.writeAttribute(QStringLiteral("fill"), QStringLiteral("none"));
        m_xml.writeAttribute(QStringLiteral("stroke"), colour);
        m_xml.writeAttribute(QStringLiteral("stroke-width"), QStringLiteral("2"));
    }

    // The frame of the plot with a left scale from 0 to `top` in `ticks` steps.
    void frame(double top, int ticks, const QString &unit, const QString &colour)
    {
        // Draws ticks + 1 grid lines, both ends included; ticks must be at least 1 for the
        // division below.
        for (int i = 0; i <= ticks; ++i) {
            const double value = top * i / ticks;
            const double y = yOf(value, top);
            line(Left, y, Width - Right, y, QStringLiteral("#dddddd"));
            // Up to four significant digits, so 20 shows as "20" and not "20.0".
            text(Left - 6, y + 4, QString::number(value, 'g', 4) + unit, 11,
                 QStringLiteral("end"));
        }
        line(Left, Top, Left, Height - Bottom, colour);
    }

    static double yOf(double value, double top)
    {
        // Maps 0 to the plot's bottom at y 250 and `top` to y 40; with top 100, a value of 50
        // lands at 380 - 130 - 210 * 0.5 = 145.
        return Height - Bottom - (Height - Top - Bottom) * value / top;
    }

    QByteArray finish()
    {
        m_xml.writeEndElement();
        m_xml.writeEndDocument();
        return m_bytes;
    }

private:
    QByteArray m_bytes;
    QXmlStreamWriter m_xml;
};

// A group's name under its bar: a long one keeps its end (the step), the whole name stands in
// the bar's tip.
QString label(const QString &group)
{
    constexpr int Longest = 28;
    // A name over 28 characters becomes an ellipsis plus its last 27, keeping the length at 28.
    return group.size() <= Longest ? group : QChar(0x2026) + group.right(Longest - 1);
}

// The slot of bar `i` of `count` across the plot: its left edge and width.
std::pair<double, double> slot(int i, int count)
{
    // The 750-wide plot is split evenly; each bar starts 15 % into its slot and fills 70 %. With 3
    // bars the slot is 250, so bar 1 starts at 90 + 250 + 37.5 = 377.5 and is 175 wide. qMax keeps
    // an empty chart from dividing by zero.
    const double step = (Width - Left - Right) / qMax(count, 1);
    return {Left + step * i + step * 0.15, step * 0.7};
}

} // namespace

QByteArray YieldChartSvg(const QList<YieldRow> &days, const QString &title)
{
    Svg svg(title);
    // A fixed scale from 0 to 100 % in five steps of 20.
    svg.frame(100, 5, QStringLiteral(" %"), QStringLiteral("#444444"));
    const int count = int(days.size());
    for (int i = 0; i < count; ++i) {
        const YieldRow &day = days.at(i);
        const auto [x, w] = slot(i, count);
        const double yield = day.firstPassYield();
        const double y = Svg::yOf(yield, 100);
        // Days at 99 % or above are green, the rest amber.
        svg.bar(x, y, w, Svg::yOf(0, 100) - y,
                yield >= 99 ? QStringLiteral("#2e8b57") : QStringLiteral("#d98c1f"),
                QStringLiteral("%1: %2 % first-pass yield of %3 pieces")
                    .arg(day.group, QString::number(yield, 'f', 2))
                    .arg(day.pieces));
        // Names are anchored at their end and tilted 45 degrees, hanging below the axis into the
        // bottom margin.
        svg.text(x + w / 2, Svg::yOf(0, 100) + 14, label(day.group), 11, QStringLiteral("end"),
                 -45);
    }
    // An empty list still yields a valid chart with its frame and a note.
    if (count == 0)
        svg.text(Width / 2, Height / 2, QStringLiteral("no pieces"), 14, QStringLiteral("middle"));
    return svg.finish();
}

QByteArray ParetoChartSvg(const QList<YieldRow> &steps, const QString &title)
{
    QList<YieldRow> failing;
    qint64 total = 0;
    // total counts the failures of every failing row, while only the first MaxParetoBars failing
    // rows met are drawn; when rows are left out the cumulative line ends below 100 %.
    for (const YieldRow &row : steps) {
        if (row.failures > 0) {
            total += row.failures;
            if (failing.size() < MaxParetoBars)
                failing.append(row);
        }
    }
    // Largest failure count first; stable_sort keeps ties in their input order.
    std::stable_sort(failing.begin(), failing.end(), [](const YieldRow &a, const YieldRow &b) {
        return a.failures > b.failures;
    });
    Svg svg(title);
    // With no failures the scale gets 1 so the frame still has one step.
    const qint64 most = failing.isEmpty() ? 1 : failing.constFirst().failures;
    // A scale of whole failures, about five lines.
    const int ticks = int(qMin<qint64>(most, 5));
    // Rounds the largest count up to a multiple of ticks so every grid line is a whole number:
    // most 7 gives ticks 5 and top 7 + (5 - 2) % 5 = 10; most 3 gives ticks 3 and top 3.
    const double top = double(most + (ticks - most % ticks) % ticks);
    svg.frame(top, ticks, QString(), QStringLiteral("#444444"));
    const int count = int(failing.size());
    QList<QPointF> cumulative;
    qint64 sum = 0;
    for (int i = 0; i < count; ++i) {
        const YieldRow &row = failing.at(i);
        const auto [x, w] = slot(i, count);
        const double y = Svg::yOf(double(row.failures), top);
        svg.bar(x, y, w, Svg::yOf(0, top) - y, QStringLiteral("#c0392b"),
                QStringLiteral("%1: %2 failures of %3 pieces")
                    .arg(row.group)
                    .arg(row.failures)
                    .arg(row.pieces));
        svg.text(x + w / 2, Svg::yOf(0, top) + 14, label(row.group), 11, QStringLiteral("end"),
                 -45);
        sum += row.failures;
        // The cumulative share is plotted on its own 0 to 100 scale at each bar's centre,
        // independent of the failure scale.
        cumulative.append({x + w / 2, Svg::yOf(100.0 * double(sum) / double(total), 100)});
    }
    if (count == 0) {
        svg.text(Width / 2, Height / 2, QStringLiteral("no failures"), 14,
                 QStringLiteral("middle"));
    } else {
        svg.polyline(cumulative, QStringLiteral("#1f4e79"));
        // Labels the cumulative scale's full share at the plot's top edge, just right of the plot.
        svg.text(Width - Right + 6, Svg::yOf(100, 100) + 4, QStringLiteral("100 %"), 11,
                 QStringLiteral("start"));
    }
    return svg.finish();
}

#include "sweep/sweepchart.h"

#include "base/stationfile.h"
#include "config/graphsettings.h"
#include "sweep/sweepfile.h"
#include "widgets/chartaxis.h"

#include <QBuffer>
#include <QCategoryAxis>
#include <QChart>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGraphicsLayout>
#include <QLegend>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QMouseEvent>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRadialGradient>
#include <QStandardItemModel>
#include <QSvgGenerator>
#include <QVXYModelMapper>
#include <QValueAxis>

#include <cmath>

namespace {
QFont sized(QFont font, int pointSize)
{
    font.setPointSize(pointSize);
    return font;
}
} // namespace

// The chart is handed over at construction: a later setChart would drop the view's own
// default chart without deleting it.
SweepChart::SweepChart(TSweepModel &model, QWidget *parent)
    : QChartView(new QChart, parent)
    , m_model(model)
    , m_chart(chart())
{
    setObjectName(QStringLiteral("Graph"));
    setMinimumSize(MinimumChartSize);
    // Plain lines as the chart library draws them: antialiased strokes of ten lines of
    // 999 points cost more than the whole measurement of a point.
    setRenderHint(QPainter::Antialiasing, false);
    setRubberBand(QChartView::RectangleRubberBand);
    m_chart->legend()->setAlignment(Qt::AlignLeft);
    m_chart->setBackgroundRoundness(0);
    for (int number = 1; number <= TSweepModel::SeriesCount; ++number) {
        const bool minor = number > MaxSweepLines;
        const int line = minor ? number - MaxSweepLines : number;
        auto *series = new QLineSeries(this);
        series->setObjectName(QStringLiteral("Series%1").arg(number));
        if (!minor)
            setPointMarks(series, series->color());
        auto *mapper = new QVXYModelMapper(this);
        mapper->setXColumn(TSweepTables::NumericParameter);
        mapper->setYColumn(TSweepTables::NumericResult);
        mapper->setModel(model.tables().numeric(line, minor));
        mapper->setSeries(series);
        m_series[size_t(number - 1)] = series;
    }
    replaceAxes(false, false);
    m_colors
        = {Qt::white, Qt::white, Qt::white, Qt::black, Qt::black, Qt::white, Qt::white, Qt::white};
    setColors(m_colors);
    showTitles();
    showAxes();
    showSeries();
}

void SweepChart::setPointMarks(QLineSeries *series, const QColor &color)
{
    // The 2 by 2 circle marks of the major series, drawn as a small picture per point.
    QImage mark(2, 2, QImage::Format_ARGB32_Premultiplied);
    mark.fill(color);
    series->setLightMarker(mark);
}

void SweepChart::replaceAxes(bool logBottom, bool logLeft)
{
    for (QAbstractAxis *axis : {m_bottom,
                                m_left,
                                static_cast<QAbstractAxis *>(m_bottomLabels),
                                static_cast<QAbstractAxis *>(m_leftLabels)}) {
        if (!axis)
            continue;
        m_chart->removeAxis(axis);
        delete axis;
    }
    const auto make = [](bool log) -> QAbstractAxis * {
        if (log)
            return new QLogValueAxis;
        return new QValueAxis;
    };
    m_bottom = make(logBottom);
    m_bottom->setObjectName(QStringLiteral("BottomAxis"));
    m_left = make(logLeft);
    m_left->setObjectName(QStringLiteral("LeftAxis"));
    m_bottomLabels = new QCategoryAxis;
    m_bottomLabels->setObjectName(QStringLiteral("BottomLabels"));
    m_leftLabels = new QCategoryAxis;
    m_leftLabels->setObjectName(QStringLiteral("LeftLabels"));
    // The series are drawn on the hidden axes; the label axes beside them show their ticks
    // with the labels of the format "###0.###", also on a logarithmic scale.
    m_chart->addAxis(m_bottom, Qt::AlignBottom);
    m_chart->addAxis(m_left, Qt::AlignLeft);
    m_chart->addAxis(m_bottomLabels, Qt::AlignBottom);
    m_chart->addAxis(m_leftLabels, Qt::AlignLeft);
    for (const auto &pair :
         {std::pair(m_bottom, m_bottomLabels), std::pair(m_left, m_leftLabels)}) {
        QAbstractAxis *shown = pair.first;
        QCategoryAxis *labels = pair.second;
        shown->setVisible(false);
        labels->setTitleFont(sized(labels->titleFont(), 12));
        // Every change of the shown range (the window's, a zoom) moves the labels along.
        const auto relabel = [shown, labels] { ShowAxisLabels(labels, shown); };
        if (auto *log = qobject_cast<QLogValueAxis *>(shown)) {
            connect(log, &QLogValueAxis::rangeChanged, labels, relabel);
        } else if (auto *value = qobject_cast<QValueAxis *>(shown)) {
            connect(value, &QValueAxis::rangeChanged, labels, relabel);
            connect(value, &QValueAxis::tickIntervalChanged, labels, relabel);
        }
    }
    for (QAbstractSeries *series : m_chart->series()) {
        series->attachAxis(m_bottom);
        series->attachAxis(m_left);
    }
    setColors(m_colors);
    showTitles();
    showAxes();
}

void SweepChart::setRange(QAbstractAxis *axis, const TAxisRange &range)
{
    SetBoundedAxisRange(axis, range.min, range.max, range.increment);
}

TAxisRange SweepChart::rangeOf(const QAbstractAxis *axis)
{
    if (const auto *log = qobject_cast<const QLogValueAxis *>(axis))
        return {log->min(), log->max(), 0};
    const auto *linear = static_cast<const QValueAxis *>(axis);
    return {linear->min(), linear->max(), linear->tickInterval()};
}

bool SweepChart::isShown(int number) const
{
    return m_chart->series().contains(series(number));
}

TAxisRange SweepChart::bottomRange() const
{
    return rangeOf(m_bottom);
}

TAxisRange SweepChart::leftRange() const
{
    return rangeOf(m_left);
}

void SweepChart::ApplyGraphSettings(const TGraphSettings &settings)
{
    const bool logBottom = settings.LogBottomAxis == 1;
    const bool logLeft = settings.LogLeftAxis == 1;
    if (logBottom != bool(qobject_cast<QLogValueAxis *>(m_bottom))
        || logLeft != bool(qobject_cast<QLogValueAxis *>(m_left)))
        replaceAxes(logBottom, logLeft);
    for (int line = 1; line <= MaxSweepLines; ++line) {
        const QColor color = ColorFromNumber(settings.LineColors[size_t(line - 1)]);
        const int width = settings.LineWidths[size_t(line - 1)];
        for (QLineSeries *series : {this->series(line), this->series(line + MaxSweepLines)}) {
            QPen pen = series->pen();
            pen.setColor(color);
            pen.setWidth(width);
            series->setPen(pen);
            series->setColor(color);
        }
        // Only the major lines carry point marks.
        setPointMarks(this->series(line), color);
    }
}

void SweepChart::ApplyChartLook(const TGraphSettings &settings)
{
    m_gradientVisible = settings.GradientVisible == 1;
    m_gradientDirection = settings.GradientDirection;
    const QColor text = ColorFromNumber(settings.AxisTextColor);
    QLegend *legend = m_chart->legend();
    legend->setBackgroundVisible(true);
    legend->setLabelColor(Qt::black);
    legend->setFont(sized(legend->font(), 10));
    showSeries(); // the legend's titles are cut to the room in its font
    setColors({text,
               text,
               Qt::white,
               ColorFromNumber(settings.GradientStartColor),
               ColorFromNumber(settings.GradientEndColor),
               text,
               text,
               text});
}

void SweepChart::setColors(const TSweepChartColors &colors)
{
    m_colors = colors;
    m_bottomLabels->setTitleBrush(colors.bottomTitle);
    m_leftLabels->setTitleBrush(colors.leftTitle);
    m_bottomLabels->setLabelsColor(colors.bottomLabels);
    m_leftLabels->setLabelsColor(colors.leftLabels);
    m_chart->legend()->setBrush(colors.legend);
    m_chart->setTitleBrush(colors.chartTitle);
    applyGradient();
}

TSweepChartColors SweepChart::printColors()
{
    return {Qt::black, Qt::black, Qt::white, Qt::white, Qt::white, Qt::black, Qt::black, Qt::black};
}

void SweepChart::applyGradient()
{
    if (!m_gradientVisible) {
        m_chart->setBackgroundBrush(Qt::white);
        return;
    }
    const QColor start = m_colors.gradientStart;
    const QColor end = m_colors.gradientEnd;
    if (m_gradientDirection == 4) {
        QRadialGradient radial(0.5, 0.5, 0.75);
        radial.setCoordinateMode(QGradient::ObjectMode);
        radial.setColorAt(0, start);
        radial.setColorAt(1, end);
        m_chart->setBackgroundBrush(radial);
        return;
    }
    // Top Bottom, Bottom Top, Left Right, Right Left, -, From Top Left, From Bottom Left.
    static const std::array<QLineF, 7> lines{QLineF(0, 0, 0, 1),
                                             QLineF(0, 1, 0, 0),
                                             QLineF(0, 0, 1, 0),
                                             QLineF(1, 0, 0, 0),
                                             QLineF(),
                                             QLineF(0, 0, 1, 1),
                                             QLineF(0, 1, 1, 0)};
    const QLineF line = lines.at(size_t(qBound(0, m_gradientDirection, 6)));
    QLinearGradient linear(line.p1(), line.p2());
    linear.setCoordinateMode(QGradient::ObjectMode);
    linear.setColorAt(0, start);
    linear.setColorAt(1, end);
    m_chart->setBackgroundBrush(linear);
}

void SweepChart::showTitles()
{
    m_chart->setTitle(m_model.chartTitle());
    m_bottomLabels->setTitleText(m_model.bottomTitle());
    m_leftLabels->setTitleText(m_model.leftTitle());
}

void SweepChart::showAxes()
{
    // Moving an axis lays out every shown point again: only for a picture that is drawn.
    if (!updatesEnabled()) {
        m_axesPending = true;
        return;
    }
    m_axesPending = false;
    setRange(m_bottom, m_model.bottomAxis());
    setRange(m_left, m_model.leftAxis());
}

bool SweepChart::pacePoint()
{
    const bool due = !m_lastPaint.isValid() || m_lastPaint.elapsed() >= PaintIntervalMs;
    setUpdatesEnabled(due);
    if (due) {
        m_lastPaint.start();
        if (m_axesPending)
            showAxes();
    }
    return due;
}

void SweepChart::flush()
{
    setUpdatesEnabled(true);
    m_lastPaint.invalidate();
    if (m_axesPending)
        showAxes();
}

void SweepChart::showSeries()
{
    const QFontMetrics metrics(m_chart->legend()->font());
    const int legendRoom = metrics.averageCharWidth() * LegendTextChars;
    for (int number = 1; number <= TSweepModel::SeriesCount; ++number) {
        QLineSeries *line = series(number);
        line->setName(metrics.elidedText(m_model.seriesTitle(number), Qt::ElideRight,
                                         legendRoom));
        // An inactive series leaves the chart: it is neither drawn nor laid out again when
        // the axes move, and the legend lists only the lines shown.
        const bool active = m_model.seriesActive(number);
        const bool shown = m_chart->series().contains(line);
        if (active && !shown) {
            m_chart->addSeries(line);
            line->attachAxis(m_bottom);
            line->attachAxis(m_left);
        } else if (!active && shown) {
            // The chart lets go of a series it removes: the view owns it again.
            m_chart->removeSeries(line);
            line->setParent(this);
        }
    }
    // An empty legend would stand as a blank box beside the plot.
    m_chart->legend()->setVisible(!m_chart->series().isEmpty());
}

void SweepChart::mousePressEvent(QMouseEvent *event)
{
    m_pressedAt = event->position();
    QChartView::mousePressEvent(event);
}

void SweepChart::reportPointAt(const QPointF &at)
{
    // The rubber band takes the press, so the series never see a click: the point shown
    // nearest to it, if one is close enough, is the one clicked.
    const QPointF position = m_chart->mapFromScene(mapToScene(at.toPoint()));
    QAbstractSeries *nearest = nullptr;
    QPointF value;
    double best = ClickReachPx * ClickReachPx;
    for (QAbstractSeries *shown : m_chart->series()) {
        for (const QPointF &point : static_cast<const QLineSeries *>(shown)->points()) {
            const QPointF d = m_chart->mapToPosition(point, shown) - position;
            const double distance = QPointF::dotProduct(d, d);
            if (distance <= best) {
                best = distance;
                nearest = shown;
                value = point;
            }
        }
    }
    if (nearest)
        emit pointClicked(m_chart->mapToValue(position, nearest).x(), value.y());
}

void SweepChart::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton
        && (event->position() - m_pressedAt).manhattanLength() <= ClickReachPx)
        reportPointAt(event->position());
    const auto span = [](const TAxisRange &range) { return std::pair(range.min, range.max); };
    const auto bottom = span(bottomRange());
    const auto left = span(leftRange());
    QChartView::mouseReleaseEvent(event);
    // The ranges shown now get the intervals of the window's increments where they fit.
    setRange(m_bottom, {bottomRange().min, bottomRange().max, m_model.bottomAxis().increment});
    setRange(m_left, {leftRange().min, leftRange().max, m_model.leftAxis().increment});
    if (span(bottomRange()) != bottom || span(leftRange()) != left)
        emit mouseZoomed();
}

QString SweepChart::savePicture(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (!IsSweepPicturePath(path))
        return QStringLiteral("The picture %1 cannot be saved: it must be a %2 file.")
            .arg(path, SweepPictureKinds);
    // Laid out for the picture even when the chart was never shown: a hidden view hands
    // its size on only when it is shown.
    if (!isVisible())
        m_chart->resize(this->size().isEmpty() ? QSize(1200, 800) : this->size());
    // Axis labels changed since the last event processing are placed now.
    m_chart->layout()->activate();
    // The chart as the view shows it, at its size: the scene's own rectangle only grows
    // and would hold every larger size the window ever had.
    const QRectF source = m_chart->geometry();
    const QSize size = source.size().toSize();
    const QRectF target(QPointF(0, 0), size);
    // Drawn in memory, then written through the checked writer: a full disk never leaves
    // half a picture in place of an older one.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    bool drawn = true;
    if (suffix == QLatin1String("pdf")) {
        QPdfWriter pdf(&buffer);
        pdf.setPageSize(QPageSize(size, QPageSize::Point));
        pdf.setPageMargins(QMarginsF());
        pdf.setResolution(72);
        QPainter painter(&pdf);
        scene()->render(&painter, target, source);
        drawn = painter.end();
    } else if (suffix == QLatin1String("svg")) {
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(size);
        svg.setViewBox(target);
        svg.setTitle(m_chart->title());
        QPainter painter(&svg);
        scene()->render(&painter, target, source);
        drawn = painter.end();
    } else {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        scene()->render(&painter, target, source);
        painter.end();
        drawn = image.save(&buffer, suffix == QLatin1String("bmp") ? "BMP" : "PNG");
    }
    const QString problem = drawn ? ReplaceFileContent(path, buffer.data())
                                  : QStringLiteral("the picture could not be drawn");
    if (!problem.isEmpty())
        return QStringLiteral("The picture %1 could not be written (%2).").arg(path, problem);
    return {};
}

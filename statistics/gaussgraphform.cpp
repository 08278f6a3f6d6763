#include "statistics/gaussgraphform.h"

#include "widgets/chartaxis.h"

#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QPainter>
#include <QValueAxis>

namespace {
constexpr qreal TitleHeight = 34;
constexpr qreal LineHeight = 13;
constexpr qreal ChartHeight = 400;
constexpr qreal FooterHeight = 20;
constexpr qreal BoxPadding = 4;

QColor statusColour(CapabilityStatus status)
{
    switch (status) {
    case CapabilityStatus::Capable:
        return QColor(0x2E, 0x8B, 0x3A);
    case CapabilityStatus::Marginal:
        return QColor(0xE0, 0x9A, 0x00);
    case CapabilityStatus::NotCapable:
    case CapabilityStatus::NotStable:
        return QColor(0xC6, 0x28, 0x28);
    case CapabilityStatus::None:
    case CapabilityStatus::NoVariation:
    case CapabilityStatus::VariationBelowResolution:
        break;
    }
    return Qt::black;
}

// The capability figures in a framed box at `topLeft`, `width` wide: a name column and a
// value column, the status line in its colour.
void paintCapabilityBox(QPainter &painter, QPointF topLeft, qreal width, const Capability &c)
{
    const QList<CapabilityFigure> figures = GaussCapabilityFigures(c);
    const qreal height = (figures.size() + 1) * LineHeight + 2 * BoxPadding;
    const QRectF box(topLeft, QSizeF(width, height));
    painter.save();
    painter.setPen(QPen(Qt::black, 0.5));
    painter.drawRect(box);
    const qreal left = box.left() + BoxPadding;
    const qreal inner = box.width() - 2 * BoxPadding;
    qreal y = box.top() + BoxPadding;
    painter.setFont(ReportPaint::font(9, true));
    ReportPaint::text(painter, QRectF(left, y, inner, LineHeight), QStringLiteral("Capability"));
    y += LineHeight;
    const qreal names = inner * 0.4;
    const QString statusName = CapabilityFigures(c).constLast().name;
    for (const CapabilityFigure &figure : figures) {
        const bool status = figure.name == statusName;
        painter.setPen(Qt::black);
        painter.setFont(ReportPaint::font(9));
        ReportPaint::text(painter, QRectF(left, y, names, LineHeight), figure.name);
        if (status) {
            painter.setPen(statusColour(c.status));
            painter.setFont(ReportPaint::font(9, true));
        }
        ReportPaint::text(painter, QRectF(left + names, y, inner - names, LineHeight),
                          figure.text);
        y += LineHeight;
    }
    painter.restore();
}
} // namespace

QList<CapabilityFigure> GaussCapabilityFigures(const Capability &capability)
{
    return CapabilityFigures(capability)
           << CapabilityFigure{QStringLiteral("over range left out"),
                               QString::number(capability.leftOut)};
}

std::unique_ptr<QChart> GaussChart(const TGaussReport &report)
{
    auto chart = std::make_unique<QChart>();
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->hide();
    const TGaussCount &count = report.count;

    auto *set = new QBarSet(QStringLiteral("Pieces"));
    set->setColor(QColor(0x3A, 0x6E, 0xA5));
    set->setBorderColor(Qt::white);
    int highest = 0;
    for (const TGaussClass &c : count.classes) {
        *set << c.pieces;
        highest = qMax(highest, c.pieces);
    }
    auto *series = new QBarSeries;
    series->setBarWidth(1.0);
    series->append(set);
    chart->addSeries(series);

    // Bar i stands at i; one width below the low limit is -1, one above the high limit is
    // the number of classes. Every second bar's label sits in the middle of a category two
    // bars wide.
    auto *axisX = new QCategoryAxis;
    axisX->setRange(-1, count.classes.size());
    axisX->setStartValue(-1);
    qsizetype longest = 0;
    for (int i = 0; i < count.classes.size(); i += 2) {
        const QString label = GaussBoundText(count.classes.at(i).bound, count);
        longest = qMax(longest, label.size());
        axisX->append(label, i + 1);
    }
    // Longer labels stand upright so that neighbours never run into each other.
    if (longest > 4)
        axisX->setLabelsAngle(-90);
    axisX->setTitleText(report.axisTitle);
    axisX->setLabelsFont(ReportPaint::font(7));
    // The axis measures its room by the category; a bound label may overhang a little.
    axisX->setTruncateLabels(false);
    axisX->setTitleFont(ReportPaint::font(9, true));
    // Whole numbers of pieces on every tick: up to ten ticks of 1, else steps of a tenth.
    const int top = highest < 10 ? highest + 1 : (highest / 10 + 1) * 10;
    auto *axisY = new QValueAxis;
    SetBoundedAxisRange(axisY, 0, top, top <= 10 ? 1 : top / 10);
    axisY->setLabelFormat(QStringLiteral("%d"));
    axisY->setLabelsFont(ReportPaint::font(7));
    chart->addAxis(axisX, Qt::AlignBottom);
    chart->addAxis(axisY, Qt::AlignLeft);
    series->attachAxis(axisX);
    series->attachAxis(axisY);
    return chart;
}

TGaussGraphForm::TGaussGraphForm(TGaussReport report)
    : m_report(std::move(report))
{}

TGaussGraphForm::~TGaussGraphForm() = default;

void TGaussGraphForm::paintPage(QPainter &painter, const QRectF &area, int page, int) const
{
    qreal y = area.top();
    painter.setFont(ReportPaint::font(16, true));
    ReportPaint::text(painter, QRectF(area.left(), y, area.width(), 24), m_report.title,
                      Qt::AlignHCenter);
    y += TitleHeight;

    painter.setFont(ReportPaint::font(9));
    const qreal half = area.width() / 2;
    const QStringList left{m_report.lab1, m_report.lab2, m_report.lab3, m_report.lab4};
    for (int i = 0; i < left.size(); ++i)
        ReportPaint::text(painter, QRectF(area.left(), y + i * LineHeight, half - 6, LineHeight),
                          left.at(i));
    for (int i = 0; i < m_report.inputs.size(); ++i)
        ReportPaint::text(painter,
                          QRectF(area.left() + half, y + i * LineHeight, half, LineHeight),
                          m_report.inputs.at(i));
    y += qMax(left.size(), int(m_report.inputs.size())) * LineHeight + 10;

    // The chart is laid out at its own size and drawn into its place on the page.
    const QRectF chartArea(area.left(), y, area.width(), ChartHeight);
    const std::unique_ptr<QChart> chart = GaussChart(m_report);
    QGraphicsScene scene;
    chart->resize(chartArea.size());
    scene.addItem(chart.get());
    scene.setSceneRect(QRectF(QPointF(0, 0), chartArea.size()));
    // The axes lay out their labels at the chart's final size before it is drawn.
    if (QGraphicsLayout *layout = chart->layout())
        layout->activate();
    scene.render(&painter, chartArea, scene.sceneRect());
    scene.removeItem(chart.get());
    y += ChartHeight + 10;

    const QStringList below{m_report.testStep,     m_report.lowLimit,    m_report.highLimit,
                            m_report.nominalValue, m_report.totalResult, m_report.pass,
                            m_report.fail};
    // The labels take the left half, the capability box the right one.
    for (int i = 0; i < below.size(); ++i)
        ReportPaint::text(painter,
                          QRectF(area.left(), y + i * LineHeight, half - 6, LineHeight),
                          below.at(i));
    paintCapabilityBox(painter, QPointF(area.left() + half, y), half, m_report.capability);

    const QRectF footer(area.left(), area.bottom() - FooterHeight, area.width(), FooterHeight);
    painter.drawLine(footer.topLeft(), footer.topRight());
    painter.setFont(ReportPaint::font(8));
    ReportPaint::text(painter, footer, QStringLiteral("Printed : ") + m_report.printedDate);
    ReportPaint::text(painter, footer, QStringLiteral("Page : %1").arg(page + 1), Qt::AlignRight);
}

#include "statistics/controlchartwindow.h"

#include "reports/reportpreview.h"
#include "statistics/controlchartpage.h"
#include "statistics/controlconstants.h"
#include "statistics/frozenbaselines.h"
#include "station/stationcore.h"
#include "testprogram/testprogram.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString Off = QStringLiteral("OFF");
// The flagged points the window lists below the chart.
constexpr int ListedHits = 8;

// The drawing of the window's chart, or nothing while there is none.
class ChartView final : public QWidget
{
public:
    ChartView(const std::optional<StoredChart> &chart, QWidget *parent)
        : QWidget(parent)
        , m_chart(chart)
    {
        setObjectName(QStringLiteral("ChartView"));
        setMinimumSize(640, 420);
        setAutoFillBackground(true);
        QPalette white = palette();
        white.setColor(QPalette::Window, Qt::white);
        setPalette(white);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!m_chart)
            return;
        // Drawn in points, as on the printed page: the screen's pixels are smaller.
        const qreal points = logicalDpiY() / 72.0;
        QPainter painter(this);
        painter.scale(points, points);
        const QRectF area(QPointF(0, 0), QSizeF(size()) / points);
        PaintControlChart(painter, area.adjusted(6, 6, -6, -6), m_chart->chart,
                          m_chart->caption, font().pointSizeF());
    }

private:
    const std::optional<StoredChart> &m_chart;
};

QPushButton *addButton(QHBoxLayout *row, const char *name, const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    row->addWidget(button);
    return button;
}

QSpinBox *addSpin(QGridLayout *grid, int row, const QString &caption, const char *name,
                  int low, int high, int value, QWidget *parent)
{
    grid->addWidget(new QLabel(caption, parent), row, 0);
    auto *spin = new QSpinBox(parent);
    spin->setObjectName(QString::fromLatin1(name));
    spin->setRange(low, high);
    spin->setValue(value);
    grid->addWidget(spin, row, 1);
    return spin;
}

} // namespace

TControlChartWindow::TControlChartWindow(StationCore &core, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_core(core)
{
    setObjectName(QStringLiteral("ControlChartWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Control Chart"));

    auto *grid = new QGridLayout;
    m_step = addSpin(grid, 0, QStringLiteral("Step :"), "StepBox", 1, 1, 1, this);
    m_stepText = new QLabel(this);
    m_stepText->setObjectName(QStringLiteral("StepText"));
    grid->addWidget(m_stepText, 0, 2);
    m_major = new QRadioButton(QStringLiteral("Major"), this);
    m_major->setObjectName(QStringLiteral("Radio1"));
    m_minor = new QRadioButton(QStringLiteral("Minor"), this);
    m_minor->setObjectName(QStringLiteral("Radio2"));
    auto *radios = new QHBoxLayout;
    radios->addWidget(m_major);
    radios->addWidget(m_minor);
    radios->addStretch(1);
    grid->addLayout(radios, 1, 1, 1, 2);
    m_subgroup = addSpin(grid, 2, QStringLiteral("Subgroup size :"), "SubgroupBox",
                         MinSubgroupSize, MaxSubgroupSize, 1, this);
    m_pieces = addSpin(grid, 3, QStringLiteral("Recent pieces :"), "PiecesBox", 2, 1000000,
                       DefaultPieces, this);
    grid->setColumnStretch(2, 1);

    auto *buttons = new QHBoxLayout;
    QPushButton *show = addButton(buttons, "BtnShow", QStringLiteral("Show"), this);
    m_freeze = addButton(buttons, "BtnFreeze", QStringLiteral("Freeze limits"), this);
    m_unfreeze = addButton(buttons, "BtnUnfreeze", QStringLiteral("Unfreeze"), this);
    m_print = addButton(buttons, "BtnPrint", QStringLiteral("Print"), this);
    m_pdf = addButton(buttons, "BtnPdf", QStringLiteral("PDF"), this);
    buttons->addStretch(1);
    QPushButton *close = addButton(buttons, "BtnClose", QStringLiteral("Close"), this);

    m_view = new ChartView(m_chart, this);
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("MessageLabel"));
    m_message->setWordWrap(true);
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *body = new QVBoxLayout(this);
    body->addLayout(grid);
    body->addLayout(buttons);
    body->addWidget(m_view, 1);
    body->addWidget(m_message);

    connect(m_step, &QSpinBox::valueChanged, this, &TControlChartWindow::chooseStep);
    connect(show, &QPushButton::clicked, this, &TControlChartWindow::showChart);
    connect(m_freeze, &QPushButton::clicked, this, &TControlChartWindow::freezeLimits);
    connect(m_unfreeze, &QPushButton::clicked, this, &TControlChartWindow::unfreezeLimits);
    connect(m_print, &QPushButton::clicked, this, &TControlChartWindow::print);
    connect(m_pdf, &QPushButton::clicked, this, &TControlChartWindow::savePdf);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    tell({});
    resize(900, 720);
}

TControlChartWindow *TControlChartWindow::open(StationCore &core, QWidget *parent)
{
    auto *window = parent->findChild<TControlChartWindow *>(QString(),
                                                            Qt::FindDirectChildrenOnly);
    if (!window)
        window = new TControlChartWindow(core, parent);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

void TControlChartWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    takeProgram();
}

bool TControlChartWindow::event(QEvent *event)
{
    // The operator loads programs in the main window: coming back here shows the one loaded.
    if (event->type() == QEvent::WindowActivate)
        takeProgram();
    return QWidget::event(event);
}

void TControlChartWindow::takeProgram()
{
    const TTestProgram &program = m_core.program;
    const QString loaded = program.TestFileName + QLatin1Char('\n')
                           + QString::number(program.StepCount);
    if (loaded == m_program)
        return;
    m_program = loaded;
    m_step->setMaximum(std::max(1, program.StepCount));
    chooseStep(m_step->value());
    // A chart of another program (or of the same one edited) is no chart of this one.
    if (m_chart) {
        m_chart.reset();
        tell({});
    }
}

void TControlChartWindow::chooseStep(int step)
{
    const TTestProgram &program = m_core.program;
    const QString mode = program.GetField(2, step).trimmed();
    const bool transformer = mode == TransformerMode;
    const bool normal = mode == NormalMode;
    const QString major = program.GetField(7, step).trimmed();
    const QString minor = program.GetField(11, step).trimmed();
    const bool hasMajor = transformer || (normal && major != Off);
    const bool hasMinor = normal && minor != Off;
    m_stepText->setText(transformer || !normal
                            ? mode
                            : QStringLiteral("%1, Major: %2, Minor: %3").arg(mode, major, minor));
    m_major->setEnabled(hasMajor);
    m_minor->setEnabled(hasMinor);
    if (!hasMajor && hasMinor)
        m_minor->setChecked(true);
    else if (!m_minor->isChecked() || !hasMinor)
        m_major->setChecked(true);
}

QString TControlChartWindow::missing() const
{
    if (!m_core.results.isOpen())
        return QStringLiteral("The results store is not open: the station keeps no results "
                              "to chart (see the start-up message).");
    if (m_core.program.TestFileName.isEmpty())
        return QStringLiteral("No test program is loaded: load the program whose results "
                              "are to be charted.");
    return {};
}

void TControlChartWindow::showChart()
{
    // The operator may have loaded another program since the window opened.
    takeProgram();
    m_chart.reset();
    if (const QString problem = missing(); !problem.isEmpty()) {
        tell(problem);
        return;
    }
    StoredChartRequest request;
    request.program = m_core.program.TestFileName;
    request.step = m_step->value();
    request.major = !m_minor->isChecked();
    request.subgroupSize = m_subgroup->value();
    request.lastPieces = m_pieces->value();
    request.stationId = m_core.results.stationId();
    StoredChart stored;
    const QString problem = LoadStoredChart(QSqlDatabase::database(
                                                m_core.results.connectionName()),
                                            request, &stored);
    if (problem.isEmpty())
        m_chart = std::move(stored);
    tell(problem);
}

void TControlChartWindow::freezeLimits()
{
    takeProgram();
    if (!m_chart || !m_core.results.isOpen())
        return;
    const StoredBaseline baseline = BaselineToStore(m_chart->caption.step,
                                                    m_chart->caption.major,
                                                    m_chart->chart.baseline);
    const QString problem = StoreBaseline(QSqlDatabase::database(
                                              m_core.results.connectionName()),
                                          m_core.results.stationId(),
                                          m_chart->caption.program, baseline);
    if (!problem.isEmpty()) {
        tell(QStringLiteral("The limits cannot be frozen in the results store %1: %2")
                 .arg(m_core.results.path(), problem));
        return;
    }
    showChart();
}

void TControlChartWindow::unfreezeLimits()
{
    takeProgram();
    if (!m_chart || !m_chart->chart.frozen || !m_core.results.isOpen())
        return;
    bool released = false;
    const QString problem = ReleaseBaseline(QSqlDatabase::database(
                                                m_core.results.connectionName()),
                                            m_core.results.stationId(),
                                            m_chart->caption.program, m_chart->caption.step,
                                            m_chart->caption.major, &released);
    if (!problem.isEmpty()) {
        tell(QStringLiteral("The frozen limits cannot be released in the results store %1: "
                            "%2")
                 .arg(m_core.results.path(), problem));
        return;
    }
    showChart();
}

void TControlChartWindow::print()
{
    takeProgram();
    if (m_chart)
        TReportPreview::show(TControlChartPage(m_chart->chart, m_chart->caption), this);
}

void TControlChartWindow::savePdf()
{
    takeProgram();
    if (m_chart)
        SaveReportPdf(TControlChartPage(m_chart->chart, m_chart->caption));
}

QString TControlChartWindow::message() const
{
    return m_message->text();
}

void TControlChartWindow::tell(const QString &text)
{
    QString shown = text;
    if (shown.isEmpty() && m_chart) {
        const ControlChart &chart = m_chart->chart;
        shown = QStringLiteral("%1 points of %2 values, %3 over range left out; %4; %5 "
                               "flagged.")
                    .arg(chart.points.size())
                    .arg(m_chart->values)
                    .arg(m_chart->leftOut)
                    .arg(ChartLimitsText(chart))
                    .arg(chart.hits.size());
        // The most recent ones: they matter while production goes on.
        const size_t listed = std::min(chart.hits.size(), size_t(ListedHits));
        for (size_t i = chart.hits.size() - listed; i < chart.hits.size(); ++i)
            shown += QLatin1Char('\n') + RunRuleHitLine(chart.hits[i]);
    }
    m_message->setText(shown);
    for (QPushButton *button : {m_freeze, m_print, m_pdf})
        button->setEnabled(m_chart.has_value());
    // Limits this station froze can be released; those of the chart's own points not.
    m_unfreeze->setEnabled(m_chart && m_chart->chart.frozen);
    m_view->update();
}

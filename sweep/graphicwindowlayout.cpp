// The sweep window's controls and their places.

#include "sweep/graphicwindow.h"

#include "sweep/sweepchart.h"
#include "widgets/radiogroup.h"
#include "widgets/stationstyle.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
QPushButton *button(const QString &text, const QString &name, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

// A label that shows data the window writes, never a translated caption.
QLabel *dataLabel(const QString &name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setProperty("controlKind", QString());
    return label;
}
} // namespace

void GraphicWindow::buildLayout()
{
    const auto frame = StationStyle::buildDialogFrame(
        this, HeaderBar::DragRule::LeftButtonOnly, QString(), [this] { exitClicked(); });
    m_header = frame.header;
    m_header->setObjectName(QStringLiteral("PanelHeader"));
    // The header shows the page the window is on.
    m_header->setProperty("controlKind", QString());
    if (m_header->closeButton())
        m_header->closeButton()->setObjectName(QStringLiteral("btclose"));

    auto *bodyWidget = new QWidget(this);
    auto *body = new QVBoxLayout(bodyWidget);
    auto *columns = new QHBoxLayout;
    columns->addWidget(buildLeftColumn());
    columns->addWidget(buildChartArea(), 1);
    body->addLayout(columns, 1);
    body->addWidget(buildButtons());
    frame.root->addWidget(bodyWidget, 1);
}

QWidget *GraphicWindow::buildPages()
{
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("tabmenu"));
    static const std::array<QPair<QString, QString>, SweepKindCount> pages{
        {{"frequency", "Frequency"}, {"level", "Level"}, {"bias", "Bias"}}};
    for (int page = 0; page < SweepKindCount; ++page) {
        auto *sheet = new QWidget(m_pages);
        sheet->setObjectName(pages[size_t(page)].first);
        auto *grid = new QGridLayout(sheet);
        const QStringList captions{"Start:", "Stop:", "Unit:", "Step:"};
        for (int field = 0; field < 4; ++field) {
            const QString name = TSweepModel::InputName(page, TSweepModel::InputField(field));
            auto *caption = new QLabel(captions.at(field), sheet);
            caption->setObjectName(
                QStringLiteral("Label%1%2")
                    .arg(captions.at(field).chopped(1), pages[size_t(page)].second));
            grid->addWidget(caption, field, 0);
            QWidget *input = nullptr;
            if (field == TSweepModel::ifUnit) {
                auto *units = new QComboBox(sheet);
                units->addItems(SweepUnitChoices(page));
                input = units;
            } else {
                auto *line = new QLineEdit(sheet);
                line->setAlignment(Qt::AlignRight);
                // The operator's values survive the window being shown again.
                line->setProperty("controlKind", QString());
                input = line;
            }
            input->setObjectName(name);
            input->installEventFilter(this);
            grid->addWidget(input, field, 1);
        }
        m_pages->addTab(sheet, pages[size_t(page)].second);
    }
    return m_pages;
}

QWidget *GraphicWindow::buildLeftColumn()
{
    auto *column = new QWidget(this);
    // At least the window's usual width; wider when a caption needs it.
    column->setMinimumWidth(280);
    column->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(buildPages());

    m_mode
        = new RadioGroup(QStringLiteral("Graphic Mode"), {MajorModeText, MinorModeText}, 2, column);
    m_mode->setObjectName(QStringLiteral("RadioGroup1"));
    m_mode->setIndex(0);
    layout->addWidget(m_mode);

    auto *zoom = new QGroupBox(QStringLiteral("Zoom"), column);
    zoom->setObjectName(QStringLiteral("GroupZoom"));
    auto *zoomButtons = new QHBoxLayout(zoom);
    zoomButtons->addWidget(button(QStringLiteral("Zoom in"), QStringLiteral("BtnZoomIn"), zoom));
    zoomButtons->addWidget(button(QStringLiteral("Zoom out"), QStringLiteral("BtnZoomOut"), zoom));
    zoomButtons->addWidget(
        button(QStringLiteral("Reset Zoom"), QStringLiteral("BtnResetZoom"), zoom));
    layout->addWidget(zoom);

    auto *results = new QGroupBox(QStringLiteral("Result Display"), column);
    results->setObjectName(QStringLiteral("GroupResultDisplay"));
    auto *resultLayout = new QVBoxLayout(results);
    m_lineLabel = dataLabel(QStringLiteral("LabelResultDisplay"), results);
    resultLayout->addWidget(m_lineLabel);
    m_grid = new QTableView(results);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setStyleSheet(QStringLiteral("QTableView { background: black; color: white; }"));
    m_grid->verticalHeader()->hide();
    m_grid->setWordWrap(false);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    resultLayout->addWidget(m_grid, 1);
    auto *browse = new QHBoxLayout;
    browse->addWidget(button(QStringLiteral("<"), QStringLiteral("btnPrevLine"), results));
    browse->addWidget(button(QStringLiteral(">"), QStringLiteral("btnNextLine"), results));
    browse->addWidget(button(QStringLiteral("Parameter"), QStringLiteral("BtnChange"), results));
    browse->addWidget(button(QStringLiteral("Graph"), QStringLiteral("BitBtn1"), results));
    resultLayout->addLayout(browse);
    layout->addWidget(results, 1);
    return column;
}

QWidget *GraphicWindow::buildChartArea()
{
    auto *area = new QWidget(this);
    auto *layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    m_chart = new SweepChart(m_model, area);
    layout->addWidget(m_chart, 1);
    auto *readOut = new QHBoxLayout;
    m_info1 = new QLineEdit(QStringLiteral("Click on line"), area);
    m_info1->setObjectName(QStringLiteral("Seriesinfo1"));
    m_info2 = new QLineEdit(area);
    m_info2->setObjectName(QStringLiteral("SeriesInfo2"));
    m_info2->setProperty("controlKind", QString());
    for (QLineEdit *info : {m_info1, m_info2}) {
        info->setReadOnly(true);
        readOut->addWidget(info);
    }
    m_dcDelay = dataLabel(QStringLiteral("dcdelayshow"), area);
    m_dcDelay->hide();
    readOut->addWidget(m_dcDelay, 1);
    layout->addLayout(readOut);
    return area;
}

QWidget *GraphicWindow::buildButtons()
{
    auto *row = new QWidget(this);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    const QList<QPair<QString, QString>> buttons{{"Exit", "BtnExit"},
                                                 {"Load", "BtnLoad"},
                                                 {"Reset", "BtnReset"},
                                                 {"Start", "BtnStart"},
                                                 {"Stop", "BtnStop"},
                                                 {"Delete", "BtnDelete"},
                                                 {"Save to Bitmap", "BtnSave1"},
                                                 {"Save to Datafile", "BtnSave2"}};
    for (const auto &[text, name] : buttons)
        layout->addWidget(button(text, name, row));
    layout->addStretch(1);
    return row;
}

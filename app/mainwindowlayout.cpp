// Builds the main window's controls; behaviour lives in mainwindow.cpp.
#include "app/groupbar.h"
#include "app/mainwindow.h"
#include "run/resultdisplaypanel.h"
#include "run/resultgridwidget.h"
#include "testprogram/lcrpage.h"
#include "testprogram/transformerpage.h"
#include "widgets/stationstyle.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <tuple>

namespace {
// Fixed width of the controller panel itself; the scroll area that wraps it is wider by
// ControllerScrollBarWidth, so 356 + 8 = 364 pixels in all.
constexpr int ControllerColumnWidth = 356;
// The room of the column's scroll bar, as wide as the style sheet draws it.
constexpr int ControllerScrollBarWidth = 8;
// Fixed header height; the 24-pixel-high header buttons fit inside it.
constexpr int HeaderHeight = 31;
constexpr int StatusBarHeight = 25;
constexpr int StatusDateWidth = 270;
// One text shared by the header mark, the first status pane and the window title suffix, so all
// three read the same.
const QString SimulatedText = QStringLiteral("SIMULATED ANALYSER");
// Applied to the header mark once and to the first status pane only while simulated;
// showSimulatedAnalyser clears the pane's style again with an empty sheet.
const QString SimulatedStyle
    = QStringLiteral("background-color: #ffd200; color: #a00000; font-weight: bold;"
                     " padding: 0 6px;");

// The object name is what style sheet selectors and name-based lookups match, so the name, not the
// caption, identifies the button; the parent owns it.
QPushButton *makeButton(QWidget *parent, const QString &name, const QString &text)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    return button;
}

// Same as makeButton for labels: the object name is the handle, the text is the visible caption.
QLabel *makeLabel(QWidget *parent, const QString &name, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

// A label whose text the program writes: it takes no translated caption.
QLabel *valueLabel(QWidget *parent, const QString &name)
{
    // The empty "controlKind" property is the marker for program-written text; the header's
    // picture buttons carry the same empty marker.
    QLabel *label = makeLabel(parent, name, QString());
    label->setProperty("controlKind", QString());
    return label;
}

// A styled-panel frame, so the style draws its border; used for the column sections, the left
// panel and the status bar.
QFrame *makePanel(QWidget *parent, const QString &name)
{
    auto *panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setFrameShape(QFrame::StyledPanel);
    return panel;
}
} // namespace

// Builds the window top to bottom: header, then a row of group bar, controller column and page
// area, then status bar. The status bar must be built here before showResultsBacklog or
// showSimulatedAnalyser run, as they write to its panes.
void MainWindow::buildLayout()
{
    // Appends to the existing sheet instead of replacing it, so earlier rules stay; the single %1
    // becomes the header colour's name, giving the group captions the header's background.
    setStyleSheet(
        styleSheet()
        + QStringLiteral(
              "GroupBarGroup > QLabel { background-color: %1; font-weight: bold;"
              " padding: 3px; }"
              "#GroupBarScroll, #GroupBarScroll > QWidget > QWidget { background: transparent; }"
              "#PanelController QPushButton { padding: 3px 2px; min-width: 0; }"
              // A short window scrolls the group bar: a narrow bar and narrow
              // padding leave the items room for their whole captions.
              "GroupBarGroup QPushButton { padding: 3px 2px; min-width: 0; }"
              "#GroupBarScroll QScrollBar:vertical { width: 8px; }"
              "#ControllerScroll, #ControllerScroll > QWidget > QWidget"
              " { background: transparent; }"
              "#ControllerScroll QScrollBar:vertical { width: 8px; }")
              .arg(StationStyle::headerColor.name()));
    auto *outer = new QVBoxLayout(this);
    // The window keeps the size it is given (restore, maximise); content never forces it.
    outer->setSizeConstraint(QLayout::SetNoConstraint);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // Added first, so the header sits at the top.
    outer->addWidget(buildHeader());

    // Two pixels between the three columns of the middle row.
    auto *centre = new QHBoxLayout;
    centre->setContentsMargins(0, 0, 0, 0);
    centre->setSpacing(2);
    // The left panel is fixed at GroupBarWidth (170); only the page area changes width with the
    // window.
    m_panelLeft = makePanel(this, QStringLiteral("PanelLeft"));
    m_panelLeft->setFixedWidth(GroupBarWidth);
    auto *leftLayout = new QVBoxLayout(m_panelLeft);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    // Groups keep their item heights; a short window scrolls the bar instead.
    auto *scroll = new QScrollArea(m_panelLeft);
    scroll->setObjectName(QStringLiteral("GroupBarScroll"));
    // Resizable so the group bar fills the scroll area's width; with the horizontal bar off, it
    // scrolls only vertically.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The group bar must exist before buildGroupBar, which adds every group to it.
    m_groupBar = new GroupBar(scroll);
    scroll->setWidget(m_groupBar);
    leftLayout->addWidget(scroll);
    buildGroupBar();
    centre->addWidget(m_panelLeft);
    centre->addWidget(buildControllerColumn());
    // Stretch 1 gives the page area all width the two fixed columns leave.
    centre->addWidget(buildPageArea(), 1);
    // Stretch 1 gives the middle row all spare height; header and status bar keep their fixed
    // heights.
    outer->addLayout(centre, 1);
    outer->addWidget(buildStatusBar());
}

QWidget *MainWindow::buildHeader()
{
    m_header = new HeaderBar(HeaderBar::DragRule::LeftButtonOnly, HeaderBar::CloseButton::Text, this);
    m_header->setObjectName(QStringLiteral("PanelHeader"));
    m_header->setFixedHeight(HeaderHeight);
    // The close button gets its own object name like the other header buttons, so style rules can
    // address it.
    m_header->closeButton()->setObjectName(QStringLiteral("btclose"));
    // Each header button is a tool button parented to the header and added to its button row
    // below.
    const auto headerButton = [this](const QString &name, const QString &text) {
        auto *button = new QToolButton(m_header);
        button->setObjectName(name);
        button->setText(text);
        // Header buttons show pictures, not captions.
        button->setProperty("controlKind", QString());
        return button;
    };
    auto *minimize = headerButton(QStringLiteral("btminimize"), QStringLiteral("_"));
    m_btRestore = headerButton(QStringLiteral("btrestore"), QStringLiteral("\u2750"));
    m_btMaximize = headerButton(QStringLiteral("btmaximize"), QStringLiteral("\u25a1"));
    // The three buttons share one size, and with NoFocus a click on them does not take keyboard
    // focus from the window's controls.
    for (QToolButton *b : {minimize, m_btRestore, m_btMaximize}) {
        b->setFixedSize(26, 24);
        b->setFocusPolicy(Qt::NoFocus);
        m_header->addButton(b);
    }
    // At first only the restore button shows beside minimise.
    m_btMaximize->hide();
    // Right of the title, where the operator looks first; shown while simulated.
    m_simulatedMark = valueLabel(m_header, QStringLiteral("LabelSimulated"));
    m_simulatedMark->setText(SimulatedText);
    m_simulatedMark->setStyleSheet(SimulatedStyle);
    m_simulatedMark->setToolTip(QStringLiteral("Interface=SIMULATOR: parts are not really "
                                               "measured"));
    m_simulatedMark->hide();
    // Position 1 places the mark after the row's first item; if the header's layout is not a
    // horizontal box, the cast yields null and the mark is not inserted.
    if (auto *row = qobject_cast<QHBoxLayout *>(m_header->layout()))
        row->insertWidget(1, m_simulatedMark);
    return m_header;
}

// For example a backlog of 3 shows "Results to send to the central database: 3"; zero or less
// empties the third status pane.
void MainWindow::showResultsBacklog(qint64 backlog)
{
    // Only while pieces wait for the central database.
    m_backlogPane->setText(backlog > 0
                               ? QStringLiteral("Results to send to the central database: %1")
                                     .arg(backlog)
                               : QString());
}

// Keeps header mark, first status pane and window title in step; re-applying the current title
// text lets the window title pick up the new m_titleMark.
void MainWindow::showSimulatedAnalyser(bool simulated)
{
    m_simulatedMark->setVisible(simulated);
    m_simulatedPane->setText(simulated ? SimulatedText
                                             + QStringLiteral(" - parts are not really measured")
                                       : QString());
    m_simulatedPane->setStyleSheet(simulated ? SimulatedStyle : QString());
    // Simulated gives " - SIMULATED ANALYSER"; otherwise the mark is empty.
    m_titleMark = simulated ? QStringLiteral(" - ") + SimulatedText : QString();
    setTitleText(titleText());
}

void MainWindow::buildGroupBar()
{
    struct Group
    {
        const char *name;
        const char *caption;
        QStringList items;
    };
    // Item positions count every entry of a list, the empty one included: in File, "TextFile
    // Editor" is 5, "Print" 7 and "Exit" 8, which the shortcut table below relies on.
    const QList<Group> groups{
        {"GroupFile",
         "File",
         {"New", "Open", "Save", "Save as", "", "TextFile Editor", "File Information", "Print",
          "Exit"}},
        {"GroupData", "Data", {"Store Data"}},
        {"GroupGaussGraph",
         "Graph",
         {"Frequency Graph", "Level Graph", "Bias Graph", "Gauss Graph", "Control Chart"}},
        {"GroupAdapter", "Adapter", {"Select Adapter", "Adapter Reference List"}},
        {"GroupOptions", "Option", {"Input Number Setting", "Setup", "BMP Screenshot"}},
        {"GroupHelp", "Help", {"Help", "Abount"}},
    };
    // Each group is kept in m_groups under its object name, which the shortcut table and other
    // code use to reach it.
    for (const Group &g : groups) {
        const QString name = QString::fromLatin1(g.name);
        m_groups.insert(name, m_groupBar->addGroup(name, QString::fromLatin1(g.caption), g.items));
    }
    // The usual keys of a desktop program; every item is also reached with Tab.
    const QList<std::tuple<const char *, int, QKeySequence>> keys{
        {"GroupFile", 0, QKeySequence(QKeySequence::New)},
        {"GroupFile", 1, QKeySequence(QKeySequence::Open)},
        {"GroupFile", 2, QKeySequence(QKeySequence::Save)},
        {"GroupFile", 3, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
        {"GroupFile", 7, QKeySequence(QKeySequence::Print)},
        {"GroupFile", 8, QKeySequence(Qt::CTRL | Qt::Key_Q)},
        {"GroupData", 0, QKeySequence(Qt::CTRL | Qt::Key_D)},
        {"GroupHelp", 0, QKeySequence(Qt::Key_F1)},
    };
    // Each entry names a group inserted above and an item index in that group's list, e.g.
    // ("GroupFile", 7) is "Print" and ("GroupHelp", 0) is "Help".
    for (const auto &[group, item, key] : keys)
        m_groups.value(QString::fromLatin1(group))->setShortcut(item, key);
}

// Returns the scroll area, not the column; the column is the scroll area's widget and is owned by
// it.
QWidget *MainWindow::buildControllerColumn()
{
    auto *column = makePanel(this, QStringLiteral("PanelController"));
    column->setFixedWidth(ControllerColumnWidth);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);

    // File status panel: captions and the values other parts write.
    auto *status = makePanel(column, QStringLiteral("PanelFileStatus"));
    auto *grid = new QGridLayout(status);
    grid->setContentsMargins(6, 2, 6, 2);
    grid->setVerticalSpacing(0);
    // Each row: caption text, caption label's object name, value label's object name; the value
    // names are what setLabel writes, e.g. "LabelTextfile".
    const QList<QPair<const char *, QPair<const char *, const char *>>> rows{
        {"Test file:", {"LabelTestFileCaption", "LabelTestFile"}},
        {"Data file:", {"LabelDatafileCaption", "LabelDatafileName"}},
        {"Store:", {"LabelStoreCaption", "StoreStatus"}},
        {"Adapter file:", {"LabelAdapterCaption", "LabelAdapterfile"}},
        {"Text file:", {"LabelTextfileCaption", "LabelTextfile"}},
        {"Quantity:", {"LabelQtyCaption", "LabelQty"}},
        {"Failures:", {"LabelErrorCaption", "LabelError"}},
    };
    // Grid rows come out as 0 Test file, 1 Step, 2 Data file and so on to 7 Failures.
    int row = 0;
    for (const auto &r : rows) {
        grid->addWidget(makeLabel(status, QString::fromLatin1(r.second.first),
                                  QString::fromLatin1(r.first)),
                        row, 0);
        // The value spans columns 1 to 3, so it lines up with the Step row's three cells.
        grid->addWidget(valueLabel(status, QString::fromLatin1(r.second.second)), row, 1, 1, 3);
        ++row;
        // Only after the first row (Test file) does row equal 1; the Step row takes that grid row
        // and pushes Data file down to row 2.
        if (row == 1) {
            grid->addWidget(makeLabel(status, QStringLiteral("LabelStepCaption"),
                                      QStringLiteral("Step:")),
                            row, 0);
            grid->addWidget(valueLabel(status, QStringLiteral("LabStepNumberPosition")), row, 1);
            grid->addWidget(makeLabel(status, QStringLiteral("LabelOf"), QStringLiteral("of")),
                            row, 2);
            grid->addWidget(valueLabel(status, QStringLiteral("LabLastStepNumber")), row, 3);
            ++row;
        }
    }
    // Column 3 takes the spare width, so long file names and the last step number have room.
    grid->setColumnStretch(3, 1);
    layout->addWidget(status);

    // Result display panel: results of TEST, PASS/FAIL lettering, DC delay countdown.
    layout->addWidget(new ResultDisplayPanel(m_run.display(), column));

    // Run section.
    auto *run = makePanel(column, QStringLiteral("PanelRun"));
    auto *runLayout = new QHBoxLayout(run);
    runLayout->setContentsMargins(4, 2, 4, 2);
    QPushButton *test = makeButton(run, QStringLiteral("btnTest"), QStringLiteral("TEST"));
    test->setMinimumSize(70, 36);
    runLayout->addWidget(test);
    // Stretch 1 lets START take the width TEST, Automode and the foot switch leave.
    m_btnStart = makeButton(run, QStringLiteral("BtnSTART"), QStringLiteral("START"));
    m_btnStart->setMinimumHeight(36);
    runLayout->addWidget(m_btnStart, 1);
    auto *automode = new QCheckBox(QStringLiteral("Automode"), run);
    automode->setObjectName(QStringLiteral("checkautomode"));
    runLayout->addWidget(automode);
    // The simulated station's foot switch: held while the mouse button is down.
    QPushButton *footSwitch = makeButton(run, QStringLiteral("BtnFootSwitch"),
                                         QStringLiteral("Foot switch"));
    footSwitch->setToolTip(QStringLiteral("Simulated start input"));
    // Created hidden; nothing in this layout code shows it.
    footSwitch->hide();
    runLayout->addWidget(footSwitch);
    layout->addWidget(run);

    // Step navigator.
    auto *navigator = makePanel(column, QStringLiteral("PanelNavigator"));
    // Row 0 holds the two break-text buttons, each spanning two cells; row 1 the four step arrows;
    // row 2 the four step edit commands.
    auto *navGrid = new QGridLayout(navigator);
    navGrid->setSpacing(2);
    navGrid->setContentsMargins(4, 2, 4, 2);
    navGrid->addWidget(makeButton(navigator, QStringLiteral("BtnShowBreak"),
                                  QStringLiteral("Show and Edit Break Text")),
                       0, 0, 1, 2);
    navGrid->addWidget(makeButton(navigator, QStringLiteral("BtnDeletebreak"),
                                  QStringLiteral("Delete Break Text")),
                       0, 2, 1, 2);
    navGrid->addWidget(makeButton(navigator, QStringLiteral("BtnFirstStep"), QStringLiteral("<<")), 1, 0);
    navGrid->addWidget(makeButton(navigator, QStringLiteral("BtnPrevStep"), QStringLiteral("<")), 1, 1);
    navGrid->addWidget(makeButton(navigator, QStringLiteral("BtnNextStep"), QStringLiteral(">")), 1, 2);
    navGrid->addWidget(makeButton(navigator, QStringLiteral("BtnLastStep"), QStringLiteral(">>")), 1, 3);
    navGrid->addWidget(makeButton(navigator, QStringLiteral("BtnChangeStep"), QStringLiteral("Change")), 2, 0);
    navGrid->addWidget(makeButton(navigator, QStringLiteral("BtnDeleteStep"), QStringLiteral("Delete")), 2, 1);
    navGrid->addWidget(makeButton(navigator, QStringLiteral("BtnInsertStep"), QStringLiteral("Insert")), 2, 2);
    navGrid->addWidget(makeButton(navigator, QStringLiteral("BtnStepx"),
                                  QStringLiteral("Go to step...")),
                       2, 3);
    layout->addWidget(navigator);

    // Mode and trim sections.
    auto *mode = makePanel(column, QStringLiteral("PanelMode"));
    auto *modeLayout = new QHBoxLayout(mode);
    modeLayout->setContentsMargins(4, 2, 4, 2);
    QPushButton *transformer = makeButton(mode, QStringLiteral("btntransformer"),
                                          QStringLiteral("TRANSFORMER"));
    transformer->setEnabled(false); // enabled once the analyser is initialised
    modeLayout->addWidget(transformer);
    modeLayout->addWidget(makeButton(mode, QStringLiteral("BtnNormal"), QStringLiteral("LCR")));
    layout->addWidget(mode);
    auto *trim = makePanel(column, QStringLiteral("PanelTrim"));
    auto *trimLayout = new QHBoxLayout(trim);
    trimLayout->setContentsMargins(4, 2, 4, 2);
    // Calibration and Home share one panel below the mode buttons.
    trimLayout->addWidget(makeButton(trim, QStringLiteral("BtnTrim"), QStringLiteral("Calibration")));
    trimLayout->addWidget(makeButton(trim, QStringLiteral("RzHome"), QStringLiteral("Home")));
    layout->addWidget(trim);
    // The stretch keeps the sections packed at the top when the column is taller than they need.
    layout->addStretch(1);
    // A low window scrolls the column: its sections keep their heights instead of being
    // pressed over each other.
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("ControllerScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // 356 + 8 = 364, so the 8-pixel scroll bar the style sheet draws sits beside the column, not
    // over its sections.
    scroll->setFixedWidth(ControllerColumnWidth + ControllerScrollBarWidth);
    scroll->setWidget(column);
    return scroll;
}

// The sheets are added in a fixed order: 0 LCR, 1 transformer, 2 results; the widget(0), widget(1)
// and widget(2) calls below rely on it.
QWidget *MainWindow::buildPageArea()
{
    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl"));
    for (const char *name : {"sheetnormal", "sheettransformer", "sheetresult"}) {
        auto *sheet = new QWidget(m_pages);
        sheet->setObjectName(QString::fromLatin1(name));
        sheet->setProperty("controlKind", QStringLiteral("TRZTABSHEET"));
        m_pages->addWidget(sheet);
    }
    // The editor pages sit at top 4, left 10 inside their sheets.
    m_lcrPage = new LcrPage(m_core.editor, m_pages->widget(0));
    m_transformerPage = new TransformerPage(m_core.editor, m_pages->widget(1));
    for (QWidget *page : {static_cast<QWidget *>(m_lcrPage), static_cast<QWidget *>(m_transformerPage)}) {
        // The layout goes on the sheet, not the page; the trailing stretch keeps the page at the
        // top of a taller sheet.
        auto *layout = new QVBoxLayout(page->parentWidget());
        layout->setContentsMargins(10, 4, 4, 4);
        layout->addWidget(page);
        layout->addStretch(1);
    }
    auto *resultLayout = new QVBoxLayout(m_pages->widget(2));
    resultLayout->addWidget(makeLabel(m_pages->widget(2), QStringLiteral("LabelResultTitle"),
                                      QStringLiteral("Measuring results")));
    // Stretch 1 lets the result grid fill the sheet below the title.
    resultLayout->addWidget(new ResultGridWidget(m_run.grid(), m_pages->widget(2)), 1);
    // A window narrower or lower than the pages need scrolls them: they are never squeezed
    // over the controller column.
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("PageScroll"));
    // Resizable so the pages fill the area when it is larger than they need and scroll when it is
    // smaller.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The pages keep the station's body colour behind them, not the platform's grey.
    scroll->setStyleSheet(QStringLiteral("#PageScroll, #PageScroll > QWidget { background: "
                                         "%1; }")
                              .arg(StationStyle::bodyColor.name()));
    scroll->setWidget(m_pages);
    // setWidget makes the pages fill themselves with the platform's grey.
    m_pages->setAutoFillBackground(false);
    return scroll;
}

// Three equal panes, each with stretch 1, share the width left beside the fixed date pane.
QWidget *MainWindow::buildStatusBar()
{
    auto *bar = makePanel(this, QStringLiteral("RzStatusBar1"));
    bar->setFixedHeight(StatusBarHeight);
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(2, 0, 2, 0);
    // Pane 1 holds the simulated text, pane 2 the alarms and pane 3 the results backlog; the named
    // pointers are what the show methods write to.
    for (int i = 0; i < 3; ++i) {
        auto *pane = valueLabel(bar, QStringLiteral("StatusPane%1").arg(i + 1));
        pane->setFrameShape(QFrame::StyledPanel);
        layout->addWidget(pane, 1);
        if (i == 0)
            m_simulatedPane = pane;
        if (i == 1)
            m_alarmPane = pane;
        if (i == 2)
            m_backlogPane = pane;
    }
    // The date pane is fixed at 270 pixels with centred text, so its size never changes with the
    // window.
    m_statusDate = valueLabel(bar, QStringLiteral("statusdate"));
    m_statusDate->setFixedWidth(StatusDateWidth);
    m_statusDate->setAlignment(Qt::AlignCenter);
    m_statusDate->setFrameShape(QFrame::StyledPanel);
    layout->addWidget(m_statusDate);
    return bar;
}

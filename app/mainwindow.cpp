/*
 * The frameless main window connects the station core to its widgets. The constructor builds the
 * layout and the tray icon, then the connect methods link group-bar items, step-editor buttons,
 * driver signals and run-controller signals to widgets looked up by object name. A half-second
 * timer feeds the main state's clock. Reading the settings and initialising the core wait until
 * the first show. An application-wide event filter sends Escape and F8 to the run. Closing stops
 * any pass, asks the file commands, waits for a busy run to return and then quits. Because
 * setLabel and button() find widgets by object name, a widget renamed in buildLayout no longer
 * gets its text or its command.
 */
#include "app/mainwindow.h"

#include "app/driftalarmpane.h"
#include "app/groupbar.h"
#include "app/mainwindowgeometry.h"
#include "app/passwordgate.h"
#include "base/operator.h"
#include "base/waitservice.h"
#include "config/graphsettings.h"
#include "config/systemsettings.h"
#include "language/controltexts.h"
#include "language/translations.h"
#include "run/dataconfirmwindow.h"
#include "run/datafilewindows.h"
#include "run/datainfowindow.h"
#include "sim/simscannerinput.h"
#include "statistics/controlchartwindow.h"
#include "statistics/driftwatch.h"
#include "testprogram/lcrpage.h"
#include "testprogram/transformerpage.h"
#include "widgets/stationstyle.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QSystemTrayIcon>
#include <QToolButton>

namespace {
// The interval is in milliseconds, so the clock ticks twice a second.
constexpr int SystemTimerInterval = 500;

// Shown disabled for good: no command enables them.
const QStringList neverEnabled{"GroupAdapterItems0", "GroupAdapterItems1", "GroupOptionsItems2"};
} // namespace

MainWindow::MainWindow(StationCore &core, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
    , m_core(core)
    , m_state(core.state)
    , m_run(core, core.driver)
{
    setObjectName(QStringLiteral("MainForm"));
    StationStyle::applyWindowLook(this);
    setWindowTitle(QStringLiteral("Ravik View"));
    resize(1024, 528);
    // The layout must exist before the name lookups below and before the connect methods, which
    // all find widgets by name.
    buildLayout();
    buildTrayIcon();
    connect(&core.replication, &ResultsReplication::backlogChanged, this,
            &MainWindow::showResultsBacklog);
    // A name not found in the layout is skipped, not dereferenced.
    for (const QString &name : neverEnabled)
        if (QWidget *w = findChild<QWidget *>(name))
            w->setEnabled(false);
    connectCommands();
    connectTestProgram();
    connectDriver();
    connectRun();
    // The timer is only created here; startUpInitialisation starts it, so a failed start-up never
    // ticks the state.
    m_systemTimer = new ServiceTimer(this);
    m_systemTimer->setInterval(SystemTimerInterval);
    connect(m_systemTimer, &ServiceTimer::timeout, this, [this] {
        m_state.systemTick(QDateTime::currentDateTime());
    });
    connect(&m_state, &MainState::datePaneChanged, m_statusDate, &QLabel::setText);
    // The window sees keys before its controls.
    qApp->installEventFilter(this);
}

MainWindow::~MainWindow()
{
    // The filter is removed first, so the application never calls into a window that is being
    // destroyed.
    qApp->removeEventFilter(this);
    FreeTranslationTables();
}

void MainWindow::setTitleText(const QString &text)
{
    m_header->setText(text);
    // The header shows the text as given, while the window title is trimmed and gets the title
    // mark appended.
    setWindowTitle(text.trimmed() + m_titleMark);
}

QString MainWindow::titleText() const
{
    return m_header->text();
}

QPushButton *MainWindow::button(const QString &name) const
{
    return findChild<QPushButton *>(name);
}

void MainWindow::connectCommands()
{
    connect(findChild<QToolButton *>(QStringLiteral("btminimize")), &QToolButton::clicked, this,
            &QWidget::showMinimized);
    connect(m_btMaximize, &QToolButton::clicked, this, &MainWindow::maximizeWindow);
    connect(m_btRestore, &QToolButton::clicked, this, &MainWindow::restoreWindow);
    connect(m_header, &HeaderBar::closeClicked, this, &QWidget::close);

    TTestFileCommands &files = m_core.fileCommands;
    // The case numbers are the item indexes within the File group, in the order of its item list.
    connect(m_groups.value(QStringLiteral("GroupFile")), &GroupBarGroup::itemClicked, this,
            [this, &files](int i) {
                switch (i) {
                case 0: files.newCommand(); break;
                case 1: files.openCommand(); break;
                case 2: files.saveCommand(); break;
                case 3: files.saveAsCommand(); break;
                case 5: emit textFileEditorRequested(); break;
                case 6: emit fileInformationRequested(); break;
                case 7: emit printRequested(); break;
                case 8: close(); break;
                default: break;
                }
            });
    connect(m_groups.value(QStringLiteral("GroupOptions")), &GroupBarGroup::itemClicked, this, [this](int i) {
        if (i == 0) {
            m_run.InputNumberSetting();
        } else if (i == 1 && passwordGate()) {
            emit setupRequested();
        }
    });
    // "Frequency Graph", "Level Graph", "Bias Graph": a sweep of the current Normal step;
    // "Gauss Graph": the distribution of a data file's results; "Control Chart": a result of
    // the loaded program from the results store.
    connect(m_groups.value(QStringLiteral("GroupGaussGraph")), &GroupBarGroup::itemClicked, this,
            [this](int i) {
                // Indexes 0 to 2 are the three sweeps, and the index itself is passed as the sweep
                // kind; 3 is Gauss, 4 is the control chart, and any higher index is ignored.
                if (i == 3) {
                    emit gaussRequested();
                    return;
                }
                if (i == 4) {
                    TControlChartWindow::open(m_core, this);
                    return;
                }
                if (i > 2)
                    return;
                const TTestProgram &program = m_core.program;
                // Field 2 of the current step is compared with the Normal mode; a step in any
                // other mode gets a warning instead of a sweep.
                if (TrimField(program.GetField(2, program.CurrentStep)) == NormalMode)
                    emit sweepRequested(i);
                else
                    ShowMessageDialog(MessageText(tlMain, 75), mkWarning, mbOk);
            });
    connect(m_groups.value(QStringLiteral("GroupHelp")), &GroupBarGroup::itemClicked, this, [this](int i) {
        if (i == 0)
            emit helpRequested();
        else if (i == 1)
            emit aboutRequested();
    });
}

void MainWindow::connectTestProgram()
{
    TStepEditor &editor = m_core.editor;
    TTestFileCommands &files = m_core.fileCommands;
    // One gate is shared by the editor and the file commands, so both ask for the password through
    // passwordGate and the same main state.
    const auto gate = [this] { return passwordGate(); };
    editor.setPasswordCheck(gate);
    files.setPasswordCheck(gate);

    const QList<QPair<const char *, void (TStepEditor::*)()>> buttons{
        {"BtnFirstStep", &TStepEditor::firstStep},
        {"BtnPrevStep", &TStepEditor::previousStep},
        {"BtnNextStep", &TStepEditor::nextStep},
        {"BtnLastStep", &TStepEditor::lastStep},
        {"BtnChangeStep", &TStepEditor::changeStep},
        {"BtnInsertStep", &TStepEditor::insertStep},
        {"BtnDeleteStep", &TStepEditor::deleteStep},
        {"BtnShowBreak", &TStepEditor::showAndEditBreakText},
        {"BtnDeletebreak", &TStepEditor::deleteBreakText},
    };
    // Each pair connects a button, found by name, directly to an editor slot.
    for (const auto &[name, command] : buttons)
        connect(button(QString::fromLatin1(name)), &QPushButton::clicked, &editor, command);
    connect(button(QStringLiteral("BtnNormal")), &QPushButton::clicked, &editor,
            [&editor] { editor.selectMode(NormalMode); });
    connect(button(QStringLiteral("btntransformer")), &QPushButton::clicked, &editor,
            [&editor] { editor.selectMode(TransformerMode); });

    // After the mode's page is shown, the cursor is put on that page's frequency field.
    connect(&editor, &TStepEditor::modeSelected, this, [this](const QString &mode) {
        showModePage(mode);
        if (mode == TransformerMode)
            m_transformerPage->focusFrequency();
        else
            m_lcrPage->focusFrequency();
    });
    connect(button(QStringLiteral("BtnStepx")), &QPushButton::clicked, this,
            &MainWindow::goToStepRequested);
    connect(&files, &TTestFileCommands::showFileInformation, this,
            &MainWindow::fileInformationRequested);
    // A newly shown step switches to the page for the program's current mode.
    connect(&editor, &TStepEditor::stepShown, this,
            [this] { showModePage(m_core.program.CurrentMode); });
    connect(&editor, &TStepEditor::stepLabelsChanged, this, [this](int current, int count) {
        setLabel(QStringLiteral("LabStepNumberPosition"), QString::number(current));
        setLabel(QStringLiteral("LabLastStepNumber"), QString::number(count));
    });
    connect(&editor, &TStepEditor::deleteBreakTextVisibleChanged,
            button(QStringLiteral("BtnDeletebreak")), &QWidget::setVisible);

    connect(&files, &TTestFileCommands::titleChanged, this, &MainWindow::setTitleText);
    const QList<QPair<void (TTestFileCommands::*)(const QString &), const char *>> labels{
        {&TTestFileCommands::testFileLabelChanged, "LabelTestFile"},
        {&TTestFileCommands::adapterLabelChanged, "LabelAdapterfile"},
        {&TTestFileCommands::textFileLabelChanged, "LabelTextfile"},
        {&TTestFileCommands::dataFileLabelChanged, "LabelDatafileName"},
    };
    for (const auto &[signal, name] : labels) {
        const QString label = QString::fromLatin1(name);
        // The label name is captured by value, so each connection writes only its own label.
        connect(&files, signal, this, [this, label](const QString &text) { setLabel(label, text); });
    }
}

void MainWindow::connectDriver()
{
    // While a DC delay runs the window takes no commands but its header's: "X" still
    // closes the program, which stops the pass first. What it shows stays readable: the
    // counters and file status, the result display with the countdown, the status bar.
    connect(&m_core.driver, &Driver7180::dcDelayActiveChanged, this, [this](bool active) {
        // These panels stay enabled so the counters, the countdown and the status bar remain
        // readable during the delay.
        static const QStringList displays{QStringLiteral("PanelFileStatus"),
                                          QStringLiteral("PanelDisplay"),
                                          QStringLiteral("RzStatusBar1")};
        // Only direct children are taken; disabling a child also disables everything inside it.
        const auto parts = [](const QWidget *w) {
            return w->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
        };
        QWidget *controller = findChild<QWidget *>(QStringLiteral("PanelController"));
        for (QWidget *w : parts(this)) {
            // The header is skipped so "X" still works. Separate windows and the display panels
            // are skipped too. The ancestor of the controller panel is skipped as a whole, and the
            // loop below handles the controller one section at a time so that its display sections
            // stay enabled.
            if (w == m_header || w->isWindow() || displays.contains(w->objectName())
                || w->isAncestorOf(controller))
                continue;
            w->setEnabled(!active);
        }
        for (QWidget *section : parts(controller)) {
            if (!displays.contains(section->objectName()))
                section->setEnabled(!active);
        }
    });
}

void MainWindow::connectRun()
{
    // The drift watch is attached before alarmsRaised is connected below.
    DriftWatch::attach(m_run, m_core.results);
    m_driftAlarms = new DriftAlarmPane(m_alarmPane, this);
    connect(&m_run, &TRunController::alarmsRaised, m_driftAlarms, &DriftAlarmPane::showAlarms);
    m_dataWindows = std::make_unique<DataFileWindows>(this);
    TDataStore &store = m_run.dataStore();
    // The data store opens its dialogs through these windows, which this window owns through the
    // unique pointer.
    store.setDialogs(m_dataWindows.get());
    connect(m_groups.value(QStringLiteral("GroupData")), &GroupBarGroup::itemClicked, this,
            [&store](int i) {
                if (i == 0)
                    store.StoreDataCommand();
            });
    connect(m_btnStart, &QPushButton::clicked, &m_run, &TRunController::BtnSTARTClick);
    connect(button(QStringLiteral("btnTest")), &QPushButton::clicked, &m_run,
            &TRunController::btnTestClick);
    connect(button(QStringLiteral("RzHome")), &QPushButton::clicked, &m_run,
            &TRunController::Home);
    connect(button(QStringLiteral("BtnTrim")), &QPushButton::clicked, this,
            &MainWindow::trimRequested);
    QPushButton *footSwitch = button(QStringLiteral("BtnFootSwitch"));
    // Pressing and releasing the on-screen button drives the simulated scanner input, so holding
    // the button acts like holding the foot switch.
    connect(footSwitch, &QPushButton::pressed, this, [] { SimScannerInput::instance().press(); });
    connect(footSwitch, &QPushButton::released, this,
            [] { SimScannerInput::instance().release(); });
    auto *automode = findChild<QCheckBox *>(QStringLiteral("checkautomode"));
    connect(automode, &QCheckBox::clicked, &m_run, &TRunController::setAutomode);
    // The two connections mirror each other: a click sets the run's automode, and the run's own
    // changes update the check box.
    connect(&m_run, &TRunController::automodeChanged, automode, &QCheckBox::setChecked);
    connect(&m_run, &TRunController::startCaptionChanged, m_btnStart, &QPushButton::setText);
    connect(&m_run, &TRunController::startHintChanged, m_btnStart, &QPushButton::setToolTip);
    connect(&m_run, &TRunController::controlsEnabledChanged, this,
            [this](const QStringList &names, bool enabled) {
                for (const QString &name : names) {
                    // findChild does not look at the window itself, so the window's own name is
                    // handled separately.
                    if (name == objectName())
                        setEnabled(enabled);
                    else if (auto *w = findChild<QWidget *>(name))
                        w->setEnabled(enabled);
                }
            });
    // Hidden, not only narrowed: neither Tab nor a shortcut reaches a file command from
    // the run view.
    connect(&m_run, &TRunController::runViewEntered, this, [this] {
        // A width of 0 as well as hiding keeps the layout from reserving the bar's space.
        m_panelLeft->setFixedWidth(0);
        m_panelLeft->hide();
    });
    connect(&m_run, &TRunController::groupBarRestored, this, [this] {
        m_panelLeft->setFixedWidth(GroupBarWidth);
        m_panelLeft->show();
    });
    connect(&m_run, &TRunController::resultSheetRequested, this,
            [this] { m_pages->setCurrentIndex(2); });
    connect(&m_run, &TRunController::raiseRequested, this, [this] {
        raise();
        activateWindow();
    });
    connect(&m_run, &TRunController::stepLabelChanged, this, [this](int step) {
        setLabel(QStringLiteral("LabStepNumberPosition"), QString::number(step));
    });
    connect(&m_run.runState(), &TRunState::quantityChanged, this, [this](qint64 quantity) {
        setLabel(QStringLiteral("LabelQty"), QString::number(quantity));
    });
    connect(&m_run.runState(), &TRunState::failuresChanged, this, [this](qint64 failures) {
        setLabel(QStringLiteral("LabelError"), QString::number(failures));
    });
    connect(&store, &TDataStore::dataFileLabelChanged, this, [this](const QString &text) {
        setLabel(QStringLiteral("LabelDatafileName"), text);
    });
    connect(&store, &TDataStore::storeStatusChanged, this, [this](const QString &text) {
        setLabel(QStringLiteral("StoreStatus"), text);
    });
}

void MainWindow::showModePage(const QString &mode)
{
    const bool transformer = mode == TransformerMode;
    // Any mode other than transformer, including an empty one, shows page 0, the LCR page.
    m_pages->setCurrentIndex(transformer ? 1 : 0);
}

void MainWindow::setLabel(const QString &name, const QString &text)
{
    // A name with no matching label is ignored.
    if (auto *label = findChild<QLabel *>(name))
        label->setText(text);
}

void MainWindow::buildTrayIcon()
{
    // Without a system tray m_tray stays null, and closeEvent checks for that.
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return;
    m_tray = new QSystemTrayIcon(this);
    m_tray->setObjectName(QStringLiteral("TrayIcon1"));
    m_tray->setToolTip(QStringLiteral("Ravik View"));
    m_tray->setIcon(QApplication::windowIcon());
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("PopupMenuTray"));
    QAction *showApp = menu->addAction(QStringLiteral("Show Application"));
    showApp->setObjectName(QStringLiteral("ShowApplication1"));
    QAction *exitApp = menu->addAction(QStringLiteral("Exit Application"));
    exitApp->setObjectName(QStringLiteral("ExitApplication1"));
    connect(showApp, &QAction::triggered, this, &MainWindow::showApplication);
    connect(exitApp, &QAction::triggered, this, &QWidget::close);
    m_tray->setContextMenu(menu);
    m_tray->show();
}

void MainWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only the first show runs start-up, so showing the window again from the tray or after
    // minimising does not reread the settings.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    startUpInitialisation();
    // The control texts are applied after start-up, once the buttons' visibility and enabled state
    // have been set.
    ApplyControlTexts(this, QStringLiteral("Main"));
}

void MainWindow::startUpInitialisation()
{
    // An unreadable settings value ends the program: the station must not run on guesses.
    std::optional<SettingsFileError> error = ReadSettings();
    // The graph settings are read only when the system settings were read without error, so the
    // first error is the one reported.
    if (!error)
        error = ReadGraphSettings();
    if (error) {
        Operator::instance().beep();
        ShowMessageDialog(error->message, mkWarning, mbOk);
        // On failure the core is not initialised and the timer never starts.
        m_startUpFailed = true;
        return;
    }
    // The core receives the run's pass-or-stop step as its callback.
    m_core.initialise([this] { m_run.RunPassOrStop(); });
    const FixtureControl &fixture = *m_core.fixture;
    button(QStringLiteral("BtnFootSwitch"))
        ->setVisible(fixture.startInput() && (fixture.simulatedBox() || fixture.simulatedPort()));
    button(QStringLiteral("btntransformer"))->setEnabled(true);
    m_systemTimer->start();
}

bool MainWindow::passwordGate()
{
    // The password is asked for only when Passwordprotect is exactly 1.
    return PasswordGate(SystemSettings().Passwordprotect == 1, m_state, askPassword);
}

void MainWindow::maximizeWindow()
{
    m_btRestore->show();
    m_btMaximize->hide();
    // The window first covers the whole screen from (0,0), then takes the maximized state; repaint
    // draws the new size at once.
    if (const QScreen *s = screen())
        setGeometry(QRect(QPoint(0, 0), s->size()));
    repaint();
    setWindowState(windowState() | Qt::WindowMaximized);
}

void MainWindow::restoreWindow()
{
    m_btMaximize->show();
    m_btRestore->hide();
    // The maximized flag is cleared before the restored geometry is set.
    setWindowState(windowState() & ~Qt::WindowMaximized);
    if (const QScreen *s = screen())
        setGeometry(RestoredMainGeometry(s->size()));
    repaint();
}

void MainWindow::showApplication()
{
    if (const QScreen *s = screen()) {
        // A window at x = 0 is treated as maximized, as maximizeWindow places it at (0,0); any
        // other x restores the normal geometry.
        if (x() != 0)
            setGeometry(RestoredMainGeometry(s->size()));
        else
            setGeometry(QRect(QPoint(0, 0), s->size()));
    }
    show();
    raise();
    activateWindow();
    repaint();
}

void MainWindow::f8Pressed()
{
    // F8 is ignored while the start trigger is busy, or while an earlier F8's click is still
    // running, since the click may enter the run and process events before it returns.
    if (m_state.startTriggerState == stBusy || m_f8Running)
        return;
    m_f8Running = true;
    m_btnStart->click();
    m_f8Running = false;
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Only key presses for widgets in this window are taken, so other windows such as the alarm
    // list keep their own Escape.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()
        && static_cast<QWidget *>(watched)->window() == this) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Escape) {
            m_run.EscapePressed();
            // Returning true consumes the key, so the focused control never receives it.
            return true;
        }
        if (key == Qt::Key_F8) {
            f8Pressed();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void MainWindow::mousePressEvent(QMouseEvent *event)
{
    // A click on the bare window area, not on a control, opens the About window.
    if (!childAt(event->position().toPoint()))
        emit aboutRequested();
    QWidget::mousePressEvent(event);
}

bool MainWindow::closeQuery()
{
    return m_core.fileCommands.closeQuery();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // A running pass stops first, as Escape stops it: its piece is not counted.
    m_run.stopRun();
    // Once shutting down, a repeated close skips the question that has already been answered.
    if (!m_shuttingDown && !closeQuery()) {
        event->ignore();
        return;
    }
    m_shuttingDown = true;
    // The program ends once the stopped pass has returned; quitting inside it would let
    // every wait return at once while the pass goes on.
    if (m_run.isBusy()) {
        event->ignore();
        // endThen calls close again once the run is idle; that second call skips the question and
        // reaches the quit.
        m_run.endThen([this] { close(); });
        return;
    }
    // The signal is sent only once, when the close is finally accepted.
    emit shuttingDown();
    if (m_tray)
        m_tray->hide();
    event->accept();
    // The explicit quit is needed because main turned off quitting on the last closed window.
    QApplication::quit();
}

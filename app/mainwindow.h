#pragma once

#include "base/mainstate.h"
#include "run/runcontroller.h"
#include "station/stationcore.h"

#include <QHash>
#include <QWidget>

#include <functional>
#include <memory>

class DriftAlarmPane;
class DataFileWindows;
class GroupBar;
class GroupBarGroup;
class HeaderBar;
class LcrPage;
class TransformerPage;
class QCheckBox;
class QLabel;
class QPushButton;
class QToolButton;
class QStackedWidget;
class QSystemTrayIcon;
class ServiceTimer;

// The station's main window: header, group bar, controller column, page area and status
// bar. It shows the state of `MainState` and forwards the operator's commands; the work
// itself lives in the widget-free models.
class MainWindow final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int GroupBarWidth = 170;

    explicit MainWindow(StationCore &core, QWidget *parent = nullptr);
    ~MainWindow() override;

    MainState &state() { return m_core.state; }
    StationCore &core() { return m_core; }
    TRunController &runController() { return m_run; }
    DriftAlarmPane &driftAlarms() { return *m_driftAlarms; }
    void setTitleText(const QString &text);
    // Writes a status label of the controller column, e.g. "LabelTextfile".
    void setLabel(const QString &name, const QString &text);
    QString titleText() const;

    // Shows the password window; true when the typed password matches.
    std::function<bool()> askPassword;

    bool passwordGate();
    // The start-up initialisation found an unreadable settings file; the program ends.
    bool startUpFailed() const { return m_startUpFailed; }
    void maximizeWindow();
    void restoreWindow();
    void showApplication();
    // The status bar names the pieces the central database has not taken yet.
    void showResultsBacklog(qint64 backlog);
    // Marks header, window title and status bar for as long as the analyser is simulated.
    void showSimulatedAnalyser(bool simulated);

signals:
    // Commands whose windows the start-up created beside the main window.
    void aboutRequested();
    void helpRequested();
    void textFileEditorRequested();
    void goToStepRequested();
    void fileInformationRequested();
    void printRequested();
    void gaussRequested();
    void setupRequested();
    void trimRequested();
    // A sweep of the current Normal step on page `kind` (0 frequency, 1 level, 2 bias).
    void sweepRequested(int kind);
    void shuttingDown();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildLayout();
    QWidget *buildHeader();
    QWidget *buildControllerColumn();
    QWidget *buildPageArea();
    QWidget *buildStatusBar();
    void buildGroupBar();
    void buildTrayIcon();
    void connectCommands();
    void connectTestProgram();
    void connectDriver();
    void connectRun();
    void showModePage(const QString &mode);
    void startUpInitialisation();
    void f8Pressed();
    bool closeQuery();
    QPushButton *button(const QString &name) const;

    StationCore &m_core;
    MainState &m_state;
    TRunController m_run;
    std::unique_ptr<DataFileWindows> m_dataWindows;
    HeaderBar *m_header = nullptr;
    QToolButton *m_btRestore = nullptr;
    QToolButton *m_btMaximize = nullptr;
    QWidget *m_panelLeft = nullptr;
    GroupBar *m_groupBar = nullptr;
    QHash<QString, GroupBarGroup *> m_groups;
    QPushButton *m_btnStart = nullptr;
    QStackedWidget *m_pages = nullptr;
    LcrPage *m_lcrPage = nullptr;
    TransformerPage *m_transformerPage = nullptr;
    QLabel *m_statusDate = nullptr;
    QLabel *m_backlogPane = nullptr;
    QLabel *m_simulatedMark = nullptr;
    QLabel *m_simulatedPane = nullptr;
    QLabel *m_alarmPane = nullptr;
    DriftAlarmPane *m_driftAlarms = nullptr;
    QString m_titleMark; // follows the title text in the window title
    QSystemTrayIcon *m_tray = nullptr;
    ServiceTimer *m_systemTimer = nullptr;
    bool m_shownOnce = false;
    bool m_startUpFailed = false;
    bool m_f8Running = false;
    bool m_shuttingDown = false;
};

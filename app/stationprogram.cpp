/*
 * Runs the windowed start-up: it prepares and locks the station folder, loads the texts, shows the
 * splash, creates the main window and the secondary windows while advancing the gauge, and wires
 * the main window's requests to them. start returns an exit status. createWindows must run before
 * wireMainWindow, because the wiring uses the windows it creates.
 */
#include "app/stationprogram.h"

#include "app/aboutwindow.h"
#include "app/applogging.h"
#include "app/helpwindow.h"
#include "app/mainwindow.h"
#include "app/passwordprompt.h"
#include "base/stationlock.h"
#include "app/splashwindow.h"
#include "base/operator.h"
#include "base/stationfolder.h"
#include "base/waitservice.h"
#include "config/editorwindow.h"
#include "config/setupdialog.h"
#include "config/setupmodel.h"
#include "config/textfileeditor.h"
#include "instrument/trimwindow.h"
#include "language/translations.h"
#include "link/controllerlink.h"
#include "reports/printstatuswindow.h"
#include "statistics/gaussgraphoptionwindow.h"
#include "sweep/graphicwindow.h"
#include "testprogram/fileinformation.h"
#include "testprogram/fileinformationwindow.h"
#include "testprogram/gotostepwindow.h"
#include "widgets/messagedialog.h"
#include "widgets/progresswindow.h"

#include <QDir>
#include <QSysInfo>

namespace {
constexpr int SplashPauseMs = 1000;
}

// The folder is made absolute once, so populate, the root and the lock all use the same path.
StationProgram::StationProgram(const QString &stationDir)
    : m_stationDir(QDir(stationDir).absolutePath())
{}

StationProgram::~StationProgram() = default;

int StationProgram::start()
{
    // restored collects what populate reports; its notice is shown only at the end of start, once
    // the main window is up.
    QStringList restored;
    if (const QString problem = StationFolder::populate(m_stationDir, &restored);
        !problem.isEmpty()) {
        Operator::instance().showStandardMessage(problem, mkError);
        return ExitStationFolder;
    }
    StationFolder::setRoot(m_stationDir);
    m_instance = std::make_unique<StationLock>(m_stationDir);
    // A second program on the same folder stops here, before any window exists, with
    // ExitAlreadyRunning (1).
    if (!m_instance->acquire()) {
        Operator::instance().showStandardMessage(StationLock::heldText(), mkWarning);
        return ExitAlreadyRunning;
    }

    const qint64 startTick = TickCount();
    // The texts are loaded before splash.show(), because the splash's showEvent applies the
    // control texts.
    CreateTranslationTables();
    LoadMessageTexts();
    LoadControlTexts();

    SplashWindow splash;
    splash.show();
    splash.setVersion(VersionText);
    m_core.state.versionText = VersionText;
    // repaint draws synchronously, so the version shows before the window creation that follows.
    splash.repaint();

    // These connections end when the splash is destroyed at the end of start, so the driver's
    // texts reach it only during start-up.
    QObject::connect(&m_core.driver, &Driver7180::modelTextChanged, &splash,
                     &SplashWindow::setModelText);
    QObject::connect(&m_core.driver, &Driver7180::progressTextChanged, &splash,
                     &SplashWindow::setProgressText);
    // On unreadable settings the main window is hidden and start returns ExitSettings (3); the
    // splash closes as it leaves scope.
    if (!createWindows(splash)) {
        m_main->hide();
        return ExitSettings;
    }

    splash.setProgressText(QStringLiteral("Complete"));
    // A fixed one-second pause with "Complete" on the splash comes before the main window is
    // enabled; the log line's total includes it.
    WaitMs(SplashPauseMs);
    m_main->setEnabled(true);
    qCInfo(lcApp, "main window enabled %lld ms after start-up began (including the %d ms pause)",
           TickCount() - startTick, SplashPauseMs);
    splash.close();
    m_main->raise();
    m_main->activateWindow();
    // Said once the station is up, so the marked main window stands behind the message.
    if (const QString notice = StationCore::restoredSettingsNotice(restored); !notice.isEmpty())
        ShowMessageDialog(notice, mkWarning, mbOk);
    return 0;
}

bool StationProgram::createWindows(SplashWindow &splash)
{
    // Each gauge step both moves the splash and is recorded in m_gaugeSteps, which gaugeSteps()
    // returns in order.
    const auto gauge = [&](int position) {
        splash.setGauge(position);
        m_gaugeSteps.append(position);
    };
    gauge(1);
    m_main = std::make_unique<MainWindow>(m_core);
    // Shown at once, behind the splash: its first show reads the settings and sets up the
    // analyser. Maximised by geometry too: without a window manager the state does nothing.
    m_main->maximizeWindow();
    // The first show resets the controller and sets up the analyser and scanner: seconds
    // in which the gauge creeps on and the driver names what is waited for.
    splash.beginWaits();
    m_main->show();
    splash.raise();
    // endWaits runs after show() returns, so the bar jumps to the full wait share even when the
    // waits took less than the expected 8 s.
    splash.endWaits();
    if (m_main->startUpFailed())
        return false;
    m_main->showSimulatedAnalyser(StationCore::analyserSimulated());
    // The main window stays disabled until start has paused on the splash; start enables it again.
    m_main->setEnabled(false);
    QWidget *main = m_main.get();
    // Secondary windows are parented to the main window, so Qt deletes them with it; the raw
    // pointers here do not own them.
    m_trim = new TrimWindow(ControllerLink::instance(), main);
    gauge(2);
    m_about = new AboutWindow(main);
    gauge(3);
    gauge(4);
    m_graphic = new GraphicWindow(m_core.program, m_core.driver, main);
    gauge(5);
    gauge(6);
    gauge(8);
    m_stepForm = new TStepForm(main);
    for (int position : {9, 10, 11})
        gauge(position);
    gauge(12);
    m_progress = new ProgressWindow(main);
    m_printStatus = new TPrintStatusForm(m_core.program, m_progress, main);
    gauge(13);
    gauge(14);
    m_editor = new EditorWindow(main);
    m_help = new HelpWindow(main);
    gauge(15);
    // The file information window takes the editor window by reference, so m_editor is created
    // first.
    m_fileInformation = new TFileInformationForm(m_core.program, *m_editor, main);
    gauge(16);
    m_setup = new SetupDialog(main);
    gauge(17);
    gauge(18);
    // The prompt reaches the main window only through askPassword, which is set at the end of
    // wireMainWindow.
    m_passwordPrompt = new PasswordPrompt(main);
    for (int position : {19, 20, 21, 22, 23, 24, 25, 26})
        gauge(position);
    // The Gauss options window is created after the step form it is given.
    m_gauss = new TGaussGraphOptionForm(m_stepForm, main);
    gauge(26);
    wireMainWindow();
    return true;
}

void StationProgram::wireMainWindow()
{
    MainWindow *main = m_main.get();
    // About, text-file editing and Setup go through members that fill in the window before it
    // runs; the other requests connect straight to the windows' slots.
    QObject::connect(main, &MainWindow::aboutRequested, main, [this] { showAbout(); });
    QObject::connect(main, &MainWindow::helpRequested, m_help, &HelpWindow::showContents);
    QObject::connect(main, &MainWindow::shuttingDown, m_help, &QWidget::close);
    QObject::connect(main, &MainWindow::textFileEditorRequested, main,
                     [this] { showTextFileEditor(); });
    QObject::connect(main, &MainWindow::setupRequested, main, [this] { showSetup(); });
    QObject::connect(main, &MainWindow::trimRequested, m_trim, &QDialog::exec);
    QObject::connect(main, &MainWindow::sweepRequested, m_graphic, &GraphicWindow::openSweep);
    QObject::connect(m_graphic, &GraphicWindow::stepShowRequested, main,
                     [this] { m_core.editor.showCurrentStep(); });
    QObject::connect(m_graphic, &GraphicWindow::stepStored, main,
                     [this] { m_core.editor.currentStepStored(); });
    // On shuttingDown both the help window and the controller link are closed.
    QObject::connect(main, &MainWindow::shuttingDown, main,
                     [] { ControllerLink::instance().close(); });
    QObject::connect(main, &MainWindow::goToStepRequested, main,
                     [this] { m_stepForm->goToStep(m_core.editor); });
    QObject::connect(main, &MainWindow::fileInformationRequested, m_fileInformation,
                     &QDialog::exec);
    QObject::connect(main, &MainWindow::printRequested, m_printStatus,
                     &TPrintStatusForm::showReports);
    QObject::connect(main, &MainWindow::gaussRequested, m_gauss, &QDialog::exec);
    // The text-file label can change from file information and from the text file editor; both
    // write the same LabelTextfile label.
    TFileInformation *information = m_fileInformation->information();
    QObject::connect(information, &TFileInformation::textFileLabelChanged, main,
                     [main](const QString &label) {
                         main->setLabel(QStringLiteral("LabelTextfile"), label);
                     });
    QObject::connect(information, &TFileInformation::adapterLabelChanged, main,
                     [main](const QString &label) {
                         main->setLabel(QStringLiteral("LabelAdapterfile"), label);
                     });
    QObject::connect(m_setup->model(), &SetupModel::basicSetupRequested, main, [this] {
        // Stored settings may name new folders: they exist before anything is saved there.
        m_core.createSettingsFolders();
        m_core.driver.BasicSetup();
    });

    // The companion text file: shown read-only after an Open, edited from the File group.
    TTestProgram &program = m_core.program;
    QObject::connect(&m_core.fileCommands, &TTestFileCommands::showTextFile, main,
                     [this](const QString &path) { showTextFile(path); });
    TextFileEditor *text = m_editor->editor();
    // Edits in the text file editor write the chosen name and path back into the test program,
    // which showTextFileEditor hands back to the editor next time.
    QObject::connect(text, &TextFileEditor::textFileChanged, main,
                     [&program](const QString &name, const QString &path) {
                         program.TextFileName = name;
                         program.TextFilePath = path;
                     });
    QObject::connect(text, &TextFileEditor::textFileLabelChanged, main,
                     [main](const QString &label) {
                         main->setLabel(QStringLiteral("LabelTextfile"), label);
                     });
    QObject::connect(m_setup->model(), &SetupModel::storeStatusChanged, main,
                     [main](const QString &status) {
                         main->setLabel(QStringLiteral("StoreStatus"), status);
                     });
    // The main window's password gate asks through the prompt; this is set last, after every
    // window exists.
    m_main->askPassword = [this] { return m_passwordPrompt->ask(); };
}

void StationProgram::showTextFileEditor()
{
    const TTestProgram &program = m_core.program;
    // Without a test file name the editor is not opened, and a warning from the main message table
    // is shown instead.
    if (program.TestFileName.isEmpty()) {
        ShowMessageDialog(MessageText(tlMain, 59), mkWarning, mbOk);
        return;
    }
    m_editor->editor()->setTextFile(program.TextFileName, program.TextFilePath);
    m_editor->showEditor();
}

void StationProgram::showTextFile(const QString &path)
{
    m_editor->editor()->setTextFile(m_core.program.TextFileName, path);
    m_editor->showViewer();
}

void StationProgram::showSetup()
{
    m_setup->setPieceNumber(m_core.state.pieceNumber);
    m_setup->exec();
}

void StationProgram::showAbout()
{
    m_about->setCaption(QStringLiteral("About Ravik View Pro All Mode"));
    m_about->setEdition(QStringLiteral("Professional for Corvane All Mode"));
    // The system the program runs on, not the one the original was made for.
    m_about->setPlatform(QStringLiteral("QXPro All Mode for ") + QSysInfo::prettyProductName());
    m_about->setVersion(m_core.state.versionText);
    m_about->exec();
}

#pragma once

#include "station/stationcore.h"

#include <QString>

#include <memory>

class AboutWindow;
class EditorWindow;
class GraphicWindow;
class SetupDialog;
class HelpWindow;
class MainWindow;
class PasswordPrompt;
class ProgressWindow;
class StationLock;
class SplashWindow;
class TFileInformationForm;
class TPrintStatusForm;
class TGaussGraphOptionForm;
class TStepForm;
class TrimWindow;

// The station program with a window: the start-up sequence and the windows created once.
class StationProgram final
{
public:
    static constexpr int ExitAlreadyRunning = 1;
    static constexpr int ExitStationFolder = 2;
    static constexpr int ExitSettings = 3;
    static inline const QString VersionText = QStringLiteral("3.81 01.11.2024");

    explicit StationProgram(const QString &stationDir);
    ~StationProgram();

    // Runs the start-up up to the enabled main window. Returns 0 when the program is up,
    // otherwise the exit status the process ends with.
    int start();

    StationCore &core() { return m_core; }
    MainState &state() { return m_core.state; }
    MainWindow *mainWindow() const { return m_main.get(); }
    AboutWindow *aboutWindow() const { return m_about; }
    HelpWindow *helpWindow() const { return m_help; }
    ProgressWindow *progressWindow() const { return m_progress; }
    PasswordPrompt *passwordPrompt() const { return m_passwordPrompt; }
    EditorWindow *editorWindow() const { return m_editor; }
    SetupDialog *setupDialog() const { return m_setup; }
    TStepForm *stepForm() const { return m_stepForm; }
    TrimWindow *trimWindow() const { return m_trim; }
    GraphicWindow *graphicWindow() const { return m_graphic; }
    TFileInformationForm *fileInformationWindow() const { return m_fileInformation; }
    TPrintStatusForm *printStatusWindow() const { return m_printStatus; }
    TGaussGraphOptionForm *gaussWindow() const { return m_gauss; }
    // The gauge positions the splash showed, in order; the start-up's own record.
    const QList<int> &gaugeSteps() const { return m_gaugeSteps; }

private:
    // False when the main window's start-up found unreadable settings.
    bool createWindows(SplashWindow &splash);
    void wireMainWindow();
    void showAbout();
    void showTextFileEditor();
    void showTextFile(const QString &path);
    void showSetup();

    QString m_stationDir;
    std::unique_ptr<StationLock> m_instance;
    StationCore m_core;
    std::unique_ptr<MainWindow> m_main;
    AboutWindow *m_about = nullptr;
    HelpWindow *m_help = nullptr;
    ProgressWindow *m_progress = nullptr;
    PasswordPrompt *m_passwordPrompt = nullptr;
    EditorWindow *m_editor = nullptr;
    SetupDialog *m_setup = nullptr;
    TStepForm *m_stepForm = nullptr;
    TrimWindow *m_trim = nullptr;
    GraphicWindow *m_graphic = nullptr;
    TFileInformationForm *m_fileInformation = nullptr;
    TPrintStatusForm *m_printStatus = nullptr;
    TGaussGraphOptionForm *m_gauss = nullptr;
    QList<int> m_gaugeSteps;
};

/*
 * Starts a StationProgram on a fresh TestStation folder in each test and checks what start-up
 * leaves behind. It covers the exit codes for a held lock, an unusable folder and unreadable
 * settings, and the state and splash gauge after a normal start. It also checks how the main
 * window then behaves: window buttons, close confirmation, F8 and Escape, the date pane, help,
 * which commands are enabled, and the control texts of every window. The station's scripted
 * operator records each message shown and supplies the answers, so tests read station.op to see
 * what was asked.
 */
#include "app/aboutwindow.h"
#include "app/helpwindow.h"
#include "app/mainwindow.h"
#include "app/mainwindowgeometry.h"
#include "app/passwordprompt.h"
#include "base/stationlock.h"
#include "app/splashwindow.h"
#include "app/stationprogram.h"
#include "base/stationfolder.h"
#include "config/changepasswordwindow.h"
#include "config/passwordwindow.h"
#include "config/setupdialog.h"
#include "language/controltexts.h"
#include "language/translations.h"
#include "tests/support/testfiles.h"
#include "tests/support/teststation.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QRegularExpression>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolButton>

// Each slot builds its own station and program, so no state passes from one test to the next.
class TestStartup : public QObject
{
    Q_OBJECT
private slots:
    void startsToEnabledMainWindow();
    void secondInstanceIsRefused();
    void unwritableStationFolderEndsCleanly();
    void unreadableSettingsEndTheProgram();
    void restoreAndMaximize();
    void closeQueryNoKeepsRunning();
    void escapeAndF8();
    void systemTimerWritesDatePane();
    void helpShowsStationPage();
    void onlyTheNeverEnabledCommandsAreDisabled();
    void windowsHaveShippedControlTexts();
};

void TestStartup::startsToEnabledMainWindow()
{
    TestStation station;
    StationProgram program(station.path());
    // The wall clock measures real time for start() while TickCount reads the station clock.
    // Start-up must take under 1500 ms of real time even though at least 1000 ms pass on the
    // station clock.
    QElapsedTimer wall;
    wall.start();
    QCOMPARE(program.start(), 0);
    const qint64 workMs = wall.elapsed();
    qInfo("start-up work without the splash pause: %lld ms", workMs);
    QVERIFY(workMs < 1500);

    MainWindow *main = program.mainWindow();
    QVERIFY(main->isVisible());
    QVERIFY(main->isEnabled());
    QVERIFY(TickCount() >= 1000); // the splash pause, in virtual time
    QCOMPARE(program.state().versionText, QString("3.81 01.11.2024"));
    QCOMPARE(program.state().modelId, QString("fd7180"));
    QCOMPARE(program.state().startTriggerState, int(stBusy));
    QCOMPARE(main->titleText(), QString("Ravik View Pro All Mode "));
    // gaugeSteps lists the splash gauge values in the order they were set. They must run from 1 to
    // 26 without going back and must skip 7.
    const QList<int> steps = program.gaugeSteps();
    QCOMPARE(steps.first(), 1);
    QCOMPARE(steps.last(), 26);
    QVERIFY(std::is_sorted(steps.begin(), steps.end()));
    QVERIFY(!steps.contains(7));
    // A normal start shows the operator no message at all.
    QVERIFY(station.op.asked.isEmpty());

    // The station's results store is open; a backlog for the central database shows in the
    // status bar while there is one.
    QVERIFY(program.core().results.isOpen());
    auto *pane = main->findChild<QLabel *>(QStringLiteral("StatusPane3"));
    QVERIFY(pane && pane->text().isEmpty());
    // Emitting backlogChanged directly drives the status pane without a central database. A count
    // of 0 must empty the pane again.
    emit program.core().replication.backlogChanged(7);
    QCOMPARE(pane->text(), QStringLiteral("Results to send to the central database: 7"));
    emit program.core().replication.backlogChanged(0);
    QVERIFY(pane->text().isEmpty());
}

void TestStartup::secondInstanceIsRefused()
{
    TestStation station;
    // This lock on the same folder makes the second program find the station in use. It must exit
    // with ExitAlreadyRunning after exactly that one message and create no main window.
    StationLock first(station.path());
    QVERIFY(first.acquire());
    StationProgram second(station.path());
    QCOMPARE(second.start(), StationProgram::ExitAlreadyRunning);
    QCOMPARE(station.op.texts(), QStringList{"RAVIK View program already runs"});
    QVERIFY(!second.mainWindow());
}

void TestStartup::unwritableStationFolderEndsCleanly()
{
    TestStation station;
    // A plain file named blocker means the folder blocker/station cannot be made. The single
    // message must name the blocking path.
    QVERIFY(writeBytes(station.path("blocker"), {}));
    StationProgram program(station.path("blocker/station"));
    QCOMPARE(program.start(), StationProgram::ExitStationFolder);
    QCOMPARE(station.op.asked.size(), 1);
    QVERIFY(station.op.asked.first().text.contains(station.path("blocker")));
    QVERIFY(!program.mainWindow());
}

void TestStartup::unreadableSettingsEndTheProgram()
{
    TestStation station;
    // A value of abc for automodetime is rejected, so start ends with ExitSettings, one beep and
    // one message. That message begins with main message 73 and quotes the bad value. Unlike the
    // other failures, the main window exists here but is never shown.
    QVERIFY(writeBytes(station.path("ravik.dsf"), "automodetime=abc;\r\n"));
    StationProgram program(station.path());
    QCOMPARE(program.start(), StationProgram::ExitSettings);
    QCOMPARE(station.op.beeps, 1);
    QCOMPARE(station.op.asked.size(), 1);
    QVERIFY(station.op.asked[0].text.startsWith(MessageText(tlMain, 73)));
    QVERIFY(station.op.asked[0].text.contains("abc"));
    QVERIFY(!program.mainWindow()->isVisible());
}

void TestStartup::restoreAndMaximize()
{
    TestStation station;
    StationProgram program(station.path());
    QCOMPARE(program.start(), 0);
    MainWindow *main = program.mainWindow();
    // Right after start only the restore button is visible, and each click swaps which of the two
    // shows. Restore puts the window at RestoredMainGeometry for its screen size; maximize moves
    // it back to the top-left corner.
    auto *restore = main->findChild<QToolButton *>("btrestore");
    auto *maximize = main->findChild<QToolButton *>("btmaximize");
    QVERIFY(restore->isVisible());
    QVERIFY(!maximize->isVisible());
    restore->click();
    QCOMPARE(main->geometry(), RestoredMainGeometry(main->screen()->size()));
    QVERIFY(maximize->isVisible());
    QVERIFY(!restore->isVisible());
    maximize->click();
    QCOMPARE(main->geometry().topLeft(), QPoint(0, 0));
    QVERIFY(restore->isVisible());
}

void TestStartup::closeQueryNoKeepsRunning()
{
    TestStation station;
    StationProgram program(station.path());
    QCOMPARE(program.start(), 0);
    MainWindow *main = program.mainWindow();
    // Answering No makes close() return false and leaves the window up. The question must be main
    // message 58, asked as a Yes/No confirmation.
    station.op.messageAnswers = {mrNo};
    QVERIFY(!main->close());
    QVERIFY(main->isVisible());
    QCOMPARE(station.op.asked.size(), 1);
    QCOMPARE(station.op.asked[0].text, MessageText(tlMain, 58));
    QCOMPARE(station.op.asked[0].kind, int(mkConfirmation));
    QCOMPARE(station.op.asked[0].buttons, int(mbYesNo));

    // Answering Yes to the same question lets close() succeed.
    station.op.messageAnswers = {mrYes};
    QVERIFY(main->close());
}

void TestStartup::escapeAndF8()
{
    TestStation station;
    StationProgram program(station.path());
    QCOMPARE(program.start(), 0);
    MainWindow *main = program.mainWindow();
    auto *start = main->findChild<QPushButton *>("BtnSTART");
    int starts = 0;
    // START is enabled by hand and its clicks counted so F8 can be seen to click it. F8 does
    // nothing while startTriggerState is stBusy and clicks once after it is set to stIdle.
    start->setEnabled(true);
    connect(start, &QPushButton::clicked, this, [&] { ++starts; });

    QTest::keyClick(main, Qt::Key_F8);
    QCOMPARE(starts, 0); // Busy right after start
    program.state().startTriggerState = stIdle;
    QTest::keyClick(main, Qt::Key_F8);
    QCOMPARE(starts, 1);

    // Escape on the button requests a run stop and leaves main message 0 as the button's text.
    QTest::keyClick(start, Qt::Key_Escape);
    QVERIFY(program.state().runStopRequested);
    QCOMPARE(start->text(), MessageText(tlMain, 0));
}

void TestStartup::systemTimerWritesDatePane()
{
    TestStation station;
    StationProgram program(station.path());
    QCOMPARE(program.start(), 0);
    auto *pane = program.mainWindow()->findChild<QLabel *>("statusdate");
    // One second on the station clock lowers passwordValidTicks from 5 to 3. The same timer writes
    // the date pane as a month abbreviation, two-digit day and four-digit year, then two spaces
    // and a 12-hour time with AM or PM.
    program.state().passwordValidTicks = 5;
    WaitMs(1000);
    QCOMPARE(program.state().passwordValidTicks, 3);
    QVERIFY(QRegularExpression("^[A-Z][a-z]{2} \\d\\d, \\d{4}  \\d\\d:\\d\\d:\\d\\d [AP]M$")
                .match(pane->text())
                .hasMatch());
}

void TestStartup::helpShowsStationPage()
{
    TestStation station;
    StationProgram program(station.path());
    QCOMPARE(program.start(), 0);
    // The first Help command opens the help window on the station's Help/index.html. Canonical
    // paths are compared so links or relative parts in the station path do not break the match.
    auto *help = program.mainWindow()->findChild<QPushButton *>("GroupHelpItems0");
    QVERIFY(help->isEnabled());
    help->click();
    QVERIFY(program.helpWindow()->isVisible());
    QCOMPARE(QFileInfo(program.helpWindow()->currentSource()).canonicalFilePath(),
             QFileInfo(station.path("Help/index.html")).canonicalFilePath());
}

void TestStartup::onlyTheNeverEnabledCommandsAreDisabled()
{
    TestStation station;
    StationProgram program(station.path());
    QCOMPARE(program.start(), 0);
    MainWindow *main = program.mainWindow();
    // These three commands must stay disabled after start, while every command in the second list
    // must be enabled.
    for (const char *name : {"GroupAdapterItems0", "GroupAdapterItems1", "GroupOptionsItems2"})
        QVERIFY2(!main->findChild<QPushButton *>(name)->isEnabled(), name);
    for (const char *name : {"GroupFileItems7", "GroupFileItems8", "GroupHelpItems1",
                             "GroupOptionsItems0", "BtnSTART", "BtnTrim", "GroupDataItems0",
                             "GroupGaussGraphItems0", "GroupGaussGraphItems1",
                             "GroupGaussGraphItems2", "GroupGaussGraphItems3"})
        QVERIFY2(main->findChild<QPushButton *>(name)->isEnabled(), name);
}

void TestStartup::windowsHaveShippedControlTexts()
{
    TestStation station;
    StationProgram program(station.path());
    QCOMPARE(program.start(), 0);
    SplashWindow splash;
    // Each window is paired with the name its control texts are kept under. The splash is
    // constructed here, outside the program.
    const QList<QPair<QWidget *, QString>> windows{
        {program.mainWindow(), QStringLiteral("Main")},
        {program.aboutWindow(), QStringLiteral("About")},
        {&splash, QStringLiteral("Splash")},
        {program.setupDialog(), QStringLiteral("Setup")},
        {program.passwordPrompt()->passwordWindow(), QStringLiteral("Password")},
        {program.passwordPrompt()->changePasswordWindow(), QStringLiteral("ChangePassword")}};
    for (const auto &[window, name] : windows) {
        // With RAVIK_WRITE_TEMPLATES set, the station root points at that folder only while the
        // window's template is written. It is then set back to the test station before the check
        // below.
        if (!qEnvironmentVariableIsEmpty("RAVIK_WRITE_TEMPLATES")) {
            StationFolder::setRoot(qEnvironmentVariable("RAVIK_WRITE_TEMPLATES"));
            WriteControlTextTemplate(window, name);
            StationFolder::setRoot(station.path());
        }
        // MissingControlTexts runs a second time only to list the missing names in the failure
        // message.
        QVERIFY2(MissingControlTexts(window, name).isEmpty(),
                 qPrintable(name + ": " + MissingControlTexts(window, name).join(", ")));
    }
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"

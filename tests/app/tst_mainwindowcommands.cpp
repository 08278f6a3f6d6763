/*
 * Drives the main window's commands through its real buttons, keys and focus, each test on a
 * StationProgram started in a fresh TestStation folder. The station's scripted operator answers
 * messages, file choices and number prompts from queued answers and records what it was asked,
 * which the tests compare afterwards. whenModal hands the next modal window to a callback that
 * fills it in or only lets it pass. The tests cover the password gate, opening a program, step
 * navigation, the DC delay, layouts in small windows, Tab order and shortcut keys. The layout
 * tests show the window normally, resize it and process events before measuring, so the geometry
 * read is the one after the resize.
 */
#include "app/mainwindow.h"
#include "app/stationprogram.h"
#include "instrument/driver7180.h"
#include "config/editorwindow.h"
#include "config/operatorpassword.h"
#include "config/setupdialog.h"
#include "config/systemsettings.h"
#include "language/translations.h"
#include "sweep/graphicwindow.h"
#include "tests/app/modaldriver.h"
#include "tests/support/testfiles.h"
#include "tests/support/teststation.h"
#include "widgets/stationstyle.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QSysInfo>
#include <QTest>
#include <QTextEdit>

// The main window's commands on the test program, driven through its real buttons.
class TestMainWindowCommands : public QObject
{
    Q_OBJECT
private slots:
    void passwordGateGuardsStepCommands();
    void missingPasswordIsOfferedToBeSet();
    void openShowsTheFileInTitleAndLabels();
    void navigatorMovesThroughSteps();
    void textFileEditorNeedsATestFile();
    void setupOpensBehindTheGate();
    void parameterStoreMarksTheProgramChanged();
    void countersStayReadableDuringADcDelay();
    void smallWindowsKeepPagesApart_data();
    void smallWindowsKeepPagesApart();
    void lowWindowKeepsStatusLabelsApart();
    void keyboardOnlyOperatorRunsPasses_data();
    void keyboardOnlyOperatorRunsPasses();
    void tabReachesEveryCommand();
    void aboutNamesThePlatformItRunsOn();
    void shortcutsRunTheirCommands_data();
    void shortcutsRunTheirCommands();

private:
    // Looks a QLabel up by object name in the main window and returns its text.
    static QString label(MainWindow *main, const char *name)
    {
        return main->findChild<QLabel *>(QString::fromLatin1(name))->text();
    }
    static void click(MainWindow *main, const char *name)
    {
        main->findChild<QPushButton *>(QString::fromLatin1(name))->click();
    }
    // Queues an answer for the next password window: types the text into EditPassword and presses
    // Return. The text is captured by value because the callback runs later, when the window
    // opens.
    static void typePassword(const QString &text)
    {
        whenModal([text](QWidget *window) {
            auto *edit = control<QLineEdit>(window, "EditPassword");
            QVERIFY(edit);
            QTest::keyClicks(edit, text);
            QTest::keyClick(edit, Qt::Key_Return);
        });
    }
};

void TestMainWindowCommands::passwordGateGuardsStepCommands()
{
    TestStation station;
    StationProgram program(station.path());
    QCOMPARE(program.start(), 0);
    MainWindow *main = program.mainWindow();
    // Passwordprotect = 1 turns the gate on; set returns an empty string when it succeeds.
    SystemSettings().Passwordprotect = 1;
    QCOMPARE(OperatorPassword::set("secret"), QString());
    const TTestProgram &steps = program.core().program;

    // With the wrong password the insert does not happen: the new program keeps its one step and
    // the operator sees "No Password".
    typePassword("wrong");
    click(main, "BtnInsertStep");
    QCOMPARE(steps.StepCount, 1);
    QCOMPARE(station.op.texts(), QStringList{"No Password"});

    // With the right password Insert runs, giving two steps and a last step label of 2.
    typePassword("secret");
    click(main, "BtnInsertStep");
    QCOMPARE(steps.StepCount, 2);
    QCOMPARE(label(main, "LabLastStepNumber"), QString("2"));

    // Within 50 s the accepted password stands: Delete asks only its own question.
    station.op.clear();
    // mrYes answers Delete's own question; a single entry in asked shows that no password window
    // came first.
    station.op.messageAnswers = {mrYes};
    click(main, "BtnDeleteStep");
    QCOMPARE(steps.StepCount, 1);
    QCOMPARE(station.op.asked.size(), 1);
    QVERIFY(station.op.asked[0].text.startsWith(MessageText(tlMain, 66)));

    // After 100 ticks of the system timer the password is asked again.
    WaitMs(50000);
    station.op.clear();
    // The flag is cleared so that the check at the end shows the refused Change left the program
    // unchanged.
    program.state().testProgramModified = false;
    typePassword("wrong");
    click(main, "BtnChangeStep");
    QCOMPARE(station.op.texts(), QStringList{"No Password"});
    QVERIFY(!program.state().testProgramModified);
}

void TestMainWindowCommands::missingPasswordIsOfferedToBeSet()
{
    TestStation station;
    StationProgram program(station.path());
    QCOMPARE(program.start(), 0);
    SystemSettings().Passwordprotect = 1;
    // A fresh station has no operator password stored.
    QCOMPARE(OperatorPassword::state(), OperatorPassword::State::Missing);
    // mrNo declines the offer to set one; the gate then still refuses, so two messages are
    // recorded.
    station.op.messageAnswers = {mrNo};
    click(program.mainWindow(), "BtnChangeStep");
    QCOMPARE(station.op.asked.size(), 2);
    QVERIFY(station.op.asked[0].text.contains("No operator password is set"));
    QCOMPARE(station.op.asked[1].text, QString("No Password"));
    QVERIFY(!program.state().testProgramModified);
}

void TestMainWindowCommands::openShowsTheFileInTitleAndLabels()
{
    TestStation station;
    StationProgram program(station.path());
    QCOMPARE(program.start(), 0);
    MainWindow *main = program.mainWindow();
    // Before any Open the title is the program's name with a trailing space, and LabelTestFile
    // shows message 45.
    QCOMPARE(main->titleText(), QString("Ravik View Pro All Mode "));
    QCOMPARE(label(main, "LabelTestFile"), MessageText(tlMain, 45));

    station.op.fileAnswers = {{true, station.path("Ziz/Inductor.ziz"), 1}};
    // The companion text file is shown read-only right after the Open.
    QString shownText;
    bool readOnly = false;
    // The viewer must be the program's editor window, filled with the companion text and
    // read-only.
    whenModal([&](QWidget *viewer) {
        QVERIFY(viewer == program.editorWindow());
        auto *edit = viewer->findChild<QTextEdit *>();
        shownText = edit->toPlainText();
        readOnly = edit->isReadOnly();
    });
    main->findChild<QPushButton *>("GroupFileItems1")->click();
    QVERIFY(readOnly);
    QVERIFY(!shownText.isEmpty());
    QCOMPARE(label(main, "LabelTextfile"), QString("Inductor"));
    // The title is message 13 followed by the program's version text and the opened file's name.
    QCOMPARE(main->titleText(),
             MessageText(tlMain, 13) + "3.81 01.11.2024 - Inductor.ziz");
    QCOMPARE(label(main, "LabelTestFile"), QString("Inductor"));
    QCOMPARE(label(main, "LabLastStepNumber"),
             QString::number(program.core().program.StepCount));
    // More than one step shows that the program was loaded, not left as the one-step new program.
    QVERIFY(program.core().program.StepCount > 1);
}

void TestMainWindowCommands::navigatorMovesThroughSteps()
{
    TestStation station;
    StationProgram program(station.path());
    QCOMPARE(program.start(), 0);
    MainWindow *main = program.mainWindow();
    station.op.fileAnswers = {{true, station.path("Ziz/Transformer.ziz"), 1}};
    // An empty callback only lets the viewer window pass.
    whenModal([](QWidget *) {}); // the companion text file's viewer
    click(main, "GroupFileItems1");
    const int count = program.core().program.StepCount;
    click(main, "BtnLastStep");
    // Last goes to the step count, Prev to one less and First to step 1, each shown in
    // LabStepNumberPosition.
    QCOMPARE(label(main, "LabStepNumberPosition"), QString::number(count));
    click(main, "BtnPrevStep");
    QCOMPARE(label(main, "LabStepNumberPosition"), QString::number(count - 1));
    click(main, "BtnFirstStep");
    QCOMPARE(label(main, "LabStepNumberPosition"), QString("1"));
    // The page follows the mode of the step shown.
    const auto *pages = main->findChild<QStackedWidget *>("PageControl");
    // The page object name follows the mode of the step shown: "Transformer" gives
    // sheettransformer, any other mode sheetnormal.
    const bool transformer = program.core().program.CurrentMode == "Transformer";
    QCOMPARE(pages->currentWidget()->objectName(),
             transformer ? QString("sheettransformer") : QString("sheetnormal"));
}

void TestMainWindowCommands::textFileEditorNeedsATestFile()
{
    TestStation station;
    StationProgram program(station.path());
    QCOMPARE(program.start(), 0);
    // With no program open the command only shows message 59 and the editor stays hidden.
    click(program.mainWindow(), "GroupFileItems5");
    QCOMPARE(station.op.texts(), QStringList{MessageText(tlMain, 59)});
    QVERIFY(!program.editorWindow()->isVisible());
}

void TestMainWindowCommands::setupOpensBehindTheGate()
{
    TestStation station;
    StationProgram program(station.path());
    QCOMPARE(program.start(), 0);
    QWidget *shown = nullptr;
    // The callback records the modal window; with no gate the Setup command opens the setup dialog
    // directly.
    whenModal([&](QWidget *window) { shown = window; });
    click(program.mainWindow(), "GroupOptionsItems1");
    QVERIFY(shown == program.setupDialog());

    SystemSettings().Passwordprotect = 1;
    QCOMPARE(OperatorPassword::set("secret"), QString());
    shown = nullptr;
    typePassword("wrong");
    // With the gate on and a wrong password, the modal window seen is the password window, and
    // setup never opens.
    click(program.mainWindow(), "GroupOptionsItems1");
    QVERIFY(shown != program.setupDialog());
    QCOMPARE(station.op.texts(), QStringList{"No Password"});
}

// Storing from the sweep window's change window changes the program: the
// main page shows the stored step and leaving the program offers to save it.
void TestMainWindowCommands::parameterStoreMarksTheProgramChanged()
{
    TestStation station;
    StationProgram program(station.path());
    QCOMPARE(program.start(), 0);
    MainWindow *main = program.mainWindow();
    QVERIFY(!program.state().testProgramModified);
    // The callback edits NorDescription in the change window and presses OK, which stores the
    // step.
    whenModal([](QWidget *change) {
        auto *description = control<QPlainTextEdit>(change, "NorDescription");
        QVERIFY(description);
        description->setPlainText(QStringLiteral("changed in the sweep"));
        control<QPushButton>(change, "BtnOk")->click();
    });
    // The change window is opened by calling the sweep window's handler directly, not through a
    // button.
    program.graphicWindow()->BtnChangeClick();

    QVERIFY(program.state().testProgramModified);
    QCOMPARE(program.core().program.GetField(21, 1), QStringLiteral("changed in the sweep"));
    QCOMPARE(main->findChild<QLineEdit *>(QStringLiteral("NorDescription"))->text(),
             QStringLiteral("changed in the sweep"));
    station.op.clear();
    // The new command asks one question about the changed program; mrNo discards it, so the new
    // program's field is empty.
    station.op.messageAnswers = {mrNo};
    program.core().fileCommands.newCommand();
    QCOMPARE(station.op.asked.size(), 1);
    QCOMPARE(program.core().program.GetField(21, 1), QString());
}

// During the countdown of a DC delay the commands wait, but the counters, the file status
// and the countdown itself stay readable (enabled, not greyed out).
void TestMainWindowCommands::countersStayReadableDuringADcDelay()
{
    TestStation station;
    StationProgram program(station.path());
    QCOMPARE(program.start(), 0);
    MainWindow *main = program.mainWindow();
    // A one-step program whose step carries a DC delay, so that START runs into a countdown.
    QVERIFY(writeBytes(station.path("Ziz/Delay.ziz"),
                       "Last saved Jan 15, 2024;10:30:00 AM;Delay.ziz;;;\r\n"
                       "S1;Normal;1 KHz;100 mVac;100 mAdc;INT ON;L;0.5;1.5;mH;OFF;0;0;Ohm;"
                       "Series;Medium;1;0;2;0;biased;;  2 Sec.;;\r\n"));
    station.op.fileAnswers = {{true, station.path("Ziz/Delay.ziz"), 1}};
    click(main, "GroupFileItems1");
    station.op.clear();
    // The queued 0 answers the number the run may ask for.
    station.op.numberAnswers = {0};
    QStringList greyed;
    QStringList usable;
    int delays = 0;
    // The checks run when the delay becomes active, that is while the countdown is running; main
    // as context ties the connection to the window.
    connect(&program.core().driver, &Driver7180::dcDelayActiveChanged, main, [&](bool active) {
        if (!active)
            return;
        ++delays;
        // These show counts, status and the countdown and must stay enabled.
        for (const char *name : {"LabelQty", "LabelError", "LabelTestFile", "PanelDisplay",
                                 "statusdate"}) {
            if (!main->findChild<QWidget *>(name)->isEnabled())
                greyed << name;
        }
        // These start or change things and must be disabled while the delay runs.
        for (const char *name : {"BtnSTART", "btnTest", "BtnNextStep", "GroupFileItems1",
                                 "norFrequency", "BtnTrim"}) {
            if (main->findChild<QWidget *>(name)->isEnabled())
                usable << name;
        }
    });
    click(main, "BtnSTART");
    // The handler ran once, for the one delay, and the piece counter reached 1 after the run.
    QCOMPARE(delays, 1);
    QCOMPARE(greyed, QStringList());
    QCOMPARE(usable, QStringList());
    QCOMPARE(label(main, "LabelQty"), QString("1"));
}

void TestMainWindowCommands::smallWindowsKeepPagesApart_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("page");
    // Three sizes times two pages give six rows, named like "800x560, LCR".
    for (const QSize size : {QSize(1024, 768), QSize(1058, 575), QSize(800, 560)}) {
        for (const char *page : {"LCR", "TRANSFORMER"})
            QTest::addRow("%dx%d, %s", size.width(), size.height(), page) << size << page;
    }
}

// Down to small windows the editor pages keep their controls' sizes and scroll instead:
// no control is squeezed, none shows over the controller column.
void TestMainWindowCommands::smallWindowsKeepPagesApart()
{
    QFETCH(QSize, size);
    QFETCH(QString, page);
    TestStation station;
    StationProgram program(station.path());
    QCOMPARE(program.start(), 0);
    MainWindow *main = program.mainWindow();
    main->showNormal();
    main->resize(size);
    // BtnNormal shows the LCR page and btntransformer the transformer page.
    click(main, page == "LCR" ? "BtnNormal" : "btntransformer");
    // Events are processed so that the resize and the page change are laid out before positions
    // are read.
    QCoreApplication::processEvents();
    const QWidget *column = main->findChild<QWidget *>("PanelController");
    const QRect columnPlace(column->mapTo(main, QPoint()), column->size());
    const QWidget *sheet = main->findChild<QStackedWidget *>("PageControl")->currentWidget();
    int checked = 0;
    for (const QWidget *w : sheet->findChildren<QWidget *>()) {
        // Only visible, named labels, line edits and combo boxes are checked.
        if (!w->isVisible() || w->objectName().isEmpty()
            || !(qobject_cast<const QLabel *>(w) || qobject_cast<const QLineEdit *>(w)
                 || qobject_cast<const QComboBox *>(w)))
            continue;
        QVERIFY2(w->width() >= w->minimumSizeHint().width(), qPrintable(w->objectName()));
        // The visible region leaves out what the scroll area clips, so a control scrolled under
        // the column only fails if it actually shows there.
        const QRegion shown = w->visibleRegion().translated(w->mapTo(main, QPoint()));
        QVERIFY2(!shown.intersects(columnPlace), qPrintable(w->objectName()));
        ++checked;
    }
    // The lower bound keeps the loop from passing with nothing checked.
    QVERIFY(checked > 20);
    // The group bar scrolls in a low window; its items still show their whole captions.
    for (const QPushButton *item : main->findChild<QWidget *>("PanelLeft")
                                       ->findChildren<QPushButton *>()) {
        if (item->objectName().contains("Items") && item->isVisible())
            QVERIFY2(item->width() >= item->sizeHint().width(), qPrintable(item->text()));
    }
    // The room beside and below the page keeps the station's body colour.
    const QImage shot = main->grab().toImage();
    const QWidget *shown = main->findChild<QScrollArea *>("PageScroll")->viewport();
    const QPoint empty = shown->mapTo(main, QPoint(shown->width() - 3, shown->height() - 3));
    QCOMPARE(shot.pixelColor(empty), StationStyle::bodyColor);
}

// Tab from START goes round every control of the window and comes back: every command of
// the group bar and of the controller column is on the way.
void TestMainWindowCommands::tabReachesEveryCommand()
{
    TestStation station;
    StationProgram program(station.path());
    QCOMPARE(program.start(), 0);
    MainWindow *main = program.mainWindow();
    // The window must be active to take keyboard focus; QTRY_VERIFY waits until START actually has
    // it.
    main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(main));
    auto *start = main->findChild<QPushButton *>("BtnSTART");
    start->setFocus();
    QTRY_VERIFY(start->hasFocus());
    QSet<QString> reached;
    // The limit of 300 stops a Tab order that never returns to START; the comparison after the
    // loop then fails.
    for (int i = 0; i < 300; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus);
        if (focus == start)
            break;
        reached.insert(focus->objectName());
    }
    QCOMPARE(QApplication::focusWidget(), start);
    QStringList missed;
    for (const QPushButton *b : main->findChildren<QPushButton *>()) {
        // Every button that shows with the window and is enabled, other than START where the round
        // begins, must have been reached.
        if (b->isVisibleTo(main) && b->isEnabled() && b != start
            && !reached.contains(b->objectName()))
            missed << b->objectName() + " " + b->text();
    }
    QVERIFY2(missed.isEmpty(), qPrintable(missed.join(", ")));
    // The group bar commands are also named one by one, so a missing group fails with its own
    // name.
    for (const char *item : {"GroupFileItems1",
                             "GroupDataItems0",
                             "GroupGaussGraphItems0",
                             "GroupOptionsItems1",
                             "GroupHelpItems0",
                             "GroupFileItems8"})
        QVERIFY2(reached.contains(QLatin1String(item)), item);
}

void TestMainWindowCommands::aboutNamesThePlatformItRunsOn()
{
    TestStation station;
    StationProgram program(station.path());
    QCOMPARE(program.start(), 0);
    QString platform;
    whenModal([&](QWidget *modal) { platform = control<QLabel>(modal, "LabelPlatform")->text(); });
    click(program.mainWindow(), "GroupHelpItems1");
    // The label must end with the platform name that Qt reports at run time, and must not carry
    // the fixed name Windows 10.
    QVERIFY2(platform.endsWith(QSysInfo::prettyProductName()), qPrintable(platform));
    QVERIFY2(!platform.contains(QLatin1String("Windows 10")), qPrintable(platform));
}

void TestMainWindowCommands::shortcutsRunTheirCommands_data()
{
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<QString>("item");
    // asked is the what of the first recorded question, or "help" when the helpRequested signal is
    // expected instead.
    QTest::addColumn<QString>("asked"); // what the operator is asked, or "help"
    QTest::newRow("Ctrl+O open") << QKeySequence(Qt::CTRL | Qt::Key_O) << "GroupFileItems1"
                                 << "open";
    QTest::newRow("Ctrl+Q exit") << QKeySequence(Qt::CTRL | Qt::Key_Q) << "GroupFileItems8"
                                 << "message";
    // With no program open, Store Data only answers with a message.
    QTest::newRow("Ctrl+D store data") << QKeySequence(Qt::CTRL | Qt::Key_D) << "GroupDataItems0"
                                       << "message"; // no program
    QTest::newRow("F1 help") << QKeySequence(Qt::Key_F1) << "GroupHelpItems0"
                             << "help";
}

// The usual keys run the group bar's commands, and the items' tooltips name them.
void TestMainWindowCommands::shortcutsRunTheirCommands()
{
    QFETCH(QKeySequence, key);
    QFETCH(QString, item);
    QFETCH(QString, asked);
    TestStation station;
    StationProgram program(station.path());
    QCOMPARE(program.start(), 0);
    MainWindow *main = program.mainWindow();
    main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(main));
    auto *button = main->findChild<QPushButton *>(item);
    // The item's tooltip must name its key in the platform's native form.
    QVERIFY2(button->toolTip().contains(key.toString(QKeySequence::NativeText)),
             qPrintable(button->toolTip()));
    QSignalSpy help(main, &MainWindow::helpRequested);
    station.op.clear();
    // The Exit question is answered No, so the window stays and the check at the end holds.
    station.op.messageAnswers = {mrNo}; // Exit: stay
    // Focus sits on START, not on the item, so the key must work as a window shortcut.
    main->findChild<QPushButton *>("BtnSTART")->setFocus();
    QTest::keySequence(main, key);
    // QTRY_COMPARE lets the event loop run until exactly one thing happened: the help signal or
    // one question.
    QTRY_COMPARE(help.size() + station.op.asked.size(), 1);
    if (asked == QLatin1String("help"))
        QCOMPARE(help.size(), 1);
    else
        QCOMPARE(station.op.asked.constFirst().what, asked);
    QVERIFY(main->isVisible());
}

// At 640 x 400 the controller column scrolls: its labels keep their heights and none lies
// over another.
void TestMainWindowCommands::lowWindowKeepsStatusLabelsApart()
{
    TestStation station;
    StationProgram program(station.path());
    QCOMPARE(program.start(), 0);
    MainWindow *main = program.mainWindow();
    main->showNormal();
    main->resize(640, 400);
    QCoreApplication::processEvents();
    const QWidget *column = main->findChild<QWidget *>("PanelController");
    QList<QPair<QString, QRect>> placed;
    for (const QWidget *w : column->findChildren<QWidget *>()) {
        if (!w->isVisible()
            || !(qobject_cast<const QLabel *>(w) || qobject_cast<const QPushButton *>(w)))
            continue;
        // No label or button is squeezed below its minimum height.
        QVERIFY2(w->height() >= w->minimumSizeHint().height(), qPrintable(w->objectName()));
        // The rectangles are taken in column coordinates and then compared pair by pair.
        placed.append({w->objectName(), QRect(w->mapTo(column, QPoint()), w->size())});
    }
    QVERIFY(placed.size() > 20);
    for (qsizetype i = 0; i < placed.size(); ++i)
        for (qsizetype j = i + 1; j < placed.size(); ++j)
            QVERIFY2(!placed.at(i).second.intersects(placed.at(j).second),
                     qPrintable(placed.at(i).first + " over " + placed.at(j).first));
}

void TestMainWindowCommands::keyboardOnlyOperatorRunsPasses_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier);
    // The keypad Enter key comes with KeypadModifier, as Qt sends it for that key.
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
}

// Enter on the focused START runs the first pass; F8, which waits for that first pass,
// runs the next ones; Enter on a focused group bar item runs its command.
void TestMainWindowCommands::keyboardOnlyOperatorRunsPasses()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    TestStation station;
    StationProgram program(station.path());
    QCOMPARE(program.start(), 0);
    MainWindow *main = program.mainWindow();
    station.op.fileAnswers = {{true, station.path("Ziz/InductorLR.ziz"), 1}};
    whenModal([](QWidget *) {}); // the companion text file's viewer
    auto *open = main->findChild<QPushButton *>("GroupFileItems1");
    open->setFocus();
    // Enter or Return on the focused Open item runs Open, which loads InductorLR.ziz.
    QTest::keyClick(open, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(program.core().program.TestFileName, QString("InductorLR.ziz"));

    station.op.clear();
    station.op.numberAnswers = {0};
    auto *start = main->findChild<QPushButton *>("BtnSTART");
    // F8 before the first pass does nothing, so the count stays 0.
    QTest::keyClick(main, Qt::Key_F8);
    QCOMPARE(label(main, "LabelQty"), QString("0"));
    start->setFocus();
    // Enter on the focused START runs the first pass; F8 then runs the next one, so the count goes
    // 1, then 2.
    QTest::keyClick(start, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(label(main, "LabelQty"), QString("1"));
    QTest::keyClick(main, Qt::Key_F8);
    QCOMPARE(label(main, "LabelQty"), QString("2"));
    // No question came up for which no answer had been queued.
    QCOMPARE(station.op.unanswered, 0);
}

QTEST_MAIN(TestMainWindowCommands)
#include "tst_mainwindowcommands.moc"

/*
 * Checks the help window that the Help command opens, both beside the station's dialogs and
 * through the pages it shows. Each window test starts a StationProgram on a fresh TestStation
 * folder and drives the real buttons. The dialog test swaps in a WidgetOperator so that commands
 * open their real modal windows, and puts the station's own operator back at the end; the callback
 * given to whenModal looks at the dialog that opens and closes it. The page tests read the HTML
 * files of the station's Help folder, turn them into plain text and look for the captions and keys
 * the windows show.
 */
#include "app/helpwindow.h"
#include "app/mainwindow.h"
#include "app/stationprogram.h"
#include "tests/app/modaldriver.h"
#include "tests/support/teststation.h"
#include "widgets/widgetoperator.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QTextDocumentFragment>
#include <QTextBrowser>
#include <QToolButton>

// The help window beside the station's dialogs.
class TestHelpWindow : public QObject
{
    Q_OBJECT
private slots:
    void dialogsStayOpenAfterClicksInHelp_data();
    void dialogsStayOpenAfterClicksInHelp();
    void helpClosesByItsOwnHeader();
    void everyCommandGroupHasItsPage_data();
    void everyCommandGroupHasItsPage();
    void everyGroupBarCommandIsExplained();
};

// Each row gives the object name of the command's button and the object name the dialog it opens
// must carry.
void TestHelpWindow::dialogsStayOpenAfterClicksInHelp_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("dialog");
    QTest::newRow("About") << "GroupHelpItems1" << "AboutForm";
    QTest::newRow("Open") << "GroupFileItems1" << "fOpenDialog";
    QTest::newRow("Setup") << "GroupOptionsItems1" << "SetupForm";
    // Calibration has no group bar item; its command is the controller's BtnTrim button.
    QTest::newRow("Calibration") << "BtnTrim" << "TrimmForm7180";
    QTest::newRow("File Information") << "GroupFileItems6" << "FileInformationForm";
}

void TestHelpWindow::dialogsStayOpenAfterClicksInHelp()
{
    QFETCH(QString, command);
    QFETCH(QString, dialog);
    TestStation station;
    StationProgram program(station.path());
    QCOMPARE(program.start(), 0);
    MainWindow *main = program.mainWindow();
    // The WidgetOperator on the main window takes over from the station's scripted operator, so a
    // command really shows its dialog; the last line of the test installs the station's operator
    // again.
    WidgetOperator windows(main);
    Operator::install(&windows);

    // GroupHelpItems0 is the Help command; it shows the window that program.helpWindow() returns.
    main->findChild<QPushButton *>("GroupHelpItems0")->click();
    HelpWindow *help = program.helpWindow();
    QVERIFY(help->isVisible());
    // The mouse events go to the browser's viewport, since a QTextBrowser takes mouse input there
    // and not on the scroll area itself.
    QWidget *page = help->findChild<QTextBrowser *>("HelpBrowser")->viewport();
    // A click, a double click and a selection dragged out of the window and let go there.
    QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(40, 40));
    QTest::mouseDClick(page, Qt::LeftButton, {}, QPoint(60, 40));
    QTest::mousePress(page, Qt::LeftButton, {}, QPoint(20, 20));
    QTest::mouseMove(page, QPoint(200, 60));
    // The release is sent to the main window, outside the help window, so that the drag ends
    // there.
    QTest::mouseRelease(main, Qt::LeftButton, {}, QPoint(5, 400));

    QString opened;
    bool stayed = false;
    // The callback records the dialog's object name, an empty string if it was handed no window,
    // so the comparison below names what opened.
    whenModal([&](QWidget *modal) {
        opened = modal ? modal->objectName() : QString();
        // Events go on for a while: a dialog that closes itself would be gone by then.
        QTest::qWait(100);
        stayed = modal && modal->isVisible();
        if (modal)
            modal->close();
    });
    // Looking the command up as any widget first makes a missing name fail here; the click then
    // only happens for a push button, and any other kind leaves opened empty so the comparison
    // fails.
    QVERIFY(main->findChild<QWidget *>(command));
    if (auto *button = main->findChild<QPushButton *>(command))
        button->click();
    QCOMPARE(opened, dialog);
    QVERIFY(stayed);
    // Opening the dialog must not have hidden the help window.
    QVERIFY(help->isVisible());
    Operator::install(&station.op);
}

void TestHelpWindow::helpClosesByItsOwnHeader()
{
    TestStation station;
    StationProgram program(station.path());
    QCOMPARE(program.start(), 0);
    program.mainWindow()->findChild<QPushButton *>("GroupHelpItems0")->click();
    HelpWindow *help = program.helpWindow();
    QVERIFY(help->isVisible());
    // Without a frame the help window has no system title bar, so its own btclose button in the
    // header is the way to close it.
    QVERIFY(help->windowFlags().testFlag(Qt::FramelessWindowHint));
    auto *close = help->findChild<QToolButton *>("btclose");
    QVERIFY(close);
    QTest::mouseClick(close, Qt::LeftButton);
    QVERIFY(!help->isVisible());
    // Opened again from the Help command, it shows the page again.
    program.mainWindow()->findChild<QPushButton *>("GroupHelpItems0")->click();
    QVERIFY(help->isVisible());
}

namespace {
// The text a help page shows.
QString pageText(const QString &path)
{
    // An unreadable page gives empty text, which the page test treats as a failure.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Converting from HTML drops the tags, so a caption with markup inside it still matches as the
    // window shows it.
    return QTextDocumentFragment::fromHtml(QString::fromUtf8(file.readAll())).toPlainText();
}
} // namespace

// Each row names a page and the words its text must contain; several rows share sweeps.html, one
// for each window it covers.
void TestHelpWindow::everyCommandGroupHasItsPage_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QStringList>("explains");
    QTest::newRow("keys") << "index.html" << QStringList{"F8", "Escape", "Enter", "Space", "Tab"};
    QTest::newRow("production") << "production.html"
                                << QStringList{"START", "Automode", "TEST", "Home", "Store Data",
                                               "Input Number Setting", "F8"};
    QTest::newRow("sweeps") << "sweeps.html"
                            << QStringList{"Frequency Graph", "Level Graph", "Bias Graph",
                                           "Zoom in", "Reset Zoom", "Save to Datafile", "Load",
                                           "Save to Bitmap", "Delete", "Reset"};
    QTest::newRow("Graph Setup") << "sweeps.html" << QStringList{"Graph Setup", "Graph"};
    QTest::newRow("change window") << "sweeps.html"
                                   << QStringList{"Change Specifications", "Parameter"};
    QTest::newRow("editing") << "editing.html"
                             << QStringList{"Change", "Insert", "Delete", "Go to step...",
                                            "Show and Edit Break Text", "TextFile Editor"};
    QTest::newRow("printing") << "printing.html"
                              << QStringList{"Print", "Program list", "Result list", "Preview",
                                             "Test.csv"};
    QTest::newRow("Gauss chart") << "gauss.html"
                                 << QStringList{"Gauss Graph", "Load", "Go to step..",
                                                "Change limit...", "Preview"};
    QTest::newRow("control charts") << "controlchart.html"
                                    << QStringList{"Control Chart", "Subgroup size",
                                                   "Recent pieces", "Freeze limits", "PDF"};
    QTest::newRow("trim") << "trim.html" << QStringList{"Calibration", "Start Trim", "Exit"};
    QTest::newRow("setup") << "setup.html"
                           << QStringList{"Setup", "Default", "Data Store", "Directory",
                                          "System", "Graphic", "GPIB"};
    QTest::newRow("results database") << "results.html"
                                      << QStringList{"results.sqlite", "CentralDatabase",
                                                     "results yield", "results export"};
    QTest::newRow("headless commands") << "headless.html"
                                       << QStringList{"ravik-view run", "sweep-show",
                                                      "print spec", "print results", "gauss",
                                                      "sim-server", "--station"};
}

// Each group of commands has a page the contents link to, and the page names its commands
// and keys as the windows show them.
void TestHelpWindow::everyCommandGroupHasItsPage()
{
    QFETCH(QString, page);
    QFETCH(QStringList, explains);
    TestStation station;
    const QString help = station.path("Help");
    QFile index(help + "/index.html");
    QVERIFY(index.open(QIODevice::ReadOnly));
    // The contents page is index.html itself; every other page must be linked from it with exactly
    // href="page" in double quotes, matched in the raw bytes.
    if (page != "index.html")
        QVERIFY2(index.readAll().contains("href=\"" + page.toLatin1() + "\""), qPrintable(page));
    const QString text = pageText(help + "/" + page);
    QVERIFY2(!text.isEmpty(), qPrintable(page));
    // The match is case sensitive, so each caption must appear as the window writes it.
    for (const QString &word : explains)
        QVERIFY2(text.contains(word), qPrintable(page + ": " + word));
}

// What the group bar offers, the help explains: the caption of every command that can be
// used appears on some page.
void TestHelpWindow::everyGroupBarCommandIsExplained()
{
    TestStation station;
    StationProgram program(station.path());
    QCOMPARE(program.start(), 0);
    QString all;
    const QDir help(station.path("Help"));
    // All pages are joined into one text, so a caption passes wherever it is explained.
    for (const QString &name : help.entryList({"*.html"}, QDir::Files))
        all += pageText(help.filePath(name));
    int commands = 0;
    for (const QPushButton *item : program.mainWindow()->findChildren<QPushButton *>()) {
        // Group bar items are the push buttons named like GroupFileItems1; disabled ones cannot be
        // used and are skipped.
        if (!item->objectName().startsWith("Group") || !item->objectName().contains("Items")
            || !item->isEnabled())
            continue;
        QVERIFY2(all.contains(item->text()), qPrintable(item->text()));
        ++commands;
    }
    // The lower bound keeps the loop from passing with nothing checked if the item names stop
    // matching.
    QVERIFY(commands >= 15);
}

QTEST_MAIN(TestHelpWindow)
#include "tst_helpwindow.moc"

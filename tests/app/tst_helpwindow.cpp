#include "app/helpwindow.h"
#include "app/mainwindow.h"
#include "app/stationprogram.h"
#include "tests/app/modaldriver.h"
#include "tests/support/teststation.h"
#include "widgets/widgetoperator.h"

#include <QPushButton>
#include <QTest>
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
};

void TestHelpWindow::dialogsStayOpenAfterClicksInHelp_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("dialog");
    QTest::newRow("About") << "GroupHelpItems1" << "AboutForm";
    QTest::newRow("Open") << "GroupFileItems1" << "fOpenDialog";
    QTest::newRow("Setup") << "GroupOptionsItems1" << "SetupForm";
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
    WidgetOperator windows(main);
    Operator::install(&windows);

    main->findChild<QPushButton *>("GroupHelpItems0")->click();
    HelpWindow *help = program.helpWindow();
    QVERIFY(help->isVisible());
    QWidget *page = help->findChild<QTextBrowser *>("HelpBrowser")->viewport();
    // A click, a double click and a selection dragged out of the window and let go there.
    QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(40, 40));
    QTest::mouseDClick(page, Qt::LeftButton, {}, QPoint(60, 40));
    QTest::mousePress(page, Qt::LeftButton, {}, QPoint(20, 20));
    QTest::mouseMove(page, QPoint(200, 60));
    QTest::mouseRelease(main, Qt::LeftButton, {}, QPoint(5, 400));

    QString opened;
    bool stayed = false;
    whenModal([&](QWidget *modal) {
        opened = modal ? modal->objectName() : QString();
        // Events go on for a while: a dialog that closes itself would be gone by then.
        QTest::qWait(100);
        stayed = modal && modal->isVisible();
        if (modal)
            modal->close();
    });
    QVERIFY(main->findChild<QWidget *>(command));
    if (auto *button = main->findChild<QPushButton *>(command))
        button->click();
    QCOMPARE(opened, dialog);
    QVERIFY(stayed);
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
    QVERIFY(help->windowFlags().testFlag(Qt::FramelessWindowHint));
    auto *close = help->findChild<QToolButton *>("btclose");
    QVERIFY(close);
    QTest::mouseClick(close, Qt::LeftButton);
    QVERIFY(!help->isVisible());
    // Opened again from the Help command, it shows the page again.
    program.mainWindow()->findChild<QPushButton *>("GroupHelpItems0")->click();
    QVERIFY(help->isVisible());
}

QTEST_MAIN(TestHelpWindow)
#include "tst_helpwindow.moc"

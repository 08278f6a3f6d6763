#include "app/mainwindow.h"
#include "base/stationlock.h"
#include "app/stationprogram.h"
#include "language/translations.h"
#include "link/controllerlink.h"
#include "tests/app/modaldriver.h"
#include "tests/support/teststation.h"

#include <QAbstractButton>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// Closing the station window while automode runs: the run stops before the close question,
// the piece in progress is not stored, the event loop ends and the station folder is free
// for the next start. The real main window on the simulated station, in virtual time.
class TestCloseDuringRun : public QObject
{
    Q_OBJECT
private slots:
    void closingStopsTheRunAndEndsTheProgram_data();
    void closingStopsTheRunAndEndsTheProgram();
};

namespace {
int lineCount(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? int(file.readAll().count("\r\n")) : -1;
}

// How long the run may go on after the close before the test calls it endless.
constexpr int WatchdogMs = 120000;
} // namespace

void TestCloseDuringRun::closingStopsTheRunAndEndsTheProgram_data()
{
    QTest::addColumn<QString>("command"); // the close command's control
    QTest::addColumn<bool>("duringDcDelay");
    QTest::newRow("X between steps") << "btclose" << false;
    QTest::newRow("File Exit between steps") << "GroupFileItems8" << false;
    QTest::newRow("X during the DC delay") << "btclose" << true;
}

void TestCloseDuringRun::closingStopsTheRunAndEndsTheProgram()
{
    QFETCH(QString, command);
    QFETCH(bool, duringDcDelay);
    TestStation station;
    const QString dataPath = station.path(QStringLiteral("Apgdata/automode.csv"));
    int linesAtClose = -1;
    int piecesAtClose = -1;
    int pieces = 0;
    bool closeClicked = false;
    bool outlived = false;
    int watchdog = 0;
    {
        StationProgram program(station.path());
        QCOMPARE(program.start(), 0);
        MainWindow *main = program.mainWindow();
        // The demo inductor: its step 4 waits 2 s for the DC bias to settle.
        station.op.fileAnswers = {{true, station.path(QStringLiteral("Ziz/Inductor.ziz")), 1}};
        whenModal([](QWidget *) {}); // the companion text file's viewer
        main->findChild<QPushButton *>(QStringLiteral("GroupFileItems1"))->click();
        station.op.clear();
        TRunController &run = main->runController();
        QVERIFY(run.dataStore().openDataFile(dataPath));
        run.setAutomode(true);
        station.op.messageAnswers = {mrYes}; // the close question
        QVERIFY(!StationLock(station.path()).acquire());

        auto *closeCommand = main->findChild<QAbstractButton *>(command);
        QVERIFY(closeCommand);
        const auto closeNow = [&] {
            if (closeClicked || pieces < 3)
                return;
            closeClicked = true;
            linesAtClose = lineCount(dataPath);
            piecesAtClose = pieces;
            watchdog = station.clock.startTimer(WatchdogMs, true, [&] {
                outlived = true;
                run.setAutomode(false);
                run.EscapePressed();
                QCoreApplication::quit();
            });
            closeCommand->click();
        };
        connect(&run, &TRunController::pieceFinished, this, [&] { ++pieces; });
        if (duringDcDelay) {
            // The first second of the countdown has passed.
            connect(&program.core().driver, &Driver7180::dcDelayTextChanged, this,
                    [&](const QString &text) {
                        if (text.startsWith(QLatin1String(" 1 ")))
                            closeNow();
                    });
        } else {
            connect(&run, &TRunController::stepLabelChanged, this, [&](int step) {
                if (step == 2)
                    closeNow();
            });
        }
        QTimer::singleShot(0, main->findChild<QPushButton *>(QStringLiteral("BtnSTART")),
                           &QPushButton::click);

        QCOMPARE(QApplication::exec(), 0);

        station.clock.stopTimer(watchdog);
        QVERIFY(closeClicked);
        QVERIFY2(!outlived,
                 qPrintable(QStringLiteral("the run went on after the close: %1 data lines at "
                                           "the close, %2 later")
                                .arg(linesAtClose)
                                .arg(lineCount(dataPath))));
        QVERIFY(linesAtClose > 0);
        QCOMPARE(lineCount(dataPath), linesAtClose);
        QCOMPARE(pieces, piecesAtClose);
        QCOMPARE(station.op.asked.size(), 1);
        QCOMPARE(station.op.asked.constFirst().text, MessageText(tlMain, 58));
        QVERIFY(!main->isVisible());
        QVERIFY(!ControllerLink::instance().isOpen());
    }
    // The program has ended: the next start may have the station folder.
    StationLock next(station.path());
    QVERIFY(next.acquire());
}

QTEST_MAIN(TestCloseDuringRun)
#include "tst_closeduringrun.moc"

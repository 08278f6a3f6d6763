/*
 * Runs each of four demo programs end to end through the main window. It opens the program's .ziz
 * file with the File button and starts one measurement. It then checks that one part was counted
 * with no errors. The station's scripted operator answers every dialog. Its record of shown texts
 * becomes the failure message.
 */
#include "app/mainwindow.h"
#include "app/stationprogram.h"
#include "tests/app/modaldriver.h"
#include "tests/support/teststation.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

// Whole passes through the main window: the shipped demo programs measured on the shipped
// simulated fixture through the scanner, the driver and the run controller.
class TestProduction : public QObject
{
    Q_OBJECT
private slots:
    void demoProgramsPass_data();
    void demoProgramsPass();
};

void TestProduction::demoProgramsPass_data()
{
    QTest::addColumn<QString>("program");
    for (const char *name : {"Inductor", "InductorLR", "Transformer", "RatioDiff"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestProduction::demoProgramsPass()
{
    QFETCH(QString, program);
    TestStation station;
    StationProgram stationProgram(station.path());
    QCOMPARE(stationProgram.start(), 0);
    MainWindow *main = stationProgram.mainWindow();

    // The file question is answered with the demo's .ziz path inside the station folder.
    station.op.fileAnswers = {{true, station.path("Ziz/" + program + ".ziz"), 1}};
    whenModal([](QWidget *) {}); // the companion text file's viewer
    main->findChild<QPushButton *>("GroupFileItems1")->click();
    // Clearing the record before START keeps the final checks to the run alone. The one number
    // question is answered with 0.
    station.op.clear();
    station.op.numberAnswers = {0};
    main->findChild<QPushButton *>("BtnSTART")->click();

    const auto label = [main](const char *name) {
        return main->findChild<QLabel *>(QString::fromLatin1(name))->text();
    };
    QCOMPARE(label("LabelQty"), QString("1"));
    QVERIFY2(label("LabelError") == "0",
             qPrintable(program + " failed: " + station.op.texts().join(" | ")));
    QCOMPARE(station.op.unanswered, 0);
}

QTEST_MAIN(TestProduction)
#include "tst_production.moc"

#include "app/driftalarmpane.h"
#include "app/mainwindow.h"
#include "app/stationprogram.h"
#include "config/systemsettings.h"
#include "results/resultsbaselines.h"
#include "tests/app/modaldriver.h"
#include "tests/support/driftingpart.h"
#include "tests/support/testfiles.h"
#include "tests/support/teststation.h"

#include <QApplication>
#include <QDir>
#include <QFontInfo>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSqlDatabase>
#include <QTest>
#include <QTreeWidget>

// The drift watch in the station window: automode on a part that drifts, against limits a
// quality engineer froze for the step.
class TestDriftAlarms : public QObject
{
    Q_OBJECT
private slots:
    void stopEndsTheAutomodeAndAlarmsWaitForTheOperator();
    void manyAlarmsShowInOneList();
};

namespace {

QList<QMessageBox *> messageBoxes(MainWindow *main)
{
    QList<QMessageBox *> open;
    for (QMessageBox *box : main->findChildren<QMessageBox *>())
        if (box->isVisible())
            open << box;
    return open;
}

QTreeWidget *alarmRows(MainWindow *main)
{
    QWidget *list = main->driftAlarms().listWindow();
    return list && list->isVisible() ? list->findChild<QTreeWidget *>() : nullptr;
}

} // namespace

void TestDriftAlarms::stopEndsTheAutomodeAndAlarmsWaitForTheOperator()
{
    TestStation station;
    QVERIFY(writeBytes(station.path(QStringLiteral("Database/simulator.json")), DriftingPartFixture));
    QVERIFY(writeBytes(station.path(QStringLiteral("Ziz/Coil.ziz")), DriftingPartProgram));
    StationProgram stationProgram(station.path());
    QCOMPARE(stationProgram.start(), 0);
    MainWindow *main = stationProgram.mainWindow();
    ResultsStore &store = stationProgram.core().results;
    QVERIFY(store.isOpen());
    StoredBaseline frozen;
    frozen.step = 1;
    frozen.centre = DriftingPartCentre;
    frozen.sigmaWithin = DriftingPartSigma;
    QCOMPARE(StoreBaseline(QSqlDatabase::database(store.connectionName()), store.stationId(),
                           QStringLiteral("Coil.ziz"), frozen),
             QString());
    SystemSettings().driftWatch = DriftWatchMode::Stop;
    SystemSettings().automodetime = 100;

    station.op.fileAnswers = {{true, station.path(QStringLiteral("Ziz/Coil.ziz")), 1}};
    main->findChild<QPushButton *>(QStringLiteral("GroupFileItems1"))->click();
    station.op.clear();
    TRunController &run = main->runController();
    int pieces = 0;
    connect(&run, &TRunController::pieceFinished, this, [&] { ++pieces; });
    run.setAutomode(true);
    station.op.numberAnswers = {0};
    main->findChild<QPushButton *>(QStringLiteral("BtnSTART"))->click();

    // The automode ended after the piece whose upper sum passed its limit (the 8th); nothing
    // asked the operator, and no message box stands in the way.
    QCOMPARE(pieces, 8);
    QVERIFY(!run.automode());
    QCOMPARE(station.op.unanswered, 0);
    QVERIFY(messageBoxes(main).isEmpty());
    const QLabel *pane = main->findChild<QLabel *>(QStringLiteral("StatusPane2"));
    QVERIFY2(pane->text().startsWith(QLatin1String("1 drift alarm open - latest Q8: step 1 "
                                                   "major rule 6")),
             qPrintable(pane->text()));
    QTreeWidget *rows = alarmRows(main);
    QVERIFY(rows);
    QCOMPARE(rows->topLevelItemCount(), 1);
    QCOMPARE(rows->topLevelItem(0)->text(0), QStringLiteral("Q8"));
    QVERIFY(rows->topLevelItem(0)->text(4).endsWith(QLatin1String("1.00322")));

    // Warn goes on; the same step, result and rule again takes its row, not a new one.
    SystemSettings().driftWatch = DriftWatchMode::Warn;
    run.setAutomode(false);
    for (int i = 0; i < 3; ++i) // pieces 9 to 11: the sum, started again, passes at 11
        main->findChild<QPushButton *>(QStringLiteral("BtnSTART"))->click();
    QCOMPARE(pieces, 11);
    QCOMPARE(main->driftAlarms().openAlarms(), 1);
    QCOMPARE(rows->topLevelItemCount(), 1);
    QCOMPARE(rows->topLevelItem(0)->text(0), QStringLiteral("Q11"));
    main->driftAlarms().listWindow()->findChild<QPushButton *>(
        QStringLiteral("BtnAcknowledgeAll"))->click();
    QCOMPARE(main->driftAlarms().openAlarms(), 0);
    QVERIFY(pane->text().isEmpty());
    QVERIFY(!alarmRows(main));

    // Limits frozen while the program runs hold from the next piece on: wide ones, no alarm.
    frozen.sigmaWithin = 1.0;
    QCOMPARE(StoreBaseline(QSqlDatabase::database(store.connectionName()), store.stationId(),
                           QStringLiteral("Coil.ziz"), frozen),
             QString());
    main->findChild<QPushButton *>(QStringLiteral("BtnSTART"))->click();
    QCOMPARE(pieces, 12);
    QCOMPARE(main->driftAlarms().openAlarms(), 0);
}

void TestDriftAlarms::manyAlarmsShowInOneList()
{
    TestStation station;
    StationProgram stationProgram(station.path());
    QCOMPARE(stationProgram.start(), 0);
    MainWindow *main = stationProgram.mainWindow();
    DriftAlarmPane &alarms = main->driftAlarms();
    // Four at once (boxes opened exactly on top of each other showed the operator one).
    alarms.showAlarms(QStringLiteral("Q968"),
                      {{1, true, 6, QStringLiteral("1.1 1.2")},
                       {1, false, 7, QStringLiteral("3.1")},
                       {3, true, 6, QStringLiteral("5.5 5.6")},
                       {12, true, 6, QStringLiteral("9")}});
    QVERIFY(messageBoxes(main).isEmpty());
    QTreeWidget *rows = alarmRows(main);
    QVERIFY(rows);
    QCOMPARE(rows->topLevelItemCount(), 4);
    QCOMPARE(alarms.openAlarms(), 4);
    const QLabel *pane = main->findChild<QLabel *>(QStringLiteral("StatusPane2"));
    QVERIFY2(pane->text().startsWith(QLatin1String("4 drift alarms open - latest Q968: step 12")),
             qPrintable(pane->text()));
    // The list's text is the normal size of the platform, not smaller.
    QVERIFY(QFontInfo(rows->font()).pixelSize() >= QFontInfo(QApplication::font()).pixelSize());

    rows->topLevelItem(1)->setSelected(true);
    alarms.acknowledgeChosen();
    QCOMPARE(alarms.openAlarms(), 3);
    QCOMPARE(rows->topLevelItemCount(), 3);
    QVERIFY(pane->text().startsWith(QLatin1String("3 drift alarms open")));
}

QTEST_MAIN(TestDriftAlarms)
#include "tst_driftalarms.moc"

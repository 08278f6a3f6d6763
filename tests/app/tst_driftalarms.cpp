#include "app/driftalarmpane.h"
#include "app/mainwindow.h"
#include "app/stationprogram.h"
#include "config/systemsettings.h"
#include "results/resultsbaselines.h"
#include "tests/app/modaldriver.h"
#include "tests/support/driftingpart.h"
#include "tests/support/testfiles.h"
#include "tests/support/teststation.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSqlDatabase>
#include <QTest>

// The drift watch in the station window: automode on a part that drifts, against limits a
// quality engineer froze for the step.
class TestDriftAlarms : public QObject
{
    Q_OBJECT
private slots:
    void stopEndsTheAutomodeAndAlarmsWaitForTheOperator();
};

namespace {

QList<QMessageBox *> alarmMessages(MainWindow *main)
{
    QList<QMessageBox *> open;
    for (QMessageBox *box : main->findChildren<QMessageBox *>(QStringLiteral("DriftAlarmMessage")))
        if (box->isVisible())
            open << box;
    return open;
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

    // The automode ended after the piece that broke the rule; nothing asked the operator.
    QCOMPARE(pieces, 6);
    QVERIFY(!run.automode());
    QCOMPARE(station.op.unanswered, 0);
    const QLabel *pane = main->findChild<QLabel *>(QStringLiteral("StatusPane2"));
    QVERIFY2(pane->text().startsWith(QLatin1String("Drift alarm at Q6: step 1 major rule 3")),
             qPrintable(pane->text()));
    QCOMPARE(alarmMessages(main).size(), 1);

    // Warn goes on; a rule already told is not told again until the operator acknowledges it.
    SystemSettings().driftWatch = DriftWatchMode::Warn;
    run.setAutomode(false);
    main->findChild<QPushButton *>(QStringLiteral("BtnSTART"))->click(); // piece 7: rules 2, 3
    QCOMPARE(pieces, 7);
    QCOMPARE(alarmMessages(main).size(), 2);
    QCOMPARE(main->driftAlarms().openAlarms(), 2);
    QVERIFY2(pane->text().contains(QLatin1String("(2 alarms open)")), qPrintable(pane->text()));
    for (QMessageBox *box : alarmMessages(main))
        box->button(QMessageBox::Ok)->click();
    QCOMPARE(main->driftAlarms().openAlarms(), 0);
    QVERIFY(pane->text().isEmpty());
    // Piece 8: rules 1, 2, 3, and 4 (the eighth piece above the centre).
    main->findChild<QPushButton *>(QStringLiteral("BtnSTART"))->click();
    QCOMPARE(alarmMessages(main).size(), 4);
}

QTEST_MAIN(TestDriftAlarms)
#include "tst_driftalarms.moc"

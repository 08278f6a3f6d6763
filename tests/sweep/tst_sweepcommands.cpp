#include "app/mainwindow.h"
#include "app/stationprogram.h"
#include "language/translations.h"
#include "sweep/graphicwindow.h"
#include "sweep/sweepchart.h"
#include "testprogram/testfile.h"
#include "tests/app/modaldriver.h"
#include "tests/support/chartitems.h"
#include "tests/support/teststation.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLineSeries>
#include <QPushButton>
#include <QTest>

// The main window's Graph commands on the station started as the operator starts it, on
// the shipped simulated station and demo programs.
class TestSweepCommands : public QObject
{
    Q_OBJECT
private slots:
    void transformerStepOpensNothing();
    void demoProgramSweepIsDrawn_data();
    void demoProgramSweepIsDrawn();
    void largeFirstPointIsDrawnInBoundedTimeAndMemory();
    void closingShowsTheStepTheChangeWindowMovedTo();
};

namespace {
void openDemo(StationProgram &program, const TestStation &station, const char *name)
{
    TTestProgram loaded;
    QCOMPARE(LoadTestFile(station.path(QStringLiteral("Ziz/") + QLatin1String(name)), loaded),
             QString());
    // Opening keeps the sweep template: the normal step stored last.
    loaded.StepTemplate = program.core().program.StepTemplate;
    program.core().editor.replaceProgram(loaded);
    program.core().editor.goToStep(1);
}

void clickGraph(StationProgram &program, int item)
{
    program.mainWindow()
        ->findChild<QPushButton *>(QStringLiteral("GroupGaussGraphItems%1").arg(item))
        ->click();
}
} // namespace

void TestSweepCommands::transformerStepOpensNothing()
{
    TestStation station;
    StationProgram program(station.path());
    QCOMPARE(program.start(), 0);
    openDemo(program, station, "Transformer.ziz");
    program.core().editor.goToStep(2);
    QCOMPARE(program.core().program.CurrentStep, 2);
    station.op.clear();
    for (int item = 0; item <= 2; ++item) {
        clickGraph(program, item);
        QVERIFY(!program.graphicWindow()->isVisible());
    }
    QCOMPARE(station.op.texts(), QStringList(3, MessageText(tlMain, 75)));
    QCOMPARE(station.op.asked.first().kind, int(mkWarning));
}

void TestSweepCommands::demoProgramSweepIsDrawn_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("points");
    QTest::newRow("Frequency Graph") << 0 << 21;
    QTest::newRow("Level Graph") << 1 << 21;
}

void TestSweepCommands::demoProgramSweepIsDrawn()
{
    QFETCH(int, page);
    QFETCH(int, points);
    TestStation station;
    StationProgram program(station.path());
    QCOMPARE(program.start(), 0);
    openDemo(program, station, "Inductor.ziz");
    station.op.clear();
    int drawn = -1;
    double firstValue = 0;
    QString header;
    onNextModal([&](QWidget *modal) {
        auto *window = qobject_cast<GraphicWindow *>(modal);
        QVERIFY(window);
        header = window->windowTitle();
        window->model().askDescription = [](int) { return std::optional<QString>(" demo "); };
        window->findChild<QPushButton *>(QStringLiteral("BtnStart"))->click();
        drawn = window->chart()->isShown(1) ? window->chart()->series(1)->count() : 0;
        if (drawn > 0)
            firstValue = window->chart()->series(1)->at(0).y();
        station.op.messageAnswers << mrOk << mrNo; // "Graphic close", then do not save
        window->findChild<QPushButton *>(QStringLiteral("BtnExit"))->click();
    });
    clickGraph(program, page);
    QCOMPARE(drawn, points);
    // Step 1 of the program, the 1 mH coil, and not the step stored last before Open.
    QVERIFY2(qAbs(firstValue - 1.0) < 0.1, qPrintable(QString::number(firstValue)));
    QCOMPARE(header, MessageText(tlMain, 28 + 3 * page).trimmed());
    QVERIFY(!program.graphicWindow()->isVisible());
    QCOMPARE(station.op.texts(),
             (QStringList{QStringLiteral("Graphic close"), MessageText(tlGraphic, 16)}));
}

void TestSweepCommands::largeFirstPointIsDrawnInBoundedTimeAndMemory()
{
    // The operator's way: Inductor.ziz, "Frequency Graph", "Parameter" with the major
    // result Z, a line from 1000 to 2000 kHz by 500. Near the coil's resonance the first
    // point reads about 482 kOhm.
    TestStation station;
    StationProgram program(station.path());
    QCOMPARE(program.start(), 0);
    openDemo(program, station, "Inductor.ziz");
    station.op.clear();
    qint64 elapsed = -1;
    qint64 grown = -1;
    qsizetype items = -1;
    double firstValue = 0;
    onNextModal([&](QWidget *modal) {
        auto *window = qobject_cast<GraphicWindow *>(modal);
        QVERIFY(window);
        onNextModal(
            [](QWidget *change) {
                control<QComboBox>(change, "norMajorResult")->setCurrentText(QStringLiteral("Z"));
                control<QPushButton>(change, "BtnOk")->click();
            },
            window);
        window->findChild<QPushButton *>(QStringLiteral("BtnChange"))->click();
        TSweepModel &model = window->model();
        model.askDescription = [](int) { return std::optional<QString>(" near resonance "); };
        model.setInputText(0, TSweepModel::ifStart, QStringLiteral("1000"));
        model.setInputText(0, TSweepModel::ifStop, QStringLiteral("2000"));
        model.setInputText(0, TSweepModel::ifUnit, QStringLiteral("KHz"));
        model.setInputText(0, TSweepModel::ifStep, QStringLiteral("500"));
        const qint64 before = residentKilobytes();
        QElapsedTimer timer;
        timer.start();
        window->findChild<QPushButton *>(QStringLiteral("BtnStart"))->click();
        window->chart()->grab();
        elapsed = timer.elapsed();
        grown = residentKilobytes() - before;
        items = chartItemCount(window->chart()->chart());
        if (window->chart()->series(1)->count() > 0)
            firstValue = window->chart()->series(1)->at(0).y();
        station.op.messageAnswers << mrOk << mrNo;
        window->findChild<QPushButton *>(QStringLiteral("BtnExit"))->click();
    });
    clickGraph(program, 0);
    qInfo("first point %g, %lld ms, %lld kB more memory, %lld chart items", firstValue,
          elapsed, grown, qint64(items));
    QVERIFY2(firstValue > 100e3, qPrintable(QString::number(firstValue)));
    QVERIFY2(elapsed >= 0 && elapsed < 10000, qPrintable(QString::number(elapsed)));
    QVERIFY2(grown < 100 * 1024, qPrintable(QString::number(grown)));
    QVERIFY2(items < 600, qPrintable(QString::number(items)));
}

void TestSweepCommands::closingShowsTheStepTheChangeWindowMovedTo()
{
    TestStation station;
    StationProgram program(station.path());
    QCOMPARE(program.start(), 0);
    openDemo(program, station, "Inductor.ziz");
    station.op.clear();
    onNextModal([&](QWidget *modal) {
        auto *window = qobject_cast<GraphicWindow *>(modal);
        QVERIFY(window);
        // "Next Step >" moves to step 2; "Cancel" stores nothing.
        onNextModal(
            [](QWidget *change) {
                control<QPushButton>(change, "BtnNextStep")->click();
                control<QPushButton>(change, "BtnCancel")->click();
            },
            window);
        window->findChild<QPushButton *>(QStringLiteral("BtnChange"))->click();
        station.op.messageAnswers << mrOk;
        window->findChild<QPushButton *>(QStringLiteral("BtnExit"))->click();
    });
    clickGraph(program, 0);
    QVERIFY(!program.graphicWindow()->isVisible());
    TTestProgram &steps = program.core().program;
    QCOMPARE(steps.CurrentStep, 2);
    // The main page shows step 2, so that "Change" stores what step 2 holds.
    QCOMPARE(program.core().editor.pages().text(QStringLiteral("NorDescription")),
             steps.GetField(21, 2));
    QCOMPARE(program.core().editor.pages().text(QStringLiteral("norFrequency")),
             QStringLiteral("10 KHz"));
}

QTEST_MAIN(TestSweepCommands)
#include "tst_sweepcommands.moc"

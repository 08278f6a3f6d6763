#include "app/mainwindow.h"
#include "app/stationprogram.h"
#include "language/translations.h"
#include "sweep/graphicwindow.h"
#include "sweep/sweepchart.h"
#include "testprogram/testfile.h"
#include "tests/app/modaldriver.h"
#include "tests/support/teststation.h"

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
    QString header;
    onNextModal([&](QWidget *modal) {
        auto *window = qobject_cast<GraphicWindow *>(modal);
        QVERIFY(window);
        header = window->windowTitle();
        window->model().askDescription = [](int) { return std::optional<QString>(" demo "); };
        window->findChild<QPushButton *>(QStringLiteral("BtnStart"))->click();
        drawn = window->chart()->isShown(1) ? window->chart()->series(1)->count() : 0;
        station.op.messageAnswers << mrOk << mrNo; // "Graphic close", then do not save
        window->findChild<QPushButton *>(QStringLiteral("BtnExit"))->click();
    });
    clickGraph(program, page);
    QCOMPARE(drawn, points);
    QCOMPARE(header, MessageText(tlMain, 28 + 3 * page).trimmed());
    QVERIFY(!program.graphicWindow()->isVisible());
    QCOMPARE(station.op.texts(),
             (QStringList{QStringLiteral("Graphic close"), MessageText(tlGraphic, 16)}));
}

QTEST_MAIN(TestSweepCommands)
#include "tst_sweepcommands.moc"

#include "runharness.h"

#include "instrument/engineeringvalues.h"
#include "run/ledmatrixlabel.h"
#include "run/resultdisplaypanel.h"
#include "run/resultgridwidget.h"
#include "testprogram/stepeditor.h"
#include "tests/support/testfiles.h"

#include <QImage>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <optional>

namespace {

const QString OverflowText
    = QStringLiteral("Data Store Buffer overflow, please change the data file");

// Steps 1..count measuring the inductor, each with a second result when `withMinor`.
void inductorProgram(RunHarness &h, int count, bool withMinor)
{
    for (int step = 1; step <= count; ++step) {
        if (withMinor)
            setInductorStep(
                h.program(), step, QStringLiteral("Q"), QStringLiteral("3"), QStringLiteral("4"));
        else
            setInductorStep(h.program(), step);
    }
    h.useProgram(count);
}

bool imageHasColour(const QImage &image, const QColor &colour)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) == colour)
                return true;
        }
    }
    return false;
}

// The last line sent to the controller.
QString lastSent(const QStringList &traffic)
{
    static const QString mark = QStringLiteral(" > Prologix ");
    for (qsizetype i = traffic.size() - 1; i >= 0; --i) {
        const qsizetype at = traffic.at(i).indexOf(mark);
        if (at >= 0)
            return traffic.at(i).mid(at + mark.size());
    }
    return {};
}

// Hands everything to `op` and runs `during` while a message dialog is open.
class MessageHookOperator final : public Operator
{
public:
    MessageHookOperator(Operator &op, std::function<void()> during)
        : m_op(op)
        , m_during(std::move(during))
    {}
    int showMessageDialog(const QString &text, int kind, int buttons) override
    {
        m_during();
        return m_op.showMessageDialog(text, kind, buttons);
    }
    void showStandardMessage(const QString &text, int kind) override
    {
        m_op.showStandardMessage(text, kind);
    }
    FileDialogAnswer openFile(const FileDialogRequest &request) override
    {
        return m_op.openFile(request);
    }
    FileDialogAnswer saveFile(const FileDialogRequest &request) override
    {
        return m_op.saveFile(request);
    }
    void inputNumber(bool upperVisible,
                     const QString &upper,
                     const QString &lower,
                     qint64 &pieceNumber) override
    {
        m_op.inputNumber(upperVisible, upper, lower, pieceNumber);
    }
    std::optional<QString> inputText(const QString &caption,
                                     const QString &prompt,
                                     const QString &text) override
    {
        return m_op.inputText(caption, prompt, text);
    }
    void beep() override { m_op.beep(); }

private:
    Operator &m_op;
    std::function<void()> m_during;
};

QColor centreColour(const QImage &image, const QRect &rect)
{
    return image.pixelColor(rect.left() + 2, rect.bottom() - 2);
}

} // namespace

class TestRunController : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void stepsWithBothResultsOffCountAsPassWithoutRows();
    void normalStepWithBothResultsWritesTwoRowsWithOneStepNumber();
    void failedPieceShowsRedLetteringAndCountsAFailure();
    void escapeLeavesCountersAndDataFileUnchanged();
    void startAsStopEndsTheAutomodeLoopWithoutCountingThePiece();
    void inputNumberIsAskedAtEveryStartUntilInputNumberSetting();
    void testOnTheTransformerPageLeavesTheProgramUnchanged();
    void pieceThatReachesTheLimitShowsOverflowAndEndsAutomode();
    void gridIsSizedForTheProgram_data();
    void gridIsSizedForTheProgram();
    void shortGridWarnsAndRunsNormally();
    void fortiethRowOnAThirtyTwoRowGridShowsRowsNineToForty();
    void failedRowStaysRedOrangeAfterScrolling();
    void stepOfNoModeIsReportedAndFailsThePiece();
    void homeReturnsToTheEditView();
    void stoppedPassLeavesNoValuesForTheNextPiece_data();
    void stoppedPassLeavesNoValuesForTheNextPiece();
    void failedLinkCountsNoPieceAndIsOpenedAgain_data();
    void failedLinkCountsNoPieceAndIsOpenedAgain();
    void everySimulatorFaultDuringAutomode_data();
    void everySimulatorFaultDuringAutomode();
    void homeShowsTheStepTheLabelNames_data();
    void homeShowsTheStepTheLabelNames();
    void stopForClosingHoldsThroughABreakText_data();
    void stopForClosingHoldsThroughABreakText();
    void testOpensAnUnopenedLinkAgain();

private:
    RunHarness &h() { return *m_h; }

    std::optional<RunHarness> m_h;
    std::optional<ResultGridWidget> m_gridWidget;
    std::optional<ResultDisplayPanel> m_panel;
};

void TestRunController::init()
{
    m_h.emplace();
    QVERIFY(h().isReady());
    m_gridWidget.emplace(h().grid());
    m_gridWidget->resize(700, 700);
    m_gridWidget->show();
    m_panel.emplace(h().controller.display());
    m_panel->resize(352, 120);
    m_panel->show();
}

void TestRunController::cleanup()
{
    m_panel.reset();
    m_gridWidget.reset();
    m_h.reset();
}

void TestRunController::stepsWithBothResultsOffCountAsPassWithoutRows()
{
    for (int step = 1; step <= 2; ++step)
        setNormalStep(h().program(), step, {{7, "OFF"}, {11, "OFF"}});
    h().useProgram(2);
    QSignalSpy pieces(&h().controller, &TRunController::pieceFinished);

    for (int pass = 0; pass < 3; ++pass)
        h().controller.BtnSTARTClick();

    QCOMPARE(pieces.size(), 3);
    QCOMPARE(h().run().quantity(), 3);
    QCOMPARE(h().run().failures(), 0);
    QCOMPARE(h().run().GridRow, 0);
    for (int row = 1; row < h().grid().rowCount(); ++row)
        QCOMPARE(h().grid().row(row).kind, int(TResultGrid::ClearedRow));
    QCOMPARE(h().run().finishedPiece(), QStringList({"Q3", "PASS"}));
    LedMatrixLabel *lettering = m_panel->lettering();
    QVERIFY(lettering->isVisible());
    QCOMPARE(lettering->text(), MessageText(tlMain, 16));
    QCOMPARE(lettering->ledColour(), QColor(0, 255, 0));
    QCOMPARE(lettering->outlineColour(), QColor(0, 255, 0));
    QVERIFY(imageHasColour(lettering->grab().toImage(), QColor(0, 255, 0)));
    // The word sits in the middle of the panel, to within one LED.
    const QImage panel = m_panel->grab().toImage();
    int first = panel.width();
    int last = -1;
    for (int y = 0; y < panel.height(); ++y)
        for (int x = 0; x < panel.width(); ++x)
            if (panel.pixelColor(x, y) == QColor(0, 255, 0)) {
                first = qMin(first, x);
                last = qMax(last, x);
            }
    QVERIFY(last > first);
    QVERIFY2(qAbs(first - (panel.width() - 1 - last)) <= TResultDisplay::LedSize,
             qPrintable(QStringLiteral("lit from %1 to %2 of %3 px")
                            .arg(first).arg(last).arg(panel.width())));
    QCOMPARE(h().op().unanswered, 0);
}

void TestRunController::normalStepWithBothResultsWritesTwoRowsWithOneStepNumber()
{
    setInductorStep(
        h().program(), 1, QStringLiteral("Q"), QStringLiteral("3"), QStringLiteral("4"));
    setInductorStep(h().program(), 2);
    h().useProgram(2);
    QSignalSpy stepLabel(&h().controller, &TRunController::stepLabelChanged);

    h().controller.BtnSTARTClick();

    const TResultGrid &grid = h().grid();
    QCOMPARE(h().run().GridRow, 3);
    QCOMPARE(grid.row(1).kind, int(TResultGrid::MajorRow));
    QCOMPARE(grid.row(2).kind, int(TResultGrid::MinorRow));
    QCOMPARE(grid.row(3).kind, int(TResultGrid::MajorRow));
    QCOMPARE(grid.cell(1, 0), QStringLiteral("  1"));
    QCOMPARE(grid.cell(2, 0), QStringLiteral("  1"));
    QCOMPARE(grid.cell(3, 0), QStringLiteral("  2"));
    QCOMPARE(
        grid.row(1).cells.mid(1),
        QStringList({"Coil L1", "0.9 mH", h().driver.StepResult.MajorDisplay, "1.1 mH", "PASS"}));
    QCOMPARE(grid.cell(1, 3), QStringLiteral("1.00000 mH"));
    QCOMPARE(grid.cell(2, 2), QStringLiteral("3 Q"));
    QCOMPARE(grid.cell(2, 4), QStringLiteral("4 Q"));
    QCOMPARE(grid.cell(2, 5), QStringLiteral("PASS"));
    QCOMPARE(h().run().finishedPiece(),
             QStringList({"Q1", "1.00000", "mH", "3.14160", "Q", "1.00000", "mH", "PASS"}));
    // The step label follows the rows: 1, 1, 2.
    QCOMPARE(stepLabel.size(), 3);
    QCOMPARE(stepLabel.at(1).at(0).toInt(), 1);
    QCOMPARE(stepLabel.at(2).at(0).toInt(), 2);
    // After the pass the program stands on its last step.
    QCOMPARE(h().program().CurrentStep, 2);
}

void TestRunController::failedPieceShowsRedLetteringAndCountsAFailure()
{
    setNormalStep(h().program(), 1, {{7, "L"}, {8, "2"}, {9, "3"}, {10, "mH"}});
    h().useProgram(1);
    SystemSettings().FAILBeep = 3;
    SystemSettings().PASSBeep = 1;

    h().controller.BtnSTARTClick();

    QCOMPARE(h().run().quantity(), 1);
    QCOMPARE(h().run().failures(), 1);
    QCOMPARE(h().op().beeps, 3);
    QCOMPARE(h().grid().cell(1, 5), QStringLiteral("FAIL"));
    QCOMPARE(h().run().finishedPiece().constLast(), QStringLiteral("FAIL"));
    const TResultDisplay &display = h().controller.display();
    QCOMPARE(display.verdictText(), MessageText(tlMain, 17));
    QCOMPARE(display.verdictColour(), QColor(255, 0, 0));
    QCOMPARE(display.verdictOutline(), QColor(255, 0, 0));
    QCOMPARE(display.panelColour(), QColor(0, 0, 0));
    QVERIFY(imageHasColour(m_panel->lettering()->grab().toImage(), QColor(255, 0, 0)));
    QVERIFY(!imageHasColour(m_panel->lettering()->grab().toImage(), QColor(0, 255, 0)));
}

void TestRunController::escapeLeavesCountersAndDataFileUnchanged()
{
    inductorProgram(h(), 3, false);
    const QString path = h().dataPath(QStringLiteral("Apgdata/escape.csv"));
    QVERIFY(h().store().openDataFile(path));
    h().controller.BtnSTARTClick();
    QCOMPARE(h().run().quantity(), 1);
    const QStringList before = RunHarness::fileLines(path);
    QCOMPARE(before.size(), 10); // 5 information lines, 3 steps, the empty line, one piece
    QCOMPARE(lastSent(h().t.traffic()), QStringLiteral("IMP:BIAS OFF"));
    const int sentBefore = int(h().t.traffic().size());

    // Escape while step 1 is being measured: the pass ends after that step.
    h().t.station.clock.startTimer(100, true, [this] { h().controller.EscapePressed(); });
    h().controller.BtnSTARTClick();

    QCOMPARE(h().run().quantity(), 1);
    QCOMPARE(h().run().failures(), 0);
    QCOMPARE(RunHarness::fileLines(path), before);
    QCOMPARE(h().storedPieces(), QStringList{"Q1;PASS"});
    QCOMPARE(h().run().GridRow, 1);
    QCOMPARE(h().controller.startCaption(), MessageText(tlMain, 0));
    // The stopped piece leaves the bias as its step set it: nothing follows the step's
    // reading, while a counted piece ends with the bias switched off.
    const QStringList after = h().t.traffic().mid(sentBefore);
    QCOMPARE(after.filter(QStringLiteral("IMP:TRIG")).size(), 1);
    QCOMPARE(lastSent(after), QStringLiteral("++read eoi"));
}

void TestRunController::startAsStopEndsTheAutomodeLoopWithoutCountingThePiece()
{
    inductorProgram(h(), 2, false);
    h().controller.setAutomode(true);
    SystemSettings().automodetime = 200;
    QSignalSpy pieces(&h().controller, &TRunController::pieceFinished);
    // START pressed again during the third pass is the stop command.
    QObject::connect(&h().controller,
                     &TRunController::stepLabelChanged,
                     &h().controller,
                     [this, &pieces](int step) {
                         if (pieces.size() == 2 && step == 1)
                             h().controller.BtnSTARTClick();
                     });

    h().controller.BtnSTARTClick();

    QCOMPARE(pieces.size(), 2);
    QCOMPARE(h().run().quantity(), 2);
    QVERIFY(!h().core.state.automodeRunning);
    QCOMPARE(h().controller.startCaption(), MessageText(tlMain, 44));
    QCOMPARE(h().controller.startHint(), MessageText(tlMain, 41));
    QCOMPARE(h().core.state.startTriggerState, int(stIdle));
}

void TestRunController::inputNumberIsAskedAtEveryStartUntilInputNumberSetting()
{
    inductorProgram(h(), 1, false);
    SystemSettings().InputNumberFlag = 1;
    const QString path = h().dataPath(QStringLiteral("Apgdata/numbers.csv"));
    QVERIFY(h().store().openDataFile(path));
    h().op().numberAnswers = {7, 8, 20, 30};

    h().controller.BtnSTARTClick();
    h().controller.BtnSTARTClick();
    QCOMPARE(h().asked(QStringLiteral("number")),
             QStringList({MessageText(tlMain, 40), MessageText(tlMain, 40)}));

    h().controller.InputNumberSetting();
    h().controller.BtnSTARTClick();
    QCOMPARE(h().asked(QStringLiteral("number")).size(), 3);
    QCOMPARE(h().asked(QStringLiteral("number")).constLast(), MessageText(tlMain, 55));

    h().controller.BtnSTARTClick();
    QCOMPARE(h().asked(QStringLiteral("number")).size(), 4);

    const QStringList lines = RunHarness::fileLines(path);
    QCOMPARE(lines.mid(lines.size() - 4).join(QLatin1Char('|')),
             QStringLiteral("Q7;1.00000;mH;PASS;|Q8;1.00000;mH;PASS;|Q20;1.00000;mH;PASS;|"
                            "Q30;1.00000;mH;PASS;"));
    QCOMPARE(h().run().quantity(), 4);
}

void TestRunController::testOnTheTransformerPageLeavesTheProgramUnchanged()
{
    // The 10:1 transformer on terminals 1 to 4.
    m_panel.reset();
    m_gridWidget.reset();
    m_h.emplace(transformerFixture());
    QVERIFY(h().isReady());
    inductorProgram(h(), 2, true);
    h().program().CurrentStep = 2;
    h().program().CurrentMode = NormalMode;
    QList<QStringList> before;
    for (int step = 1; step <= 2; ++step) {
        QStringList fields;
        for (int f = 1; f <= 24; ++f)
            fields << h().program().GetField(f, step);
        before << fields;
    }
    TTransformerPage &page = h().core.editor.pages().transformer;
    page = {"1 KHz",
            "50 mVac",
            "RATIO",
            "NS/NP",
            "Medium",
            "",
            "0.09",
            "0.11",
            "N",
            "1",
            "2",
            "3",
            "4",
            "Turns ratio"};
    h().core.editor.selectMode(TransformerMode);
    const int sentBefore = int(h().t.traffic().size());

    h().controller.btnTestClick();

    for (int step = 1; step <= 2; ++step) {
        for (int f = 1; f <= 24; ++f)
            QCOMPARE(h().program().GetField(f, step), before.at(step - 1).at(f - 1));
    }
    QCOMPARE(h().program().StepCount, 2);
    QCOMPARE(h().program().CurrentStep, 2);
    QCOMPARE(h().program().GetField(2, TTestProgram::TestSlot), TransformerMode);
    QCOMPARE(h().program().GetField(15, TTestProgram::TestSlot), QStringLiteral("4"));
    QVERIFY(!h().t.traffic().mid(sentBefore).filter(QStringLiteral("TRAN:TRIG")).isEmpty());
    // No row, no counter, no piece.
    QCOMPARE(h().run().GridRow, 0);
    QCOMPARE(h().run().quantity(), 0);
    QCOMPARE(h().grid().row(1).kind, int(TResultGrid::ClearedRow));
    const TResultDisplay &display = h().controller.display();
    QVERIFY(display.numbersVisible());
    QVERIFY(display.unitsVisible());
    QVERIFY(!display.verdictVisible());
    QCOMPARE(display.majorText(), h().driver.StepResult.MajorMantissa);
    QVERIFY(!display.majorText().isEmpty());
    QVERIFY(qAbs(ReadNumberText(display.majorText()).value - 0.1) < 0.001);
    QVERIFY(!h().driver.StepFail);
    QCOMPARE(display.panelColour(), QColor(0, 255, 0));
    QCOMPARE(display.numberColour(), QColor(0, 255, 0));
    QCOMPARE(h().op().unanswered, 0);
}

void TestRunController::pieceThatReachesTheLimitShowsOverflowAndEndsAutomode()
{
    inductorProgram(h(), 1, false);
    const QString path = h().dataPath(QStringLiteral("Apgdata/full.csv"));
    QVERIFY(h().store().openDataFile(path));
    h().run().setQuantity(4998);
    h().controller.setAutomode(true);
    QSignalSpy automode(&h().controller, &TRunController::automodeChanged);

    h().controller.BtnSTARTClick();

    QCOMPARE(h().run().quantity(), 5000);
    QCOMPARE(h().asked(QStringLiteral("standard")), QStringList({OverflowText}));
    QCOMPARE(automode.size(), 1);
    QVERIFY(!h().controller.automode());
    QVERIFY(!h().core.state.automodeRunning);
    QCOMPARE(h().controller.startCaption(), MessageText(tlMain, 44));
    QStringList lines = RunHarness::fileLines(path);
    QCOMPARE(lines.mid(lines.size() - 2),
             QStringList({"Q4999;1.00000;mH;PASS;", "Q5000;1.00000;mH;PASS;"}));

    // Every further piece is warned about again and not stored: the file is full.
    h().controller.BtnSTARTClick();
    QCOMPARE(h().asked(QStringLiteral("standard")), QStringList({OverflowText, OverflowText}));
    QCOMPARE(RunHarness::fileLines(path).constLast(), QStringLiteral("Q5000;1.00000;mH;PASS;"));
}

void TestRunController::gridIsSizedForTheProgram_data()
{
    QTest::addColumn<int>("steps");
    QTest::addColumn<bool>("withMinor");
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<int>("rowHeight");
    QTest::addColumn<int>("fontSize");
    QTest::newRow("30 results") << 15 << true << 31 << 17 << 8;
    QTest::newRow("10 results") << 10 << false << 25 << 24 << 11;
}

void TestRunController::gridIsSizedForTheProgram()
{
    QFETCH(int, steps);
    QFETCH(bool, withMinor);
    QFETCH(int, rowCount);
    QFETCH(int, rowHeight);
    QFETCH(int, fontSize);
    inductorProgram(h(), steps, withMinor);
    QCOMPARE(h().program().CountResultRows(), withMinor ? 2 * steps : steps);

    h().controller.BtnSTARTClick();

    QCOMPARE(h().grid().rowCount(), rowCount);
    QCOMPARE(h().grid().rowHeight(), rowHeight);
    QCOMPARE(h().grid().fontSize(), fontSize);
    QCOMPARE(m_gridWidget->cellRect(2, 0).top() - m_gridWidget->cellRect(1, 0).top(),
             rowHeight + TResultGrid::GridLineWidth);
    QVERIFY(h().asked(QStringLiteral("standard")).isEmpty());
    QVERIFY(m_gridWidget->isEnabled());
}

void TestRunController::shortGridWarnsAndRunsNormally()
{
    inductorProgram(h(), 2, false);
    m_gridWidget->resize(700, 500);
    bool enabledAtWarning = true;
    QObject::connect(&h().grid(), &TResultGrid::enabledChanged, this, [&](bool enabled) {
        enabledAtWarning = enabled;
    });

    h().controller.BtnSTARTClick();

    QCOMPARE(h().asked(QStringLiteral("standard")),
             QStringList({"Monitor screen resolutation to small"}));
    QCOMPARE(h().run().quantity(), 1);
    QCOMPARE(h().run().GridRow, 2);
    QVERIFY(enabledAtWarning);
}

void TestRunController::fortiethRowOnAThirtyTwoRowGridShowsRowsNineToForty()
{
    inductorProgram(h(), 20, true);
    m_gridWidget->resize(700, 672);
    int first = 0;
    int last = 0;
    QObject::connect(&h().controller, &TRunController::stepLabelChanged, this, [&](int) {
        if (h().run().GridRow == 40) {
            first = m_gridWidget->firstVisibleRow();
            last = m_gridWidget->lastVisibleRow();
        }
    });

    h().controller.BtnSTARTClick();

    QCOMPARE(h().grid().visibleRows(), 32);
    QCOMPARE(first, 9);
    QCOMPARE(last, 40);
    // The finished pass shows its first rows again, with the scroll bars back.
    QCOMPARE(h().grid().topRow(), 1);
    QVERIFY(h().grid().scrollBarsVisible());
}

void TestRunController::failedRowStaysRedOrangeAfterScrolling()
{
    inductorProgram(h(), 20, true);
    // Row 9, the first result of step 5, fails; every later row passes.
    setInductorStep(
        h().program(), 5, QStringLiteral("Q"), QStringLiteral("3"), QStringLiteral("4"));
    h().program().SetField(8, 5, QStringLiteral("2"));
    h().program().SetField(9, 5, QStringLiteral("3"));
    m_gridWidget->resize(700, 672);
    QImage atRowForty;
    QRect failedDescription;
    QRect failedStatus;
    QRect passedDescription;
    QRect passedStatus;
    QObject::connect(&h().controller, &TRunController::stepLabelChanged, this, [&](int) {
        if (h().run().GridRow != 40)
            return;
        atRowForty = m_gridWidget->grab().toImage();
        failedDescription = m_gridWidget->cellRect(9, 1);
        failedStatus = m_gridWidget->cellRect(9, 5);
        passedDescription = m_gridWidget->cellRect(40, 1);
        passedStatus = m_gridWidget->cellRect(40, 5);
    });

    h().controller.BtnSTARTClick();

    QCOMPARE(h().grid().cell(9, 5), QStringLiteral("FAIL"));
    QCOMPARE(h().run().failures(), 1);
    QVERIFY(!atRowForty.isNull());
    QCOMPARE(failedDescription.top(), TResultGrid::SmallRowHeight + TResultGrid::GridLineWidth);
    QCOMPARE(centreColour(atRowForty, failedDescription), TResultGrid::FailColour);
    QCOMPARE(centreColour(atRowForty, failedStatus), TResultGrid::FailColour);
    QCOMPARE(centreColour(atRowForty, passedDescription), TResultGrid::CellColour);
    QCOMPARE(centreColour(atRowForty, passedStatus), TResultGrid::PassColour);

    // Scrolled back to row 9 after the pass, the row is painted by its own flag again.
    m_gridWidget->verticalScrollBar()->setValue(5);
    QCOMPARE(h().grid().topRow(), 5);
    const QImage later = m_gridWidget->grab().toImage();
    QCOMPARE(centreColour(later, m_gridWidget->cellRect(9, 3)), TResultGrid::FailColour);
    QCOMPARE(centreColour(later, m_gridWidget->cellRect(9, 0)), TResultGrid::CellColour);
    QCOMPARE(centreColour(later, m_gridWidget->cellRect(10, 5)), TResultGrid::PassColour);
    QCOMPARE(centreColour(later, m_gridWidget->cellRect(10, 3)), TResultGrid::CellColour);
}

void TestRunController::stepOfNoModeIsReportedAndFailsThePiece()
{
    inductorProgram(h(), 2, false);
    h().program().ClearStep(2);
    const int sentBefore = int(h().t.traffic().size());

    h().controller.BtnSTARTClick();

    QCOMPARE(h().run().quantity(), 1);
    QCOMPARE(h().run().failures(), 1);
    QCOMPARE(h().run().GridRow, 1);
    const QStringList messages = h().asked(QStringLiteral("message"));
    QCOMPARE(messages.size(), 1);
    QVERIFY(messages.constFirst().contains(QStringLiteral("Step 2 of the test file Coil.ziz")));
    // Only step 1 was measured.
    QCOMPARE(h().t.traffic().mid(sentBefore).filter(QStringLiteral("IMP:TRIG")).size(), 1);
}

void TestRunController::homeReturnsToTheEditView()
{
    inductorProgram(h(), 1, false);
    QSignalSpy enabled(&h().controller, &TRunController::controlsEnabledChanged);
    h().controller.BtnSTARTClick();
    QCOMPARE(enabled.constFirst().at(0).toStringList(), TRunController::RunViewControls());
    QCOMPARE(enabled.constFirst().at(1).toBool(), false);
    QCOMPARE(h().core.state.startTriggerState, int(stIdle));

    h().core.editor.selectMode(TransformerMode);
    QSignalSpy edit(&h().core.editor, &TStepEditor::modeSelected);
    h().controller.Home();

    QCOMPARE(enabled.constLast().at(0).toStringList(), TRunController::RunViewControls());
    QCOMPARE(enabled.constLast().at(1).toBool(), true);
    // The LCR page with its frequency field focused.
    QCOMPARE(edit.size(), 1);
    QCOMPARE(edit.constFirst().at(0).toString(), NormalMode);
    QCOMPARE(h().core.state.startTriggerState, int(stBusy));
    QCOMPARE(h().program().CurrentMode, NormalMode);
    QCOMPARE(h().grid().row(1).kind, int(TResultGrid::ClearedRow));
}

void TestRunController::stoppedPassLeavesNoValuesForTheNextPiece_data()
{
    QTest::addColumn<QStringList>("steps"); // "L" measures the inductor, "OFF" nothing
    QTest::addColumn<int>("stopAtLabel");
    QTest::addColumn<bool>("byEscape"); // otherwise as a failing device stops it
    QTest::newRow("Escape after a row") << QStringList{"L", "L"} << 1 << true;
    QTest::newRow("Escape in a step without rows") << QStringList{"L", "OFF", "L"} << 2 << true;
    QTest::newRow("device failure in a step without rows")
        << QStringList{"L", "OFF", "L"} << 2 << false;
}

void TestRunController::stoppedPassLeavesNoValuesForTheNextPiece()
{
    QFETCH(QStringList, steps);
    QFETCH(int, stopAtLabel);
    QFETCH(bool, byEscape);
    for (int step = 1; step <= steps.size(); ++step) {
        if (steps.at(step - 1) == QLatin1String("L"))
            setInductorStep(h().program(), step);
        else
            setNormalStep(h().program(), step, {{7, "OFF"}, {11, "OFF"}});
    }
    h().useProgram(int(steps.size()));
    const QString path = h().dataPath(QStringLiteral("Apgdata/stopped.csv"));
    QVERIFY(h().store().openDataFile(path));
    bool stop = true;
    QObject::connect(&h().controller, &TRunController::stepLabelChanged, this, [&](int step) {
        if (!stop || step != stopAtLabel)
            return;
        stop = false;
        if (byEscape)
            h().controller.EscapePressed();
        else
            h().core.state.runStopRequested = true;
    });
    h().controller.BtnSTARTClick();
    QCOMPARE(h().run().quantity(), 0);
    // The caption after Escape starts the next pass as the START caption does.
    h().controller.BtnSTARTClick();

    QCOMPARE(h().run().quantity(), 1);
    const QString values = QStringLiteral("1.00000;mH;").repeated(int(steps.count("L")));
    QCOMPARE(RunHarness::fileLines(path).constLast(), "Q1;" + values + "PASS;");
    QCOMPARE(h().run().finishedPiece().size(), 2 + 2 * steps.count("L"));
}

void TestRunController::failedLinkCountsNoPieceAndIsOpenedAgain_data()
{
    QTest::addColumn<QByteArray>("faults");
    QTest::addColumn<bool>("neverOpened");
    QTest::addColumn<QString>("low");
    QTest::addColumn<QString>("high");
    QTest::addColumn<int>("countedBefore");
    QTest::addColumn<QStringList>("named");
    // The simulated controller vanishes at the second trigger, or the analyser leaves it
    // unanswered; limits of 0 and 0 would let the unmeasured piece pass.
    QTest::newRow("controller gone")
        << QByteArray(R"([{ "trigger": 2, "kind": "deviceGone" }])") << false << "0.9" << "1.1"
        << 1 << QStringList{"interface \"SIMULATOR\"", "gone"};
    QTest::newRow("no answer, limits 0 and 0")
        << QByteArray(R"([{ "command": "IMP:TRIG", "occurrence": 2, "kind": "noAnswer" }])")
        << false << "0" << "0" << 1
        << QStringList{"No answer to \"IMP:TRIG\"", "interface \"SIMULATOR\""};
    QTest::newRow("never opened") << QByteArray("[]") << true << "0.9" << "1.1" << 0
                                  << QStringList{"cannot be opened", "simulator.json"};
}

void TestRunController::failedLinkCountsNoPieceAndIsOpenedAgain()
{
    QFETCH(QByteArray, faults);
    QFETCH(bool, neverOpened);
    QFETCH(QString, low);
    QFETCH(QString, high);
    QFETCH(int, countedBefore);
    QFETCH(QStringList, named);
    m_panel.reset();
    m_gridWidget.reset();
    m_h.emplace(LinkTestStation::fixture(faults));
    QVERIFY(h().isReady());
    setInductorStep(h().program(), 1);
    h().program().SetField(8, 1, low);
    h().program().SetField(9, 1, high);
    h().useProgram(1);
    const QString fixturePath = h().dataPath(QStringLiteral("Database/simulator.json"));
    if (neverOpened) {
        // The station started without its controller: the fixture file was unreadable.
        h().t.link.close();
        QVERIFY(writeBytes(fixturePath, "{ oops"));
    }
    const QString path = h().dataPath(QStringLiteral("Apgdata/link.csv"));
    QVERIFY(h().store().openDataFile(path));
    const int headerLines = int(RunHarness::fileLines(path).size());
    h().controller.setAutomode(true);
    SystemSettings().automodetime = 200;
    QSignalSpy pieces(&h().controller, &TRunController::pieceFinished);

    h().controller.BtnSTARTClick();

    QCOMPARE(pieces.size(), countedBefore);
    QCOMPARE(h().run().quantity(), countedBefore);
    QCOMPARE(h().run().failures(), 0);
    QCOMPARE(RunHarness::fileLines(path).size(), headerLines + countedBefore);
    QVERIFY(!h().core.state.automodeRunning);
    QCOMPARE(h().core.state.startTriggerState, int(stIdle));
    // Told once, naming the device; the access layer's own report of the failed call
    // ("FT_GetStatus - General IO Error...") may come before it.
    const auto told = [this] {
        QList<ScriptedOperator::Asked> messages;
        for (const ScriptedOperator::Asked &a : h().op().asked) {
            if (!a.text.startsWith(QLatin1String("FT_")))
                messages << a;
        }
        return messages;
    };
    QCOMPARE(told().size(), 1);
    QCOMPARE(told().constFirst().kind, int(mkError));
    const QString text = told().constFirst().text;
    for (const QString &part : named)
        QVERIFY2(text.contains(part), qPrintable(text + " lacks " + part));

    // The next START opens the controller again and measures.
    if (neverOpened)
        QVERIFY(writeBytes(fixturePath, LinkTestStation::fixture()));
    h().controller.setAutomode(false);
    h().controller.BtnSTARTClick();

    QVERIFY(h().t.link.isOpen());
    QCOMPARE(h().run().quantity(), countedBefore + 1);
    QCOMPARE(RunHarness::fileLines(path).constLast(),
             QStringLiteral("Q%1;1.00000;mH;PASS;").arg(countedBefore + 1));
    QCOMPARE(told().size(), 1);
}

void TestRunController::everySimulatorFaultDuringAutomode_data()
{
    QTest::addColumn<QByteArray>("fault");
    QTest::addColumn<QStringList>("pieces"); // the data file's piece lines after the run
    QTest::addColumn<QStringList>("told");   // what each message names, in order
    const QString pass = QStringLiteral("Q%1;1.00000;mH;PASS;");
    const QStringList four{pass.arg(1), pass.arg(2), pass.arg(3), pass.arg(4)};
    QTest::newRow("no answer") << QByteArray(R"({ "trigger": 2, "kind": "noAnswer" })")
                               << QStringList{pass.arg(1)} << QStringList{"No answer"};
    // An unreadable answer is measured again.
    QTest::newRow("garbage once")
        << QByteArray(R"({ "trigger": 2, "kind": "garbage", "text": "#?garbage?#" })") << four
        << QStringList{};
    // Three unreadable answers in a row: the piece is measured and fails.
    QTest::newRow("garbage at every try")
        << QByteArray(R"({ "command": "IMP:TRIG", "occurrence": 2, "kind": "garbage" },)"
                      R"({ "command": "IMP:TRIG", "occurrence": 3, "kind": "garbage" },)"
                      R"({ "command": "IMP:TRIG", "occurrence": 4, "kind": "garbage" })")
        << QStringList{pass.arg(1), "Q2;99999999;mH;FAIL;", pass.arg(3), pass.arg(4)}
        << QStringList{};
    QTest::newRow("split") << QByteArray(R"({ "trigger": 2, "kind": "split", "gapMs": 20 })")
                           << four << QStringList{};
    QTest::newRow("split wider than the quiet time")
        << QByteArray(R"({ "trigger": 2, "kind": "split", "gapMs": 400 })") << four
        << QStringList{};
    QTest::newRow("slow") << QByteArray(R"({ "trigger": 2, "kind": "slow", "delayMs": 1000 })")
                          << four << QStringList{};
    QTest::newRow("slower than the read time-out")
        << QByteArray(R"({ "trigger": 2, "kind": "slow", "delayMs": 5000 })")
        << QStringList{pass.arg(1)} << QStringList{"No answer"};
    // The access layer's own report of the failed call comes first.
    QTest::newRow("device gone") << QByteArray(R"({ "trigger": 2, "kind": "deviceGone" })")
                                 << QStringList{pass.arg(1)}
                                 << QStringList{"FT_GetStatus", "gone"};
}

// A fault of the link in the second of a row of automatic passes: the operator is told,
// nothing unmeasured is counted or stored, the loop never hangs, and the next START
// measures again.
void TestRunController::everySimulatorFaultDuringAutomode()
{
    QFETCH(QByteArray, fault);
    QFETCH(QStringList, pieces);
    QFETCH(QStringList, told);
    m_panel.reset();
    m_gridWidget.reset();
    m_h.emplace(LinkTestStation::fixture("[" + fault + "]"));
    QVERIFY(h().isReady());
    setInductorStep(h().program(), 1);
    h().useProgram(1);
    const QString path = h().dataPath(QStringLiteral("Apgdata/faults.csv"));
    QVERIFY(h().store().openDataFile(path));
    const int headerLines = int(RunHarness::fileLines(path).size());
    h().controller.setAutomode(true);
    SystemSettings().automodetime = 200;
    QSignalSpy finished(&h().controller, &TRunController::pieceFinished);
    // Four passes at most: START again in the fifth is the stop command.
    QObject::connect(&h().controller, &TRunController::stepLabelChanged, &h().controller,
                     [this, &finished](int) {
                         if (finished.size() == 4)
                             h().controller.BtnSTARTClick();
                     });

    h().controller.BtnSTARTClick();

    const QStringList lines = RunHarness::fileLines(path).mid(headerLines);
    QCOMPARE(lines, pieces);
    // The results store holds the pieces the data file holds, no other.
    QStringList stored;
    for (const QString &line : lines)
        stored << line.section(QLatin1Char(';'), 0, 0) + QLatin1Char(';')
                      + line.section(QLatin1Char(';'), -2, -2);
    QCOMPARE(h().storedPieces(), stored);
    QCOMPARE(h().run().quantity(), int(pieces.size()));
    QVERIFY(!h().core.state.automodeRunning);
    const QStringList texts = h().op().texts();
    QCOMPARE(texts.size(), told.size());
    for (int i = 0; i < told.size(); ++i)
        QVERIFY2(texts.at(i).contains(told.at(i)), qPrintable(texts.at(i)));

    // The next START measures and stores the next piece.
    h().controller.setAutomode(false);
    h().op().clear();
    h().controller.BtnSTARTClick();
    QCOMPARE(h().run().quantity(), int(pieces.size()) + 1);
    QCOMPARE(RunHarness::fileLines(path).constLast(),
             QStringLiteral("Q%1;1.00000;mH;PASS;").arg(pieces.size() + 1));
    QCOMPARE(h().op().texts(), QStringList());
}

void TestRunController::homeShowsTheStepTheLabelNames_data()
{
    QTest::addColumn<int>("escapeAtLabel"); // 0: the pass runs to its end
    QTest::addColumn<bool>("lastIsTransformer");
    QTest::addColumn<int>("shown");
    QTest::newRow("finished pass") << 0 << false << 4;
    QTest::newRow("pass stopped after step 2") << 2 << false << 2;
    QTest::newRow("finished on a Transformer step") << 0 << true << 4;
}

void TestRunController::homeShowsTheStepTheLabelNames()
{
    QFETCH(int, escapeAtLabel);
    QFETCH(bool, lastIsTransformer);
    QFETCH(int, shown);
    inductorProgram(h(), 4, false);
    if (lastIsTransformer)
        setTransformerStep(h().program(), 4, {{16, QStringLiteral("Ratio of step 4")}});
    // Step 1 is shown when START is pressed.
    h().core.editor.goToStep(1);
    QCOMPARE(h().core.editor.pages().lcr.NorDescription, QStringLiteral("Coil L1"));
    int label = 0;
    QObject::connect(&h().controller, &TRunController::stepLabelChanged, this, [&](int step) {
        label = step;
        if (step == escapeAtLabel)
            h().controller.EscapePressed();
    });
    QSignalSpy labels(&h().core.editor, &TStepEditor::stepLabelsChanged);
    h().controller.BtnSTARTClick();
    QCOMPARE(label, shown);

    h().controller.Home();

    QCOMPARE(h().program().CurrentStep, shown);
    QCOMPARE(labels.size(), 1);
    QCOMPARE(labels.constLast().at(0).toInt(), shown);
    const TEditorPages &pages = h().core.editor.pages();
    if (lastIsTransformer) {
        QCOMPARE(h().program().CurrentMode, TransformerMode);
        QCOMPARE(pages.transformer.tranDescription, QStringLiteral("Ratio of step 4"));
    } else {
        QCOMPARE(h().program().CurrentMode, NormalMode);
        QCOMPARE(pages.lcr.NorDescription, QStringLiteral("Coil L%1").arg(shown));
    }
    QVERIFY(!h().core.state.stepEdited);
}

void TestRunController::stopForClosingHoldsThroughABreakText_data()
{
    QTest::addColumn<bool>("closing");
    QTest::addColumn<int>("counted");
    // The Escape that closes a break text's message does not stop the pass.
    QTest::newRow("Escape") << false << 1;
    QTest::newRow("closing the program") << true << 0;
}

void TestRunController::stopForClosingHoldsThroughABreakText()
{
    QFETCH(bool, closing);
    QFETCH(int, counted);
    inductorProgram(h(), 2, false);
    h().program().SetField(22, 2, QStringLiteral("Turn the coil over"));
    // The stop comes while the break text's message is open.
    MessageHookOperator hook(h().op(), [&] {
        if (closing)
            h().controller.stopRun();
        else
            h().controller.EscapePressed();
    });
    Operator::install(&hook);
    const auto restore = qScopeGuard([this] { Operator::install(&h().op()); });

    h().controller.BtnSTARTClick();

    QCOMPARE(h().asked(QStringLiteral("message")), QStringList{"Turn the coil over"});
    QCOMPARE(h().run().quantity(), counted);
    QCOMPARE(h().controller.isBusy(), false);
}

void TestRunController::testOpensAnUnopenedLinkAgain()
{
    h().core.editor.pages().lcr = {"1 KHz", "50 mVac", "0 mAdc", "BIAS OFF", "L",
                                   "0.9",   "1.1",     "mH",     "OFF",      "0",
                                   "0",     "Ohm",     "Series", "Medium",   "1",
                                   "0",     "2",       "0",      "Coil",     "0 Sec."};
    h().core.editor.selectMode(NormalMode);
    h().t.link.close();

    h().controller.btnTestClick();

    QVERIFY(h().t.link.isOpen());
    QCOMPARE(h().controller.display().majorText(), QStringLiteral("1.00000"));
    QVERIFY(!h().driver.StepFail);
    QVERIFY(h().op().asked.isEmpty());
}

QTEST_MAIN(TestRunController)
#include "tst_runcontroller.moc"

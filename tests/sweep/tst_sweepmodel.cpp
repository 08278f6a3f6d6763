/*
 * Runs the sweep model against a simulated analyser and checks what it records, asks and writes.
 * Each test builds a SweepStation, sometimes from a fixture of injected faults or the coil model,
 * or with one setting replaced by a {number, text} pair. It checks isReady, runs lines with
 * runLine(page, start, stop, step, unit[, description]), then reads the model's state, grids and
 * enabled inputs. It also reads the commands from w.s.sent() and the texts and questions recorded
 * by w.op(). Tests call sent() once and drop the result so that the next call holds only the
 * commands of the run that follows. Answers for questions and file dialogs are queued in w.op()
 * before the call that asks for them.
 */
#include "sweep/sweepfilereader.h"
#include "tests/sweep/sweeptestsupport.h"

#include <QFile>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>

// The sweep without its window, on the simulated analyser in virtual time: which points a
// line records, the start checks, the description question, Stop, over-range results, a
// read-back that repeats, the editing rules and the physics of the simulated coil.
class TestSweepModel : public QObject
{
    Q_OBJECT
private slots:
    // Each _data slot fills the table that its namesake reads with QFETCH, and QtTest runs the
    // namesake once per row, naming failures by the row's title.
    void recordedPoints_data();
    void recordedPoints();
    void oneLineReadsInOneUnit_data();
    void oneLineReadsInOneUnit();
    void firstPointIsMeasuredThreeTimes();
    void tenthLineRunsEleventhIsRefused();
    void stepOfZeroStartsNothing();
    void startWarningsOnlyWarn_data();
    void startWarningsOnlyWarn();
    void descriptionRefused_data();
    void descriptionRefused();
    void stopKeepsTheMeasuredPoints_data();
    void stopKeepsTheMeasuredPoints();
    void stopInTheLastWaitsOfALineEndsNoOther_data();
    void stopInTheLastWaitsOfALineEndsNoOther();
    void thirdOverRangeTakesThePreviousValues();
    void overRangeOnceIsMeasuredAgain();
    void repeatedReadBackIsRecordedOnce();
    void decimalSeparatorRule_data();
    void decimalSeparatorRule();
    void enterInAnInput_data();
    void enterInAnInput();
    void inductanceRisesTowardSelfResonance();
    void inductanceFallsPastSaturation();
    void sweepDataFileOfTwoLines();
    void descriptionsAFileCannotHoldAreRefused_data();
    void descriptionsAFileCannotHoldAreRefused();
    void savingNeverChangesACharacter();
    void savedOnlyWhenWritten_data();
    void savedOnlyWhenWritten();
    void biasSweepNeedsTheBiasOn_data();
    void biasSweepNeedsTheBiasOn();
};

namespace {
// Used as the whole answer text of a faulted trigger, so that both results of that measurement
// come back as the analyser's over-range value.
const QByteArray overRange = "999.9E+15, 999.9E+15";

// Gives the exact text of message `number` from the tlGraphic table, so expectations match what
// the model showed rather than a copy of the wording.
QString graphic(int number)
{
    return MessageText(tlGraphic, number);
}

// The answer of the n-th arrival of `command` replaced by `text`.
QByteArray commandFault(const QByteArray &command, int occurrence, const QByteArray &text)
{
    // The raw string literals keep the JSON quotes. `text` goes in unescaped, so it must hold no
    // quote or backslash. For example, commandFault("IMP:FREQ?", 3, "10.0000E+3") gives {
    // "command": "IMP:FREQ?", "occurrence": 3, "kind": "garbage", "text": "10.0000E+3" }.
    return R"({ "command": ")" + command + R"(", "occurrence": )" + QByteArray::number(occurrence)
           + R"(, "kind": "garbage", "text": ")" + text + R"(" })";
}

// Keys the fault on the running count of triggers instead of a command, so triggerFault(5,
// overRange) replaces the answer to the fifth IMP:TRIG of the run.
QByteArray triggerFault(int trigger, const QByteArray &text)
{
    return R"({ "trigger": )" + QByteArray::number(trigger) + R"(, "kind": "garbage", "text": ")"
           + text + R"(" })";
}

// A coil of 1 mH with 25 pF of winding capacitance (self-resonance near 1 MHz) and a core
// that saturates at 0.5 A.
const QByteArray realCoil = R"([ { "type": "inductor", "channels": [1, 2],
                                   "inductance": 0.001, "resistance": 2,
                                   "capacitance": 25e-12, "saturationCurrent": 0.5 } ])";

// Lists from `from` up to and including `to`. The 1e-9 slack keeps `to` itself when repeated
// adding of a fractional step lands a hair above it, so steps(1, 3, 0.5) gives 1, 1.5, 2, 2.5, 3.
QList<double> steps(double from, double to, double step)
{
    QList<double> values;
    for (double x = from; x <= to + 1e-9; x += step)
        values << x;
    return values;
}
} // namespace

// Each row pairs the texts the analyser displayed for one line with the texts the grid must show.
// Every point of a line is rewritten in the unit of the line's first point: after "1.0012 mH",
// "998.2 uH" shows as "0.9982 mH". The over-range text and texts without a unit are left as they
// are.
void TestSweepModel::oneLineReadsInOneUnit_data()
{
    QTest::addColumn<QStringList>("displays");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("falls below a milli")
        << QStringList{"1.0012 mH", "998.2 uH", "12.5 uH"}
        << QStringList{"1.0012 mH", "0.9982 mH", "0.0125 mH"};
    QTest::newRow("rises past a micro") << QStringList{"998.2 uH", "1.0012 mH"}
                                        << QStringList{"998.2 uH", "1001.2 uH"};
    QTest::newRow("ohms") << QStringList{"1.5 KOhm", "950 Ohm"}
                          << QStringList{"1.5 KOhm", "0.95 KOhm"};
    QTest::newRow("over range stays") << QStringList{"1.0 mH", "99999999 uH"}
                                      << QStringList{"1.0 mH", "99999999 uH"};
    QTest::newRow("no unit") << QStringList{"0.0123", "0.456"} << QStringList{"0.0123", "0.456"};
}

// Works on TSweepTables alone, with no station, so only the unit rule is exercised.
void TestSweepModel::oneLineReadsInOneUnit()
{
    QFETCH(QStringList, displays);
    QFETCH(QStringList, shown);
    TSweepTables tables;
    for (bool minor : {false, true})
        for (const QString &display : displays)
            tables.AppendPointRow(2, minor, 1, 1, QStringLiteral("1 KHz"), display);
    // Another line keeps the unit of its own first point.
    tables.AppendPointRow(3, false, 1, 1, QStringLiteral("1 KHz"), displays.last());
    for (bool minor : {false, true}) {
        QStringList texts;
        // Reads the TextResult column row by row, in the order the points were appended.
        for (int row = 0; row < tables.text(2, minor)->rowCount(); ++row)
            texts << tables.text(2, minor)->item(row, TSweepTables::TextResult)->text();
        QCOMPARE(texts, shown);
    }
    QCOMPARE(tables.text(3, false)->item(0, TSweepTables::TextResult)->text(), displays.last());
}

// Page 0 is the frequency sweep, 1 the level and 2 the bias, as the units and SweepKindName show.
// From a start of 1, the rows put the following points on multiples of the step (1, 10, 20). From
// 2 they go on by the step from the start (2, 12, 22). The stop is always the last point even off
// that grid (1, 10, 20, 25), and a stop below the start gives just the two.
void TestSweepModel::recordedPoints_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("stop");
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QList<double>>("expected");

    // Twenty-one points: the start 1, then steps(10, 200, 10) with its twenty values.
    QTest::newRow("from 1 by 10: 1, 10, 20 ... 200")
        << 0 << "1"
        << "200"
        << "10"
        << "KHz" << (QList<double>{1} + steps(10, 200, 10));
    // steps(2, 192, 10) gives twenty values, and 200 is appended as the off-grid stop, so the grid
    // also has twenty-one rows.
    QTest::newRow("from 2 by 10: 2, 12 ... 192, 200") << 0 << "2"
                                                      << "200"
                                                      << "10"
                                                      << "KHz" << (steps(2, 192, 10) << 200);
    QTest::newRow("from 1 by 0.5: 1, 1.5, 2 ...") << 0 << "1"
                                                  << "3"
                                                  << "0.5"
                                                  << "KHz" << steps(1, 3, 0.5);
    QTest::newRow("from 1 by 2.5: 1, 2.5, 5 ...") << 0 << "1"
                                                  << "10"
                                                  << "2.5"
                                                  << "KHz" << QList<double>{1, 2.5, 5, 7.5, 10};
    QTest::newRow("stop not a multiple of the step is the last point")
        << 0 << "1"
        << "25"
        << "10"
        << "KHz" << QList<double>{1, 10, 20, 25};
    QTest::newRow("stop with four decimals is the last point")
        << 0 << "1"
        << "1.2344"
        << "0.1"
        << "KHz" << QList<double>{1, 1.1, 1.2, 1.2344};
    QTest::newRow("stop below start: start and stop") << 0 << "100"
                                                      << "50"
                                                      << "10"
                                                      << "KHz" << QList<double>{100, 50};
    QTest::newRow("in Hz") << 0 << "500"
                           << "2000"
                           << "500"
                           << "Hz" << QList<double>{500, 1000, 1500, 2000};
    // A comma typed as the decimal separator must read as 0.5.
    QTest::newRow("decimal comma typed") << 0 << "2"
                                         << "3"
                                         << "0,5"
                                         << "KHz" << QList<double>{2, 2.5, 3};
    QTest::newRow("level in mV") << 1 << "10"
                                 << "50"
                                 << "10"
                                 << "mVac" << steps(10, 50, 10);
    QTest::newRow("bias from 0 in mA") << 2 << "0"
                                       << "300"
                                       << "100"
                                       << "mAdc" << steps(0, 300, 100);
}

void TestSweepModel::recordedPoints()
{
    QFETCH(int, page);
    QFETCH(QString, start);
    QFETCH(QString, stop);
    QFETCH(QString, step);
    QFETCH(QString, unit);
    QFETCH(QList<double>, expected);
    // Setting 6 set to "INT ON" lets the bias row on page 2 run; biasSweepNeedsTheBiasOn shows the
    // other values refuse it. The frequency and level rows do not depend on it.
    SweepStation w(LinkTestStation::fixture(), {{6, "INT ON"}});
    QVERIFY(w.isReady());

    QVERIFY(w.runLine(page, start, stop, step, unit));
    QCOMPARE(w.xValues(1), expected);
    QCOMPARE(w.model.state().MajorLineCount, 1);
    // PointIndex ends one past the recorded points, for example 22 after the 21 points from 1 to
    // 200. It counts recorded points, not measured ones, as repeatedReadBackIsRecordedOnce shows.
    QCOMPARE(w.model.state().PointIndex, expected.size() + 1);
    // The grid's rows carry the X with the unit, numbered from 1.
    const QStandardItemModel *rows = w.model.tables().text(1, false);
    QCOMPARE(rows->rowCount(), expected.size());
    QCOMPARE(rows->item(0, 0)->text(), QStringLiteral("1"));
    // The last row's X column reads like "200 KHz": the shortest float text, a space, then the
    // unit exactly as typed.
    QCOMPARE(rows->item(expected.size() - 1, 1)->text(),
             ShortestFloatText(expected.last()) + QLatin1Char(' ') + unit);
    // Each X is what the analyser was sent and answered.
    QCOMPARE(w.model.state().MajorPoints.at(1, 1), ShortestFloatText(expected.first()));
    QCOMPARE(w.model.state().MajorLines[1].KindName, SweepKindName(page));
    // Descriptions are stored with one space on each side of the text given to the question.
    QCOMPARE(w.model.state().MajorLines[1].Description, QStringLiteral(" coil "));
    QCOMPARE(w.op().unanswered, 0);
    QVERIFY(!w.s.driver.SweepActive);
    // The line ends with the bias off and the inputs locked for the next line.
    QCOMPARE(w.s.sent().last(), QStringLiteral("IMP:BIAS OFF"));
    // A finished line locks the sweep inputs, so tests that run another line re-enable them first.
    QVERIFY(!w.model.isEnabled(TSweepModel::InputName(page, TSweepModel::ifStart)));
    QVERIFY(w.model.isEnabled(QStringLiteral("BtnStart")));
    QVERIFY(!w.model.isEnabled(QStringLiteral("BtnStop")));
}

void TestSweepModel::firstPointIsMeasuredThreeTimes()
{
    SweepStation w;
    QVERIFY(w.isReady());
    // Drops the commands sent while the station got ready, so `sent` starts with the sweep's own
    // first command.
    w.s.sent();
    QVERIFY(w.runLine(0, "5", "10", "5", "KHz"));
    const QStringList sent = w.s.sent();
    // The first point: every setting again (the sweep made the cache stale), three
    // triggers, then the read-back. The stop point is measured in the loop and once more.
    QCOMPARE(sent.first(), QStringLiteral("IMP"));
    // Each nominal frequency is set only once: 5 kHz for the first point and 10 kHz for the stop.
    QCOMPARE(sent.count(QStringLiteral("IMP:FREQ 5KHz")), 1);
    QCOMPARE(sent.count(QStringLiteral("IMP:FREQ 10KHz")), 1);
    QCOMPARE(sent.count(QStringLiteral("IMP:TRIG")), 3 + 2);
    QCOMPARE(sent.count(QStringLiteral("IMP:FREQ?")), 1 + 2);
    // Counts the triggers before the first read-back: the three measurements of the first point.
    QCOMPARE(sent.mid(0, sent.indexOf(QStringLiteral("IMP:FREQ?"))).count("IMP:TRIG"), 3);
    // A minor result of "OFF" is measured as "R" while the sweep runs.
    QVERIFY(sent.contains(QStringLiteral("IMP:FUNC:R")));
    // The minor unit follows the R measurement that replaced "OFF", hence Ohm.
    QCOMPARE(w.model.state().SweepMinorUnit, QStringLiteral("Ohm"));
}

void TestSweepModel::tenthLineRunsEleventhIsRefused()
{
    SweepStation w;
    QVERIFY(w.isReady());
    for (int line = 1; line <= MaxSweepLines; ++line) {
        // Re-enables the inputs that the previous line locked, as a user would before the next
        // Start.
        w.model.enable(TSweepModel::InputNames(), true);
        QVERIFY(w.runLine(0, "2", "4", "1", "KHz", QStringLiteral("line %1").arg(line)));
        QCOMPARE(w.xValues(line), (QList<double>{2, 3, 4}));
    }
    QCOMPARE(w.model.state().MajorLineCount, 10);
    // Series titles carry the description with the same padding spaces as stored descriptions.
    QCOMPARE(w.model.seriesTitle(10), QStringLiteral(" line 10 "));
    w.op().clear();
    // With MaxSweepLines lines recorded, Start refuses before any question. The only text shown is
    // graphic 22, and neither line count moves.
    QVERIFY(!w.model.BtnStartClick());
    QCOMPARE(w.op().texts(), QStringList{graphic(22)});
    QCOMPARE(w.model.state().MajorLineCount, 10);
    QCOMPARE(w.model.state().MinorLineCount, 10);
}

void TestSweepModel::stepOfZeroStartsNothing()
{
    SweepStation w;
    QVERIFY(w.isReady());
    QSignalSpy focus(&w.model, &TSweepModel::focusRequested);
    // A step of 0 is refused at Start with warning 25. Focus goes to the frequency step edit,
    // every input stays editable and no line is counted.
    w.model.setInputText(0, TSweepModel::ifStep, QStringLiteral("0"));
    QVERIFY(!w.model.BtnStartClick());
    QCOMPARE(w.op().texts(), QStringList{graphic(25)});
    QCOMPARE(w.op().asked.first().kind, int(mkWarning));
    QCOMPARE(focus.last().at(0).toString(), QStringLiteral("EditStepFreq"));
    for (const QString &input : TSweepModel::InputNames())
        QVERIFY2(w.model.isEnabled(input), qPrintable(input));
    QCOMPARE(w.model.state().MajorLineCount, 0);
}

// Each row lists the graphic texts Start shows before the description question. These warnings do
// not stop the line: the run still records at least its start and stop.
void TestSweepModel::startWarningsOnlyWarn_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("stop");
    QTest::addColumn<QList<int>>("warnings");
    QTest::newRow("frequency from 0") << 0 << "0"
                                      << "3" << QList<int>{21};
    QTest::newRow("level stop below start") << 1 << "50"
                                            << "30" << QList<int>{24};
    QTest::newRow("bias from 0: no warning") << 2 << "0"
                                             << "30" << QList<int>{};
}

void TestSweepModel::startWarningsOnlyWarn()
{
    QFETCH(int, page);
    QFETCH(QString, start);
    QFETCH(QString, stop);
    QFETCH(QList<int>, warnings);
    SweepStation w(LinkTestStation::fixture(), {{6, "INT ON"}});
    QVERIFY(w.isReady());
    // An empty unit leaves the page's unit as it was; the step of 10 is common to every row.
    QVERIFY(w.runLine(page, start, stop, "10", QString()));
    QStringList expected;
    for (int number : warnings)
        expected << graphic(number);
    // The description question ends with the number of the line about to run, here "1 :".
    expected << MessageText(tlInputBox, 0) + QStringLiteral("1 :");
    QCOMPARE(w.op().texts(), expected);
    QCOMPARE(w.model.state().MajorLineCount, 1);
    QVERIFY(w.model.tables().numeric(1, false)->rowCount() >= 2);
}

void TestSweepModel::descriptionRefused_data()
{
    QTest::addColumn<bool>("earlierLine");
    QTest::newRow("first line") << false;
    QTest::newRow("after a line") << true;
}

void TestSweepModel::descriptionRefused()
{
    QFETCH(bool, earlierLine);
    SweepStation w;
    QVERIFY(w.isReady());
    if (earlierLine)
        QVERIFY(w.runLine(0, "2", "4", "1", "KHz"));
    QMap<QString, bool> enabledBefore;
    for (const QString &input : TSweepModel::InputNames())
        enabledBefore.insert(input, w.model.isEnabled(input));
    const TSweepInputs before = w.model.inputs(0);
    const QList<double> rowsBefore = w.xValues(1);
    const QString title2 = w.model.seriesTitle(2);
    w.op().clear();
    w.s.sent();

    // The dialog cancelled or closed with its "X": no description.
    QVERIFY(!w.model.BtnStartClick());
    QCOMPARE(w.op().asked.size(), 1);
    QCOMPARE(w.op().asked.first().what, QStringLiteral("text"));
    // The question names the line that would run next: 1 on an empty sweep, 2 after one line.
    QCOMPARE(w.op().asked.first().text, MessageText(tlInputBox, 0) + (earlierLine ? "2 :" : "1 :"));
    QCOMPARE(w.model.state().MajorLineCount, earlierLine ? 1 : 0);
    QCOMPARE(w.model.state().MinorLineCount, earlierLine ? 1 : 0);
    QCOMPARE(w.model.inputs(0).start, before.start);
    QCOMPARE(w.model.inputs(0).step, before.step);
    for (const QString &input : TSweepModel::InputNames())
        QCOMPARE(w.model.isEnabled(input), enabledBefore.value(input));
    QCOMPARE(w.xValues(1), rowsBefore);
    QCOMPARE(w.model.seriesTitle(2), title2);
    QVERIFY(w.model.isEnabled(QStringLiteral("BtnStart")));
    QVERIFY(!w.s.sent().contains(QStringLiteral("IMP:TRIG")));
}

void TestSweepModel::stopKeepsTheMeasuredPoints_data()
{
    QTest::addColumn<int>("linesBefore");
    // A value of 0 means the click comes from a timer during the first point instead of from
    // pointRecorded.
    QTest::addColumn<int>("stopAfter"); // recorded points of the running line at the click
    QTest::newRow("first line") << 0 << 3;
    QTest::newRow("second line") << 1 << 3;
    QTest::newRow("during the first point") << 0 << 0;
}

void TestSweepModel::stopKeepsTheMeasuredPoints()
{
    QFETCH(int, linesBefore);
    QFETCH(int, stopAfter);
    SweepStation w;
    QVERIFY(w.isReady());
    for (int line = 1; line <= linesBefore; ++line)
        QVERIFY(w.runLine(0, "2", "4", "1", "KHz"));
    w.model.enable(TSweepModel::InputNames(), true);
    const int running = linesBefore + 1;
    // Checks that Stop is enabled at the moment of the click, so a disabled button fails the test
    // instead of being clicked anyway.
    const auto stop = [&] {
        QVERIFY(w.model.isEnabled(QStringLiteral("BtnStop")));
        w.model.BtnStopClick();
    };
    // The model is the context object, so the handler goes away with the model. It clicks Stop
    // once the running line's major table reaches stopAfter rows.
    connect(&w.model, &TSweepModel::pointRecorded, &w.model, [&](int line) {
        if (stopAfter > 0 && line == running
            && w.model.tables().numeric(line, false)->rowCount() == stopAfter)
            stop();
    });
    if (stopAfter == 0) // in the waits between the three measurements of the first point
        w.s.t.station.clock.startTimer(300, true, stop);
    QVERIFY(w.runLine(0, "1", "200", "10", "KHz"));
    // The line ends after the point being measured, and keeps its points.
    const QList<double> kept = stopAfter == 0 ? QList<double>{1} : QList<double>{1, 10, 20};
    QCOMPARE(w.model.state().MajorLineCount, running);
    QCOMPARE(w.model.state().MinorLineCount, running);
    QCOMPARE(w.xValues(running), kept);
    QCOMPARE(w.model.tables().text(running, true)->rowCount(), int(kept.size()));
    QVERIFY(w.model.seriesActive(running));
    QCOMPARE(w.model.state().MajorLines[size_t(running)].PointCount, int(kept.size()));
    QVERIFY(w.model.state().ResultsUnsaved);
    QCOMPARE(w.op().texts().contains(graphic(89)), false); // the progress window, no question
    if (linesBefore > 0)
        QCOMPARE(w.xValues(1), (QList<double>{2, 3, 4}));
    // As after any line: the next can start, and Delete removes the stopped one.
    for (const char *name : {"BtnStart", "BtnDelete", "BtnReset", "BtnSave2"})
        QVERIFY2(w.model.isEnabled(QLatin1String(name)), name);
    QVERIFY(!w.model.isEnabled(QStringLiteral("BtnStop")));
    // Delete removes the stopped line and empties its table. With no earlier line the inputs
    // unlock again, as on a fresh sweep.
    w.model.BtnDeleteClick();
    QCOMPARE(w.model.state().MajorLineCount, linesBefore);
    QCOMPARE(w.model.tables().numeric(running, false)->rowCount(), 0);
    if (linesBefore == 0)
        for (const QString &input : TSweepModel::InputNames())
            QVERIFY2(w.model.isEnabled(input), qPrintable(input));
}

void TestSweepModel::stopInTheLastWaitsOfALineEndsNoOther_data()
{
    QTest::addColumn<bool>("reopen");
    QTest::newRow("next line") << false;
    QTest::newRow("first line after reopening") << true;
}

void TestSweepModel::stopInTheLastWaitsOfALineEndsNoOther()
{
    QFETCH(bool, reopen);
    SweepStation w;
    QVERIFY(w.isReady());
    bool pressed = false;
    connect(&w.model, &TSweepModel::pointRecorded, &w.model, [&](int line) {
        if (pressed || line != 1 || w.model.tables().numeric(1, false)->rowCount() != 3)
            return;
        pressed = true;
        // Stop is still enabled in the waits after the line's last point.
        w.s.t.station.clock.startTimer(50, true, [&] {
            QVERIFY(w.model.isEnabled(QStringLiteral("BtnStop")));
            w.model.BtnStopClick();
        });
    });
    QVERIFY(w.runLine(0, "2", "4", "1", "KHz"));
    QVERIFY(pressed);
    QCOMPARE(w.model.state().MajorLineCount, 1);
    if (reopen)
        w.model.Open(skFrequency);
    w.model.enable(TSweepModel::InputNames(), true);
    QVERIFY(w.runLine(0, "5", "7", "1", "KHz"));
    const int line = reopen ? 1 : 2;
    QCOMPARE(w.model.state().MajorLineCount, line);
    // The following line runs in full, so the earlier Stop was spent on the line it was pressed
    // in.
    QCOMPARE(w.xValues(line), (QList<double>{5, 6, 7}));
}

void TestSweepModel::thirdOverRangeTakesThePreviousValues()
{
    // Triggers 1 to 3 measure the first point, 4 the point at 10 kHz; the point at 20 kHz
    // is over range in all three driver tries of all three measurements (5 to 13).
    QByteArray faults = "[";
    // Builds a JSON array of nine faults, one per trigger from 5 to 13, and leaves the comma off
    // the first entry.
    for (int trigger = 5; trigger <= 13; ++trigger)
        faults += (trigger > 5 ? "," : "") + triggerFault(trigger, overRange);
    SweepStation w(SweepStation::fixtureWith(faults + "]", realCoil));
    QVERIFY(w.isReady());
    QVERIFY(w.runLine(0, "1", "30", "10", "KHz"));
    QCOMPARE(w.xValues(1), (QList<double>{1, 10, 20, 30}));
    const QList<double> values = w.column(1, 1);
    // The 20 kHz point takes the 10 kHz result instead of an over-range value, while 30 kHz
    // measures again and reads higher.
    QCOMPARE(values.at(2), values.at(1));
    QVERIFY(values.at(3) > values.at(1));
    QCOMPARE(w.model.state().MajorPoints.at(3, 2), w.model.state().MajorPoints.at(2, 2));
    // The X keeps the nominal 20, so only the results are copied from the previous point.
    QCOMPARE(w.model.state().MajorPoints.at(3, 1), QStringLiteral("20"));
    QVERIFY(w.op().texts().contains(QStringLiteral("Result out of Range next3")));
    // The out-of-range message appears exactly once, for the one point that failed all its tries.
    QCOMPARE(w.op().texts().count(QStringLiteral("Result out of Range next3")), 1);
}

void TestSweepModel::overRangeOnceIsMeasuredAgain()
{
    // The point at 10 kHz is over range in the three tries of its first measurement only.
    QByteArray faults = "[" + triggerFault(4, overRange) + "," + triggerFault(5, overRange) + ","
                        + triggerFault(6, overRange) + "]";
    SweepStation w(SweepStation::fixtureWith(faults, realCoil));
    QVERIFY(w.isReady());
    QVERIFY(w.runLine(0, "1", "20", "10", "KHz"));
    const QList<double> values = w.column(1, 1);
    QCOMPARE(values.size(), 3);
    // The 10 kHz value comes from a later measurement and, on this coil, is above the 1 kHz one,
    // so it is not a copy.
    QVERIFY(values.at(1) > values.at(0));
    QVERIFY(!w.op().texts().join(' ').contains(QStringLiteral("out of Range")));
}

void TestSweepModel::repeatedReadBackIsRecordedOnce()
{
    // The third frequency query answers 10 kHz again for the nominal 20 kHz.
    SweepStation w(
        SweepStation::fixtureWith("[" + commandFault("IMP:FREQ?", 3, "10.0000E+3") + "]"));
    QVERIFY(w.isReady());
    QVERIFY(w.runLine(0, "1", "40", "10", "KHz"));
    // The point whose read-back repeats 10 kHz is not recorded, and the line goes on at 30 kHz.
    QCOMPARE(w.xValues(1), (QList<double>{1, 10, 30, 40}));
    QCOMPARE(w.model.state().MajorPoints.at(3, 1), QStringLiteral("30"));
    // 4 recorded points plus 1 gives 5, although five points were measured.
    QCOMPARE(w.model.state().PointIndex, 5);
}

// Digits and backspace are always taken. One separator, point or comma, is taken only when the
// cursor is past the first position and the text holds no separator yet. A minus sign and letters
// are refused.
void TestSweepModel::decimalSeparatorRule_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("taken");
    QTest::newRow("digit") << "12" << 2 << "5" << true;
    QTest::newRow("backspace") << "12" << 2 << "\b" << true;
    QTest::newRow("point after digits") << "12" << 2 << "." << true;
    QTest::newRow("comma after digits") << "12" << 1 << "," << true;
    QTest::newRow("point into empty edit") << "" << 0 << "." << false;
    QTest::newRow("point at the first position") << "12" << 0 << "." << false;
    QTest::newRow("second point") << "1.5" << 3 << "." << false;
    QTest::newRow("point after a comma") << "1,5" << 3 << "." << false;
    QTest::newRow("comma after a point") << "1.5" << 1 << "," << false;
    QTest::newRow("minus") << "12" << 0 << "-" << false;
    QTest::newRow("letter") << "12" << 2 << "e" << false;
}

void TestSweepModel::decimalSeparatorRule()
{
    QFETCH(QString, text);
    QFETCH(int, cursor);
    QFETCH(QString, key);
    QFETCH(bool, taken);
    // key.at(0) turns the one-character row text into the QChar the rule takes; "\b" is backspace.
    QCOMPARE(TSweepModel::AcceptsKey(text, cursor, key.at(0)), taken);
}

// Fields index start, stop, unit and step as 0 to 3, in the same order as the list built from
// TSweepInputs below. A refused value keeps the focus in its own edit and shows its warning. An
// empty number becomes "0".
void TestSweepModel::enterInAnInput_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("warning"); // graphic text, -1 none
    QTest::addColumn<QString>("after");
    QTest::newRow("start on") << 0 << 0 << "5"
                              << "EditStopFreq" << -1 << "5";
    QTest::newRow("frequency stop to Start") << 0 << 1 << "5"
                                             << "BtnStart" << -1 << "5";
    QTest::newRow("level stop to its unit") << 1 << 1 << "5"
                                            << "EditUnitLevel" << -1 << "5";
    QTest::newRow("bias stop to its unit") << 2 << 1 << "5"
                                           << "EditUnitBias" << -1 << "5";
    QTest::newRow("step to Start") << 2 << 3 << "2,5"
                                   << "BtnStart" << -1 << "2,5";
    QTest::newRow("unit to step") << 1 << 2 << "Vac"
                                  << "EditStepLevel" << -1 << "Vac";
    QTest::newRow("frequency step 0") << 0 << 3 << "0"
                                      << "EditStepFreq" << 99 << "0";
    QTest::newRow("level start 0") << 1 << 0 << "0"
                                   << "EditStartLevel" << 149 << "0";
    QTest::newRow("not a number") << 0 << 1 << ""
                                  << "EditStopFreq" << -1 << "0";
}

void TestSweepModel::enterInAnInput()
{
    QFETCH(int, page);
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(QString, focus);
    QFETCH(int, warning);
    QFETCH(QString, after);
    SweepStation w;
    QVERIFY(w.isReady());
    QSignalSpy focused(&w.model, &TSweepModel::focusRequested);
    const auto input = TSweepModel::InputField(field);
    w.model.setInputText(page, input, text);
    // EditEnter validates the text and moves focus. On the frequency page the stop goes straight
    // to Start; on the level and bias pages it goes to their unit choice.
    w.model.EditEnter(page, input);
    QCOMPARE(focused.last().at(0).toString(), focus);
    QCOMPARE(w.op().texts(), warning < 0 ? QStringList() : QStringList{graphic(warning)});
    const TSweepInputs in = w.model.inputs(page);
    QCOMPARE(QStringList({in.start, in.stop, in.unit, in.step}).at(field), after);
    // A click empties a number edit; the unit choice keeps its text.
    w.model.EditClicked(page, input);
    const TSweepInputs clicked = w.model.inputs(page);
    QCOMPARE(QStringList({clicked.start, clicked.stop, clicked.unit, clicked.step}).at(field),
             input == TSweepModel::ifUnit ? after : QString());
}

void TestSweepModel::inductanceRisesTowardSelfResonance()
{
    // An empty fault list with realCoil gives the coil's physics without injected answers.
    SweepStation w(SweepStation::fixtureWith("[]", realCoil));
    QVERIFY(w.isReady());
    QVERIFY(w.runLine(0, "100", "900", "100", "KHz"));
    const QList<double> inductance = w.column(1, 1);
    QCOMPARE(inductance.size(), 9);
    QCOMPARE(w.model.state().SweepMajorUnit, QStringLiteral("mH"));
    // The bounds fit a coil with parallel winding capacitance, L/(1-(f/f0)²) with f0 = 1/(2π√(LC))
    // ≈ 1.0 MHz for 1 mH and 25 pF. At 100 kHz that is about 1.01 mH, and at 900 kHz about 5 mH,
    // above four times the first.
    QVERIFY(qAbs(inductance.first() - 1.01) < 0.01); // barely above 1 mH far below 1 MHz
    for (int i = 1; i < inductance.size(); ++i)
        QVERIFY2(inductance.at(i) > inductance.at(i - 1), qPrintable(QString::number(i)));
    QVERIFY(inductance.last() > 4 * inductance.first());
}

void TestSweepModel::inductanceFallsPastSaturation()
{
    SweepStation w(SweepStation::fixtureWith("[]", realCoil), {{6, "INT ON"}});
    QVERIFY(w.isReady());
    QVERIFY(w.runLine(2, "0", "1000", "100", "mAdc"));
    // Eleven bias points from 0 to 1000 mA, all recorded although they lie past the coil's 0.5 A
    // saturation current.
    QCOMPARE(w.xValues(1), steps(0, 1000, 100));
    const QList<double> inductance = w.column(1, 1);
    QVERIFY(qAbs(inductance.first() - 1.0) < 0.001);
    for (int i = 1; i < inductance.size(); ++i)
        QVERIFY2(inductance.at(i) < inductance.at(i - 1), qPrintable(QString::number(i)));
    // Index 5 is the 500 mA point, the saturationCurrent given in realCoil.
    QVERIFY(inductance.at(5) < 0.6 * inductance.first()); // half at the saturation current
    QVERIFY(inductance.last() < 0.1 * inductance.first());
}

void TestSweepModel::sweepDataFileOfTwoLines()
{
    SweepStation w;
    QVERIFY(w.isReady());
    w.s.program.TestFileName = QStringLiteral("Coil.ziz");
    QVERIFY(w.runLine(0, "2", "4", "1", "KHz", QStringLiteral("a")));
    QVERIFY(w.runLine(0, "2", "4", "1", "KHz", QStringLiteral("b")));
    const QString path = w.s.t.station.path(QStringLiteral("two.csv"));
    // WriteSweepFileTo returns an empty text when the file was written and a problem text
    // otherwise.
    QCOMPARE(w.model.WriteSweepFileTo(path), QString());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file is read as Latin-1 and split on CRLF. Six header lines, three point rows and the
    // empty piece after the last CRLF make ten.
    const QStringList lines = QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"));
    QCOMPARE(lines.size(), 6 + 3 + 1);
    QVERIFY(lines.at(0).startsWith(QStringLiteral("1START;")));
    QVERIFY(lines.at(0).endsWith(
        QStringLiteral(";Coil.ziz;Step-1;Major and Minor Results;Points;3;3;")));
    QCOMPARE(lines.at(4), QStringLiteral("Parameter;Major;Minor;Major;Minor;"));
    // Each line adds a Major and a Minor column, both headed by its padded description.
    QCOMPARE(lines.at(5), QStringLiteral("Frequency; a ; a ; b ; b ;"));
    QVERIFY(
        lines.at(2).startsWith(QStringLiteral("Frequency in KHz;Result in mH;mH;1;2;4;KHz;1;")));
    for (int row = 6; row < 9; ++row)
        QCOMPARE(lines.at(row).count(QLatin1Char(';')), 5);
    QVERIFY(lines.at(6).startsWith(QStringLiteral("2;1;")));
    QCOMPARE(lines.last(), QString());
}

void TestSweepModel::descriptionsAFileCannotHoldAreRefused_data()
{
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("refused"); // the characters named, empty when taken
    // Latin-1 covers letters such as ü and µ, but neither Chinese characters nor the euro sign.
    // The refused column holds the characters the refusal must quote.
    QTest::newRow("Western European letters") << QString::fromUtf8("Spule für 5 µH") << "";
    QTest::newRow("Chinese") << QString::fromUtf8("线圈 1") << QString::fromUtf8("线圈");
    QTest::newRow("euro sign") << QString::fromUtf8("coil 5 €") << QString::fromUtf8("€");
}

void TestSweepModel::descriptionsAFileCannotHoldAreRefused()
{
    QFETCH(QString, description);
    QFETCH(QString, refused);
    SweepStation w;
    QVERIFY(w.isReady());
    const bool started = w.runLine(0, "2", "4", "1", "KHz", description);
    QCOMPARE(started, refused.isEmpty());
    QCOMPARE(w.model.state().MajorLineCount, refused.isEmpty() ? 1 : 0);
    if (refused.isEmpty()) {
        QCOMPARE(w.model.state().MajorLines[1].Description, " " + description + " ");
        // Only the description question is asked when it is taken, and the text survives a write
        // and a read back unchanged.
        QCOMPARE(w.op().asked.size(), 1); // the description only
        const QString path = w.s.t.station.path(QStringLiteral("latin.csv"));
        QCOMPARE(w.model.WriteSweepFileTo(path), QString());
        QVERIFY(ReadSweepFileFrom(path).descriptions.contains(" " + description + " "));
    } else {
        // A refused description adds a second message that quotes the characters the file cannot
        // hold, and no line starts.
        QCOMPARE(w.op().asked.size(), 2);
        QVERIFY2(w.op().asked.last().text.contains("\"" + refused + "\""),
                 qPrintable(w.op().asked.last().text));
    }
}

void TestSweepModel::savingNeverChangesACharacter()
{
    // Setting 21 gets an Ω, a character outside Latin-1, that reaches the file.
    SweepStation w(LinkTestStation::fixture(), {{21, QString::fromUtf8("Z in Ω")}});
    QVERIFY(w.isReady());
    QVERIFY(w.runLine(0, "2", "4", "1", "KHz"));
    const QString path = w.s.t.station.path(QStringLiteral("omega.csv"));
    const QString problem = w.model.WriteSweepFileTo(path);
    QVERIFY2(problem.contains(path) && problem.contains(QString::fromUtf8("\"Ω\"")),
             qPrintable(problem));
    // The problem names the path and the quoted character, and no file is left behind, partial or
    // otherwise.
    QVERIFY(!QFile::exists(path));
}

void TestSweepModel::savedOnlyWhenWritten_data()
{
    QTest::addColumn<bool>("confirmed");
    QTest::newRow("save dialog cancelled") << false;
    QTest::newRow("file not written") << true;
}

void TestSweepModel::savedOnlyWhenWritten()
{
    QFETCH(bool, confirmed);
    SweepStation w;
    QVERIFY(w.isReady());
    QVERIFY(w.runLine(0, "2", "4", "1", "KHz"));
    // A dialog answer is either cancelled or confirmed with a path in a folder that does not
    // exist. Either way nothing is written.
    const FileDialogAnswer answer{confirmed, w.s.t.station.path("no folder/lines.csv")};
    w.op().clear();
    w.op().fileAnswers << answer;
    w.model.BtnSave2Click();
    QVERIFY(w.model.state().ResultsUnsaved);
    // The close question comes; Yes with the save not done keeps the window and its line.
    w.op().messageAnswers << mrYes;
    w.op().fileAnswers << answer;
    // CloseQuery refuses to close because the save behind the Yes did not happen.
    QVERIFY(!w.model.CloseQuery());
    QVERIFY(w.op().texts().contains(graphic(16)));
    // Reset's Yes with the save not done keeps the line too.
    w.op().messageAnswers << mrYes;
    w.op().fileAnswers << answer;
    w.model.BtnResetClick();
    QVERIFY(w.op().texts().contains(graphic(85)));
    QCOMPARE(w.model.state().MajorLineCount, 1);
    QCOMPARE(w.xValues(1), (QList<double>{2, 3, 4}));
    QVERIFY(w.model.state().ResultsUnsaved);
    QVERIFY(w.model.isEnabled(QStringLiteral("BtnSave2")));
    // Once written, the window closes without asking.
    w.op().clear();
    // A confirmed path in the station's own folder is written, which clears ResultsUnsaved.
    w.op().fileAnswers << FileDialogAnswer{true, w.s.t.station.path("lines.csv")};
    w.model.BtnSave2Click();
    QVERIFY(!w.model.state().ResultsUnsaved);
    QVERIFY(w.model.CloseQuery());
    // After the write, closing shows only graphic 90.
    QCOMPARE(w.op().texts(), QStringList{graphic(90)});
}

void TestSweepModel::biasSweepNeedsTheBiasOn_data()
{
    QTest::addColumn<QString>("bias");
    QTest::addColumn<bool>("runs");
    QTest::newRow("BIAS OFF") << "BIAS OFF" << false;
    QTest::newRow("INT OFF") << "INT OFF" << false;
    QTest::newRow("INT ON") << "INT ON" << true;
}

void TestSweepModel::biasSweepNeedsTheBiasOn()
{
    QFETCH(QString, bias);
    QFETCH(bool, runs);
    // Setting 6 carries the row's bias text. A bias sweep on page 2 needs it to be "INT ON".
    SweepStation w(LinkTestStation::fixture(), {{6, bias}});
    QVERIFY(w.isReady());
    w.s.sent();
    QCOMPARE(w.runLine(2, "0", "300", "100", "mAdc"), runs);
    if (runs) {
        QCOMPARE(w.xValues(1), steps(0, 300, 100));
        return;
    }
    // A refused start shows one message that names the current bias setting, counts no line and
    // sends no trigger.
    QCOMPARE(w.op().texts().size(), 1);
    QVERIFY2(w.op().texts().at(0).contains(bias), qPrintable(w.op().texts().at(0)));
    QCOMPARE(w.model.state().MajorLineCount, 0);
    QVERIFY(!w.s.sent().contains(QStringLiteral("IMP:TRIG")));
}

// Runs the tests with a QCoreApplication and no GUI. The moc include that follows is needed
// because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestSweepModel)
#include "tst_sweepmodel.moc"

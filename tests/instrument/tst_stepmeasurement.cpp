/*
 * Tests how the driver measures one step against the simulated analyser: repeats of failing
 * results, unreadable replies, derived RATIO, DIFF and DELTA results and their history, the
 * external-bias adjustment, the DC delay countdown, sweep and transformer steps, settings out of
 * range, and contact switching. Scripted fixtures answer each trigger with a given reply, so
 * limits and derived values can be traced with exact numbers. Checks cover the lines sent,
 * StepResult and StepFail, the driver's signals, operator messages and the recording scanner's
 * calls.
 */
#include "tests/instrument/drivertestsupport.h"

#include <QSignalSpy>
#include <QTest>

// One step measured through the link against the simulated analyser: tries, derived
// results, the fixture adjustment, the DC delay, transformer steps and the contacts.
class TestStepMeasurement : public QObject
{
    Q_OBJECT
private slots:
    void failingResultIsMeasuredUpToThreeTimes_data();
    void failingResultIsMeasuredUpToThreeTimes();
    void replyThatIsNoNumber_data();
    void replyThatIsNoNumber();
    void derivedResults_data();
    void derivedResults();
    void derivedStepsAndTheHistory();
    void deltaComparesEveryTry();
    void fixtureAdjustment_data();
    void fixtureAdjustment();
    void dcDelayCountsDown_data();
    void dcDelayCountsDown();
    void dcDelayEndsEarlyOnEscape();
    void dcDelayOfUnreadableTextIsToldAndSkipped();
    void sweepMeasuresAMinorResult();
    void transformerStep_data();
    void transformerStep();
    void stepWithoutModeMeasuresNothing();
    void settingTheAnalyserCannotTakeIsNeverSent_data();
    void settingTheAnalyserCannotTakeIsNeverSent();
    void contactsAreSwitched_data();
    void contactsAreSwitched();
};

namespace {
using Fields = QHash<int, QString>;

// Counts the triggers of both modes. Each try of a step sends one trigger, so this gives the
// number of tries.
int triggers(const QStringList &lines)
{
    return int(lines.count(QStringLiteral("IMP:TRIG")) + lines.count(QStringLiteral("TRAN:TRIG")));
}

// Splits a row's '|'-separated replies into Latin-1 byte strings, dropping empty pieces.
QByteArrayList split(const QString &replies)
{
    QByteArrayList list;
    for (const QString &reply : replies.split(QLatin1Char('|'), Qt::SkipEmptyParts))
        list << reply.toLatin1();
    return list;
}

// Pairs the replies with trigger numbers starting at 1, the form scriptedFixture takes, so the
// n-th reply answers the n-th trigger.
QList<QPair<int, QByteArray>> numbered(const QByteArrayList &replies)
{
    QList<QPair<int, QByteArray>> answers;
    for (int i = 0; i < replies.size(); ++i)
        answers.append({i + 1, replies.at(i)});
    return answers;
}
} // namespace

// Step 1 has major limits of 0.9 to 1.1 mH and minor Q limits of 2 to 4. Each reply is "major,
// minor", with the major in henries.
void TestStepMeasurement::failingResultIsMeasuredUpToThreeTimes_data()
{
    QTest::addColumn<QString>("replies"); // of the triggers in order, "|" between
    QTest::addColumn<int>("tries");
    QTest::addColumn<QString>("major");
    QTest::addColumn<bool>("fail");
    QTest::newRow("passes at once") << "1.00E-3, 3.0" << 1 << "1.00E-3" << false;
    // 5, 6 and 7 mH are all above 1.1 mH, so three tries are made and the third reply is kept. The
    // fourth reply is never asked for.
    QTest::newRow("fails three times, third reply counts")
        << "5.0E-3, 3.0|6.0E-3, 3.0|7.0E-3, 3.0|1.0E-3, 3.0" << 3 << "7.0E-3" << true;
    // 5 mH fails and 1.05 mH passes on the second try, so the third reply goes unused.
    QTest::newRow("fails, then passes with the second")
        << "5.0E-3, 3.0|1.05E-3, 3.0|7.0E-3, 3.0" << 2 << "1.05E-3" << false;
    // A Q of 9 is above 4, so the minor alone causes a retry.
    QTest::newRow("minor fails, then both pass")
        << "1.0E-3, 9.0|1.0E-3, 3.0" << 2 << "1.0E-3" << false;
    QTest::newRow("minor fails every time")
        << "1.0E-3, 9.0|1.0E-3, 9.0|1.0E-3, 9.0" << 3 << "1.0E-3" << true;
}

void TestStepMeasurement::failingResultIsMeasuredUpToThreeTimes()
{
    QFETCH(QString, replies);
    DriverTestStation s(scriptedFixture(numbered(split(replies))));
    QVERIFY(s.isReady());
    setNormalStep(s.program,
                  1,
                  {{8, "0.9"}, {9, "1.1"}, {10, "mH"}, {11, "Q"}, {12, "2"}, {13, "4"}, {14, "Q"}});
    s.measure(1);
    QTEST(triggers(s.sent()), "tries");
    QTEST(s.driver.StepResult.MajorReply, "major");
    QTEST(s.driver.StepFail, "fail");
    // StepFail follows from either result failing.
    QCOMPARE(s.driver.StepResult.MajorFail || s.driver.StepResult.MinorFail, s.driver.StepFail);
    // The display is the mantissa SplitReply gives for the kept reply, followed by the step's mH
    // unit.
    QCOMPARE(s.driver.StepResult.MajorDisplay,
             SplitReply(s.driver.StepResult.MajorReply, 11).mantissa + QStringLiteral(" mH"));
    QCOMPARE(s.driver.MeasuredKind, int(Driver7180::NormalStep));

    // A later passing step leaves the pass failed.
    const bool failed = s.driver.StepFail;
    setNormalStep(s.program, 2);
    s.measure(2);
    QCOMPARE(s.driver.StepFail, failed);
}

// low and high are step 1's limits; by the row names, 0 and 0 mean no limits.
void TestStepMeasurement::replyThatIsNoNumber_data()
{
    QTest::addColumn<QString>("low");
    QTest::addColumn<QString>("high");
    QTest::addColumn<bool>("fail");
    QTest::newRow("with limits it fails") << "0.9"
                                          << "1.1" << true;
    QTest::newRow("without limits it passes") << "0"
                                              << "0" << false;
}

void TestStepMeasurement::replyThatIsNoNumber()
{
    QFETCH(QString, low);
    QFETCH(QString, high);
    // Three unreadable replies, one for each try a failing result can cause.
    DriverTestStation s(
        scriptedFixture({{1, "#?garbage?#"}, {2, "#?garbage?#"}, {3, "#?garbage?#"}}));
    QVERIFY(s.isReady());
    setNormalStep(s.program, 1, {{8, low}, {9, high}});
    s.measure(1);
    // An unreadable reply becomes 999E+15 in both results and is displayed as 99999999.
    QCOMPARE(s.driver.StepResult.MajorReply, QStringLiteral("999E+15"));
    QCOMPARE(s.driver.StepResult.MinorReply, QStringLiteral("999E+15"));
    QCOMPARE(s.driver.StepResult.MajorDisplay, QStringLiteral("99999999"));
    QTEST(s.driver.StepFail, "fail");
    QVERIFY(s.t.station.op.asked.isEmpty());
}

// Steps 1 and 2 measure first and second, and step 3 derives reply and display from them. For
// example, RATIO gives 1.0E-3 / 2.0E-3 = 0.500, DIFF gives 3.0E-3 − 1.0E-3 = 2.000E-3, and DELTA
// gives (110 − 100) / 100 = 10 %.
void TestStepMeasurement::derivedResults_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("derived");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("display");
    QTest::newRow("RATIO") << "2.0E-3"
                           << "1.0E-3"
                           << "RATIO"
                           << "0.500"
                           << "0.500";
    QTest::newRow("DIFF") << "3.0E-3"
                          << "1.0E-3"
                          << "DIFF"
                          << "2.000E-3"
                          << "2.000 mH";
    // 1 mH comes out as 1000.000E-6 and is displayed in µH rather than mH.
    QTest::newRow("DIFF of one milli-henry") << "2.0E-3"
                                             << "1.0E-3"
                                             << "DIFF"
                                             << "1000.000E-6"
                                             << "1000.000 \u00B5H";
    QTest::newRow("DELTA") << "100"
                           << "110"
                           << "DELTA"
                           << "10.000"
                           << "10.000 %";
    QTest::newRow("RATIO with a zero takes the later unchanged") << "0"
                                                                 << "1.5"
                                                                 << "RATIO"
                                                                 << "1.500"
                                                                 << "1.500";
    QTest::newRow("DIFF with a zero takes the earlier unchanged") << "2.0E-3"
                                                                  << "0"
                                                                  << "DIFF"
                                                                  << "2.000E-3"
                                                                  << "2.000 mH";
}

void TestStepMeasurement::derivedResults()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, derived);
    DriverTestStation s(
        scriptedFixture({{1, first.toLatin1() + ", 1.0"}, {2, second.toLatin1() + ", 1.0"}}));
    QVERIFY(s.isReady());
    setNormalStep(s.program, 1);
    setNormalStep(s.program, 2);
    // Step 3 uses unit % and takes its result only from the two earlier measurements.
    setNormalStep(s.program, 3, {{7, derived}, {10, "%"}});
    s.measure(1);
    s.measure(2);
    s.sent();
    s.measure(3);
    QVERIFY(s.sent().isEmpty()); // measures nothing
    QTEST(s.driver.StepResult.MajorReply, "reply");
    QTEST(s.driver.StepResult.MajorDisplay, "display");
    QVERIFY(!s.driver.StepFail);
}

// The two scripted replies serve steps 1 and 2. Derived steps trigger nothing, so the whole run
// uses only these two.
void TestStepMeasurement::derivedStepsAndTheHistory()
{
    DriverTestStation s(scriptedFixture({{1, "2.0E-3, 1.0"}, {2, "1.0E-3, 1.0"}}));
    QVERIFY(s.isReady());
    // Right after start-up the history is empty: the ratio is 0.
    setNormalStep(s.program, 1, {{7, "RATIO"}});
    s.measure(1);
    QCOMPARE(s.driver.StepResult.MajorReply, QStringLiteral("0.000"));

    setNormalStep(s.program, 1);
    setNormalStep(s.program, 2);
    setNormalStep(s.program, 3, {{7, "RATIO"}});
    setNormalStep(s.program, 4, {{7, "DIFF"}});
    setNormalStep(s.program, 5, {{7, "DELTA"}});
    setNormalStep(s.program, 6, {{7, "RATIO"}});
    // RATIO divides the last result by the previous one: 1.0E-3 / 2.0E-3 = 0.500. DIFF subtracts
    // the last from the previous: 2.0E-3 − 1.0E-3 = 1000.000E-6. DELTA is (newer − older) / older
    // × 100: (1.0E-3 − 2.0E-3) / 2.0E-3 = −50. The DELTA result enters the ratio history, so step
    // 6 gives −50 / 1.0E-3 = −50000.
    const QStringList expected{"2.0E-3", "1.0E-3", "0.500", "1000.000E-6", "-50.000", "-50000.000"};
    for (int step = 1; step <= 6; ++step) {
        s.measure(step);
        QCOMPARE(s.driver.StepResult.MajorReply, expected.at(step - 1));
    }
    // RATIO and DIFF leave the history; DELTA enters it.
    QCOMPARE(s.driver.History.RatioLast, QStringLiteral("-50.000"));
    QCOMPARE(s.driver.History.RatioPrevious, QStringLiteral("1.0E-3"));
    QCOMPARE(s.driver.History.DeltaNewer, QStringLiteral("1.0E-3"));
    // Only steps 1 and 2 sent a trigger. The first RATIO measure and steps 3 to 6 sent nothing.
    QCOMPARE(triggers(s.sent()), 2);
}

// Step 1 fails its 1 to 2 H limits with all three replies, and each try moves the DELTA history
// on. DELTA therefore compares the last two tries: (110 − 105) / 105 × 100 = 4.762.
void TestStepMeasurement::deltaComparesEveryTry()
{
    DriverTestStation s(scriptedFixture({{1, "100, 1.0"}, {2, "105, 1.0"}, {3, "110, 1.0"}}));
    QVERIFY(s.isReady());
    setNormalStep(s.program, 1, {{8, "1"}, {9, "2"}, {10, "H"}});
    setNormalStep(s.program, 2, {{7, "DELTA"}, {10, "%"}});
    s.measure(1);
    QVERIFY(s.driver.StepFail);
    s.measure(2);
    QCOMPARE(s.driver.History.DeltaOlder, QStringLiteral("105"));
    QCOMPARE(s.driver.StepResult.MajorReply, QStringLiteral("4.762"));
}

// External bias, on or off, scales the major by 1 + adjust / 100: 1.0E-3 × 1.02 = 1.020E-3 and
// 2.0E-3 × 0.90 = 1.800E-3. An adjustment of 0 leaves the reply text as it came. Internal bias and
// over-range replies are not scaled.
void TestStepMeasurement::fixtureAdjustment_data()
{
    QTest::addColumn<QString>("bias");
    QTest::addColumn<double>("adjust");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("major");
    QTest::addColumn<QString>("display");
    QTest::newRow("external on, 2 %") << "EXT ON" << 2.0 << "1.0E-3, 1.0"
                                      << "1.020E-3"
                                      << "1.020 mH";
    QTest::newRow("external off, 2 %") << "EXT OFF" << 2.0 << "1.0E-3, 1.0"
                                       << "1.020E-3"
                                       << "1.020 mH";
    QTest::newRow("external, -10 %") << "EXT ON" << -10.0 << "2.0E-3, 1.0"
                                     << "1.800E-3"
                                     << "1.800 mH";
    QTest::newRow("external, no adjustment") << "EXT ON" << 0.0 << "1.0E-3, 1.0"
                                             << "1.0E-3"
                                             << "1.0 mH";
    QTest::newRow("internal bias is not adjusted") << "INT ON" << 2.0 << "1.0E-3, 1.0"
                                                   << "1.0E-3"
                                                   << "1.0 mH";
    QTest::newRow("over range stays over range") << "EXT ON" << 2.0 << "999.9E+15, 999.9E+15"
                                                 << "999.9E+15"
                                                 << "99999999";
}

void TestStepMeasurement::fixtureAdjustment()
{
    QFETCH(QString, bias);
    QFETCH(double, adjust);
    QFETCH(QString, reply);
    // A passing step takes one trigger, an over-range one three; a resistance step follows.
    const bool overRange = reply.startsWith(QLatin1String("999.9"));
    QList<QPair<int, QByteArray>> answers{{1, reply.toLatin1()}};
    if (overRange)
        answers << qMakePair(2, reply.toLatin1()) << qMakePair(3, reply.toLatin1());
    // The resistance reply is numbered after the major replies, as the trigger that follows them.
    answers << qMakePair(int(answers.size()) + 1, QByteArray("2.00000"));
    DriverTestStation s(scriptedFixture(answers));
    QVERIFY(s.isReady());
    // Sets the adjustment percentage in the system settings before measuring.
    SystemSettings().DCFixtureAdjust = adjust;
    setNormalStep(s.program, 1, {{5, "100 mAdc"}, {6, bias}});
    s.measure(1);
    QTEST(s.driver.StepResult.MajorReply, "major");
    QTEST(s.driver.StepResult.MajorDisplay, "display");
    QCOMPARE(s.driver.StepFail, overRange);

    // The flag stays until the next normal step's bias is translated: a resistance step
    // that follows an external-bias step is adjusted as well.
    if (bias.startsWith(QLatin1String("EXT")) && adjust == 2) {
        setNormalStep(s.program, 2, {{6, "BIAS OFF"}, {7, "RDC"}, {10, "Ohm"}});
        s.measure(2);
        // 2.00000 Ohm × 1.02 = 2.040.
        QCOMPARE(s.driver.StepResult.MajorReply, QStringLiteral("2.040"));
    }
}

// Step 1 sets the bias value, the bias state and the delay in field 23. seconds is the expected
// start of the countdown, or 0 where no delay runs.
void TestStepMeasurement::dcDelayCountsDown_data()
{
    QTest::addColumn<QString>("bias");
    QTest::addColumn<QString>("delay");
    QTest::addColumn<bool>("skip");
    QTest::addColumn<int>("seconds");
    QTest::newRow("5 Sec. with INT ON") << "INT ON"
                                        << "5 Sec." << false << 5;
    QTest::newRow("2 Sec. with EXT ON") << "EXT ON"
                                        << "2 Sec." << false << 2;
    // Leading blanks in the delay field are accepted.
    QTest::newRow("legacy blanks") << "INT ON"
                                   << "  3 Sec." << false << 3;
    QTest::newRow("bias off") << "BIAS OFF"
                              << "5 Sec." << false << 0;
    QTest::newRow("internal bias off") << "INT OFF"
                                       << "5 Sec." << false << 0;
    // 3600 seconds gives no delay while 3599 counts down, so 3599 is the longest delay taken.
    QTest::newRow("3600 Sec.") << "INT ON"
                               << "3600 Sec." << false << 0;
    QTest::newRow("3599 Sec.") << "INT ON"
                               << "3599 Sec." << false << 3599;
    QTest::newRow("skipped by the sweep") << "INT ON"
                                          << "5 Sec." << true << 0;
}

void TestStepMeasurement::dcDelayCountsDown()
{
    QFETCH(QString, bias);
    QFETCH(QString, delay);
    QFETCH(bool, skip);
    QFETCH(int, seconds);
    DriverTestStation s;
    QVERIFY(s.isReady());
    setNormalStep(s.program, 1, {{5, "100 mAdc"}, {6, bias}, {23, delay}});
    // With SkipDcDelay set, no delay runs.
    s.driver.SkipDcDelay = skip;
    QSignalSpy active(&s.driver, &Driver7180::dcDelayActiveChanged);
    QStringList texts;
    QList<qint64> times;
    // Records each countdown text with the tick at which it arrived, to check the one-second
    // steps.
    connect(&s.driver, &Driver7180::dcDelayTextChanged, this, [&](const QString &text) {
        texts << text;
        times << TickCount();
    });

    s.measure(1);
    const auto lines = s.sentTimed();
    if (seconds == 0) {
        QVERIFY(texts.isEmpty());
        QVERIFY(active.isEmpty());
        return;
    }
    // A delay of n seconds shows n + 1 texts, from n down to 0, spanning n × 1000 ms.
    QCOMPARE(texts.size(), seconds + 1);
    QCOMPARE(texts.first(), QStringLiteral(" %1 Sec. DC delay time active").arg(seconds));
    QCOMPARE(texts.last(), QStringLiteral(" 0 Sec. DC delay time active"));
    if (seconds == 5) {
        QCOMPARE(texts,
                 (QStringList{" 5 Sec. DC delay time active",
                              " 4 Sec. DC delay time active",
                              " 3 Sec. DC delay time active",
                              " 2 Sec. DC delay time active",
                              " 1 Sec. DC delay time active",
                              " 0 Sec. DC delay time active"}));
    }
    QCOMPARE(times.last() - times.first(), seconds * 1000);
    // dcDelayActiveChanged fires once with true at the start and once with false at the end.
    QCOMPARE(active.size(), 2);
    QCOMPARE(active.at(0).first().toBool(), true);
    QCOMPARE(active.at(1).first().toBool(), false);
    QCOMPARE(s.driver.DcDelayCount, 0);
    // After the bias went on and before the trigger.
    QCOMPARE(lines.last().second, QStringLiteral("IMP:TRIG"));
    // The line before the trigger went out no later than the first text, and the trigger follows
    // the last text by 50 ms.
    QVERIFY(lines.at(lines.size() - 2).first <= times.first());
    QCOMPARE(lines.last().first - times.last(), 50);
}

// Setting DcDelayCount to 1 when the text shows 3 makes the next tick end the delay. The texts
// arrive at 0, 1, 2 and 3 seconds, and the last one shows 0.
void TestStepMeasurement::dcDelayEndsEarlyOnEscape()
{
    DriverTestStation s;
    QVERIFY(s.isReady());
    setNormalStep(s.program, 1, {{6, "INT ON"}, {23, "5 Sec."}});
    QStringList texts;
    QList<qint64> times;
    connect(&s.driver, &Driver7180::dcDelayTextChanged, this, [&](const QString &text) {
        texts << text;
        times << TickCount();
        if (s.driver.DcDelayCount == 3)
            s.driver.DcDelayCount = 1; // what Escape in the sweep window does
    });
    s.measure(1);
    QCOMPARE(texts,
             (QStringList{" 5 Sec. DC delay time active",
                          " 4 Sec. DC delay time active",
                          " 3 Sec. DC delay time active",
                          " 0 Sec. DC delay time active"}));
    QCOMPARE(times.last() - times.first(), 3000);
}

void TestStepMeasurement::dcDelayOfUnreadableTextIsToldAndSkipped()
{
    DriverTestStation s;
    QVERIFY(s.isReady());
    // Without the blank, the delay text 5Sec. is refused.
    setNormalStep(s.program, 1, {{6, "INT ON"}, {23, "5Sec."}});
    QSignalSpy active(&s.driver, &Driver7180::dcDelayActiveChanged);
    s.measure(1);
    QVERIFY(active.isEmpty());
    QCOMPARE(s.t.station.op.texts(),
             QStringList{"The DC bias delay \"5Sec.\" of step 1 is not a whole number of "
                         "seconds; the step is measured without the delay."});
    // The step is still measured.
    QVERIFY(!s.driver.StepResult.MajorReply.isEmpty());

    // An empty delay field becomes "0 Sec." and delays nothing.
    s.t.station.op.clear();
    setNormalStep(s.program, 2, {{6, "INT ON"}, {23, ""}});
    s.measure(2);
    QCOMPARE(s.program.GetField(23, 2), QStringLiteral("0 Sec."));
    QVERIFY(active.isEmpty());
    QVERIFY(s.t.station.op.asked.isEmpty());
}

// While SweepActive is set, the driver rewrites the minor field to R and measures it; here the
// simulated value is 2.00000 Ohm.
void TestStepMeasurement::sweepMeasuresAMinorResult()
{
    DriverTestStation s;
    QVERIFY(s.isReady());
    setNormalStep(s.program, 1, {{10, "\u00B5H"}});
    s.driver.SweepActive = true;
    s.measure(1);
    QCOMPARE(s.program.GetField(11, 1), QStringLiteral("R"));
    QVERIFY(s.sent().contains(QStringLiteral("IMP:FUNC:R")));
    QCOMPARE(s.driver.StepResult.MinorReply, QStringLiteral("2.00000"));
    QCOMPARE(s.driver.StepResult.MinorDisplay, QStringLiteral("2.00000 Ohm"));
    // Shown in the step's limit unit while the sweep runs.
    QCOMPARE(s.driver.StepResult.MajorMantissa, QStringLiteral("1000.0000"));
    QCOMPARE(s.driver.StepResult.MajorUnit, QStringLiteral("\u00B5H"));
}

// The simulated transformer reads a ratio near 0.1, so limits of 0.09 to 0.11 pass on the first
// try and 0.2 to 0.3 fail after three.
void TestStepMeasurement::transformerStep_data()
{
    QTest::addColumn<QString>("low");
    QTest::addColumn<QString>("high");
    QTest::addColumn<int>("tries");
    QTest::addColumn<bool>("fail");
    QTest::newRow("inside") << "0.09"
                            << "0.11" << 1 << false;
    QTest::newRow("outside, three tries") << "0.2"
                                          << "0.3" << 3 << true;
}

void TestStepMeasurement::transformerStep()
{
    QFETCH(QString, low);
    QFETCH(QString, high);
    DriverTestStation s(transformerFixture());
    QVERIFY(s.isReady());
    setTransformerStep(s.program, 1, {{9, low}, {10, high}, {11, "N"}});
    s.measure(1);
    QTEST(triggers(s.sent()), "tries");
    QTEST(s.driver.StepFail, "fail");
    QCOMPARE(s.driver.MeasuredKind, int(Driver7180::TransformerStep));
    const TStepResult &r = s.driver.StepResult;
    QVERIFY2(qAbs(r.MeasuredValue - 0.1) < 0.002, qPrintable(r.MajorReply));
    // The transformer step has no minor display, and its minor reply is 99999999. The major
    // display is the raw reply, in unit N.
    QCOMPARE(r.MinorReply, QStringLiteral("99999999"));
    QCOMPARE(r.MajorDisplay, r.MajorReply);
    QCOMPARE(r.MajorUnit, QStringLiteral("N"));
    QVERIFY(r.MinorDisplay.isEmpty());
}

// Step 2 is cleared, so it has no mode. Nothing is sent, MeasuredKind keeps step 1's transformer
// kind, and the major result is marked failed.
void TestStepMeasurement::stepWithoutModeMeasuresNothing()
{
    DriverTestStation s(transformerFixture());
    QVERIFY(s.isReady());
    setTransformerStep(s.program, 1);
    s.measure(1);
    s.sent();
    s.program.ClearStep(2);
    s.measure(2);
    QVERIFY(s.sent().isEmpty());
    QCOMPARE(s.driver.MeasuredKind, int(Driver7180::TransformerStep));
    QVERIFY(s.driver.StepResult.MajorFail);
}

// Each row puts a value the analyser cannot take into step 2. mention is a piece of the operator
// message that names the cause.
void TestStepMeasurement::settingTheAnalyserCannotTakeIsNeverSent_data()
{
    QTest::addColumn<bool>("transformer");
    QTest::addColumn<Fields>("changes");
    QTest::addColumn<QString>("mention");
    QTest::newRow("frequency NaN") << false << Fields{{3, "NaN KHz"}} << "frequency \"NaN KHz\"";
    QTest::newRow("frequency 1e308")
        << false << Fields{{3, "1e308 KHz"}} << "frequency \"1e308 KHz\"";
    QTest::newRow("frequency above 3 MHz") << false << Fields{{3, "4 MHz"}} << "20 Hz to 3 MHz";
    QTest::newRow("level 20 V") << false << Fields{{4, "20 Vac"}} << "1 mV to 10 V";
    QTest::newRow("bias 30 A") << false << Fields{{5, "30 Adc"}, {6, "INT ON"}} << "0 to 25 A";
    // A frequency text too long for the link is refused like an out-of-range value.
    QTest::newRow("frequency the link would cut")
        << false << Fields{{3, "1.0000000000000000000000 KHz"}} << "longer than the 30";
    QTest::newRow("transformer frequency 1e308")
        << true << Fields{{3, "1e308 KHz"}} << "frequency \"1e308 KHz\"";
    QTest::newRow("transformer winding NaN")
        << true << Fields{{5, "NS"}, {8, "NaN"}} << "primary winding \"NaN\"";
}

void TestStepMeasurement::settingTheAnalyserCannotTakeIsNeverSent()
{
    QFETCH(bool, transformer);
    QFETCH(Fields, changes);
    QFETCH(QString, mention);
    DriverTestStation s(transformer ? transformerFixture() : LinkTestStation::fixture());
    QVERIFY(s.isReady());
    const auto put = [&](int step, const QHash<int, QString> &fields) {
        if (transformer)
            setTransformerStep(s.program, step, fields);
        else
            setNormalStep(s.program, step, fields);
    };
    // Step 1 leaves the analyser at its settings; step 2 asks for one it cannot take; step 3
    // is step 1 again.
    put(1, {});
    put(2, changes);
    put(3, {});
    s.measure(1);
    QVERIFY(!s.driver.StepResult.MajorFail);
    s.sent();
    // Clears the pass failure so that step 2's failure is its own.
    s.driver.StepFail = false;

    s.measure(2);
    // Nothing of the step goes out, and nothing is triggered at the settings of step 1.
    QCOMPARE(s.sent(), QStringList());
    QVERIFY(s.driver.StepResult.MajorFail);
    QVERIFY(s.driver.StepFail);
    // The refused step gets the over-range sentinel as its reply.
    QCOMPARE(s.driver.StepResult.MajorReply, OverrangeSentinel);
    QCOMPARE(s.driver.MeasuredKind,
             int(transformer ? Driver7180::TransformerStep : Driver7180::NormalStep));
    const QStringList told = s.t.station.op.texts();
    // Exactly one message is shown, and it begins with the step number.
    QCOMPARE(told.size(), 1);
    QVERIFY2(told.first().startsWith(QStringLiteral("Step 2 is not measured: ")),
             qPrintable(told.first()));
    QVERIFY2(told.first().contains(mention), qPrintable(told.first()));

    // What the analyser was last sent is still known: step 3 sends no setting again.
    s.measure(3);
    QCOMPARE(s.sent(), QStringList{transformer ? "TRAN:TRIG" : "IMP:TRIG"});
    QVERIFY(!s.driver.StepResult.MajorFail);
}

void TestStepMeasurement::contactsAreSwitched_data()
{
    // control becomes the system's ControlKind; with 5, a maintain call comes before the
    // switching.
    QTest::addColumn<int>("control");
    QTest::addColumn<bool>("transformer");
    QTest::addColumn<QString>("major");
    QTest::addColumn<QStringList>("calls");
    QTest::newRow("normal, low terminals to channel 0")
        << 0 << false << "L"
        << QStringList{"rest 0", "connect 1 5", "connect 2 6", "connect 3 0", "connect 4 0"};
    QTest::newRow("SCAN-517 is maintained first")
        << 5 << false << "L"
        << QStringList{
               "maintain", "rest 0", "connect 1 5", "connect 2 6", "connect 3 0", "connect 4 0"};
    QTest::newRow("derived step switches nothing") << 0 << false << "RATIO" << QStringList{};
    QTest::newRow("transformer")
        << 1 << true << ""
        << QStringList{"rest 1", "connect 1 1", "connect 2 2", "connect 3 3", "connect 4 4"};
}

void TestStepMeasurement::contactsAreSwitched()
{
    QFETCH(int, control);
    QFETCH(bool, transformer);
    QFETCH(QString, major);
    DriverTestStation s(transformerFixture());
    QVERIFY(s.isReady());
    SystemSettings().ControlKind = control;
    RecordingScanner scanner;
    // The driver records every switch on the local recording scanner, which lives until the end of
    // the test.
    s.driver.setScanner(&scanner);
    if (transformer)
        setTransformerStep(s.program, 1);
    else
        setNormalStep(s.program, 1, {{7, major}, {17, "5"}, {19, "6"}});
    s.measure(1);
    QTEST(scanner.calls, "calls");

    // Low terminals with contacts of their own get the relay state before them.
    if (!transformer && major == QLatin1String("L")) {
        scanner.calls.clear();
        setNormalStep(s.program, 2, {{17, "5"}, {18, "7"}, {19, "6"}, {20, "8"}});
        s.measure(2);
        QStringList expected{"rest 0",
                             "connect 1 5",
                             "connect 2 6",
                             "connect 3 0",
                             "rest 2",
                             "connect 3 7",
                             "connect 4 0",
                             "rest 2",
                             "connect 4 8"};
        if (control == 5)
            expected.prepend(QStringLiteral("maintain"));
        QCOMPARE(scanner.calls, expected);
    }
}

QTEST_GUILESS_MAIN(TestStepMeasurement)
#include "tst_stepmeasurement.moc"

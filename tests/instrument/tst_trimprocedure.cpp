/*
 * Drives TrimProcedure against the simulated analyser of a DriverTestStation in virtual time, read
 * through TickCount and the timed send log. For each procedure index the test expects a fixed
 * opening, the procedure's own commands, the verdict queries, a return to internal bias for the
 * bias procedures only, and a final "IMP". The gap after each procedure command must equal its
 * wait plus the 50 ms send delay. Other tests follow the bar through a 50 s self calibration, take
 * the pass or fail verdict from the analyser's trim result or injected faults, and check
 * runningChanged and that a nested RunTrim is ignored.
 */
#include "instrument/trimprocedure.h"
#include "tests/instrument/drivertestsupport.h"

#include <QSignalSpy>
#include <QTest>

// The trim procedures against the simulated analyser in virtual time: the command
// sequences and their waits, the bar cycling while the analyser works, and the verdict.
class TestTrimProcedure : public QObject
{
    Q_OBJECT
private slots:
    void procedureNames();
    void commandSequences_data();
    void commandSequences();
    void selfCalibrationTakes50SecondsWithTheBarCycling();
    void verdict_data();
    void verdict();
    void runningIsSignalledAndTheBarStops();
};

namespace {
// Sent before every procedure's own commands; commandSequences uses its size of 3 to find where
// those commands start in the send log.
const QStringList opening{"IMP", "IMP:BIAS INT", "CAL"};
// Follows the procedure commands in every row. The verdict fixtures name "CAL:RES?" while
// "cal:res?" is what goes out, and the noAnswer row still fails, so the simulator matches the
// query whatever its case.
const QStringList verdictQueries{"STAT:OPER:ENAB 1", "STAT:OPER:CON?", "cal:res?"};
// Appended to the expected sequence only for rows whose bias column is true.
const QStringList backToInternalBias{"IMP", "IMP:BIAS INT"};
// Every command waits 50 ms before it goes out.
constexpr int sendMs = 50;
} // namespace

void TestTrimProcedure::procedureNames()
{
    // The position in this list is the index RunTrim takes, so the row indices in
    // commandSequences_data follow this order.
    QCOMPARE(TrimProcedure::ProcedureNames(),
             (QStringList{"Self Calbration",
                          "S/C Spot Trim (Pri)",
                          "O/C Trim (Pri)",
                          "S/C Trim (Pri)",
                          "S/C Trim (BIAS)",
                          "HF Lead Comp. (BIAS)",
                          "HF Lead Comp. (3MHZ)",
                          "O/C Spot Trim (Pri)",
                          "O/C Trim (Sec)",
                          "S/C Trim (Sec)",
                          "O/C Trim (BIAS)"}));
}

void TestTrimProcedure::commandSequences_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<QList<int>>("waits"); // after each of the commands
    QTest::addColumn<bool>("bias");
    // Waits are in milliseconds: here CAL:SELF-CAL is followed 50000 + 50 = 50050 ms later by the
    // first verdict query.
    QTest::newRow("Self Calbration")
        << 0 << QStringList{"CAL:SELF-CAL"} << QList<int>{50000} << false;
    QTest::newRow("S/C Spot Trim (Pri)")
        << 1 << QStringList{"CAL:SC-TRIM-P 1"} << QList<int>{10000} << false;
    QTest::newRow("O/C Trim (Pri)")
        << 2 << QStringList{"CAL:OC-TRIM-P 4"} << QList<int>{20000} << false;
    QTest::newRow("S/C Trim (Pri)")
        << 3 << QStringList{"CAL:SC-TRIM-P 4"} << QList<int>{17000} << false;
    QTest::newRow("S/C Trim (BIAS)")
        << 4 << QStringList{"IMP", "IMP:TEST:AC", "IMP:BIAS EEXT", "CAL:SC-TRIM-P 4"}
        << QList<int>{100, 200, 1000, 500} << true;
    QTest::newRow("HF Lead Comp. (BIAS)")
        << 5 << QStringList{"IMP", "IMP:TEST:AC", "IMP:BIAS EEXT", "CAL:HF-CAL"}
        << QList<int>{50, 100, 1000, 10000} << true;
    QTest::newRow("HF Lead Comp. (3MHZ)")
        << 6 << QStringList{"CAL:HF-CAL"} << QList<int>{30000} << false;
    QTest::newRow("O/C Spot Trim (Pri)")
        << 7 << QStringList{"CAL:OC-TRIM-P 1"} << QList<int>{10000} << false;
    QTest::newRow("O/C Trim (Sec)")
        << 8 << QStringList{"CAL:OC-TRIM-PS 4"} << QList<int>{15000} << false;
    QTest::newRow("S/C Trim (Sec)")
        << 9 << QStringList{"CAL:SC-TRIM-S 4"} << QList<int>{15000} << false;
    QTest::newRow("O/C Trim (BIAS)")
        << 10 << QStringList{"IMP", "IMP:TEST:AC", "IMP:BIAS EEXT", "CAL:OC-TRIM-P 4"}
        << QList<int>{100, 100, 1000, 10000} << true;
}

void TestTrimProcedure::commandSequences()
{
    QFETCH(int, index);
    QFETCH(QStringList, commands);
    QFETCH(QList<int>, waits);
    QFETCH(bool, bias);
    DriverTestStation s;
    QVERIFY(s.isReady());
    TrimProcedure trim(s.t.link);
    trim.RunTrim(index);

    const QList<QPair<qint64, QString>> sent = s.sentTimed();
    QStringList texts;
    for (const auto &line : sent)
        texts << line.second;
    // For index 0 this gives eight lines: IMP, IMP:BIAS INT, CAL, CAL:SELF-CAL, the three verdict
    // queries, and the final IMP.
    QStringList expected = opening + commands + verdictQueries;
    if (bias)
        expected += backToInternalBias;
    expected << QStringLiteral("IMP");
    QCOMPARE(texts, expected);
    // The bias procedures end on the internal source; the others do not select it again.
    QCOMPARE(texts.mid(texts.size() - 3, 2) == backToInternalBias, bias);

    for (int i = 0; i < commands.size(); ++i) {
        // Procedure command i sits at 3 + i. Its gap is measured to the next send, which is the
        // first verdict query for the last command. Example: in S/C Trim (BIAS), i = 3 is at 6,
        // and STAT:OPER:ENAB 1 must follow 500 + 50 = 550 ms later.
        const int at = int(opening.size()) + i;
        QCOMPARE(sent.at(at + 1).first - sent.at(at).first, qint64(waits.at(i) + sendMs));
    }
    // The simulated analyser must have accepted every command, so the expected text and its syntax
    // agree.
    QVERIFY(s.t.sim().analyser().rejected().isEmpty());
    QVERIFY(!trim.trimFailed());
}

void TestTrimProcedure::selfCalibrationTakes50SecondsWithTheBarCycling()
{
    DriverTestStation s;
    QVERIFY(s.isReady());
    TrimProcedure trim(s.t.link);
    QList<QPair<qint64, int>> bar;
    connect(&trim, &TrimProcedure::barPositionChanged, this, [&bar](int position) {
        bar.append({TickCount(), position});
    });
    const qint64 start = TickCount();
    trim.RunTrim(0);
    const QList<QPair<qint64, QString>> sent = s.sentTimed();
    // Index 3 is the first command after the three opening lines; index 4 is the first verdict
    // query.
    const qint64 calibrating = sent.at(3).first;
    QCOMPARE(sent.at(3).second, QStringLiteral("CAL:SELF-CAL"));
    QCOMPARE(sent.at(4).first - calibrating, qint64(50000 + sendMs));
    // About 50 s in all, the link's own time added.
    QVERIFY(TickCount() - start >= 50000);
    // The upper bound leaves 1.5 s for the opening commands, the queries and the link.
    QVERIFY(TickCount() - start < 51500);

    // The bar: 1 once the trim's opening commands are out, then 2 to 101 every 50 ms
    // and round again.
    const auto reset
        = std::find_if(bar.begin(), bar.end(), [](const auto &p) { return p.second == 1; });
    // Positions before the first 1 are ignored; the stepping is checked only from the reset on.
    QVERIFY(reset != bar.end());
    QList<qint64> fullBar;
    for (auto it = reset + 1; it != bar.end(); ++it) {
        QCOMPARE(it->first - (it - 1)->first, qint64(TrimProcedure::BarTimerIntervalMs));
        // After 101 the bar wraps to 2, not to 1, so one round is the 100 positions 2 to 101.
        QCOMPARE(it->second, (it - 1)->second == 101 ? 2 : (it - 1)->second + 1);
        if (it->second == 101)
            fullBar << it->first;
    }
    // A round is 100 steps apart, giving 100 × 50 = 5000 ms between two 101s; 50 s of calibration
    // alone gives ten of them.
    QVERIFY(fullBar.size() >= 10);
    for (int i = 1; i < fullBar.size(); ++i)
        QCOMPARE(fullBar.at(i) - fullBar.at(i - 1), qint64(5000));
    // Ten rounds fall into the 50 s of the calibration.
    const auto inWait = std::count_if(fullBar.begin(), fullBar.end(), [&](qint64 t) {
        // The window is open at its start and closed at its end, so exactly ten 5000 ms rounds fit
        // within the 50000 ms wait.
        return t > calibrating && t <= calibrating + 50000;
    });
    QCOMPARE(inWait, 10);
}

void TestTrimProcedure::verdict_data()
{
    // A JSON list of injected faults for the link fixture; "[]" injects none.
    QTest::addColumn<QByteArray>("faults");
    QTest::addColumn<int>("trimResult");
    QTest::addColumn<bool>("failed");
    // The number of questions put to the operator during the run.
    QTest::addColumn<int>("told");
    QTest::newRow("1 passes") << QByteArray("[]") << 1 << false << 0;
    QTest::newRow("0 fails") << QByteArray("[]") << 0 << true << 0;
    QTest::newRow("no answer fails")
        << QByteArray(R"([{ "command": "CAL:RES?", "kind": "noAnswer" }])") << 1 << true << 1;
    // The injected "+1" replaces the analyser's own 0, so the verdict follows the answer text and
    // the trim passes.
    QTest::newRow("other text passes")
        << QByteArray(R"([{ "command": "CAL:RES?", "kind": "garbage", "text": "+1" }])") << 0
        << false << 0;
}

void TestTrimProcedure::verdict()
{
    QFETCH(QByteArray, faults);
    QFETCH(int, trimResult);
    QFETCH(bool, failed);
    DriverTestStation s(LinkTestStation::fixture(faults));
    QVERIFY(s.isReady());
    s.t.sim().analyser().setTrimResult(trimResult);
    TrimProcedure trim(s.t.link);
    // Index 2, O/C Trim (Pri), a procedure without the bias steps.
    trim.RunTrim(2);
    QCOMPARE(trim.trimFailed(), failed);
    // The link tells the operator when the analyser does not answer.
    QTEST(int(s.t.station.op.asked.size()), "told");
}

void TestTrimProcedure::runningIsSignalledAndTheBarStops()
{
    DriverTestStation s;
    QVERIFY(s.isReady());
    TrimProcedure trim(s.t.link);
    QSignalSpy running(&trim, &TrimProcedure::runningChanged);
    bool runningInside = false;
    // Runs at each bar step, while RunTrim is still on the stack, so isRunning is read mid-trim
    // and the nested RunTrim(1) must be refused.
    connect(&trim, &TrimProcedure::barPositionChanged, this, [&] {
        runningInside = trim.isRunning();
        // Started again while it runs: nothing happens.
        trim.RunTrim(1);
    });
    trim.RunTrim(1);
    QVERIFY(runningInside);
    // Exactly one rise and one fall, so the nested calls did not toggle the running state.
    QCOMPARE(running.size(), 2);
    QCOMPARE(running.at(0).at(0).toBool(), true);
    QCOMPARE(running.at(1).at(0).toBool(), false);
    // A single CAL:SC-TRIM-P 1 shows that none of the nested starts sent the procedure again.
    QCOMPARE(s.sent().count(QStringLiteral("CAL:SC-TRIM-P 1")), 1);

    const int position = trim.barPosition();
    // A second of virtual time after the end must not move the bar, so its timer has stopped.
    s.t.station.clock.advance(1000);
    QCOMPARE(trim.barPosition(), position);
}

QTEST_GUILESS_MAIN(TestTrimProcedure)
#include "tst_trimprocedure.moc"

#include "tests/sim/simtestsupport.h"

// The simulated controller's "++" commands, on explicit times.
class TestSimController : public QObject
{
    Q_OBJECT
private slots:
    void linesEndWithLineFeedOrCarriageReturn_data();
    void linesEndWithLineFeedOrCarriageReturn();
    void readReturnsAnswerUpToEoi_data();
    void readReturnsAnswerUpToEoi();
    void serialPollAnswersStatusByte();
    void serialPollOfAbsentAddressStaysSilent();
    void readTimeoutIsAtMost3000();
    void resetIgnoresInputWhileRestarting();
    void unansweredReadEndsSilentlyAfterTimeout();
    void messagesReachOnlyTheAddressedInstrument();
    void deviceClearDropsTheAnswer();
    void autoModeReadsAfterEveryMessage();
    void overlongLineIsDroppedWhole();
};

namespace {
const QByteArray fixture = R"({ "noise": { "scale": 0 },
    "components": [ { "type": "resistor", "channels": [1, 2], "resistance": 1000 } ] })";
}

void TestSimController::linesEndWithLineFeedOrCarriageReturn_data()
{
    QTest::addColumn<QByteArrayList>("parts");
    QTest::newRow("line feed") << QByteArrayList{"++addr 9\n"};
    QTest::newRow("carriage return") << QByteArrayList{"++addr 9\r"};
    QTest::newRow("both") << QByteArrayList{"++addr 9\r\n"};
    QTest::newRow("in pieces") << QByteArrayList{"++ad", "dr 9", "\n"};
}

void TestSimController::linesEndWithLineFeedOrCarriageReturn()
{
    QFETCH(QByteArrayList, parts);
    auto station = makeStation(fixture);
    QVERIFY(station);
    for (const QByteArray &part : parts)
        station->receive(part, 0);
    QCOMPARE(station->controller().address(), 9);
    // The value is asked back with the command alone.
    station->receive("++addr\r", 1);
    QCOMPARE(station->takeOutput(1), QByteArray("9\n"));
}

void TestSimController::readReturnsAnswerUpToEoi_data()
{
    QTest::addColumn<QByteArrayList>("setup");
    QTest::addColumn<QByteArray>("answer");
    QTest::newRow("end-of-transmission line feed")
        << QByteArrayList{"++eot_char 10", "++eot_enable 1"} << QByteArray("1.00000E+3\n");
    QTest::newRow("end-of-transmission off")
        << QByteArrayList{"++eot_char 10", "++eot_enable 0"} << QByteArray("1.00000E+3");
    QTest::newRow("other end-of-transmission character")
        << QByteArrayList{"++eot_char 13", "++eot_enable 1"} << QByteArray("1.00000E+3\r");
}

void TestSimController::readReturnsAnswerUpToEoi()
{
    QFETCH(QByteArrayList, setup);
    QFETCH(QByteArray, answer);
    auto station = makeStation(fixture);
    QVERIFY(station);
    sendLines(*station, {"++addr 6"}, 0);
    sendLines(*station, setup, 0);
    QCOMPARE(ask(*station, "IMP:FREQ?", 10, 10), answer);
    // The answer is read once.
    sendLines(*station, {"++read eoi"}, 20);
    QCOMPARE(station->takeOutput(5000), QByteArray());
}

void TestSimController::serialPollAnswersStatusByte()
{
    auto station = makeStation(fixture);
    QVERIFY(station);
    setUpController(*station);
    sendLines(*station, {"++spoll 6"}, 10);
    QCOMPARE(station->takeOutput(10), QByteArray("0\n"));

    // A measurement under way: the poll answers at once, "message available" once done.
    sendLines(*station, {"IMP:SPEED MED", "IMP:TRIG", "++spoll 6"}, 100);
    QCOMPARE(station->takeOutput(100), QByteArray("0\n"));
    sendLines(*station, {"++spoll"}, 300);
    QCOMPARE(station->takeOutput(300), QByteArray("16\n"));
}

void TestSimController::serialPollOfAbsentAddressStaysSilent()
{
    auto station = makeStation(fixture);
    QVERIFY(station);
    setUpController(*station);
    sendLines(*station, {"++spoll 12", "++ver"}, 10);
    // Nothing for the poll; the bus waits its read time-out before the next command.
    QCOMPARE(station->nextOutputDue(), 3010);
    QCOMPARE(station->takeOutput(100000),
             QByteArray("Ravik View simulated GPIB-USB controller 1.0\n"));
}

void TestSimController::readTimeoutIsAtMost3000()
{
    auto station = makeStation(fixture);
    QVERIFY(station);
    sendLines(*station, {"++read_tmo_ms 5000", "++read_tmo_ms"}, 0);
    QCOMPARE(station->takeOutput(0), QByteArray("3000\n"));
    sendLines(*station, {"++read_tmo_ms 1200"}, 0);
    QCOMPARE(station->controller().readTimeoutMs(), 1200);
}

void TestSimController::resetIgnoresInputWhileRestarting()
{
    auto station = makeStation(fixture);
    QVERIFY(station);
    setUpController(*station);
    sendLines(*station, {"++rst"}, 100);
    QCOMPARE(station->controller().resets(), 1);
    QCOMPARE(station->controller().address(), 0);
    sendLines(*station, {"++addr 9", "++addr", "++ver"}, 1099);
    QCOMPARE(station->controller().address(), 0);
    QCOMPARE(station->takeOutput(6000), QByteArray());
    sendLines(*station, {"++addr 9", "++addr"}, 1100);
    QCOMPARE(station->takeOutput(1100), QByteArray("9\n"));
}

void TestSimController::unansweredReadEndsSilentlyAfterTimeout()
{
    auto station = makeStation(fixture);
    QVERIFY(station);
    setUpController(*station);
    // No question was asked: the read waits out its time-out and sends nothing.
    sendLines(*station, {"++read eoi", "++ver"}, 100);
    QCOMPARE(station->nextOutputDue(), 3100);
    QCOMPARE(station->takeOutput(3099), QByteArray());
    QVERIFY(station->takeOutput(3100).startsWith("Ravik View"));

    // A measurement slower than the read time-out is not waited for either.
    sendLines(*station, {"++read_tmo_ms 100", "IMP:SPEED SLOW", "IMP:TRIG", "++read eoi"}, 4000);
    QCOMPARE(station->takeOutput(100000), QByteArray());
}

void TestSimController::messagesReachOnlyTheAddressedInstrument()
{
    auto station = makeStation(fixture);
    QVERIFY(station);
    setUpController(*station, 5);
    sendLines(*station, {"IMP:FREQ 10KHz"}, 10);
    QCOMPARE(station->analyser().impedance().frequency, 1000.0);
    QCOMPARE(ask(*station, "IMP:FREQ?", 20, 100000), QByteArray());
    sendLines(*station, {"++addr 6", "IMP:FREQ 10KHz"}, 4000);
    QCOMPARE(station->analyser().impedance().frequency, 10000.0);
    // Device mode passes nothing on.
    sendLines(*station, {"++mode 0", "IMP:FREQ 20KHz"}, 4010);
    QCOMPARE(station->analyser().impedance().frequency, 10000.0);
}

void TestSimController::deviceClearDropsTheAnswer()
{
    auto station = makeStation(fixture);
    QVERIFY(station);
    setUpController(*station);
    sendLines(*station, {"IMP:FREQ?", "++clr", "++read eoi"}, 10);
    QCOMPARE(station->takeOutput(100000), QByteArray());
}

void TestSimController::autoModeReadsAfterEveryMessage()
{
    auto station = makeStation(fixture);
    QVERIFY(station);
    setUpController(*station);
    sendLines(*station, {"++auto 1", "IMP:LEV?"}, 10);
    QCOMPARE(station->takeOutput(10), QByteArray("1.00000\n"));
}

void TestSimController::overlongLineIsDroppedWhole()
{
    auto station = makeStation(fixture);
    QVERIFY(station);
    // "++addr 9" followed by 8 MiB of digits would be a command if it were kept.
    station->receive("++addr 9", 0);
    for (int i = 0; i < 128; ++i)
        station->receive(QByteArray(64 * 1024, '7'), 0);
    station->receive("\n++addr\n", 1);
    QCOMPARE(station->takeOutput(1), QByteArray("0\n"));
    QCOMPARE(station->controller().overlongLines(), 1);
    // A command of the longest allowed length still counts.
    station->receive("++addr 5" + QByteArray(SimController::MaxLineLength - 8, ' ') + "\n", 2);
    QCOMPARE(station->controller().address(), 5);
}

QTEST_GUILESS_MAIN(TestSimController)
#include "tst_simcontroller.moc"

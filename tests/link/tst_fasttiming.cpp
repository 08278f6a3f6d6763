#include "tests/link/linktestsupport.h"

#include <QTest>

// The link with fast timing, in virtual time against the built-in simulator: no pause of
// its own, yet never a reply read before the analyser has it, and never one command's
// reply taken for the next one's.
class TestFastTiming : public QObject
{
    Q_OBJECT
private slots:
    void startUpAwaitsTheRestartedController();
    void replyIsReadOnceTheMeasurementIsDone_data();
    void replyIsReadOnceTheMeasurementIsDone();
    void missingReplyIsReportedAndNotReadLater_data();
    void missingReplyIsReportedAndNotReadLater();
};

namespace {
LinkSettings fastSettings()
{
    LinkSettings settings;
    settings.timing = LinkTiming::Fast;
    return settings;
}

// The station clock of a traffic line.
qint64 tickOf(const QString &line)
{
    return line.left(10).trimmed().toLongLong();
}
} // namespace

void TestFastTiming::startUpAwaitsTheRestartedController()
{
    LinkTestStation t(LinkTestStation::fixture(), fastSettings());
    QVERIFY(t.isReady());

    QVERIFY(t.link.OpenGpibUsbController());
    const qint64 up = t.station.clock.tickCount();
    // The simulated controller restarts for 1 s and is asked for its version every 50 ms.
    QVERIFY2(up >= SimController::RestartMs
                 && up <= SimController::RestartMs + ControllerLink::VersionPollMs,
             qPrintable(QString::number(up)));
    const QStringList expected{logLine(0, '>', "++rst"),
                               logLine(up, '>', "++ver"),
                               logLine(up, '<', "Ravik View simulated GPIB-USB controller 1.0"),
                               logLine(up, '>', "++clr"),
                               logLine(up, '>', "++addr 6"),
                               logLine(up, '>', "++mode 1"),
                               logLine(up, '>', "++eos 2"),
                               logLine(up, '>', "++eoi 1"),
                               logLine(up, '>', "++eot_char 10"),
                               logLine(up, '>', "++eot_enable 1"),
                               logLine(up, '>', "++auto 0"),
                               logLine(up, '>', "++read_tmo_ms 3000")};
    QCOMPARE(t.traffic(), expected);
    // The restarted controller took every set-up line.
    QCOMPARE(t.sim().controller().address(), 6);
    QVERIFY(t.sim().controller().eotEnabled());
    QCOMPARE(t.sim().controller().readTimeoutMs(), 3000);
    QVERIFY(t.station.op.asked.isEmpty());

    QFile log(t.logPath());
    QVERIFY(log.open(QIODevice::ReadOnly));
    QVERIFY(log.readLine().trimmed().endsWith("link timing Fast"));
}

void TestFastTiming::replyIsReadOnceTheMeasurementIsDone_data()
{
    QTest::addColumn<QString>("speed");
    QTest::addColumn<QString>("frequency");
    QTest::addColumn<int>("measurementMs");
    QTest::newRow("MAX at 1 kHz") << "MAX" << "1KHz" << 10;
    QTest::newRow("FAST at 1 kHz") << "FAST" << "1KHz" << 40;
    QTest::newRow("MED at 1 kHz") << "MED" << "1KHz" << 200;
    QTest::newRow("SLOW at 100 Hz") << "SLOW" << "100Hz" << 1088;
}

void TestFastTiming::replyIsReadOnceTheMeasurementIsDone()
{
    QFETCH(QString, speed);
    QFETCH(QString, frequency);
    QFETCH(int, measurementMs);
    LinkTestStation t(LinkTestStation::fixture(), fastSettings());
    QVERIFY(t.isReady());
    QVERIFY(t.link.OpenGpibUsbController());
    t.link.SendCommand(QStringLiteral("IMP:SPEED %1;").arg(speed));
    t.link.SendCommand(QStringLiteral("IMP:FREQ %1;").arg(frequency));

    t.link.SendCommand(QStringLiteral("IMP:TRIG;"));
    const qint64 triggered = t.station.clock.tickCount();
    t.link.ReadReply();
    const qint64 done = t.station.clock.tickCount();

    QVERIFY2(t.link.ReplyBuffer().startsWith(QLatin1String("1.00000E-3, ")),
             qPrintable(t.link.ReplyBuffer()));
    QVERIFY(t.link.ReplyBuffer().endsWith(QLatin1String("\n\n")));
    // The read goes out once the measurement is done, and not more than a poll later.
    const QStringList traffic = t.traffic();
    const auto read = std::find_if(traffic.crbegin(), traffic.crend(), [](const QString &line) {
        return line.endsWith(QLatin1String("> Prologix ++read eoi"));
    });
    QVERIFY(read != traffic.crend());
    QVERIFY2(tickOf(*read) >= triggered + measurementMs, qPrintable(*read));
    QVERIFY2(done <= triggered + measurementMs + 2, qPrintable(QString::number(done - triggered)));
    // The polls before it are counted in the log, not written one by one.
    QVERIFY(traffic.count(traffic.constLast().left(11) + "> Prologix ++spoll 6") <= 1);
    QVERIFY(traffic.size() <= 12 + 3 + 7);
    QVERIFY(t.station.op.asked.isEmpty());
}

void TestFastTiming::missingReplyIsReportedAndNotReadLater_data()
{
    QTest::addColumn<QByteArray>("fault");
    QTest::addColumn<int>("analyserAddress");
    QTest::addColumn<int>("spentMs");
    QTest::addColumn<bool>("answersLater");
    // The measurement at the fastest speed takes 10 ms; the deadline of 3500 ms counts from
    // the first poll, and anew from the read once the status byte offered the reply.
    QTest::newRow("no answer") << QByteArray(R"("kind": "noAnswer")") << 6 << 3500 << true;
    QTest::newRow("answer after the deadline")
        << QByteArray(R"("kind": "slow", "delayMs": 5000)") << 6 << 3500 << true;
    QTest::newRow("read cut off after the status byte offered the reply")
        << QByteArray(R"("kind": "split", "gapMs": 5000)") << 6 << 10 + 3500 << true;
    QTest::newRow("first poll unanswered") << QByteArray(R"("kind": "noAnswer")") << 7 << 3500
                                           << false;
}

void TestFastTiming::missingReplyIsReportedAndNotReadLater()
{
    QFETCH(QByteArray, fault);
    QFETCH(int, analyserAddress);
    QFETCH(int, spentMs);
    QFETCH(bool, answersLater);
    LinkTestStation t(LinkTestStation::fixture(R"([{ "command": "IMP:TRIG", "occurrence": 1, )"
                                                   + fault + " }]",
                                               analyserAddress),
                      fastSettings());
    QVERIFY(t.isReady());
    QVERIFY(t.link.OpenGpibUsbController());
    t.link.SendCommand(QStringLiteral("IMP:SPEED MAX;"));
    t.link.SendCommand(QStringLiteral("IMP:FREQ 1KHz;"));

    t.link.SendCommand(QStringLiteral("IMP:TRIG;"));
    const qint64 start = t.station.clock.tickCount();
    t.link.ReadReply();
    const qint64 spent = t.station.clock.tickCount() - start;

    // The same message and empty reply as with standard timing, after the same deadline.
    QCOMPARE(t.link.ReplyBuffer(), QStringLiteral("\n"));
    QCOMPARE(t.station.op.asked.size(), 1);
    const QString text = t.station.op.asked.first().text;
    QVERIFY2(text.startsWith(QLatin1String("No answer to \"IMP:TRIG\" from the analyser at GPIB "
                                           "address 6 within 3500 ms")),
             qPrintable(text));
    QVERIFY2(spent >= spentMs && spent <= spentMs + 2, qPrintable(QString::number(spent)));
    // The analyser was cleared after every time-out: an answer still under way cannot come
    // out later.
    QVERIFY2(t.traffic().constLast().endsWith(QLatin1String("> Prologix ++clr")),
             qPrintable(t.traffic().join("\n")));
    QVERIFY(!t.sim().analyser().output());
    if (!answersLater)
        return;

    // Every later command gets its own answer, also once the late one would have come.
    QCOMPARE(t.query("IMP:FREQ?;"), QStringLiteral("1.00000E+3\n\n"));
    WaitMs(5000);
    QCOMPARE(t.query("IMP:LEV?;"), QStringLiteral("1.00000\n\n"));
    QCOMPARE(t.query("IMP:TRIG;"), QStringLiteral("1.00000E-3, 3.1416\n\n"));
    QCOMPARE(t.station.op.asked.size(), 1);
}

QTEST_GUILESS_MAIN(TestFastTiming)
#include "tst_fasttiming.moc"

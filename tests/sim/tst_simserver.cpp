/*
 * Drives the simulator server through real loopback TCP sockets, each test starting its own server
 * from the fixture below on a port chosen by the system. Clients are QTcpSockets, and every wait
 * goes through waitUntil, which polls with a deadline, so a server that never answers fails a
 * check instead of hanging. The tests cover serving one client at a time, dropping the link on a
 * reset, closing the port once the device is gone, resetting each new client's settings, rapid
 * reconnects, disconnecting clients that flood the server, and the exit codes for bad command-line
 * arguments.
 */
#include "sim/simserver.h"
#include "tests/sim/simtestsupport.h"

#include <functional>

// The simulator server on TCP loopback, in real time: every wait is bounded and short.
class TestSimServer : public QObject
{
    Q_OBJECT
private slots:
    void servesOneClientAtATime();
    void resetDropsTheConnection();
    void goneDeviceClosesThePort();
    void everyClientStartsAfresh();
    void immediateReconnectsAreServed();
    void greedyClientsAreDisconnected_data();
    void greedyClientsAreDisconnected();
    void badArgumentsAreRefused_data();
    void badArgumentsAreRefused();
};

namespace {
// The IMP:TRIG fault of kind deviceGone is what goneDeviceClosesThePort sends to make the station
// gone.
const QByteArray fixture = R"({ "noise": { "scale": 0 },
    "components": [ { "type": "resistor", "channels": [1, 2], "resistance": 1000 } ],
    "faults": [ { "command": "IMP:TRIG", "kind": "deviceGone" } ] })";

// Polls every 5 ms until done holds or ms milliseconds pass. It checks done once more after the
// loop, so a condition that turned true during the last wait still counts.
bool waitUntil(const std::function<bool()> &done, int ms = 2000)
{
    const qint64 deadline = TickCount() + ms;
    while (!done() && TickCount() < deadline)
        WaitMs(5);
    return done();
}

// Returns nullptr if the fixture fails to parse or the server cannot listen, so each test stops at
// QVERIFY(server). Port 0 lets the system pick a free port, which server->port() then reports.
std::unique_ptr<SimServer> startServer()
{
    SimConfig config;
    QString error;
    if (!SimConfig::parse(fixture, QStringLiteral("server fixture"), &config, &error))
        return nullptr;
    auto server = std::make_unique<SimServer>(config);
    if (!server->listen(QHostAddress::LocalHost, 0, &error))
        return nullptr;
    return server;
}

bool connectTo(QTcpSocket &socket, const SimServer &server)
{
    socket.connectToHost(QHostAddress::LocalHost, server.port());
    return waitUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; });
}

// Collects the reply until it ends in a line end. If the 2 s wait runs out, it returns whatever
// arrived, possibly nothing, and the comparison fails.
QByteArray receive(QTcpSocket &socket, const QByteArray &lines)
{
    socket.write(lines);
    QByteArray answer;
    waitUntil([&] {
        answer += socket.readAll();
        return answer.endsWith('\n');
    });
    return answer;
}
} // namespace

void TestSimServer::servesOneClientAtATime()
{
    auto server = startServer();
    QVERIFY(server);
    QTcpSocket first;
    QVERIFY(connectTo(first, *server));
    // The server must have taken the first client before the second connects, otherwise the second
    // might be the one served.
    QVERIFY(waitUntil([&] { return server->hasClient(); }));

    QTcpSocket second;
    second.connectToHost(QHostAddress::LocalHost, server->port());
    QVERIFY(waitUntil([&] { return second.state() == QAbstractSocket::UnconnectedState; }));

    // The eot settings make the instrument's answer end in '\n', which receive waits for.
    QCOMPARE(receive(first, "++addr 6\n++eot_enable 1\n++eot_char 10\nIMP:FREQ?\n++read eoi\n"),
             QByteArray("1.00000E+3\n"));
    // Once the first client has gone, the next one is served.
    first.disconnectFromHost();
    // Without this wait the third client could arrive while the first still counts and be turned
    // away like the second.
    QVERIFY(waitUntil([&] { return !server->hasClient(); }));
    QTcpSocket third;
    QVERIFY(connectTo(third, *server));
    QCOMPARE(receive(third, "++ver\n"),
             QByteArray("Ravik View simulated GPIB-USB controller 1.0\n"));
}

void TestSimServer::resetDropsTheConnection()
{
    auto server = startServer();
    QVERIFY(server);
    QTcpSocket client;
    QVERIFY(connectTo(client, *server));
    client.write("++rst\n");
    QVERIFY(waitUntil([&] { return client.state() == QAbstractSocket::UnconnectedState; }));
    QCOMPARE(server->station().controller().resets(), 1);
    QTcpSocket again;
    QVERIFY(connectTo(again, *server));
    QVERIFY(waitUntil([&] { return server->hasClient(); }));
    // Reconnected at once, the client meets the controller still restarting: what it sends
    // then is lost, what it sends after the restart is answered.
    const qint64 restartEnds = server->station().controller().restartEnds();
    // If the restart were already over, the lost ++addr 9 below would go untested.
    QVERIFY(restartEnds > TickCount());
    again.write("++addr 9\n");
    QVERIFY(waitUntil([&] { return TickCount() > restartEnds; }));
    QCOMPARE(receive(again, "++addr\n"), QByteArray("0\n"));
}

void TestSimServer::goneDeviceClosesThePort()
{
    auto server = startServer();
    QVERIFY(server);
    QTcpSocket client;
    QVERIFY(connectTo(client, *server));
    client.write("++addr 6\nIMP:TRIG\n");
    QVERIFY(waitUntil([&] { return client.state() == QAbstractSocket::UnconnectedState; }));
    QVERIFY(server->station().isGone());
    QTcpSocket late;
    late.connectToHost(QHostAddress::LocalHost, server->port());
    QVERIFY(waitUntil([&] { return late.state() == QAbstractSocket::UnconnectedState; }));
    // Once the device is gone, the server no longer listens, so the connection is refused rather
    // than accepted and then closed.
    QCOMPARE(late.error(), QAbstractSocket::ConnectionRefusedError);
}

void TestSimServer::everyClientStartsAfresh()
{
    auto server = startServer();
    QVERIFY(server);
    {
        // Leaves settings changed and an answer queued, then goes.
        QTcpSocket first;
        QVERIFY(connectTo(first, *server));
        first.write("++addr 6\n++eot_enable 1\n++eot_char 10\nIMP:FREQ 5KHz\nIMP:FREQ?\n");
        // Waits until the station has received something, so the first client's commands have
        // reached it before it disconnects.
        QVERIFY(waitUntil([&] { return server->station().receivedCount() > 0; }));
        first.disconnectFromHost();
        QVERIFY(waitUntil([&] { return !server->hasClient(); }));
    }
    QTcpSocket second;
    QVERIFY(connectTo(second, *server));
    QCOMPARE(receive(second, "++addr\n"), QByteArray("0\n"));
    // No answer of the first client waits: the level comes back, not the frequency.
    QCOMPARE(receive(second, "++addr 6\n++eot_enable 1\n++eot_char 10\nIMP:LEV?\n++read eoi\n"),
             QByteArray("1.00000\n"));
}

void TestSimServer::immediateReconnectsAreServed()
{
    auto server = startServer();
    QVERIFY(server);
    // Disconnects without waiting for hasClient to clear, so each new client can arrive while the
    // old one is still being dropped.
    for (int i = 0; i < 50; ++i) {
        QTcpSocket client;
        QVERIFY2(connectTo(client, *server), qPrintable(QString::number(i)));
        QCOMPARE(receive(client, "++ver\n"),
                 QByteArray("Ravik View simulated GPIB-USB controller 1.0\n"));
        client.disconnectFromHost();
    }
}

void TestSimServer::greedyClientsAreDisconnected_data()
{
    QTest::addColumn<QByteArray>("unit");
    QTest::addColumn<int>("repeats");
    // 64 MiB without a line end: the server must neither keep nor log it.
    QTest::newRow("endless line") << QByteArray(64 * 1024, 'A') << 1024;
    // Two million answers that the client never reads.
    QTest::newRow("answers never read") << QByteArray("++ver\n++addr\n") << 200000;
}

void TestSimServer::greedyClientsAreDisconnected()
{
    QFETCH(QByteArray, unit);
    QFETCH(int, repeats);
    auto server = startServer();
    QVERIFY(server);
    QTcpSocket greedy;
    QVERIFY(connectTo(greedy, *server));
    // A one-byte read buffer makes the socket stop reading, so the server's unread answers pile up
    // on its side.
    greedy.setReadBufferSize(1);
    for (int i = 0; i < repeats && greedy.state() == QAbstractSocket::ConnectedState; ++i) {
        greedy.write(unit);
        // Pauses 1 ms whenever more than 4 MiB is still unsent, which keeps the test's own send
        // buffer bounded. The loop ends early once the server drops the connection.
        if (greedy.bytesToWrite() > 4 * 1024 * 1024)
            WaitMs(1);
    }
    QVERIFY(waitUntil([&] { return greedy.state() == QAbstractSocket::UnconnectedState; },
                      10000));
    // The next client is served as usual.
    QTcpSocket next;
    QVERIFY(connectTo(next, *server));
    QCOMPARE(receive(next, "++ver\n"), QByteArray("Ravik View simulated GPIB-USB controller 1.0\n"));
}

void TestSimServer::badArgumentsAreRefused_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("port not a number") << QStringList{"--port", "x"} << 2;
    // 70000 lies above 65535, the largest TCP port.
    QTest::newRow("port too large") << QStringList{"--port", "70000"} << 2;
    QTest::newRow("address not an address") << QStringList{"--bind", "nowhere"} << 2;
    QTest::newRow("unknown option") << QStringList{"--fast"} << 2;
    // A fixture that cannot be read exits with 1, while argument errors exit with 2.
    QTest::newRow("missing fixture file") << QStringList{"--fixture", "/nonexistent.json"} << 1;
}

void TestSimServer::badArgumentsAreRefused()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QCOMPARE(RunSimServer(args), exitCode);
}

QTEST_GUILESS_MAIN(TestSimServer)
#include "tst_simserver.moc"

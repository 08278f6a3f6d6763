#include "link/linklog.h"
#include "tests/support/teststation.h"

#include <QFile>
#include <QTest>

// The traffic log of the instrument link.
class TestLinkLog : public QObject
{
    Q_OBJECT
private slots:
    void linesCarryClockDirectionAndDevice();
    void controlCharactersAreWrittenVisibly_data();
    void controlCharactersAreWrittenVisibly();
    void unwritableFileIsNamed();
};

namespace {
QStringList readLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}
} // namespace

void TestLinkLog::linesCarryClockDirectionAndDevice()
{
    TestStation station;
    const QString path = station.path(QStringLiteral("traffic.log"));
    LinkLog log;
    QCOMPARE(log.open(path), QString());
    station.clock.advance(1234);
    log.record(LinkLog::Sent, QStringLiteral("Prologix"), "IMP:TRIG");
    station.clock.advance(211);
    log.record(LinkLog::Received, QStringLiteral("Prologix"), "1.00000E-3, 3.1416");
    log.event(QStringLiteral("DIV24"), QStringLiteral("closed"));
    log.close();
    log.record(LinkLog::Sent, QStringLiteral("Prologix"), "after closing");

    // A second session appends; its first line names the timing the link has by then.
    QCOMPARE(log.open(path), QString());
    log.setTiming(LinkTiming::Fast);
    log.record(LinkLog::Sent, QStringLiteral("Prologix"), "++ver");
    log.close();

    const QStringList lines = readLines(path);
    QCOMPARE(lines.size(), 6);
    QVERIFY(lines[0].startsWith(QLatin1String("# Ravik View link log opened ")));
    QVERIFY(lines[0].endsWith(QLatin1String("station clock at 0 ms, link timing Standard")));
    QCOMPARE(lines[1], QStringLiteral("      1234 > Prologix IMP:TRIG"));
    QCOMPARE(lines[2], QStringLiteral("      1445 < Prologix 1.00000E-3, 3.1416"));
    QCOMPARE(lines[3], QStringLiteral("      1445 ! DIV24 closed"));
    QVERIFY(lines[4].endsWith(QLatin1String("station clock at 1445 ms, link timing Fast")));
    QCOMPARE(lines[5], QStringLiteral("      1445 > Prologix ++ver"));
}

void TestLinkLog::controlCharactersAreWrittenVisibly_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("carriage return") << QByteArray("16\r") << "16\\r";
    QTest::newRow("line feed inside") << QByteArray("a\nb") << "a\\nb";
    QTest::newRow("control byte") << QByteArray("\x01?\x7f") << "\\x01?\\x7f";
    QTest::newRow("backslash") << QByteArray("a\\b") << "a\\\\b";
    QTest::newRow("Latin-1 micro sign") << QByteArray("4.7\xb5") << QString::fromUtf8("4.7µ");
}

void TestLinkLog::controlCharactersAreWrittenVisibly()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(LinkLog::printable(bytes), text);
}

void TestLinkLog::unwritableFileIsNamed()
{
    TestStation station;
    LinkLog log;
    const QString path = station.path(QStringLiteral("no-such-folder/traffic.log"));
    const QString message = log.open(path);
    QVERIFY2(message.startsWith(QStringLiteral("The link log %1 cannot be written: ").arg(path)),
             qPrintable(message));
    QVERIFY(!log.isOpen());
}

QTEST_GUILESS_MAIN(TestLinkLog)
#include "tst_linklog.moc"

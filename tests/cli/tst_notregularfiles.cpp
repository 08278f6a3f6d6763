#include "base/stationfolder.h"

#include <QDir>
#include <QLocalServer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

// Every command that reads a station file, given a named pipe, a socket or a device in its
// place: each ends at once with status 2 and a message naming the file and what it is,
// where reading would have waited for a writer without end or read a device without end.
class TestNotRegularFiles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void readersRefuseWhatIsNoRegularFile_data();
    void readersRefuseWhatIsNoRegularFile();

private:
    QTemporaryDir m_dir;
    QString m_station;
    QString m_fifo;
    QString m_socket;
    QLocalServer m_server;
};

void TestNotRegularFiles::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_station = m_dir.filePath(QStringLiteral("station"));
    // Made as the station's first start makes it: the commands that only read never make one.
    QCOMPARE(StationFolder::populate(m_station), QString());
    m_fifo = m_dir.filePath(QStringLiteral("pipe.csv"));
    QCOMPARE(::mkfifo(QFile::encodeName(m_fifo).constData(), 0600), 0);
    m_socket = m_dir.filePath(QStringLiteral("socket.csv"));
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    QVERIFY(m_server.listen(m_socket));
}

void TestNotRegularFiles::readersRefuseWhatIsNoRegularFile_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("kind");
    // "FILE" stands for the pipe, the socket or the device.
    const QStringList readers[] = {
        {"sweep-show", "FILE"},
        {"print", "results", "FILE", "--pdf", "out.pdf"},
        {"gauss", "FILE", "--step", "1", "--pdf", "out.pdf"},
        {"print", "spec", "FILE", "--pdf", "out.pdf"},
        {"run", "Inductor.ziz", "--passes", "1", "--virtual-time", "--data", "FILE"},
    };
    const char *kinds[] = {"named pipe (FIFO)", "socket", "device"};
    for (const QStringList &reader : readers) {
        for (const char *kind : kinds) {
            const QString name = reader.mid(0, reader.indexOf("FILE")).join(QLatin1Char(' '))
                                 + QStringLiteral(", ") + QLatin1String(kind);
            QTest::newRow(qPrintable(name)) << reader << QString::fromLatin1(kind);
        }
    }
}

void TestNotRegularFiles::readersRefuseWhatIsNoRegularFile()
{
    QFETCH(QStringList, args);
    QFETCH(QString, kind);
    const QString file = kind == QLatin1String("socket") ? m_socket
                         : kind == QLatin1String("device") ? QStringLiteral("/dev/zero")
                                                           : m_fifo;
    args.replaceInStrings(QStringLiteral("FILE"), file);
    args.replaceInStrings(QStringLiteral("out.pdf"), m_dir.filePath(QStringLiteral("out.pdf")));
    QProcess process;
    process.start(QStringLiteral(RAVIK_VIEW_BINARY), args << "--station" << m_station);
    // Far more than a refusal takes; a reader that opened the pipe would wait for ever.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        QFAIL("the command still waits after 60 s");
    }
    const QString err = QString::fromLocal8Bit(process.readAllStandardError());
    QCOMPARE(process.exitCode(), 2);
    QVERIFY2(err.contains(QDir::toNativeSeparators(file)), qPrintable(err));
    QVERIFY2(err.contains(QStringLiteral("it is a %1, not a regular file").arg(kind)),
             qPrintable(err));
}

QTEST_GUILESS_MAIN(TestNotRegularFiles)
#include "tst_notregularfiles.moc"

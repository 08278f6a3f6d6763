#include "base/stationfile.h"
#include "config/adapterreflist.h"
#include "run/datafile.h"
#include "sim/simconfig.h"
#include "sweep/sweepfilereader.h"
#include "testprogram/commaimport.h"
#include "testprogram/testfile.h"
#include "testprogram/testprogram.h"
#include "tests/support/scriptedoperator.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

// Files far larger than any station file are refused before they are read: a message
// names the file and its size, and nothing grows beyond the format's limit.
class TestFileLimits : public QObject
{
    Q_OBJECT

private slots:
    void boundedReadStopsAtTheLimit();
    void oversizedFilesAreRefusedByEveryReader_data();
    void oversizedFilesAreRefusedByEveryReader();

private:
    QTemporaryDir m_dir;
    ScriptedOperator m_op;
};

namespace {

// A file of `size` bytes that takes no room on the disk.
QString sparseFile(const QTemporaryDir &dir, const QString &name, qint64 size)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !file.resize(size))
        return {};
    return path;
}

using Reader = std::function<QString(const QString &path)>;

} // namespace

void TestFileLimits::boundedReadStopsAtTheLimit()
{
    QVERIFY(m_dir.isValid());
    QByteArray content;
    const QString exact = sparseFile(m_dir, QStringLiteral("exact"), 4096);
    QCOMPARE(ReadBoundedFile(exact, 4096, content), QString());
    QCOMPARE(content.size(), 4096);

    const QString over = sparseFile(m_dir, QStringLiteral("over"), 4097);
    QCOMPARE(ReadBoundedFile(over, 4096, content),
             QStringLiteral("it holds 4097 bytes, more than the 4096 bytes such a file may have"));
    QVERIFY(content.isEmpty());

    // A device tells no size and never ends: it is refused before anything is read.
    QCOMPARE(ReadStationFile(QStringLiteral("/dev/zero"), content, 4096),
             QStringLiteral("File /dev/zero cannot be read: it is a device, not a regular file"));
    QVERIFY(content.isEmpty());
}

void TestFileLimits::oversizedFilesAreRefusedByEveryReader_data()
{
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<Reader>("read");
    QTest::newRow("test program") << FileLimit::TestProgram << Reader([](const QString &path) {
        TTestProgram program;
        return LoadTestFile(path, program);
    });
    QTest::newRow("code table") << FileLimit::CodeTable << Reader([](const QString &path) {
        TCodeTable table;
        return table.load(path);
    });
    QTest::newRow("comma import") << FileLimit::CommaImport << Reader([](const QString &path) {
        TTestProgram program;
        return ImportCommaFile(path, TCodeTable(), program);
    });
    QTest::newRow("adapter list") << FileLimit::AdapterList << Reader([](const QString &path) {
        TAdapterRefList list;
        return list.load(path);
    });
    QTest::newRow("data file") << FileLimit::DataFile << Reader([](const QString &path) {
        return ReadDataFile(path, [](const QString &) {});
    });
    QTest::newRow("sweep data file") << FileLimit::SweepFile << Reader([](const QString &path) {
        return ReadSweepFileFrom(path).detail;
    });
    QTest::newRow("simulator fixture") << FileLimit::SimFixture << Reader([](const QString &path) {
        SimConfig config;
        QString error;
        SimConfig::load(path, &config, &error);
        return error;
    });
}

void TestFileLimits::oversizedFilesAreRefusedByEveryReader()
{
    QFETCH(qint64, limit);
    QFETCH(Reader, read);
    QVERIFY(m_dir.isValid());
    const QString path = sparseFile(m_dir, QTest::currentDataTag(), limit + 1);
    QVERIFY(!path.isEmpty());
    const QString message = read(path);
    const QString size = QStringLiteral("it holds %1 bytes, more than the %2 bytes")
                             .arg(limit + 1)
                             .arg(limit);
    QVERIFY2(message.contains(size), qPrintable(message));
    // The sweep reader puts its own message beside the reason; every other one names the file.
    if (QTest::currentDataTag() != QLatin1String("sweep data file"))
        QVERIFY2(message.contains(QTest::currentDataTag()), qPrintable(message));
}

QTEST_MAIN(TestFileLimits)
#include "tst_filelimits.moc"

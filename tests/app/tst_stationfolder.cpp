#include "app/singleinstance.h"
#include "app/stationfolder.h"
#include "tests/support/testfiles.h"

#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestStationFolder : public QObject
{
    Q_OBJECT
private slots:
    void populatesEveryShippedFile();
    void neverOverwritesExistingFiles();
    void unwritableFolderIsNamed();
    void secondInstanceIsRefused();
};

namespace {
QStringList shippedFiles()
{
    QStringList files;
    QDirIterator it(":/station", QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next().mid(QStringLiteral(":/station/").size());
    return files;
}
} // namespace

void TestStationFolder::populatesEveryShippedFile()
{
    QTemporaryDir dir;
    const QString station = dir.path() + "/new/station";
    QCOMPARE(StationFolder::populate(station), QString());
    const QStringList files = shippedFiles();
    QVERIFY(files.contains("Help/index.html"));
    for (const QString &file : files) {
        QFile copy(station + '/' + file);
        QVERIFY2(copy.open(QIODevice::ReadOnly), qPrintable(file));
        QFile original(":/station/" + file);
        QVERIFY(original.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), original.readAll());
        QVERIFY(copy.permissions() & QFile::WriteOwner);
    }
}

void TestStationFolder::neverOverwritesExistingFiles()
{
    QTemporaryDir dir;
    QVERIFY(QDir().mkpath(dir.path() + "/Help"));
    const QString mine = dir.path() + "/Help/index.html";
    QVERIFY(writeBytes(mine, "the station's own help"));
    QCOMPARE(StationFolder::populate(dir.path()), QString());
    QCOMPARE(readBytes(mine), QByteArray("the station's own help"));
}

void TestStationFolder::unwritableFolderIsNamed()
{
    QTemporaryDir dir;
    // A file where the folder should be: it can be neither created nor written.
    const QString blocked = dir.path() + "/blocked";
    QVERIFY(writeBytes(blocked, {}));
    const QString message = StationFolder::populate(blocked + "/station");
    QVERIFY(message.contains(blocked));
    QVERIFY(message.contains("cannot be created"));
}

void TestStationFolder::secondInstanceIsRefused()
{
    QTemporaryDir dir;
    SingleInstance first(dir.path());
    QVERIFY(first.acquire());
    SingleInstance second(dir.path());
    QVERIFY(!second.acquire());
    QTemporaryDir other;
    SingleInstance elsewhere(other.path());
    QVERIFY(elsewhere.acquire());
}

QTEST_GUILESS_MAIN(TestStationFolder)
#include "tst_stationfolder.moc"

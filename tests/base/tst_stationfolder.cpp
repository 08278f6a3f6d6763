#include "base/stationfolder.h"
#include "base/stationlock.h"
#include "tests/support/testfiles.h"

#include <QDir>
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
    void restoredFilesAreReported();
    void settingsFoldersAreCreated();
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

void TestStationFolder::restoredFilesAreReported()
{
    QTemporaryDir dir;
    QStringList restored{"stale"};
    // A new folder gets everything and nothing stands in for something lost.
    QCOMPARE(StationFolder::populate(dir.path() + "/station", &restored), QString());
    QVERIFY(restored.isEmpty());
    QVERIFY(QFile::remove(dir.path() + "/station/ravik.dsf"));
    QVERIFY(QFile::remove(dir.path() + "/station/Help/index.html"));
    QCOMPARE(StationFolder::populate(dir.path() + "/station", &restored), QString());
    restored.sort();
    QCOMPARE(restored, QStringList({"Help/index.html", "ravik.dsf"}));
    // An empty existing folder is a new station too.
    QVERIFY(QDir().mkpath(dir.path() + "/empty"));
    QCOMPARE(StationFolder::populate(dir.path() + "/empty", &restored), QString());
    QVERIFY(restored.isEmpty());
}

void TestStationFolder::settingsFoldersAreCreated()
{
    QTemporaryDir dir;
    StationFolder::setRoot(dir.path());
    QVERIFY(writeBytes(dir.path() + "/file", {}));
    QCOMPARE(StationFolder::createFolders({"Apgdata", dir.path() + "/Graphic/Bitmaps", ""}),
             QString());
    QVERIFY(QFileInfo(dir.path() + "/Apgdata").isDir());
    QVERIFY(QFileInfo(dir.path() + "/Graphic/Bitmaps").isDir());
    const QString problem = StationFolder::createFolders({"Ziz", "file/Data"});
    QVERIFY(problem.contains(dir.path() + "/file/Data"));
    QVERIFY(QFileInfo(dir.path() + "/Ziz").isDir());
}

void TestStationFolder::secondInstanceIsRefused()
{
    QTemporaryDir dir;
    StationLock first(dir.path());
    QVERIFY(first.acquire());
    StationLock second(dir.path());
    QVERIFY(!second.acquire());
    QTemporaryDir other;
    StationLock elsewhere(other.path());
    QVERIFY(elsewhere.acquire());
}

QTEST_GUILESS_MAIN(TestStationFolder)
#include "tst_stationfolder.moc"

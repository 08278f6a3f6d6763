#include "base/stationfolder.h"
#include "config/graphsettings.h"
#include "config/operatorpassword.h"
#include "config/systemsettings.h"
#include "config/textfile.h"
#include "language/controltexts.h"
#include "language/translations.h"
#include "run/datafile.h"
#include "testprogram/testfile.h"
#include "testprogram/testprogram.h"
#include "tests/support/scriptedoperator.h"
#include "tests/support/testfiles.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

#include <cerrno>
#include <cstring>

#include <sys/mount.h>

namespace {

// The station's whole-file writes, each replacing the file `target` (relative to the
// station folder) with new content.
enum class Write {
    TestProgram,
    Settings,
    GraphSettings,
    Password,
    DataHeader,
    TextFile,
    Template,
};

const QByteArray OldContent = "the old content of the file\r\n";

} // namespace

// Every whole-file write of the station on a file system that is full: the write reports
// an error naming the file, and the old file stays in place, whole.
class TestStationFile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void fullDiskKeepsTheOldFile_data();
    void fullDiskKeepsTheOldFile();
    void writesReplaceTheFileWhenThereIsRoom();

private:
    // Fills the file system so that no new block can be had.
    void fillUp();
    // Runs `write` and returns the message it gave (returned or shown to the operator).
    QString run(Write write);

    QTemporaryDir m_dir;
    QString m_mount;
    bool m_mounted = false;
    ScriptedOperator m_op;
};

void TestStationFile::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_mount = m_dir.filePath(QStringLiteral("small"));
    QVERIFY(QDir().mkpath(m_mount));
    // A file system of a few KiB that the test can fill: mounting one needs the right to
    // mount (root or CAP_SYS_ADMIN).
    if (::mount("tmpfs", QFile::encodeName(m_mount).constData(), "tmpfs", 0, "size=32k") != 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        QSKIP(qPrintable(QStringLiteral("Writes on a full disk are not tested: mounting a small "
                                        "tmpfs file system needs root or CAP_SYS_ADMIN (%1).")
                             .arg(reason)));
    }
    m_mounted = true;
    Operator::install(&m_op);
    CreateTranslationTables();
    LoadMessageTexts();
}

void TestStationFile::cleanupTestCase()
{
    Operator::install(nullptr);
    FreeTranslationTables();
    if (m_mounted)
        ::umount2(QFile::encodeName(m_mount).constData(), MNT_DETACH);
}

void TestStationFile::init()
{
    // Each case starts on an empty file system holding the station's folders.
    QDir mount(m_mount);
    for (const QFileInfo &entry :
         mount.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (entry.isDir())
            QDir(entry.filePath()).removeRecursively();
        else
            QFile::remove(entry.filePath());
    }
    QVERIFY(mount.mkpath(QStringLiteral("Language")));
    StationFolder::setRoot(m_mount);
    m_op.clear();
}

void TestStationFile::cleanup()
{
    QFile::remove(QDir(m_mount).filePath(QStringLiteral("filler")));
}

void TestStationFile::fillUp()
{
    QFile filler(QDir(m_mount).filePath(QStringLiteral("filler")));
    QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    const QByteArray block(512, 'x');
    while (filler.write(block) == block.size()) {
    }
    // Smaller pieces take what is left of the last block.
    while (filler.write("x", 1) == 1) {
    }
}

QString TestStationFile::run(Write write)
{
    switch (write) {
    case Write::TestProgram: {
        TTestProgram program;
        program.StepCount = 1;
        program.SetField(1, 1, QStringLiteral("S1"));
        program.SetField(2, 1, NormalMode);
        program.TestFileName = QStringLiteral("Full.ziz");
        return WriteTestFile(program,
                             QDir(m_mount).filePath(QStringLiteral("Full.ziz")),
                             QStringLiteral("Jan 15, 2024"),
                             QStringLiteral("10:30:00 AM"));
    }
    case Write::Settings: {
        TSystemSettings settings;
        settings.setDefaultFolders();
        return WriteSettings(settings);
    }
    case Write::GraphSettings:
        return WriteGraphSettings(TGraphSettings());
    case Write::Password:
        return OperatorPassword::set(QStringLiteral("secret"));
    case Write::DataHeader:
        return WriteDataFile(QDir(m_mount).filePath(QStringLiteral("Full.dat")),
                             {QStringLiteral("START;a;b;c;"), QStringLiteral("END;")});
    case Write::TextFile: {
        QTextDocument document;
        document.setPlainText(QStringLiteral("Notes on the program\nsecond line"));
        return TextFile::save(QDir(m_mount).filePath(QStringLiteral("Full.txt")), document);
    }
    case Write::Template: {
        QWidget window;
        auto *label = new QLabel(QStringLiteral("Caption of the probe"), &window);
        label->setObjectName(QStringLiteral("LabelProbe"));
        WriteControlTextTemplate(&window, QStringLiteral("Probe"));
        return m_op.texts().join(QLatin1Char('\n'));
    }
    }
    return {};
}

void TestStationFile::fullDiskKeepsTheOldFile_data()
{
    QTest::addColumn<int>("write");
    QTest::addColumn<QString>("target");
    QTest::newRow("test program") << int(Write::TestProgram) << "Full.ziz";
    QTest::newRow("settings") << int(Write::Settings) << "ravik.dsf";
    QTest::newRow("graph settings") << int(Write::GraphSettings) << "graphic.dsf";
    QTest::newRow("password file") << int(Write::Password) << "password.pwd";
    QTest::newRow("data-file header") << int(Write::DataHeader) << "Full.dat";
    QTest::newRow("text file") << int(Write::TextFile) << "Full.txt";
    QTest::newRow("control-text template") << int(Write::Template) << "Language/Probe.lst";
}

void TestStationFile::fullDiskKeepsTheOldFile()
{
    QFETCH(int, write);
    QFETCH(QString, target);
    const QString path = QDir(m_mount).filePath(target);
    QVERIFY(writeBytes(path, OldContent));
    fillUp();

    const QString message = run(Write(write));

    QVERIFY2(message.contains(QDir::toNativeSeparators(path)), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("No space left on device")), qPrintable(message));
    QCOMPARE(readBytes(path), OldContent);
    // No temporary file is left behind either.
    const QFileInfo file(path);
    const QStringList left = file.dir().entryList({file.fileName() + QStringLiteral(".*")},
                                                  QDir::Files | QDir::Hidden);
    QVERIFY2(left.isEmpty(), qPrintable(left.join(QLatin1Char(' '))));
}

void TestStationFile::writesReplaceTheFileWhenThereIsRoom()
{
    for (const Write write : {Write::TestProgram, Write::DataHeader, Write::TextFile}) {
        const QString message = run(write);
        QVERIFY2(message.isEmpty(), qPrintable(message));
    }
    QVERIFY(readBytes(QDir(m_mount).filePath(QStringLiteral("Full.ziz")))
                .contains("Full.ziz;;;\r\nS1;Normal;"));
    QCOMPARE(readBytes(QDir(m_mount).filePath(QStringLiteral("Full.dat"))),
             QByteArray("START;a;b;c;\r\nEND;\r\n"));
    QCOMPARE(readBytes(QDir(m_mount).filePath(QStringLiteral("Full.txt"))),
             QByteArray("Notes on the program\r\nsecond line"));
}

QTEST_MAIN(TestStationFile)
#include "tst_stationfile.moc"

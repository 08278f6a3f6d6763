#include "base/stationfolder.h"
#include "cli/headlessrun.h"
#include "cli/resultscommands.h"
#include "config/graphsettings.h"
#include "config/operatorpassword.h"
#include "config/systemsettings.h"
#include "config/textfile.h"
#include "language/controltexts.h"
#include "language/translations.h"
#include "link/linklog.h"
#include "run/datafile.h"
#include "testprogram/testfile.h"
#include "testprogram/testprogram.h"
#include "tests/support/scriptedoperator.h"
#include "tests/support/teststation.h"
#include "tests/support/testfiles.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTextStream>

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

// The station's appends, each adding a line to the file `target` or, for the export,
// writing a new file.
enum class Append {
    PieceLine,
    LinkLog,
    ResultsExport,
};

const QByteArray OldContent = "the old content of the file\r\n";

// A file system page: a write beyond the last page a file has needs a new one.
constexpr qint64 Page = 4096;

// Warnings of the link log, which names its failures only there.
QStringList g_warnings;

void keepWarnings(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (type == QtWarningMsg)
        g_warnings << text;
}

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
    void fullDiskKeepsWholeLines_data();
    void fullDiskKeepsWholeLines();

private:
    // Fills the file system so that no new block can be had, then frees `pages` pages.
    void fillUp(int pages = 0);
    // Runs `write` and returns the message it gave (returned or shown to the operator).
    QString run(Write write);
    QString append(Append append, const QString &path);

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
    // A case with a station of its own installs its operator and leaves none.
    Operator::install(&m_op);
    m_op.clear();
}

void TestStationFile::cleanup()
{
    QFile::remove(QDir(m_mount).filePath(QStringLiteral("filler")));
}

void TestStationFile::fillUp(int pages)
{
    QFile filler(QDir(m_mount).filePath(QStringLiteral("filler")));
    QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    const QByteArray block(512, 'x');
    while (filler.write(block) == block.size()) {
    }
    // Smaller pieces take what is left of the last block.
    while (filler.write("x", 1) == 1) {
    }
    QVERIFY(filler.size() >= pages * Page);
    QVERIFY(filler.resize(filler.size() - pages * Page));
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

QString TestStationFile::append(Append append, const QString &path)
{
    switch (append) {
    case Append::PieceLine:
        return AppendDataLine(path, QStringLiteral("Q7;") + QString(100, QLatin1Char('1'))
                                        + QStringLiteral(";mH;PASS;"));
    case Append::LinkLog: {
        g_warnings.clear();
        const QtMessageHandler previous = qInstallMessageHandler(keepWarnings);
        const QString problem = LinkLog::instance().open(path);
        LinkLog::instance().event(QStringLiteral("Prologix"), QString(100, QLatin1Char('e')));
        LinkLog::instance().close();
        qInstallMessageHandler(previous);
        return problem + g_warnings.join(QLatin1Char('\n'));
    }
    case Append::ResultsExport: {
        // Pieces measured on a station with room; only the export goes to the full disk.
        TestStation station;
        QString text;
        QTextStream out(&text);
        const QStringList run{"Inductor.ziz", "--passes", "20", "--data",
                              station.path(QStringLiteral("lot.dat")), "--virtual-time",
                              "--station", station.path()};
        if (RunHeadless(run, out) > 1)
            return QStringLiteral("the run before the export failed: ") + text;
        RunResultsCommand({"export", "--csv", path, "--station", station.path()}, out);
        return station.op.texts().join(QLatin1Char('\n'));
    }
    }
    return {};
}

void TestStationFile::fullDiskKeepsWholeLines_data()
{
    QTest::addColumn<int>("append");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QByteArray>("line");
    // Each file ends a few bytes before the end of its page, so the system takes only the
    // start of the next line before the disk is full.
    QTest::newRow("piece line") << int(Append::PieceLine) << "Full.dat" << QByteArray("Q6;\r\n");
    QTest::newRow("link log") << int(Append::LinkLog) << "link.log" << QByteArray("1 ! e\n");
    // A new file on a disk with one page left for a table of several pages.
    QTest::newRow("results export") << int(Append::ResultsExport) << "export.csv" << QByteArray();
}

void TestStationFile::fullDiskKeepsWholeLines()
{
    QFETCH(int, append);
    QFETCH(QString, target);
    QFETCH(QByteArray, line);
    const QString path = QDir(m_mount).filePath(target);
    QByteArray before;
    if (!line.isEmpty()) {
        while (before.size() + line.size() <= Page - 40)
            before += line;
        QVERIFY(writeBytes(path, before));
    }
    fillUp(line.isEmpty() ? 1 : 0);

    const QString message = this->append(Append(append), path);

    QVERIFY2(message.contains(QDir::toNativeSeparators(path)), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("No space left on device")), qPrintable(message));
    if (line.isEmpty())
        QVERIFY(!QFileInfo::exists(path));
    else
        QCOMPARE(readBytes(path), before);
    const QFileInfo file(path);
    const QStringList left = file.dir().entryList({file.fileName() + QStringLiteral(".*")},
                                                  QDir::Files | QDir::Hidden);
    QVERIFY2(left.isEmpty(), qPrintable(left.join(QLatin1Char(' '))));
}

QTEST_MAIN(TestStationFile)
#include "tst_stationfile.moc"

#include "cli/headlessoptions.h"
#include "cli/headlessreport.h"
#include "cli/headlessrun.h"
#include "config/systemsettings.h"
#include "results/centraldatabase.h"
#include "results/resultsreplication.h"
#include "tests/link/linktestsupport.h"
#include "tests/support/pgtestcluster.h"
#include "tests/support/watchedreport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QTextStream>

#include <cstdio>
#include <functional>
#include <optional>

namespace {

// Two steps on the simulator's 1 mH inductor; the second with a second result. `low` is the
// inductance low limit in mH; step 1 carries `breakText`.
QByteArray testFile(const QByteArray &low = "0.9", const QByteArray &breakText = "")
{
    return "Last saved Jan 15, 2024;10:30:00 AM;Coil.ziz;;;\r\n"
           "S1;Normal;1 KHz;100 mVac;0 mAdc;BIAS OFF;L;"
           + low + ";1.1;mH;OFF;0;0;Ohm;Series;Medium;1;0;2;0;Inductance;" + breakText
           + ";0 Sec.;;\r\n"
             "S2;Normal;1 KHz;100 mVac;0 mAdc;BIAS OFF;L;0.9;1.1;mH;Q;2;5;Q;Series;Medium;"
             "1;0;2;0;Inductance and Q;;0 Sec.;;\r\n";
}

// A data file of the two-step test program holding `count` pieces.
QByteArray dataFile(int count, const QByteArray &last = {})
{
    QByteArray bytes = "START;Jan 15, 2024;10:30:00 AM;Coil.ziz;\r\nCOMPONENT;;\r\nORDER;;\r\n"
                       "BUILD DESCRIPTION;;\r\nSIZE;;\r\nS1;Normal;\r\nS2;Normal;\r\n\r\n";
    for (int piece = 1; piece <= count; ++piece)
        bytes += "Q" + QByteArray::number(piece) + ";1.00000;mH;1.00000;mH;3.142;Q;PASS;\r\n";
    return bytes + last;
}


bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QStringList fileLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

class TestHeadlessRun : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void optionsAreRead_data();
    void optionsAreRead();
    void wrongOptionsAreNamed_data();
    void wrongOptionsAreNamed();
    void progressLineOnlyOnATerminal_data();
    void progressLineOnlyOnATerminal();
    void passesPrintOneLinePerPieceAndASummary();
    void settingsFoldersAreMadeAsTheWindowMakesThem();
    void aFailedPieceGivesStatusOne();
    void storeOptionOfTheCommandLineIsUsed();
    void breakTextsAndTheTrafficLogAreWritten();
    void errorsGiveStatusTwo_data();
    void errorsGiveStatusTwo();
    void storedValuesAreTheMeasuredValuesInTheLimitUnit();
    void storedValuesKeepTheAnalysersDigits();
    void aDataStoreThatStopsEndsTheRunWithStatusTwo();
    void aCutLastLineIsReportedAndCutBack();
    void theDataStoreLimitEndsTheRunWithStatusTwo_data();
    void theDataStoreLimitEndsTheRunWithStatusTwo();
    void fastTimingStoresWhatStandardTimingStores_data();
    void fastTimingStoresWhatStandardTimingStores();
    void aFrozenCentralDatabaseEndsTheRunInTime();

private:
    // Runs the command on the test station; the report lands in `m_out`.
    int run(QStringList args);
    // Runs the command with its report going to `out`.
    int run(QStringList args, QIODevice *out);

    // A station on its own simulator fixture, `program` as its Ziz/Coil.ziz.
    bool useFixture(const QByteArray &fixture, const QByteArray &program);

    std::optional<LinkTestStation> m_t;
    QString m_out;
};

void TestHeadlessRun::init()
{
    m_t.emplace();
    QVERIFY(m_t->isReady());
    // The traffic log of the harness is not this command's.
    LinkLog::instance().close();
    QVERIFY(writeFile(m_t->station.path(QStringLiteral("Ziz/Coil.ziz")), testFile()));
    m_out.clear();
}

bool TestHeadlessRun::useFixture(const QByteArray &fixture, const QByteArray &program)
{
    m_t.reset();
    m_t.emplace(fixture);
    // The traffic log of the harness is not this command's.
    LinkLog::instance().close();
    return m_t->isReady() && writeFile(m_t->station.path(QStringLiteral("Ziz/Coil.ziz")), program);
}

void TestHeadlessRun::cleanup()
{
    m_t.reset();
}

int TestHeadlessRun::run(QStringList args)
{
    args << QStringLiteral("--virtual-time") << QStringLiteral("--station") << m_t->station.path();
    QTextStream out(&m_out);
    return RunHeadless(args, out);
}

int TestHeadlessRun::run(QStringList args, QIODevice *out)
{
    args << QStringLiteral("--virtual-time") << QStringLiteral("--station") << m_t->station.path();
    QTextStream stream(out);
    return RunHeadless(args, stream);
}

void TestHeadlessRun::optionsAreRead_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("passes");
    QTest::addColumn<QString>("data");
    QTest::addColumn<int>("storeOption");
    QTest::addColumn<bool>("virtualTime");
    QTest::newRow("program only") << QStringList{"a.ziz"} << 1 << "" << -1 << false;
    QTest::newRow("everything") << QStringList{"--passes",
                                               "5",
                                               "--data",
                                               "d.csv",
                                               "a.ziz",
                                               "--store-option",
                                               "2",
                                               "--virtual-time",
                                               "--link-log",
                                               "l.log",
                                               "--station",
                                               "s"}
                                << 5 << "d.csv" << 2 << true;
}

void TestHeadlessRun::optionsAreRead()
{
    QFETCH(QStringList, args);
    QFETCH(int, passes);
    QFETCH(QString, data);
    QFETCH(int, storeOption);
    QFETCH(bool, virtualTime);
    THeadlessOptions options;
    QCOMPARE(ParseHeadlessOptions(args, &options), QString());
    QCOMPARE(options.program, QStringLiteral("a.ziz"));
    QCOMPARE(options.passes, passes);
    QCOMPARE(options.dataFile, data);
    QCOMPARE(options.storeOption.value_or(-1), storeOption);
    QCOMPARE(options.virtualTime, virtualTime);
}

void TestHeadlessRun::wrongOptionsAreNamed_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("complaint");
    QTest::newRow("no program") << QStringList{"--passes", "2"} << "test file to run is missing";
    QTest::newRow("passes 0") << QStringList{"a.ziz", "--passes", "0"} << "--passes";
    QTest::newRow("passes text") << QStringList{"a.ziz", "--passes", "many"} << "--passes";
    QTest::newRow("store option 3")
        << QStringList{"a.ziz", "--store-option", "3"} << "--store-option";
    QTest::newRow("data without file") << QStringList{"a.ziz", "--data"} << "--data";
    QTest::newRow("unknown") << QStringList{"a.ziz", "--fast"} << "'fast'";
    QTest::newRow("two programs") << QStringList{"a.ziz", "b.ziz"} << "b.ziz";
}

void TestHeadlessRun::wrongOptionsAreNamed()
{
    QFETCH(QStringList, args);
    QFETCH(QString, complaint);
    THeadlessOptions options;
    const QString problem = ParseHeadlessOptions(args, &options);
    QVERIFY2(problem.contains(complaint), qPrintable(problem));
}

void TestHeadlessRun::progressLineOnlyOnATerminal_data()
{
    QTest::addColumn<bool>("terminal");
    QTest::addColumn<int>("passes");
    QTest::addColumn<QByteArray>("written");
    QTest::newRow("terminal") << true << 3
                              << QByteArray("\r\x1b[Kpass 1 of 3, failures 0, cycle time mean "
                                            "10 ms\r\x1b[K\r\x1b[Kpass 2 of 3, failures 1, "
                                            "cycle time mean 15 ms\r\x1b[K");
    QTest::newRow("no terminal") << false << 3 << QByteArray();
    QTest::newRow("one pass") << true << 1 << QByteArray();
}

// Drawn in place after each piece and cleared before the piece lines; nothing where no
// terminal reads it.
void TestHeadlessRun::progressLineOnlyOnATerminal()
{
    QFETCH(bool, terminal);
    QFETCH(int, passes);
    std::FILE *stream = std::tmpfile();
    QVERIFY(stream);
    {
        TProgressLine progress(stream, terminal, passes);
        TRunSummary summary;
        summary.addPiece(true, 10);
        progress.show(summary);
        progress.clear();
        summary.addPiece(false, 20);
        progress.show(summary);
    }
    std::rewind(stream);
    QByteArray written(256, '\0');
    written.resize(qsizetype(std::fread(written.data(), 1, size_t(written.size()), stream)));
    std::fclose(stream);
    QTEST(written, "written");
}

void TestHeadlessRun::passesPrintOneLinePerPieceAndASummary()
{
    const QString data = m_t->station.path(QStringLiteral("lot.csv"));

    QCOMPARE(run({"Coil.ziz", "--passes", "3", "--data", data}), 0);

    const QStringList lines = m_out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 4);
    const QRegularExpression piece(QStringLiteral(
        R"(^Q(\d) PASS  1: 1\.00000 mH  2: 1\.00000 mH  2: 3\.1416  cycle (\d+) ms$)"));
    qint64 total = 0;
    for (int i = 0; i < 3; ++i) {
        const QRegularExpressionMatch match = piece.match(lines.at(i));
        QVERIFY2(match.hasMatch(), qPrintable(lines.at(i)));
        QCOMPARE(match.captured(1).toInt(), i + 1);
        QVERIFY(match.captured(2).toLongLong() > 0);
        total += match.captured(2).toLongLong();
    }
    QVERIFY2(
        lines.at(3).startsWith(
            QStringLiteral("pieces 3, failures 0, cycle time mean %1 ms").arg((total + 1) / 3)),
        qPrintable(lines.at(3)));
    QVERIFY(lines.at(3).contains(QLatin1String("CPU time")));
    const QStringList stored = fileLines(data);
    QCOMPARE(stored.size(), 5 + 2 + 1 + 3);
    QCOMPARE(stored.constLast(), QStringLiteral("Q3;1.00000;mH;1.00000;mH;3.14160;Q;PASS;"));
}

// A new station whose settings name folders that are not there yet: the run makes them,
// so the automatic data file has its folder.
void TestHeadlessRun::settingsFoldersAreMadeAsTheWindowMakesThem()
{
    TSystemSettings settings;
    const QStringList folders{"new/ziz", "new/data", "new/ada", "new/graph", "new/bmp"};
    QStringList paths;
    for (const QString &folder : folders)
        paths << m_t->station.path(folder);
    settings.ZIZFiles = paths.at(0);
    settings.DataFiles = paths.at(1);
    settings.AdapterFiles = paths.at(2);
    settings.GraphicFile = paths.at(3);
    settings.GraphicBitmap = paths.at(4);
    settings.AutoOpenDatafileFlag = 1;
    settings.Interface = QStringLiteral("SIMULATOR");
    settings.setControlValue(1);
    QVERIFY(writeFile(m_t->station.path(QStringLiteral("ravik.dsf")), SettingsFileText(settings)));
    const QString coil = m_t->station.path(QStringLiteral("Ziz/Coil.ziz"));

    QCOMPARE(run({coil, "--passes", "1"}), 0);
    for (const QString &path : paths)
        QVERIFY2(QFileInfo(path).isDir(), qPrintable(path));
    QVERIFY(!QDir(paths.at(1)).entryList({"*.csv", "*.dat"}, QDir::Files).isEmpty());
}

void TestHeadlessRun::aFailedPieceGivesStatusOne()
{
    QVERIFY(writeFile(m_t->station.path(QStringLiteral("Ziz/Coil.ziz")), testFile("1.05")));

    QCOMPARE(run({"Coil.ziz", "--passes", "2"}), 1);

    const QStringList lines = m_out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    QVERIFY2(lines.at(0).startsWith(QLatin1String("Q1 FAIL  1: 1.00000 mH (FAIL)  2: ")),
             qPrintable(lines.at(0)));
    QVERIFY(lines.at(2).startsWith(QLatin1String("pieces 2, failures 2,")));
}

void TestHeadlessRun::storeOptionOfTheCommandLineIsUsed()
{
    QVERIFY(writeFile(m_t->station.path(QStringLiteral("Ziz/Coil.ziz")), testFile("1.05")));
    const QString data = m_t->station.path(QStringLiteral("passed.csv"));

    QCOMPARE(run({"Coil.ziz", "--data", data, "--store-option", "1"}), 1);

    QCOMPARE(fileLines(data).size(), 5 + 2 + 1);
}

void TestHeadlessRun::breakTextsAndTheTrafficLogAreWritten()
{
    QVERIFY(writeFile(m_t->station.path(QStringLiteral("Ziz/Coil.ziz")),
                      testFile("0.9", "Insert the coil.")));
    const QString log = m_t->station.path(QStringLiteral("traffic.log"));

    QCOMPARE(run({"Coil.ziz", "--link-log", log}), 0);

    QCOMPARE(m_t->station.op.texts(), QStringList({"Insert the coil."}));
    QFile file(log);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray traffic = file.readAll();
    QCOMPARE(traffic.count("> Prologix IMP:TRIG"), 2);
}

void TestHeadlessRun::errorsGiveStatusTwo_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("complaint");
    QTest::newRow("bad option") << QStringList{"Coil.ziz", "--passes", "x"} << "--passes";
    QTest::newRow("missing test file") << QStringList{"Gone.ziz"} << "Gone.ziz";
    QTest::newRow("data file that cannot be made")
        << QStringList{"Coil.ziz", "--data", "Ziz/Coil.ziz/lot.csv"} << "lot.csv";
    QTest::newRow("data file that cannot be continued")
        << QStringList{"Coil.ziz", "--data", "Ziz/Coil.ziz"} << "Coil.ziz";
    QTest::newRow("a device without end as test file")
        << QStringList{"/dev/zero"}
        << "/dev/zero cannot be read: it is a device, not a regular file";
}

void TestHeadlessRun::errorsGiveStatusTwo()
{
    QFETCH(QStringList, args);
    QFETCH(QString, complaint);
    for (QString &arg : args) {
        if (arg.startsWith(QLatin1String("Ziz/")))
            arg = m_t->station.path(arg);
    }
    const QString testPath = m_t->station.path(QStringLiteral("Ziz/Coil.ziz"));
    const QStringList program = fileLines(testPath);

    QCOMPARE(run(args), 2);

    const QStringList told = m_t->station.op.texts();
    QCOMPARE(told.size(), 1);
    QVERIFY2(told.constFirst().contains(complaint), qPrintable(told.constFirst()));
    QVERIFY(!m_out.contains(QLatin1String("PASS")));
    // The test file itself is never touched.
    QCOMPARE(fileLines(testPath), program);
}

void TestHeadlessRun::storedValuesAreTheMeasuredValuesInTheLimitUnit()
{
    // An analyser that writes two-digit exponents; step 1 on an inductor of 1.2345 mH,
    // step 2 on channels where nothing is connected: over range.
    QVERIFY(useFixture(R"({ "analyser": { "exponentDigits": 2 }, "noise": { "scale": 0 },
        "terminals": [1, 2, 0, 0],
        "components": [ { "type": "inductor", "channels": [1, 2], "inductance": 0.0012345,
                          "resistance": 2 } ] })",
                       "Last saved Jan 15, 2024;10:30:00 AM;Coil.ziz;;;\r\n"
                       "S1;Normal;1 KHz;100 mVac;0 mAdc;BIAS OFF;L;1.2;1.3;mH;OFF;0;0;Ohm;Series;"
                       "Medium;1;0;2;0;Inductance;;0 Sec.;;\r\n"
                       "S2;Normal;1 KHz;100 mVac;0 mAdc;BIAS OFF;L;0;0;mH;OFF;0;0;Ohm;Series;"
                       "Medium;3;0;4;0;Open;;0 Sec.;;\r\n"));
    const QString data = m_t->station.path(QStringLiteral("lot.csv"));

    QCOMPARE(run({"Coil.ziz", "--data", data}), 1);

    QVERIFY2(m_out.startsWith(QLatin1String("Q1 FAIL  1: 1.23450 mH  2: 99999999 (FAIL)")),
             qPrintable(m_out));
    QCOMPARE(fileLines(data).constLast(), QStringLiteral("Q1;1.23450;mH;99999999;mH;FAIL;"));
}

void TestHeadlessRun::storedValuesKeepTheAnalysersDigits()
{
    // A 0.999922 mH coil that just passes a 0.99995 mH limit and a 12.3456 uH coil, both
    // against limits in mH: the data file and the results store keep all six digits.
    QVERIFY(useFixture(R"({ "noise": { "scale": 0 }, "terminals": [1, 2, 3, 4],
        "components": [
            { "type": "inductor", "channels": [1, 2], "inductance": 0.000999922 },
            { "type": "inductor", "channels": [3, 4], "inductance": 0.0000123456 } ] })",
                       "Last saved Jan 15, 2024;10:30:00 AM;Coil.ziz;;;\r\n"
                       "S1;Normal;1 KHz;100 mVac;0 mAdc;BIAS OFF;L;0.999;0.99995;mH;OFF;0;0;Ohm;"
                       "Series;Medium;1;0;2;0;Coil 1 mH;;0 Sec.;;\r\n"
                       "S2;Normal;1 KHz;100 mVac;0 mAdc;BIAS OFF;L;0.012;0.013;mH;OFF;0;0;Ohm;"
                       "Series;Medium;3;0;4;0;Coil 12 uH;;0 Sec.;;\r\n"));
    const QString data = m_t->station.path(QStringLiteral("lot.csv"));

    QCOMPARE(run({"Coil.ziz", "--data", data}), 0);

    QCOMPARE(fileLines(data).constLast(), QStringLiteral("Q1;0.999922;mH;0.0123456;mH;PASS;"));
    QList<double> stored;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"),
                                                    QStringLiteral("digits"));
        db.setDatabaseName(m_t->station.path(QStringLiteral("Database/results.sqlite")));
        QVERIFY(db.open());
        QSqlQuery query(QStringLiteral("SELECT value FROM measurement ORDER BY step"), db);
        while (query.next())
            stored << query.value(0).toDouble();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("digits"));
    QCOMPARE(stored, (QList<double>{0.999922, 0.0123456}));
}

void TestHeadlessRun::aDataStoreThatStopsEndsTheRunWithStatusTwo()
{
    const QString data = m_t->station.path(QStringLiteral("lot.csv"));
    // The file vanishes once the second piece is reported.
    WatchedReport report([&](const QByteArray &text) {
        if (text.contains("\nQ2 PASS") || text.startsWith("Q2 PASS"))
            QFile::remove(data);
    });

    QCOMPARE(run({"Coil.ziz", "--passes", "10", "--data", data}, &report), 2);

    // The piece in progress is finished, then the run ends.
    const QList<QByteArray> lines = report.text.split('\n');
    QCOMPARE(lines.size(), 5);
    QVERIFY2(lines.at(2).startsWith("Q3 PASS"), lines.at(2).constData());
    QVERIFY2(lines.at(3).startsWith("pieces 3, failures 0,"), lines.at(3).constData());
    const QStringList told = m_t->station.op.texts();
    QCOMPARE(told.size(), 2);
    QVERIFY2(told.at(0).contains(data) && told.at(0).contains(QLatin1String("does not exist")),
             qPrintable(told.at(0)));
    QVERIFY2(told.at(1).contains(QLatin1String("after 2 of the 3 pieces of this run were "
                                               "stored")),
             qPrintable(told.at(1)));
    QVERIFY(!QFile::exists(data));
}

void TestHeadlessRun::aCutLastLineIsReportedAndCutBack()
{
    const QString data = m_t->station.path(QStringLiteral("lot.csv"));
    QVERIFY(writeFile(data, dataFile(1, "Q2;1.00000;mH;1.0")));

    QCOMPARE(run({"Coil.ziz", "--data", data}), 0);

    QCOMPARE(fileLines(data).mid(8),
             QStringList({"Q1;1.00000;mH;1.00000;mH;3.142;Q;PASS;",
                          "Q2;1.00000;mH;1.00000;mH;3.14160;Q;PASS;"}));
    const QStringList told = m_t->station.op.texts();
    QCOMPARE(told.size(), 1);
    QVERIFY2(told.constFirst().contains(data) && told.constFirst().contains(QLatin1String("Q2")),
             qPrintable(told.constFirst()));
}

void TestHeadlessRun::theDataStoreLimitEndsTheRunWithStatusTwo_data()
{
    QTest::addColumn<int>("inFile");
    QTest::addColumn<int>("passes");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("measured");
    QTest::newRow("more passes than the file takes") << 4998 << 5 << 2 << 2;
    QTest::newRow("the last pass fills the file") << 4998 << 2 << 0 << 2;
    QTest::newRow("a full file measures nothing") << 5000 << 3 << 2 << 0;
}

void TestHeadlessRun::theDataStoreLimitEndsTheRunWithStatusTwo()
{
    QFETCH(int, inFile);
    QFETCH(int, passes);
    QFETCH(int, status);
    QFETCH(int, measured);
    const QString data = m_t->station.path(QStringLiteral("lot.csv"));
    QVERIFY(writeFile(data, dataFile(inFile)));

    QCOMPARE(run({"Coil.ziz", "--passes", QString::number(passes), "--data", data}), status);

    QCOMPARE(m_out.count(QLatin1String(" PASS ")), measured);
    QCOMPARE(fileLines(data).size(), 8 + qMin(inFile + measured, 5000));
    const QStringList told = m_t->station.op.texts();
    QVERIFY(!told.isEmpty());
    if (status == 2) {
        QVERIFY2(told.constLast().contains(data) && told.constLast().contains(QLatin1String(
                     "5000 pieces, the most a data file takes")),
                 qPrintable(told.constLast()));
    }
}

void TestHeadlessRun::fastTimingStoresWhatStandardTimingStores_data()
{
    QTest::addColumn<QString>("program");
    for (const char *program : {"Inductor.ziz", "InductorLR.ziz", "Transformer.ziz", "RatioDiff.ziz"})
        QTest::newRow(program) << QString::fromLatin1(program);
}

void TestHeadlessRun::fastTimingStoresWhatStandardTimingStores()
{
    QFETCH(QString, program);
    // The shipped demo station, noise and all, once with each timing.
    const auto runWith = [&](const QByteArray &timing, QStringList *stored, QStringList *report) {
        m_t.emplace();
        LinkLog::instance().close();
        QFile fixture(QStringLiteral(":/station/Database/simulator.json"));
        QVERIFY(fixture.open(QIODevice::ReadOnly));
        QVERIFY(writeFile(m_t->station.path(QStringLiteral("Database/simulator.json")),
                          fixture.readAll()));
        const QString settingsPath = m_t->station.path(QStringLiteral("ravik.dsf"));
        QFile settingsFile(settingsPath);
        QVERIFY(settingsFile.open(QIODevice::ReadOnly));
        QByteArray settings = settingsFile.readAll();
        settingsFile.close();
        QVERIFY(settings.contains("LinkTiming=Standard;"));
        QVERIFY(writeFile(settingsPath, settings.replace("LinkTiming=Standard;", "LinkTiming=" + timing + ";")));
        const QString data = m_t->station.path(QStringLiteral("lot.csv"));
        m_out.clear();
        QVERIFY(run({program, "--passes", "4", "--data", data}) <= 1);
        *stored = fileLines(data).mid(1); // the first line holds the date and time
        // Each piece's line without its cycle time; the summary's counts.
        for (const QString &line : m_out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            report->append(line.section(QStringLiteral("  cycle "), 0, 0).section(QStringLiteral(", cycle time"), 0, 0));
    };
    QStringList standardStored, standardReport, fastStored, fastReport;
    runWith("Standard", &standardStored, &standardReport);
    runWith("Fast", &fastStored, &fastReport);

    QVERIFY(standardStored.size() > 4);
    QVERIFY(standardStored.at(standardStored.size() - 4).startsWith(QLatin1String("Q1;")));
    QVERIFY(standardStored.constLast().startsWith(QLatin1String("Q4;")));
    QCOMPARE(fastStored, standardStored);
    QCOMPARE(fastReport, standardReport);
}

void TestHeadlessRun::aFrozenCentralDatabaseEndsTheRunInTime()
{
    PgTestCluster cluster;
    QString error;
    QVERIFY2(cluster.start(&error) && cluster.createDatabase(QStringLiteral("line"), &error),
             qPrintable(error));
    const QString central = cluster.connectionOptions(QStringLiteral("line"));
    const QString settingsPath = m_t->station.path(QStringLiteral("ravik.dsf"));
    QFile settingsFile(settingsPath);
    QVERIFY(settingsFile.open(QIODevice::ReadOnly));
    QByteArray settings = settingsFile.readAll();
    settingsFile.close();
    QVERIFY(settings.contains("CentralDatabase=;"));
    settings.replace("CentralDatabase=;", "CentralDatabase=" + central.toUtf8() + ";");
    QVERIFY(writeFile(settingsPath, settings));
    const auto centralPieces = [&central] {
        qint64 count = -1;
        if (OpenCentralDatabase(central, QStringLiteral("count")).isEmpty()) {
            QSqlQuery query(QSqlDatabase::database(QStringLiteral("count")));
            if (query.exec(QStringLiteral("SELECT COUNT(*) FROM piece")) && query.next())
                count = query.value(0).toLongLong();
        }
        CloseCentralDatabase(QStringLiteral("count"));
        return count;
    };
    // The tables are made now, not by the count and the run at the same moment.
    QCOMPARE(centralPieces(), 0);

    // Once pieces have reached the central database over the run's connection (pushed
    // every 2 s of the run's clock), its server stops answering for the rest of the run
    // (resumed at the latest after a minute).
    const auto thaw = qScopeGuard([&] { cluster.thaw(); });
    constexpr int passes = 40;
    QElapsedTimer clock;
    clock.start();
    qint64 lastPieceAt = -1;
    qint64 summaryAt = -1;
    bool frozen = false;
    WatchedReport report([&](const QByteArray &text) {
        if (!frozen && text.count('\n') == 10) {
            QTRY_VERIFY_WITH_TIMEOUT(centralPieces() > 0, 10000);
            frozen = cluster.freeze(60000, &error);
        }
        if (lastPieceAt < 0 && text.contains("\nQ" + QByteArray::number(passes) + " PASS"))
            lastPieceAt = clock.elapsed();
        if (summaryAt < 0 && text.contains("\npieces "))
            summaryAt = clock.elapsed();
    });

    const QString data = m_t->station.path(QStringLiteral("lot.csv"));
    QCOMPARE(run({"Coil.ziz", "--passes", QString::number(passes), "--data", data}, &report), 0);
    const qint64 endedAt = clock.elapsed();
    QVERIFY2(frozen, qPrintable(error));
    cluster.thaw();

    // The summary comes at once and the run ends within the final push's bound.
    qInfo("summary %lld ms and end %lld ms after the last piece", summaryAt - lastPieceAt,
          endedAt - lastPieceAt);
    QVERIFY(lastPieceAt >= 0 && summaryAt >= lastPieceAt);
    QVERIFY2(summaryAt - lastPieceAt <= 1000,
             qPrintable(QString::number(summaryAt - lastPieceAt)));
    const qint64 bound = ResultsReplication::FinalSendMs + ResultsReplication::BatchEndMs
                         + 2 * ResultsReplication::StopGraceMs + 1000;
    QVERIFY2(endedAt - lastPieceAt <= bound, qPrintable(QString::number(endedAt - lastPieceAt)));
    // It names the pieces that wait; the central database has the others, once each.
    const QList<QByteArray> lines = report.text.trimmed().split('\n');
    QCOMPARE(lines.size(), passes + 2);
    QVERIFY2(lines.at(passes).startsWith("pieces 40, failures 0,"), lines.at(passes).constData());
    const QRegularExpression waiting(QStringLiteral(
        R"(^results to send to the central database: (\d+) \(.*no answer in time\)$)"));
    const QRegularExpressionMatch named = waiting.match(QString::fromUtf8(lines.constLast()));
    QVERIFY2(named.hasMatch(), lines.constLast().constData());
    const qint64 backlog = named.captured(1).toLongLong();
    QVERIFY(backlog > 0);
    QCOMPARE(centralPieces() + backlog, passes);
}

QTEST_GUILESS_MAIN(TestHeadlessRun)
#include "tst_headlessrun.moc"

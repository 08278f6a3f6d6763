#include "base/stationfolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>

// Test programs and data files made to break the station, given to the commands that read
// them as an operator would: each command ends with its exit status and a message naming the file, the
// step and what is wrong, within a bound of time and of memory. Their sensible neighbours
// still run.
class TestHostilePrograms : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void hostileProgramsEndInBoundedTimeAndMemory_data();
    void hostileProgramsEndInBoundedTimeAndMemory();

private:
    QTemporaryDir m_dir;
    QString m_station;
};

namespace {

// The most any of these commands may take: a refused file costs little more than the
// start of the program, a printed one its pages.
constexpr long PeakMegabytes = 100;

const QByteArray Header = "Last saved Jan 15, 2024;10:30:00 AM;Hostile.ziz;;;\r\n";

// A step on the simulator's 1 mH inductor with its fields changed where `changes` says.
QByteArray normalStep(const QHash<int, QByteArray> &changes = {}, int number = 1)
{
    QList<QByteArray> fields = QByteArray("S1;Normal;1 KHz;100 mVac;0 mAdc;BIAS OFF;L;0.9;1.1;"
                                          "mH;OFF;0;0;Ohm;Series;Medium;1;0;2;0;Coil;;0 Sec.;")
                                   .split(';');
    fields[0] = "S" + QByteArray::number(number);
    for (auto it = changes.cbegin(); it != changes.cend(); ++it)
        fields[it.key() - 1] = it.value();
    return fields.join(';') + ";\r\n";
}

QByteArray program(const QHash<int, QByteArray> &changes)
{
    return Header + normalStep(changes);
}

// Writes a data file of `pieces` pieces of `steps` steps (each with two results), or with
// one piece line of `lineBytes` when that is given, a piece at a time: the test holds none
// of it, so a child it starts counts none of it in its peak.
bool writeDataFile(const QString &path, int steps, int pieces, qint64 lineBytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QByteArray header = "START;Jan 15, 2024;10:30:00 AM;Hostile.ziz;\r\nCOMPONENT;;\r\n"
                        "ORDER;;\r\nBUILD DESCRIPTION;;\r\nSIZE;;\r\n";
    for (int step = 1; step <= steps; ++step)
        header += "S" + QByteArray::number(step)
                  + ";Normal;1 KHz;100 mVac;0 mAdc;BIAS OFF;L;0.9;1.1;mH;Q;2;5;Q;Series;Medium;"
                    "1;0;2;0;Coil;\r\n";
    bool written = file.write(header + "\r\n") > 0;
    if (lineBytes > 0) {
        const QByteArray block(1 << 20, '1');
        written = written && file.write("Q1;") == 3;
        for (qint64 left = lineBytes; written && left > 0; left -= block.size())
            written = file.write(block.left(qsizetype(qMin<qint64>(left, block.size())))) > 0;
        return written && file.write(";mH;PASS;\r\n") > 0;
    }
    QByteArray piece;
    for (int step = 0; step < steps; ++step)
        piece += QByteArray::number(1 + step % 7 * 0.001, 'f', 6) + ";mH;3.142;Q;";
    for (int n = 1; written && n <= pieces; ++n)
        written = file.write("Q" + QByteArray::number(n) + ";" + piece + "PASS;\r\n") > 0;
    return written;
}

} // namespace

void TestHostilePrograms::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_station = m_dir.filePath(QStringLiteral("station"));
    QCOMPARE(StationFolder::populate(m_station), QString());
}

void TestHostilePrograms::hostileProgramsEndInBoundedTimeAndMemory_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("seconds");
    const QString run = QStringLiteral("run");
    const QString print = QStringLiteral("print spec");
    const auto step1 = [](int field, const char *name, const char *text) {
        return QStringLiteral("line 2 (step 1): field %1 (%2) holds \"%3\", which is no "
                              "finite number")
            .arg(field)
            .arg(name)
            .arg(text);
    };

    // Numbers that are no finite numbers: refused when the program is read.
    QTest::newRow("run, limits NaN;nan") << run << program({{8, "NaN"}, {9, "nan"}}) << 2
                                         << step1(8, "major low limit", "NaN") << 20;
    QTest::newRow("run, limits -inf;1e999") << run << program({{8, "-inf"}, {9, "1e999"}}) << 2
                                            << step1(8, "major low limit", "-inf") << 20;
    QTest::newRow("run, minor limit 1e999") << run << program({{11, "R"}, {13, "1e999"}}) << 2
                                            << step1(13, "minor high limit", "1e999") << 20;
    QTest::newRow("run, frequency NaN")
        << run << program({{3, "NaN KHz"}}) << 2 << step1(3, "frequency", "NaN KHz") << 20;
    QTest::newRow("run, level inf")
        << run << program({{4, "inf mVac"}}) << 2 << step1(4, "level", "inf mVac") << 20;
    QTest::newRow("run, bias 1e400")
        << run << program({{5, "1e400 mAdc"}}) << 2 << step1(5, "bias value", "1e400 mAdc") << 20;
    QTest::newRow("run, delay NaN")
        << run << program({{23, "NaN Sec."}}) << 2 << step1(23, "DC bias delay", "NaN Sec.") << 20;
    QTest::newRow("run, transformer winding inf")
        << run
        << Header + "S1;Transformer;1 KHz;100 mVac;NS;NS/NP;Medium;inf;0;0;N;1;2;3;4;T1;;\r\n"
        << 2 << QStringLiteral("field 8 (primary winding) holds \"inf\"") << 20;
    QTest::newRow("print, limits NaN;nan") << print << program({{8, "NaN"}, {9, "nan"}}) << 2
                                           << step1(8, "major low limit", "NaN") << 20;

    // Settings beyond the analyser: the step fails with a message, the piece with it.
    QTest::newRow("run, frequency 1e308")
        << run << program({{3, "1e308 KHz"}, {8, "0"}, {9, "0"}}) << 1
        << QStringLiteral("Step 1 is not measured: the frequency \"1e308 KHz\" is no setting "
                          "the analyser takes")
        << 20;
    QTest::newRow("run, frequency 3.5 MHz")
        << run << program({{3, "3.5 MHz"}, {8, "0"}, {9, "0"}}) << 1
        << QStringLiteral("\"3.5 MHz\" is no setting the analyser takes (20 Hz to 3 MHz)") << 20;
    QTest::newRow("run, level 0.1 mV")
        << run << program({{4, "0.1 mVac"}}) << 1 << QStringLiteral("(1 mV to 10 V)") << 20;
    QTest::newRow("run, bias 26 A") << run << program({{5, "26 Adc"}, {6, "INT OFF"}}) << 1
                                    << QStringLiteral("bias value \"26 Adc\"") << 20;

    // Texts beyond any sensible length: refused when read, at once.
    QTest::newRow("print, 900 kB description")
        << print << program({{21, QByteArray(900000, 'x')}}) << 2
        << QStringLiteral("line 2 (step 1): field 21 holds 900000 characters") << 20;
    QTest::newRow("run, 900 kB step name")
        << run << program({{1, QByteArray(900000, 'S')}}) << 2
        << QStringLiteral("field 1 holds 900000 characters") << 20;

    // The neighbours: finite numbers however far out, settings at the analyser's ends, the
    // longest texts, in every step a program holds.
    QTest::newRow("run, limits -1e300;1e300")
        << run << program({{8, "-1e300"}, {9, "1e300"}}) << 0 << QStringLiteral("PASS") << 20;
    QTest::newRow("run, frequency 3 MHz and 20 Hz")
        << run
        << Header + normalStep({{3, "3 MHz"}, {8, "0"}, {9, "0"}})
               + normalStep({{3, "20 Hz"}, {8, "0"}, {9, "0"}}, 2)
        << 0 << QStringLiteral("PASS") << 20;
    // 100 pages: each page once laid out, not every page's rows for every page (12 s).
    QByteArray longest = Header;
    for (int n = 1; n <= 200; ++n)
        longest += normalStep({{21, QByteArray(1000, char('a' + n % 26))}}, n);
    QTest::newRow("print, 200 steps of 1000-character descriptions")
        << print << longest << 0 << QStringLiteral(" pages") << 6;
    // Data files: a line no piece has is refused by its number before it is held; a large
    // file of long pieces goes in by batches, its memory that of one batch.
    const QString import = QStringLiteral("results import");
    // Written only when their row runs (see writeDataFile).
    QTest::newRow("import, one piece line of 63 MiB")
        << import << QByteArray("@data 1 1 66060288") << 2
        << QStringLiteral("line 8 is longer than the 262144 bytes") << 10;
    QTest::newRow("import, 2000 pieces of 200 steps")
        << import << QByteArray("@data 200 2000 0") << 0 << QStringLiteral(": 2000 pieces added")
        << 120;
    QTest::newRow("print, 1000 characters in every text field")
        << print
        << program({{1, QByteArray(1000, 'n')},
                    {7, QByteArray(1000, 'L')},
                    {10, QByteArray(1000, 'u')},
                    {21, QByteArray(1000, 'd')}})
        << 0 << QStringLiteral("1 page") << 20;
}

void TestHostilePrograms::hostileProgramsEndInBoundedTimeAndMemory()
{
    QFETCH(QString, command);
    QFETCH(QByteArray, file);
    QFETCH(int, status);
    QFETCH(QString, message);
    QFETCH(int, seconds);
    const QString path = m_dir.filePath(QStringLiteral("Hostile.ziz"));
    if (file.startsWith("@data ")) {
        const QList<QByteArray> made = file.split(' ');
        QVERIFY(writeDataFile(path, made.value(1).toInt(), made.value(2).toInt(),
                              made.value(3).toLongLong()));
    } else {
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(out.write(file), file.size());
    }

    QStringList args = command.split(QLatin1Char(' ')) << path;
    if (command == QLatin1String("run"))
        args << "--passes"
             << "1"
             << "--virtual-time";
    else if (command.startsWith(QLatin1String("print")))
        args << "--pdf" << m_dir.filePath(QStringLiteral("out.pdf"));
    args << "--station" << m_station;

    QElapsedTimer timer;
    timer.start();
    QProcess process;
    process.start(QStringLiteral(RAVIK_VIEW_BINARY), args);
    if (!process.waitForFinished(seconds * 1000 * 3)) {
        process.kill();
        process.waitForFinished();
        QFAIL(qPrintable(QStringLiteral("still running after %1 s").arg(seconds * 3)));
    }
    const qint64 elapsed = timer.elapsed();
    const QString said = QString::fromLocal8Bit(process.readAllStandardOutput())
                         + QString::fromLocal8Bit(process.readAllStandardError());
    // The largest peak of the commands run so far; each row's bound is the same.
    rusage usage{};
    QCOMPARE(getrusage(RUSAGE_CHILDREN, &usage), 0);
    const long peakMegabytes = usage.ru_maxrss / 1024;
    qInfo("%s: status %d in %lld ms, peak so far %ld MB",
          QTest::currentDataTag(),
          process.exitCode(),
          elapsed,
          peakMegabytes);

    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QVERIFY2(process.exitCode() == status, qPrintable(said.left(2000)));
    QVERIFY2(said.contains(message), qPrintable(said.left(2000)));
    if (status == 2)
        QVERIFY2(said.contains(QStringLiteral("Hostile.ziz")), qPrintable(said.left(2000)));
    QVERIFY2(elapsed < seconds * 1000, qPrintable(QString::number(elapsed)));
    QVERIFY2(peakMegabytes < PeakMegabytes, qPrintable(QString::number(peakMegabytes)));
}

QTEST_GUILESS_MAIN(TestHostilePrograms)
#include "tst_hostileprograms.moc"

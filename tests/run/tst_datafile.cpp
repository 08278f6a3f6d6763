/*
 * Tests the functions that write and read the station's data files, which are semicolon-separated
 * and end lines with CR LF. The tests cover converting a measured value to its step's limit unit,
 * decimal-comma text, automatic file names and the header lines written for a program. They then
 * read existing files, append piece lines, and check how unusable or unwritable files are named in
 * the error. The last test reads the largest data file allowed through three readers and checks
 * that resident memory grows by at most twice the file size plus a constant. Program steps are
 * built with setNormalStep/setTransformerStep and evaluated with EvaluateLimits before StoredValue
 * is read.
 */
#include "run/datafile.h"

#include "base/stationfile.h"
#include "reports/resultlist.h"
#include "statistics/gaussdata.h"
#include "testprogram/testprogram.h"
#include "tests/instrument/drivertestsupport.h"
#include "tests/reports/datafilemaker.h"
#include "tests/support/teststation.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {

// True only when the file opens and every byte is written.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Gives an empty array when the file cannot be opened.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A complete data file header: the START line, four information lines, one step line and the empty
// line that ends the header. Tests append piece lines after it.
const QByteArray header = "START;Dec 11, 2024;10:00:00 AM;Coil12.ziz;\r\n"
                          "COMPONENT;;\r\nORDER;;\r\nBUILD DESCRIPTION;;\r\nSIZE;;\r\n"
                          "S1;Normal;1 KHz;\r\n\r\n";

} // namespace

class TestDataFile : public QObject
{
    Q_OBJECT

private slots:
    void valueInLimitUnit_data();
    void valueInLimitUnit();
    void decimalComma_data();
    void decimalComma();
    void automaticName_data();
    void automaticName();
    void headerOfTwoNormalStepsAndATransformerStep();
    void headerWithDecimalCommaConvertsOnlyTheLimits();
    void summaryOfAnExistingFile();
    void unusableFilesAreNamed_data();
    void unusableFilesAreNamed();
    void appendWritesWholeLinesAndRefusesAFileThatHasGone();
    void headerThatCannotBeWrittenIsNamed();
    void largestFileCostsAtMostTwiceItsSize_data();
    void largestFileCostsAtMostTwiceItsSize();

private:
    // Shared by all data rows of the memory test, so the largest file is built only once.
    QTemporaryDir m_dir;
    // Empty until the first data row of the memory test builds the file.
    QString m_largest;
};

namespace {

// The value a result row stores for `reply`: a Normal step measuring `code` as its major
// result, or as its minor result beside an inductance ("minor R"), or a Transformer step
// ("transformer"), with `limitUnit` as the row's limit unit.
TStoredValue storedValueOf(const QString &code,
                           const QString &reply,
                           const QString &limitUnit,
                           const QString &keyboard,
                           QChar symbol)
{
    TTestProgram program;
    TStepResult result;
    TResultKind which = rkMajor;
    // For a transformer step, field 11 holds the limit unit.
    if (code == QLatin1String("transformer")) {
        setTransformerStep(program, 1, {{11, limitUnit}});
        result.MajorReply = reply;
    } else if (code.startsWith(QLatin1String("minor "))) {
        // Field 7 makes the major result an inductance, field 11 names the minor result, and field
        // 14 is the minor result's unit.
        setNormalStep(program, 1, {{7, "L"}, {11, code.mid(6)}, {14, limitUnit}});
        // A fixed 1 mH major reply, so that the major result also has something to evaluate.
        result.MajorReply = QStringLiteral("1.00000E-3");
        result.MinorReply = reply;
        which = rkMinor;
    } else {
        setNormalStep(program, 1, {{7, code}, {10, limitUnit}});
        result.MajorReply = reply;
    }
    // Both results are evaluated every time. `which` only chooses which one StoredValue reads.
    EvaluateLimits(result, rkMajor, program, 1, keyboard, false);
    EvaluateLimits(result, rkMinor, program, 1, keyboard, false);
    return StoredValue(result, which, limitUnit, symbol);
}

} // namespace

void TestDataFile::valueInLimitUnit_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("limitUnit");
    QTest::addColumn<QString>("keyboard");
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<QString>("stored");
    // Rows default to keyboard "UK" and decimal symbol ".".
    const auto row = [](const char *name,
                        const char *code,
                        const char *reply,
                        const QString &limitUnit,
                        const char *stored,
                        const char *keyboard = "UK",
                        const char *symbol = ".") {
        QTest::newRow(name) << code << reply << limitUnit << keyboard << symbol << stored;
    };
    // When the reply's exponent matches the prefix of the limit unit, the analyser's mantissa is
    // stored as it stands: 1.25E-3 in mH stays "1.25". Any other conversion is written with six
    // significant digits, as in 820E-6 to mH giving "0.820000".
    row("same unit: the analyser's digits", "L", "1.25E-3", "mH", "1.25");
    row("letter u as micro", "L", "820E-6", "mH", "0.820000", "CN");
    row("micro sign", "L", "820E-6", "mH", "0.820000");
    row("micro limit unit, same unit", "L", "820E-6", "uH", "820", "CN");
    row("nano against base", "L", "4E-9", "H", "0.00000000400000");
    row("micro against base", "C", "5E-6", "F", "0.00000500000");
    row("pico against nano", "C", "7E-12", "nF", "0.00700000");
    row("kilo", "R", "4.7E+3", "Ohm", "4700.00");
    row("mega to kilo", "R", "1.5E+6", "KOhm", "1500.00");
    // 2E+9 Ohm is written in MOhm as 2000.00.
    row("giga has no unit of its own", "R", "2E+9", "MOhm", "2000.00");
    row("femto", "C", "30E-15", "pF", "0.0300000");
    row("negative keeps its sign", "L", "-2.5E-3", "H", "-0.00250000");
    row("no limit unit", "L", "3E-3", "", "0.00300000");
    row("unit without prefix", "R", "2.5", "mOhm", "2500.00");
    // Two-digit exponents name the same unit as one-digit ones.
    row("two-digit exponent, same unit", "L", "1.2345E-03", "mH", "1.2345");
    row("two-digit exponent, other unit", "C", "4.7E-06", "nF", "4700.00");
    row("two-digit exponent, micro", "C", "4.7E-06", "uF", "4.7", "CN");
    row("two-digit minor resistance", "minor R", "350.000E-03", "Ohm", "0.350000");
    row("dissipation", "minor D", "0.00123", "mD", "1.230");
    row("quality has no unit", "minor Q", "3.1416", "Q", "3.14160");
    row("no unit, none in the limits", "minor Q", "0.0999", "", "0.0999000");
    row("transformer ratio", "transformer", "0.100000", "N", "0.100000");
    // No measured value: the over-range marker, never a scaled number.
    row("over range", "L", "999.9E+15", "mH", "99999999");
    row("unreadable", "L", "999E+15", "mH", "99999999");
    row("over range, no limit unit", "L", "999.9E+15", "", "99999999");
    // Every one of the analyser's six digits survives the conversion, also at a unit step.
    row("just under a unit step", "L", "999.922E-6", "mH", "0.999922");
    // 999.9996E-6 H is 0.9999996 mH, which rounds at six significant digits to 1.00000.
    row("rounds up to the unit step", "L", "999.9996E-6", "mH", "1.00000");
    row("just over a unit step", "L", "1.00001E-3", "H", "0.00100001");
    row("micro against milli", "L", "12.3456E-6", "mH", "0.0123456");
    row("nano against micro", "L", "47.1234E-9", "uH", "0.0471234", "CN");
    row("negative micro against milli", "L", "-12.3456E-6", "mH", "-0.0123456");
    row("large value keeps its whole part", "R", "123.456E+6", "Ohm", "123456000");
    row("over range, minor", "minor R", "999.9E+15", "mOhm", "99999999");
    row("unreadable dissipation", "minor D", "999E+15", "mD", "99999999");
    row("transformer over range", "transformer", "999.9E+15", "N", "99999999");
    // The decimal symbol "," of the data store.
    row("decimal comma", "L", "1.25E-3", "mH", "1,25", "UK", ",");
    row("converted, comma", "L", "820E-6", "mH", "0,820000", "CN", ",");
    row("over range, comma", "L", "999.9E+15", "mH", "99999999", "UK", ",");
}

void TestDataFile::valueInLimitUnit()
{
    QFETCH(QString, code);
    QFETCH(QString, reply);
    QFETCH(QString, limitUnit);
    QFETCH(QString, keyboard);
    QFETCH(QString, symbol);
    TestStation station;
    const TStoredValue stored = storedValueOf(code, reply, limitUnit, keyboard, symbol.at(0));
    QTEST(stored.value, "stored");
    // In every row, the stored unit is the limit unit that was passed in, including the empty one.
    QCOMPARE(stored.unit, limitUnit);
}

void TestDataFile::decimalComma_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("converted");
    QTest::newRow("one point") << "0.5"
                               << "0,5";
    QTest::newRow("no point") << "12"
                              << "12";
    QTest::newRow("negative") << "-0.002500"
                              << "-0,002500";
}

void TestDataFile::decimalComma()
{
    QFETCH(QString, text);
    QFETCH(QString, converted);
    // The point becomes a comma; text without a point stays as it is.
    QCOMPARE(DecimalCommaText(text), converted);
}

void TestDataFile::automaticName_data()
{
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("name");
    QTest::newRow(".dat") << ".dat"
                          << "111224Coil12.dat";
    QTest::newRow(".csv") << ".csv"
                          << "111224-Coil12.csv";
}

void TestDataFile::automaticName()
{
    QFETCH(QString, extension);
    QFETCH(QString, name);
    // The base ends at the first point of the test file name.
    const QString testFile = QStringLiteral("Coil12.v2.ziz");
    // The date text, then the test file name up to its first point, then the extension: "111224" +
    // "Coil12" + ".dat". A .csv name gets a hyphen between date and name.
    QCOMPARE(AutomaticDataFileName(QStringLiteral("111224"), testFile, extension), name);
}

void TestDataFile::headerOfTwoNormalStepsAndATransformerStep()
{
    TTestProgram program;
    setNormalStep(program, 1, {{8, "0.9"}, {9, "1.1"}, {22, "Break"}, {23, "2 Sec."}});
    setNormalStep(program, 2, {{3, "10 KHz"}, {21, "Second"}});
    setTransformerStep(program, 3, {{9, "0.09"}, {10, "0.11"}, {16, "Ratio"}, {17, "Brk"}});
    program.TestFileName = QStringLiteral("Coil12.ziz");
    const TDataFileInfo info{"Choke", "A-17", "3 layers", "EE25"};

    const QStringList lines = DataFileHeader(program,
                                             QStringLiteral("Dec 11, 2024"),
                                             QStringLiteral("10:00:00 AM"),
                                             info,
                                             QLatin1Char('.'));

    // Five information lines, one line per step, and one empty line that ends the header.
    QCOMPARE(lines.size(), 5 + 3 + 1);
    QCOMPARE(lines.mid(0, 5),
             QStringList({"START;Dec 11, 2024;10:00:00 AM;Coil12.ziz;",
                          "COMPONENT;Choke;",
                          "ORDER;A-17;",
                          "BUILD DESCRIPTION;3 layers;",
                          "SIZE;EE25;"}));
    // Step 1's line stops at field 21, so fields 22 and 23 (set to "Break" and "2 Sec.") are left
    // out. Fields that were not set show their defaults, such as 50 mVac.
    QCOMPARE(lines.at(5),
             QStringLiteral("S1;Normal;1 KHz;50 mVac;0 mAdc;BIAS OFF;L;0.9;1.1;mH;"
                            "OFF;0;0;Ohm;Series;Medium;1;0;2;0;;"));
    // 21 separators: fields 1 to 21, each followed by ";".
    QCOMPARE(lines.at(6).count(QLatin1Char(';')), 21);
    QVERIFY(lines.at(6).endsWith(QLatin1String("Second;")));
    // Fields 1 to 16 of the transformer step: no break text.
    QCOMPARE(lines.at(7),
             QStringLiteral("S3;Transformer;1 KHz;50 mVac;RATIO;NS/NP;Medium;;0.09;"
                            "0.11;N;1;2;3;4;Ratio;"));
    QCOMPARE(lines.at(8), QString());
    // Every line, the final empty one included, ends in CR LF.
    QCOMPARE(StationTextBytes(lines.mid(7)),
             QByteArray("S3;Transformer;1 KHz;50 mVac;RATIO;NS/NP;Medium;;0.09;0.11;N;1;2;3;4;"
                        "Ratio;\r\n\r\n"));
}

void TestDataFile::headerWithDecimalCommaConvertsOnlyTheLimits()
{
    TTestProgram program;
    setNormalStep(program, 1, {{4, "0.5 Vac"}, {8, "0.5"}, {9, "1.5"}, {12, "0.1"}, {13, "2.5"}});
    setTransformerStep(program, 2, {{3, "1.5 KHz"}, {9, "0.09"}, {10, "0.11"}});

    const QStringList lines = DataFileHeader(program, {}, {}, {}, QLatin1Char(','));

    // Zero-based after the split: at(7) is field 8. Only the limit fields 8, 9, 12 and 13 take the
    // comma. The drive level "0.5 Vac" at(3) and the transformer frequency "1.5 KHz" keep their
    // point, while the transformer limits (fields 9 and 10) are converted.
    const QStringList normal = lines.at(5).split(QLatin1Char(';'));
    QCOMPARE(normal.at(3), QStringLiteral("0.5 Vac"));
    QCOMPARE(normal.at(7), QStringLiteral("0,5"));
    QCOMPARE(normal.at(8), QStringLiteral("1,5"));
    QCOMPARE(normal.at(11), QStringLiteral("0,1"));
    QCOMPARE(normal.at(12), QStringLiteral("2,5"));
    const QStringList transformer = lines.at(6).split(QLatin1Char(';'));
    QCOMPARE(transformer.at(2), QStringLiteral("1.5 KHz"));
    QCOMPARE(transformer.at(8), QStringLiteral("0,09"));
    QCOMPARE(transformer.at(9), QStringLiteral("0,11"));
}

void TestDataFile::summaryOfAnExistingFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("run.csv"));
    QVERIFY(
        writeFile(path, header + "Q39;1.0;mH;PASS;\r\nQ40;2.0;mH;FAIL;\r\nQ41;1.0;mH;PASS;\r\n"));

    TDataFileSummary summary;
    QCOMPARE(ReadDataFileSummary(path, &summary), QString());

    // Three piece lines, one FAIL, and 41 read from the last id "Q41".
    QCOMPARE(summary.pieces, 3);
    QCOMPARE(summary.failures, 1);
    QCOMPARE(summary.lastPieceNumber, std::optional<qint64>(41));

    QVERIFY(writeFile(path, header));
    // A file that is only a header has no pieces and no last piece number.
    QCOMPARE(ReadDataFileSummary(path, &summary), QString());
    QCOMPARE(summary.pieces, 0);
    QVERIFY(!summary.lastPieceNumber);
}

void TestDataFile::unusableFilesAreNamed_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("complaint");
    QTest::newRow("not a data file")
        << QByteArray("S1;Normal;\r\n\r\nQ1;PASS;\r\n") << "does not begin with \"START;\"";
    QTest::newRow("no end of header")
        << QByteArray("START;x;y;z;\r\nCOMPONENT;;\r\n") << "no empty line ends its header";
    QTest::newRow("last piece without id") << header + "Q1;PASS;\r\n1.0;mH;PASS;\r\n"
                                           << "does not begin with a piece id";
    QTest::newRow("missing") << QByteArray() << "does not exist";
}

void TestDataFile::unusableFilesAreNamed()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, complaint);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("odd.dat"));
    // The "missing" row writes nothing, so the file does not exist.
    if (!content.isEmpty())
        QVERIFY(writeFile(path, content));

    TDataFileSummary summary;
    // 99 is a sentinel: on a failed read the summary must be left untouched.
    summary.pieces = 99;
    const QString error = ReadDataFileSummary(path, &summary);

    QVERIFY2(error.contains(path), qPrintable(error));
    QVERIFY2(error.contains(complaint), qPrintable(error));
    QCOMPARE(summary.pieces, 99);
}

void TestDataFile::appendWritesWholeLinesAndRefusesAFileThatHasGone()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("run.csv"));
    QCOMPARE(WriteDataFile(path, {QStringLiteral("START;a;b;c;"), QString()}), QString());

    // FieldLine trims each field and ends every field with ";", so " 1.0 " becomes "1.0;".
    QCOMPARE(AppendDataLine(path, FieldLine({"Q1", " 1.0 ", "mH", "PASS"})), QString());
    // The micro sign U+00B5 is written as the single Latin-1 byte 0xB5.
    QCOMPARE(AppendDataLine(path, QStringLiteral("Q2;\u00B5H;FAIL;")), QString());
    QCOMPARE(readFile(path),
             QByteArray("START;a;b;c;\r\n\r\nQ1;1.0;mH;PASS;\r\nQ2;\xB5H;FAIL;\r\n"));

    const QString moved = dir.filePath(QStringLiteral("kept.csv"));
    QVERIFY(QFile::rename(path, moved));
    // Once the file has been renamed away, appending fails and does not create a new file at the
    // old path.
    const QString error = AppendDataLine(path, QStringLiteral("Q3;PASS;"));
    QVERIFY2(error.contains(path) && error.contains(QStringLiteral("does not exist")),
             qPrintable(error));
    QVERIFY(!QFile::exists(path));
    // The moved file still holds its 4 lines: START, the empty line, and Q1 and Q2.
    QCOMPARE(readFile(moved).count("\r\n"), 4);
}

void TestDataFile::headerThatCannotBeWrittenIsNamed()
{
    QTemporaryDir dir;
    // A plain file where the folder should be: no user can create the data file there.
    const QString blocker = dir.filePath(QStringLiteral("Apgdata"));
    QVERIFY(writeFile(blocker, "not a folder"));
    const QString path = blocker + QStringLiteral("/run.csv");

    const QString error = WriteDataFile(path, {QStringLiteral("START;")});

    QVERIFY2(error.contains(path) && error.contains(QStringLiteral("cannot be written")),
             qPrintable(error));
    // The failed write left the plain file as it was.
    QCOMPARE(readFile(blocker), QByteArray("not a folder"));
}

namespace {

// The process's resident memory in bytes: now, or its peak since the last reset.
qint64 residentBytes(const char *key)
{
    // Reads the Linux process status. Returns -1 when it cannot be read or the key is absent.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

bool resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    // Writing "5" to clear_refs resets the process's peak resident size (VmHWM) to its current
    // size, as Linux documents.
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

using FileReader = std::function<QString(const QString &path, qint64 *count)>;

} // namespace

// Each reader comes with the count it must report for the largest file: 5000 pieces for the
// summary, 5000 × 400 values for the result list, and TGaussData::MaxComponents × 200 for the
// Gauss chart.
void TestDataFile::largestFileCostsAtMostTwiceItsSize_data()
{
    QTest::addColumn<FileReader>("read");
    QTest::addColumn<qint64>("count");
    QTest::newRow("continued by the data store")
        << FileReader([](const QString &path, qint64 *count) {
               TDataFileSummary summary;
               const QString problem = ReadDataFileSummary(path, &summary);
               *count = summary.pieces;
               return problem;
           })
        << qint64(5000);
    QTest::newRow("result list") << FileReader([](const QString &path, qint64 *count) {
        TResultList list;
        const QString problem = ReadResultList(path, &list);
        *count = list.quantity() * list.columns.size();
        return problem;
    }) << qint64(5000 * 400);
    QTest::newRow("Gauss chart") << FileReader([](const QString &path, qint64 *count) {
        TGaussData data;
        const QString problem = data.read(path);
        *count = qint64(data.componentCount()) * data.stepCount();
        return problem;
    }) << qint64(TGaussData::MaxComponents * 200);
}

void TestDataFile::largestFileCostsAtMostTwiceItsSize()
{
    QFETCH(FileReader, read);
    QFETCH(qint64, count);
#ifdef RAVIK_SANITIZED_BUILD
    QSKIP("AddressSanitizer shadows every byte and keeps freed memory in quarantine: the "
          "memory of this build is no measure of the reader's.");
#endif
    // Without a peak reset, VmHWM would hold an earlier peak and the measure would mean nothing.
    if (!resetPeak())
        QSKIP("The peak memory cannot be measured: /proc/self/clear_refs cannot be written.");
    // Only the first data row builds the largest file; later rows reuse it.
    if (m_largest.isEmpty()) {
        QVERIFY(m_dir.isValid());
        m_largest = DataFileMaker::largest(m_dir.filePath(QStringLiteral("largest.csv")));
        QVERIFY(!m_largest.isEmpty());
    }
    const qint64 size = QFileInfo(m_largest).size();
    // The file must lie between 90% and 100% of FileLimit::DataFile, so the bound is tested near
    // the limit.
    QVERIFY2(size > FileLimit::DataFile * 9 / 10 && size <= FileLimit::DataFile,
             qPrintable(QString::number(size)));

    // Reset again, just before reading, so the peak covers only the read and not building the
    // file.
    QVERIFY(resetPeak());
    const qint64 before = residentBytes("VmRSS:");
    qint64 counted = 0;
    QCOMPARE(read(m_largest, &counted), QString());
    // Growth is the peak during the read minus the resident size just before it.
    const qint64 grown = residentBytes("VmHWM:") - before;

    QCOMPARE(counted, count);
    // A fixed 16 MiB allowance on top of twice the file size.
    constexpr qint64 Constant = 16 * FileLimit::MiB;
    qInfo("%s: file %lld MB, memory grew by %lld MB",
          QTest::currentDataTag(), size >> 20, grown >> 20);
    QVERIFY2(grown <= 2 * size + Constant,
             qPrintable(QStringLiteral("%1 bytes for a file of %2").arg(grown).arg(size)));
}

QTEST_GUILESS_MAIN(TestDataFile)
#include "tst_datafile.moc"

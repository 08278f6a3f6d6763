/*
 * Checks how a test program turns into the semicolon-separated, single-byte text of a test file
 * and back. Steps are built as field lists, stored with SetField, then written through
 * TestFileText or WriteTestFile and read through ParseTestFile or LoadTestFile. The tests compare
 * the results field by field, or byte for byte with the header's date and time left out. Other
 * tests feed in damaged or oversized files and unstorable field texts, and check that the error
 * names the file, line and field while a file already on disk stays unchanged. Each test function
 * gets a fresh ProgramFixture, which provides a station folder, a program and lists.
 */
#include "programfixture.h"

#include "testprogram/stepstore.h"
#include "testprogram/testfile.h"

#include <QDir>
#include <QTest>

namespace {

// Fixed date and time texts keep the written bytes predictable; the second pair is used for a
// rewrite, so that only the header's date and time may differ.
const QString Date1 = QStringLiteral("Jan 15, 2024");
const QString Time1 = QStringLiteral("10:30:00 AM");
const QString Date2 = QStringLiteral("Dec 31, 2025");
const QString Time2 = QStringLiteral("11:59:59 PM");

// Builds the 24 fields of a normal step, with field 1 "S<n>", the description in field 21, the
// break text in field 22, "0 Sec." in field 23 and an empty field 24.
QStringList normalStep(int n, const QString &description, const QString &breakText = {})
{
    return {QStringLiteral("S%1").arg(n),
            "Normal",
            "1 KHz",
            "100 mVac",
            "0 mAdc",
            "BIAS OFF",
            "L",
            "0.9",
            "1.1",
            "mH",
            "OFF",
            "0",
            "0",
            "Ohm",
            "Series",
            "Medium",
            "1",
            "0",
            "2",
            "0",
            description,
            breakText,
            "0 Sec.",
            ""};
}

// Builds the 17 fields of a transformer step, with the break text as the last field.
QStringList transformerStep(int n, const QString &breakText = {})
{
    return {QStringLiteral("S%1").arg(n),
            "Transformer",
            "1 KHz",
            "100 mVac",
            "RATIO",
            "NS/NP",
            "Medium",
            "",
            "0.09",
            "0.11",
            "N",
            "5",
            "6",
            "7",
            "8",
            "T1",
            breakText};
}

// List index f goes to field f + 1 because fields are counted from 1, so normalStep's description
// at index 20 lands in field 21.
void putStep(TTestProgram &p, int step, const QStringList &fields)
{
    for (int f = 0; f < fields.size(); ++f)
        p.SetField(f + 1, step, fields.at(f));
}

// Everything but the header's date and time.
QList<QByteArray> withoutDate(const QByteArray &bytes)
{
    // Splitting on '\n' alone leaves each "\r" at the end of its line, so both sides of a
    // comparison keep it alike.
    QList<QByteArray> lines = bytes.split('\n');
    // The first two parts are "Last saved <date>" and the time. For "Last saved Jan 15,
    // 2024;10:30:00 AM;Coil.ziz;..." the first line becomes "Coil.ziz;...".
    QList<QByteArray> header = lines.first().split(';');
    header.removeFirst();
    header.removeFirst();
    lines.first() = header.join(';');
    return lines;
}

} // namespace

class TestTestFile : public QObject
{
    Q_OBJECT

private slots:
    // Emplacing a new fixture before each test function keeps one test's changes to files and
    // program away from the next.
    void init() { m_fx.emplace(); }
    void cleanup() { m_fx.reset(); }

    void headerAndStepLinesAreWrittenAsSingleByteText();
    void roundTrip_data();
    void roundTrip();
    void stepWithoutModeIsNotWritten();
    void loadVariants_data();
    void loadVariants();
    void headerTextOfEveryLanguageBeginsWithL();
    void adapterPathStaysInsideTheAdapterFolder_data();
    void adapterPathStaysInsideTheAdapterFolder();
    void hostileFilesAreRefusedWithFileAndLine_data();
    void hostileFilesAreRefusedWithFileAndLine();
    void sensibleNeighboursOfHostileNumbersLoad_data();
    void sensibleNeighboursOfHostileNumbersLoad();
    void characterOutsideSingleByteRefusesTheWrite();
    void unstorableFieldRefusesTheWrite_data();
    void unstorableFieldRefusesTheWrite();
    void shippedDemoProgramsAreCanonicalAndUseListEntries();

private:
    // Empty between test functions; init and cleanup create and destroy it.
    std::optional<ProgramFixture> m_fx;
};

void TestTestFile::headerAndStepLinesAreWrittenAsSingleByteText()
{
    TTestProgram &p = m_fx->program;
    p.TestFileName = QStringLiteral("Coil.ziz");
    p.AdapterFileName = QStringLiteral("Demo.ada");
    // Field 10 gets the micro sign, which must come out as the single byte 0xB5.
    p.SetField(10, 1, QStringLiteral("µH"));
    // The expected output shows the description trimmed to "spaced out".
    p.SetField(21, 1, QStringLiteral("  spaced out  "));
    QString error;
    const QByteArray bytes = TestFileText(p, Date1, Time1, &error);
    QVERIFY(error.isEmpty());
    // The header ends with an empty field, and every line ends with ';' before "\r\n".
    QCOMPARE(bytes,
             QByteArray("Last saved Jan 15, 2024;10:30:00 AM;Coil.ziz;Demo.ada;;\r\n"
                        "S1;Normal;1 KHz;50 mVac;0 mAdc;BIAS OFF;L;0;0;\xb5H;OFF;0;0;Ohm;Series;"
                        "Medium;8;0;8;0;spaced out;;0 Sec.;;\r\n"));
}

void TestTestFile::roundTrip_data()
{
    QTest::addColumn<QList<QStringList>>("steps");
    QTest::addColumn<QString>("adapter");
    QTest::newRow("one normal step") << QList<QStringList>{normalStep(1, "L1")} << "";
    QTest::newRow("normal and transformer with break texts")
        << QList<QStringList>{normalStep(1, "L1", "Insert the coil"),
                              transformerStep(2, "Turn it round"),
                              normalStep(3, "")}
        << "Demo.ada";
    // Field 10 (index 9) and field 14 (index 13) get unit texts with characters outside ASCII, and
    // the description holds both signs.
    QStringList units = normalStep(1, "phase in °, 4.7 µF");
    units[9] = QStringLiteral("µH");
    units[13] = QStringLiteral("°");
    QTest::newRow("micro and degree signs") << QList<QStringList>{units} << "";
    QList<QStringList> many;
    // Fills the largest step count a load accepts. Every third step is a transformer step, so both
    // layouts mix.
    for (int n = 1; n <= TTestProgram::MaxLoadedSteps; ++n)
        many << (n % 3 ? normalStep(n, QString::number(n)) : transformerStep(n));
    // The row name assumes MaxLoadedSteps is 200.
    QTest::newRow("200 steps") << many << "";
}

void TestTestFile::roundTrip()
{
    QFETCH(QList<QStringList>, steps);
    QFETCH(QString, adapter);
    TTestProgram original;
    for (int i = 0; i < steps.size(); ++i)
        putStep(original, i + 1, steps.at(i));
    // Only StepCount steps are written, so it is set after the fields.
    original.StepCount = int(steps.size());
    original.TestFileName = QStringLiteral("Trip.ziz");
    original.AdapterFileName = adapter;

    const QString path = m_fx->station.path(QStringLiteral("Ziz/Trip.ziz"));
    QCOMPARE(WriteTestFile(original, path, Date1, Time1), QString());
    const QByteArray first = readBytes(path);

    TTestProgram read;
    // Loading must succeed, set CurrentStep back to 1 and keep the adapter name from the header.
    QCOMPARE(LoadTestFile(path, read), QString());
    QCOMPARE(read.StepCount, int(steps.size()));
    QCOMPARE(read.CurrentStep, 1);
    QCOMPARE(read.AdapterFileName, adapter);
    for (int i = 0; i < steps.size(); ++i)
        QCOMPARE(stepFields(read, i + 1, int(steps.at(i).size())), steps.at(i));

    // The rewrite needs the same file name so that the header's name field matches the first
    // write.
    read.TestFileName = original.TestFileName;
    QCOMPARE(WriteTestFile(read, path, Date2, Time2), QString());
    const QByteArray second = readBytes(path);
    QVERIFY(second.startsWith("Last saved Dec 31, 2025;11:59:59 PM;"));
    // A second write of what was read must give the same bytes apart from the date and time, so
    // the format is stable over a load and save.
    QCOMPARE(withoutDate(second), withoutDate(first));
}

void TestTestFile::stepWithoutModeIsNotWritten()
{
    TTestProgram p;
    putStep(p, 1, normalStep(1, "a"));
    // Step 2 gets only a name and the mode "Sweep"; it is dropped from the output.
    p.SetField(1, 2, QStringLiteral("S2"));
    p.SetField(2, 2, QStringLiteral("Sweep"));
    putStep(p, 3, transformerStep(3));
    p.StepCount = 3;
    QString error;
    const QList<QByteArray> lines = TestFileText(p, Date1, Time1, &error).split('\n');
    // Splitting on '\n' yields an empty last entry after the final line end.
    QCOMPARE(lines.size(), 4); // header, two steps, nothing after the last line end
    QVERIFY(lines.at(1).startsWith("S1;Normal;"));
    QVERIFY(lines.at(2).startsWith("S3;Transformer;"));
    // Every field is followed by ';', so the 17 transformer fields give 17 separators and the 24
    // normal fields give 24.
    QCOMPARE(lines.at(2).count(';'), 17);
    QCOMPARE(lines.at(1).count(';'), 24);
}

void TestTestFile::loadVariants_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("stepCount");
    QTest::addColumn<QString>("adapter");
    QTest::addColumn<QStringList>("lastStep");

    const QByteArray header = "Last saved Jan 15, 2024;10:30:00 AM;X.ziz;A.ada;;\r\n";
    const QByteArray step = "S1;Normal;1 KHz;100 mVac;0 mAdc;BIAS OFF;L;0;0;mH;OFF;0;0;Ohm;"
                            "Series;Medium;1;0;2;0;d;;5 Sec.;;\r\n";
    const QByteArray old = "S2;Normal;1 KHz;100 mVac;0 mAdc;BIAS OFF;L;0;0;mH;OFF;0;0;Ohm;"
                           "Series;Medium;1;0;2;0;d;;\r\n";
    // Loading a 22-field line fills field 23 with "  0 Sec." (leading spaces included) and leaves
    // field 24 empty.
    QStringList oldFields
        = {"S2", "Normal", "1 KHz", "100 mVac", "0 mAdc", "BIAS OFF", "L",        "0",
           "0",  "mH",     "OFF",   "0",        "0",      "Ohm",      "Series",   "Medium",
           "1",  "0",      "2",     "0",        "d",      "",         "  0 Sec.", ""};
    QStringList stepFields = oldFields;
    stepFields[0] = "S1";
    stepFields[22] = "5 Sec.";
    // An empty line loads as a step whose fields are all empty except the delay, which gets
    // EmptyDelayText.
    QStringList empty(24);
    empty[22] = EmptyDelayText;

    QTest::newRow("header and one step") << header + step << 1 << "A.ada" << stepFields;
    // Without a header line, the adapter name and HeaderFields stay empty and both lines count as
    // steps.
    QTest::newRow("no header: first line is step 1") << step + old << 2 << "" << oldFields;
    QTest::newRow("extra empty line is one more, empty step") << header + step + "\r\n"
                                                              << 2 << "A.ada" << empty;
    QTest::newRow("22 fields get the delay") << header + old << 1 << "A.ada" << oldFields;
    QByteArray unix = header + step + old;
    unix.replace("\r\n", "\n");
    QTest::newRow("line feeds alone") << unix << 2 << "A.ada" << oldFields;
    // old.chopped(2) drops "\r\n", so "tail" follows the last ';'. It is discarded, and the
    // missing line end does no harm.
    const QByteArray unterminated = header + old.chopped(2) + "tail";
    QTest::newRow("text after the last field is no field and no line end needed")
        << unterminated << 1 << "A.ada" << oldFields;
}

void TestTestFile::loadVariants()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, stepCount);
    QFETCH(QString, adapter);
    QFETCH(QStringList, lastStep);
    TTestProgram p;
    QCOMPARE(ParseTestFile(bytes, QStringLiteral("/z/X.ziz"), p), QString());
    QCOMPARE(p.StepCount, stepCount);
    QCOMPARE(p.CurrentStep, 1);
    QCOMPARE(p.AdapterFileName, adapter);
    // HeaderFields is empty exactly when no header was read, which in these rows is when the
    // adapter name is empty.
    QCOMPARE(p.HeaderFields.isEmpty(), adapter.isEmpty());
    QCOMPARE(stepFields(p, stepCount), lastStep);
    // A step past StepCount reads as empty, so no stray step is left behind.
    QCOMPARE(p.GetField(1, stepCount + 1), QString());
}

void TestTestFile::headerTextOfEveryLanguageBeginsWithL()
{
    // The loader knows a header only by its first letter.
    for (int column = 0; column < LanguageColumnCount; ++column) {
        // The column must be reset afterwards, as later tests rely on column 0.
        SetLanguageColumn(column);
        QVERIFY2(MessageText(tlMain, 82).startsWith(QLatin1Char('L')),
                 qPrintable(QString::number(column)));
    }
    SetLanguageColumn(0);
}

void TestTestFile::adapterPathStaysInsideTheAdapterFolder_data()
{
    QTest::addColumn<QString>("named");
    QTest::addColumn<QString>("fileName");
    QTest::newRow("plain name") << "Demo.ada"
                                << "Demo.ada";
    QTest::newRow("parent folders") << "../../etc/passwd"
                                    << "passwd";
    QTest::newRow("windows folders") << "..\\..\\secret.ada"
                                     << "secret.ada";
    QTest::newRow("absolute path") << "/etc/shadow"
                                   << "shadow";
    QTest::newRow("only dots") << ".."
                               << "";
}

void TestTestFile::adapterPathStaysInsideTheAdapterFolder()
{
    QFETCH(QString, named);
    QFETCH(QString, fileName);
    // The adapter folder is set so that the expected full path is known.
    SystemSettings().AdapterFiles = QStringLiteral("/station/ada");
    TTestProgram p;
    const QByteArray bytes = "Last saved x;y;T.ziz;" + named.toLatin1() + ";;\r\nS1;Normal;\r\n";
    QCOMPARE(ParseTestFile(bytes, QStringLiteral("T.ziz"), p), QString());
    // The raw name from the header is kept as written; only the resolved path is cut down.
    QCOMPARE(p.AdapterFileName, named);
    // Only the last path component is joined to the adapter folder, whether the separators are '/'
    // or '\\'. A name of ".." leaves no file name and gives an empty path.
    QCOMPARE(p.AdapterFilePath,
             fileName.isEmpty() ? QString() : QStringLiteral("/station/ada/") + fileName);
}

void TestTestFile::hostileFilesAreRefusedWithFileAndLine_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("mentions");
    const QByteArray header = "Last saved Jan 15, 2024;10:30:00 AM;X.ziz;;;\r\n";
    const QByteArray step = "S1;Normal;1 KHz;100 mVac;0 mAdc;BIAS OFF;L;0;0;mH;OFF;0;0;Ohm;"
                            "Series;Medium;1;0;2;0;d;;0 Sec.;;\r\n";
    QTest::newRow("300 step lines")
        << header + step.repeated(300) << QStringList{"Bad.ziz", "300", "line 202"};
    QTest::newRow("201 lines without header")
        << step.repeated(201) << QStringList{"Bad.ziz", "201", "line 201"};
    QTest::newRow("binary junk") << header + step
                                        + QByteArray("\x7f"
                                                     "ELF\x02\x01\x01\0\0",
                                                     9)
                                 << QStringList{"Bad.ziz", "line 3", "binary"};
    // 260 fields exceed the step table's width; the error gives the line and the field count.
    QTest::newRow("step line wider than the table")
        << header + step + QByteArray("x;").repeated(260) + "\r\n"
        << QStringList{"Bad.ziz", "line 3", "260 fields"};
    QTest::newRow("empty file") << QByteArray() << QStringList{"Bad.ziz", "no step"};
    QTest::newRow("header alone") << header << QStringList{"Bad.ziz", "no step"};

    // Numbers that are no finite numbers, named by line, step, field and what it holds.
    const auto normal = [&](int field, const QByteArray &text) {
        QList<QByteArray> fields = step.chopped(2).split(';');
        fields[field - 1] = text;
        return header + step + fields.join(';') + "\r\n";
    };
    // The mentions each refusal must contain: file, line with step number, field number with its
    // name, the quoted text, and the reason.
    const auto refused = [](int field, const char *name, const char *text) {
        return QStringList{"Bad.ziz",
                           "line 3 (step 2)",
                           QStringLiteral("field %1 (%2)").arg(field).arg(name),
                           QStringLiteral("\"%1\"").arg(text),
                           "no finite number"};
    };
    QTest::newRow("limits NaN") << normal(8, "NaN") << refused(8, "major low limit", "NaN");
    QTest::newRow("limit nan") << normal(9, "nan") << refused(9, "major high limit", "nan");
    QTest::newRow("limit -inf") << normal(12, "-inf") << refused(12, "minor low limit", "-inf");
    QTest::newRow("limit 1e999")
        << normal(13, "1e999") << refused(13, "minor high limit", "1e999");
    QTest::newRow("limit -Infinity")
        << normal(8, "-Infinity") << refused(8, "major low limit", "-Infinity");
    QTest::newRow("frequency NaN") << normal(3, "NaN KHz") << refused(3, "frequency", "NaN KHz");
    QTest::newRow("level inf") << normal(4, "inf mVac") << refused(4, "level", "inf mVac");
    QTest::newRow("bias 1e400") << normal(5, "1e400 mAdc")
                                << refused(5, "bias value", "1e400 mAdc");
    QTest::newRow("delay NaN") << normal(23, "NaN Sec.")
                               << refused(23, "DC bias delay", "NaN Sec.");
    // Transformer fields carry other names than normal ones at the same positions: field 8 here is
    // the primary winding.
    const QByteArray transformer = "S2;Transformer;1 KHz;100 mVac;NS;NS/NP;Medium;nan;0;0;N;"
                                   "5;6;7;8;T1;;\r\n";
    QTest::newRow("transformer winding nan")
        << header + step + transformer << refused(8, "primary winding", "nan");
    QByteArray transformerLimit = transformer;
    // Puts a finite 10 in field 8, so the first bad number is the "INF" in field 9.
    transformerLimit.replace(";nan;0;0;", ";10;INF;0;");
    QTest::newRow("transformer limit INF")
        << header + step + transformerLimit << refused(9, "low limit", "INF");

    // Texts beyond any sensible length: refused before anything works on them.
    QTest::newRow("900 kB description")
        << normal(21, QByteArray(900000, 'x'))
        << QStringList{"Bad.ziz", "line 3 (step 2)", "field 21", "900000 characters", "1000"};
    QTest::newRow("long step name")
        << normal(1, QByteArray(1001, 'S')) << QStringList{"line 3 (step 2)", "field 1", "1001"};
    QTest::newRow("long header field")
        << "Last saved Jan 15, 2024;10:30:00 AM;" + QByteArray(5000, 'n') + ";;;\r\n" + step
        << QStringList{"Bad.ziz", "line 1", "header field 3", "5000 characters"};
}

void TestTestFile::sensibleNeighboursOfHostileNumbersLoad_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    // Finite however large or small, or no number at all: the evaluation tells about the
    // latter when it reads the limit.
    QTest::newRow("tiny limit") << 8 << "1e-999";
    QTest::newRow("largest double") << 9 << "1.7e308";
    QTest::newRow("negative limit") << 8 << "-1e300";
    // A decimal comma is no number the loader checks here; it is kept as text.
    QTest::newRow("decimal comma") << 9 << "1,5";
    QTest::newRow("empty limit") << 12 << "";
    // Exactly 1000 characters is still accepted; 1001 is refused.
    QTest::newRow("description of the longest length") << 21 << QString(1000, 'd');
    QTest::newRow("description saying infinity") << 21 << "inf coil, NaN free";
    QTest::newRow("frequency beyond the analyser") << 3 << "1e308 KHz";
}

void TestTestFile::sensibleNeighboursOfHostileNumbersLoad()
{
    QFETCH(int, field);
    QFETCH(QString, text);
    QStringList fields = normalStep(1, "d");
    fields[field - 1] = text;
    const QByteArray bytes = "Last saved Jan 15, 2024;10:30:00 AM;X.ziz;;;\r\n"
                             + fields.join(';').toLatin1() + ";\r\n";
    TTestProgram p;
    QCOMPARE(ParseTestFile(bytes, QStringLiteral("X.ziz"), p), QString());
    // The loaded field must keep the text unchanged.
    QCOMPARE(p.GetField(field, 1), text);
}

void TestTestFile::unstorableFieldRefusesTheWrite_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("mentions");
    QTest::newRow("NaN limit") << 8 << "NaN" << QStringList{"field 8", "no finite number"};
    // Control characters are named by their code point in the error, not copied into it.
    QTest::newRow("NUL in the description")
        << 21 << QStringLiteral("coil") + QChar(0) + QStringLiteral("5")
        << QStringList{"field 21", "U+0000 (NUL)"};
    QTest::newRow("escape in the name") << 1 << "S\x1b[2J" << QStringList{"field 1", "U+001B"};
    QTest::newRow("long description")
        << 21 << QString(1001, 'x') << QStringList{"field 21", "1001 characters"};
}

void TestTestFile::unstorableFieldRefusesTheWrite()
{
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(QStringList, mentions);
    TTestProgram &p = m_fx->program;
    const QString path = m_fx->station.path(QStringLiteral("Ziz/Inductor.ziz"));
    // The fixture's Inductor.ziz must exist, so the check that it stays unchanged means something.
    const QByteArray before = readBytes(path);
    QVERIFY(!before.isEmpty());
    p.SetField(field, 1, text);
    const QString error = WriteTestFile(p, path, Date1, Time1);
    QVERIFY2(error.contains(QStringLiteral("Inductor.ziz")), qPrintable(error));
    for (const QString &m : mentions)
        QVERIFY2(error.contains(m), qPrintable(error));
    // The error text itself must not carry the NUL or escape character it reports.
    QVERIFY2(!error.contains(QChar(0)) && !error.contains(QChar(0x1b)), qPrintable(error));
    // A refused write leaves the file byte-for-byte as it was.
    QCOMPARE(readBytes(path), before);
}

void TestTestFile::hostileFilesAreRefusedWithFileAndLine()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, mentions);
    const QString path = m_fx->station.path(QStringLiteral("Ziz/Bad.ziz"));
    QVERIFY(writeBytes(path, bytes));
    TTestProgram p;
    const QString error = LoadTestFile(path, p);
    for (const QString &m : mentions)
        QVERIFY2(error.contains(m), qPrintable(error));

    // A missing file also gives an error, and that error names the file.
    const QString missing = m_fx->station.path(QStringLiteral("Ziz/none.ziz"));
    const QString unreadable = LoadTestFile(missing, p);
    QVERIFY2(unreadable.contains(QStringLiteral("none.ziz")), qPrintable(unreadable));
}

void TestTestFile::characterOutsideSingleByteRefusesTheWrite()
{
    TTestProgram &p = m_fx->program;
    const QString path = m_fx->station.path(QStringLiteral("Ziz/Inductor.ziz"));
    const QByteArray before = readBytes(path);
    QVERIFY(!before.isEmpty());
    // The euro sign has no code in the single-byte encoding, so the whole write is refused.
    p.SetField(21, 1, QStringLiteral("Spule 5 €"));
    const QString error = WriteTestFile(p, path, Date1, Time1);
    QVERIFY2(error.contains(QStringLiteral("Inductor.ziz")) && error.contains(QStringLiteral("€"))
                 && error.contains(QStringLiteral("field 21")),
             qPrintable(error));
    QCOMPARE(readBytes(path), before);

    // A target folder that does not exist makes the write fail, and the error names the file.
    const QString noFolder = m_fx->station.path(QStringLiteral("missing/x.ziz"));
    p.SetField(21, 1, QStringLiteral("plain"));
    QVERIFY(WriteTestFile(p, noFolder, Date1, Time1).contains(QStringLiteral("x.ziz")));
}

void TestTestFile::shippedDemoProgramsAreCanonicalAndUseListEntries()
{
    const QDir ziz(m_fx->station.path(QStringLiteral("Ziz")));
    const QStringList files = ziz.entryList({QStringLiteral("*.ziz")}, QDir::Files);
    // Guards against an empty or wrong folder, which would let the loop pass without checking
    // anything.
    QVERIFY(files.size() >= 5);
    for (const QString &name : files) {
        const QByteArray bytes = readBytes(ziz.filePath(name));
        TTestProgram p;
        QCOMPARE(ParseTestFile(bytes, name, p), QString());
        // Header field 2, the third one, holds the program's own file name.
        QCOMPARE(p.HeaderFields.value(2), name);
        p.TestFileName = name;
        QString error;
        // Each shipped file must match exactly what the writer produces for it, apart from the
        // date and time.
        QCOMPARE(withoutDate(TestFileText(p, Date2, Time2, &error)), withoutDate(bytes));
        // Every list field must be an entry, or showing the step would blank it.
        for (int step = 1; step <= p.StepCount; ++step) {
            p.CurrentStep = step;
            // ShowStep fills the pages for CurrentStep according to CurrentMode, so both are set
            // first.
            p.CurrentMode = p.GetField(2, step);
            TEditorPages pages;
            ShowStep(p, pages, m_fx->lists);
            for (const TEditorControl &c : EditorControls()) {
                // Controls on the Lcr page are shown only for Normal steps; all other controls
                // only for the other modes.
                const bool shown = (c.page == EditorPage::Lcr) == (p.CurrentMode == NormalMode);
                if (shown && c.isList) {
                    // After trimming, a shown list control must hold the stored field text, which
                    // means that text is one of the list's entries.
                    QVERIFY2(TrimField(pages.text(c.name)) == p.GetField(c.field, step),
                             qPrintable(name + QStringLiteral(" step %1 ").arg(step) + c.name));
                }
            }
        }
    }
}

// Runs the tests without a GUI application, since no widgets are shown.
QTEST_GUILESS_MAIN(TestTestFile)
#include "tst_testfile.moc"

#include "sweep/sweepfile.h"
#include "sweep/sweepfilereader.h"
#include "tests/sweep/sweeptestsupport.h"

#include <QFile>
#include <QTest>

// The sweep data file: the writer, both reading layouts, the rows a spreadsheet pads,
// the failures that keep what was read, and the window loading a file.
class TestSweepFile : public QObject
{
    Q_OBJECT
private slots:
    void normaliseLine_data();
    void normaliseLine();
    void writtenFile_data();
    void writtenFile();
    void currentRows_data();
    void currentRows();
    void olderRows_data();
    void olderRows();
    void failureKeepsWhatWasRead_data();
    void failureKeepsWhatWasRead();
    void spreadsheetResavedFileLoadsTheSame();
    void windowLoadsCurrentLayout();
    void windowLoadsOlderMinorFile();
    void windowKeepsLinesBeforeAFailure();
    void windowReloadsEachLineWithItsPoints_data();
    void windowReloadsEachLineWithItsPoints();
    void fileNamesTheSweptStep_data();
    void fileNamesTheSweptStep();
};

namespace {
const QByteArray currentHeader
    = "1START;Dec 13, 2026;02:55:18 AM;Coil.ziz;Step-1;Major and Minor Results;\r\n"
      "Normal;1 KHz;100 mVac;0 mAdc;BIAS OFF;L;0.9;1.1;mH;R;0;5;Ohm;Series;Medium;1;0;2;0;"
      "Inductance;\r\n"
      "Frequency in KHz;Result in mH;mH;1;2;4;KHz;1;  0;  2;\r\n"
      "Frequency in KHz;Result in Ohm;Ohm;1;\r\n"
      "Parameter;Major;Minor;Major;Minor;\r\n"
      "Frequency; a ; a ; b ; b ;\r\n";

QByteArray olderFile(const QByteArray &kind, const QByteArray &factor, const QByteArray &rows)
{
    return "0START;Dec 13, 2026;" + kind
           + ";\r\n"
             "Normal;1 KHz;100 mVac;0 mAdc;BIAS OFF;L;0.9;1.1;mH;R;0;5;Ohm;Series;Medium;1;0;2;0;"
             "Inductance;\r\n"
             "Level in mVac;Result in Ohm;Ohm;"
           + factor
           + ";10;100;mVac;10;  0;  5;\r\n"
             "Level; a ; b ; c ;\r\n"
           + rows;
}

QString fixture(const QString &name)
{
    return QStringLiteral(RAVIK_SOURCE_DIR "/tests/sweep/fixtures/") + name;
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Point rows as "X|major1/minor1|major2/minor2..." for the lines that have values.
QStringList rowTexts(const TSweepFileData &data)
{
    QStringList rows;
    for (const TSweepFileRow &row : data.rows) {
        QString text = row.x;
        for (int line = 1; line <= MaxSweepLines; ++line)
            if (!row.major[size_t(line)].isEmpty() || !row.minor[size_t(line)].isEmpty())
                text += QLatin1Char('|') + row.major[size_t(line)] + QLatin1Char('/')
                        + row.minor[size_t(line)];
        rows << text;
    }
    return rows;
}

TSweepFileContent content(QChar decimal)
{
    TSweepFileContent c;
    c.dateText = QStringLiteral("Dec 13, 2026");
    c.timeText = QStringLiteral("02:55:18 AM");
    c.testFileName = QStringLiteral("Coil.ziz");
    c.stepFields = QStringLiteral("Normal;1 KHz;100 mVac;0 mAdc;BIAS OFF;L;0.9;1.1;mH;R;0;5;"
                                  "Ohm;Series;Medium;1;0;2;0;Inductance")
                       .split(QLatin1Char(';'));
    c.kindName = QStringLiteral("Frequency");
    c.inputs = {"2", "4", "KHz", "1"};
    c.leftMin = 0;
    c.leftMax = 2;
    c.decimalSymbol = decimal;
    return c;
}

// Lines of `counts` points each, X 2, 3, 4, ... and values "1.5", "0.25".
TSweepState stateOf(const QList<int> &counts)
{
    TSweepState s;
    s.MajorLineCount = s.MinorLineCount = int(counts.size());
    s.MajorLines[1].UnitText = QStringLiteral("KHz");
    for (int line = 1; line <= int(counts.size()); ++line) {
        s.MajorLines[size_t(line)].Description = QStringLiteral(" l%1 ").arg(line);
        s.MajorLines[size_t(line)].PointCount = counts.at(line - 1);
        for (int p = 1; p <= counts.at(line - 1); ++p) {
            for (TPointTable *t : {&s.MajorPoints, &s.MinorPoints})
                t->set(p, 1, QString::number(p + 1));
            s.MajorPoints.set(p, 1 + line, QStringLiteral("1.5"));
            s.MinorPoints.set(p, 1 + line, QStringLiteral("0.25"));
        }
    }
    return s;
}
} // namespace

void TestSweepFile::normaliseLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("normalised");
    QTest::addColumn<int>("fields");
    QTest::newRow("ends with ;") << "2;1.5;"
                                 << "2;1.5;" << 2;
    QTest::newRow("missing end") << "2;1.5"
                                 << "2;1.5;" << 2;
    QTest::newRow("four empty fields") << "5;1.5;;;;;"
                                       << "5;1.5;" << 2;
    QTest::newRow("padded without end") << "5;1.5;;;;"
                                        << "5;1.5;" << 2;
    QTest::newRow("two empty fields stay") << "5;1.5;;;"
                                           << "5;1.5;;;" << 4;
    QTest::newRow("quoted") << "\"a;b\";\"c\"\"d\";"
                            << "\"a;b\";\"c\"\"d\";" << 2;
}

void TestSweepFile::normaliseLine()
{
    QFETCH(QString, line);
    QFETCH(QString, normalised);
    QFETCH(int, fields);
    QCOMPARE(NormaliseLine(line), normalised);
    QCOMPARE(SplitSweepFields(normalised).size(), fields);
}

void TestSweepFile::writtenFile_data()
{
    QTest::addColumn<QList<int>>("counts");
    QTest::addColumn<QChar>("decimal");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("two lines of three")
        << QList<int>{3, 3} << QChar('.')
        << QStringList{"2;1.5;0.25;1.5;0.25;", "3;1.5;0.25;1.5;0.25;", "4;1.5;0.25;1.5;0.25;"};
    QTest::newRow("decimal comma")
        << QList<int>{3, 3} << QChar(',')
        << QStringList{"2;1,5;0,25;1,5;0,25;", "3;1,5;0,25;1,5;0,25;", "4;1,5;0,25;1,5;0,25;"};
    QTest::newRow("shorter line gives 0")
        << QList<int>{3, 1} << QChar('.')
        << QStringList{"2;1.5;0.25;1.5;0.25;", "3;1.5;0.25;0;0;", "4;1.5;0.25;0;0;"};
    QTest::newRow("no lines") << QList<int>{} << QChar('.') << QStringList{";"};
}

void TestSweepFile::writtenFile()
{
    QFETCH(QList<int>, counts);
    QFETCH(QChar, decimal);
    QFETCH(QStringList, rows);
    TSweepState state = stateOf(counts);
    const QStringList lines = SweepFileText(content(decimal), state).split("\r\n");
    QCOMPARE(lines.mid(6, lines.size() - 7), rows);
    QCOMPARE(lines.last(), QString());
    QCOMPARE(lines.at(4), "Parameter;" + QStringLiteral("Major;Minor;").repeated(counts.size()));
    if (counts.isEmpty())
        QCOMPARE(lines.at(5), QStringLiteral("Frequency;"));
    // The writer's file reads back with its lines and points.
    const TSweepFileData read
        = ReadSweepFileText(SweepFileText(content(QLatin1Char('.')), state).toLatin1());
    QCOMPARE(read.failure, QString());
    QCOMPARE(read.rows.size(), rows.size());
    QCOMPARE(read.descriptions.size(), counts.size());
    QCOMPARE(read.stepFields, content('.').stepFields.mid(1));
    QCOMPARE(read.pointCounts, counts);
    // The line lengths close the first line, where a reader looks only at its first
    // character.
    if (!counts.isEmpty())
        QVERIFY(lines.at(0).endsWith(";Points;" + QString::number(counts.at(0)) + ";"
                                     + QString::number(counts.at(1)) + ";"));
}

void TestSweepFile::currentRows_data()
{
    QTest::addColumn<QByteArray>("rows");
    QTest::addColumn<QStringList>("read");
    QTest::newRow("padded row reads as two fields")
        << QByteArray("5;1.5;;;;\r\n") << QStringList{"5|1.5000/"};
    QTest::newRow("empty field restarts at X")
        << QByteArray("2;1;0.5;;7;3;\r\n") << QStringList{"7|3.0000/0.5000"};
    QTest::newRow("commas load as points")
        << QByteArray("2,5;1,25;0,5;\r\n") << QStringList{"2.5|1.2500/0.5000"};
    QTest::newRow("points") << QByteArray("2.5;1.25;0.5;\r\n") << QStringList{"2.5|1.2500/0.5000"};
    QTest::newRow("four decimals")
        << QByteArray("1;0.00004;12.34567;\r\n") << QStringList{"1|0.0000/12.3457"};
    QTest::newRow("LF line ends and second line")
        << QByteArray("1;1;2;3;4;\n2;5;6;7;8;\n")
        << QStringList{"1|1.0000/2.0000|3.0000/4.0000", "2|5.0000/6.0000|7.0000/8.0000"};
}

void TestSweepFile::currentRows()
{
    QFETCH(QByteArray, rows);
    QFETCH(QStringList, read);
    const TSweepFileData data = ReadSweepFileText(currentHeader + rows);
    QCOMPARE(data.failure, QString());
    QVERIFY(data.currentLayout);
    QCOMPARE(rowTexts(data), read);
    QCOMPARE(data.majorUnit, QStringLiteral("mH"));
    QCOMPARE(data.minorUnit, QStringLiteral("Ohm"));
    QCOMPARE(data.descriptions, QStringList({" a ", " b "}));
    QCOMPARE(data.leftMax, 2);
}

void TestSweepFile::olderRows_data()
{
    QTest::addColumn<QByteArray>("kind");
    QTest::addColumn<QByteArray>("factor");
    QTest::addColumn<QByteArray>("rows");
    QTest::addColumn<QStringList>("read");
    QTest::newRow("decimals by size")
        << QByteArray("Major Result") << QByteArray("1")
        << QByteArray("10;-0.5;0.5;1;\r\n20;1.5;12.5;150;\r\n")
        << QStringList{"10|-0.50/|0.50/|1.00/", "20|1.5000/|12.500/|150.00/"};
    QTest::newRow("factor 1000 multiplies")
        << QByteArray("Major Result") << QByteArray("1000") << QByteArray("10;0,0015;\r\n")
        << QStringList{"10|1.5000/"};
    QTest::newRow("factor not starting with 1 counts as 1")
        << QByteArray("Major Result") << QByteArray("2") << QByteArray("10;5;\r\n")
        << QStringList{"10|5.0000/"};
    QTest::newRow("repeated X overwrites its row")
        << QByteArray("Major Result") << QByteArray("1")
        << QByteArray("10;5;\r\n10;6;\r\n20;7;\r\n") << QStringList{"10|6.0000/", "20|7.0000/"};
    QTest::newRow("minor file") << QByteArray("Minor Result") << QByteArray("1")
                                << QByteArray("10;5;6;7;\r\n")
                                << QStringList{"10|/5.0000|/6.0000|/7.0000"};
}

void TestSweepFile::olderRows()
{
    QFETCH(QByteArray, kind);
    QFETCH(QByteArray, factor);
    QFETCH(QByteArray, rows);
    QFETCH(QStringList, read);
    const TSweepFileData data = ReadSweepFileText(olderFile(kind, factor, rows));
    QCOMPARE(data.failure, QString());
    QVERIFY(!data.currentLayout);
    QCOMPARE(data.minorFile, kind == "Minor Result");
    QCOMPARE(rowTexts(data), read);
    QCOMPARE(data.kindName, QStringLiteral("Level"));
    QCOMPARE(data.majorUnit, QStringLiteral("Ohm"));
    QCOMPARE(data.inputs.unit, QStringLiteral("mVac"));
}

void TestSweepFile::failureKeepsWhatWasRead_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("kept");
    const QString current = SweepFileFailureText(true);
    QTest::newRow("empty line") << currentHeader + "1;1;2;\r\n\r\n3;4;5;\r\n"
                                << current << QStringList{"1|1.0000/2.0000"};
    QTest::newRow("not a number") << currentHeader + "1;1;2;\r\n2;x;5;\r\n"
                                  << current << QStringList{"1|1.0000/2.0000"};
    QTest::newRow("header cut short") << currentHeader.left(120) << current << QStringList{};
    QTest::newRow("older layout") << olderFile("Major Result", "1", "10;5;\r\n\r\n")
                                  << QStringLiteral("Can not read datafile!")
                                  << QStringList{"10|5.0000/"};
}

void TestSweepFile::failureKeepsWhatWasRead()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, message);
    QFETCH(QStringList, kept);
    const TSweepFileData data = ReadSweepFileText(text);
    QCOMPARE(data.failure, message);
    QVERIFY(!data.detail.isEmpty());
    QCOMPARE(rowTexts(data), kept);
}

// sweep-calc-resaved.csv is sweep-written.csv opened and saved again by LibreOffice Calc
// 7.4 (Debian's libreoffice-calc-nogui) with ";" as separator and every text cell quoted;
// to make it again:
//   soffice --headless --infilter=CSV:59,34,76 --outdir out
//       --convert-to 'csv:Text - txt - csv (StarCalc):59,34,76,1,,0,true,false,true'
//       sweep-written.csv
// (one command; Calc writes out/sweep-written.csv: rename it).
void TestSweepFile::spreadsheetResavedFileLoadsTheSame()
{
    const TSweepFileData written = ReadSweepFileFrom(fixture("sweep-written.csv"));
    const QByteArray resavedText = fileBytes(fixture("sweep-calc-resaved.csv"));
    QVERIFY(resavedText.contains("\"Frequency\"") && !resavedText.contains('\r'));
    const TSweepFileData resaved = ReadSweepFileText(resavedText);
    QCOMPARE(written.failure, QString());
    QCOMPARE(resaved.failure, QString());
    QVERIFY(resaved.currentLayout);
    QCOMPARE(resaved.stepFields.size(), 19);
    QCOMPARE(resaved.stepFields.last(), QStringLiteral("Inductance"));
    QCOMPARE(resaved.stepFields, written.stepFields);
    QCOMPARE(resaved.majorUnit, written.majorUnit);
    QCOMPARE(resaved.minorUnit, written.minorUnit);
    QCOMPARE(resaved.kindName, written.kindName);
    QCOMPARE(resaved.inputs.unit, written.inputs.unit);
    QCOMPARE(resaved.inputs.start, written.inputs.start);
    QCOMPARE(resaved.leftMax, written.leftMax);
    QCOMPARE(resaved.descriptions, QStringList({" Line 1 ", " Line 2 "}));
    QCOMPARE(resaved.descriptions, written.descriptions);
    QCOMPARE(rowTexts(resaved), rowTexts(written));
    QCOMPARE(rowTexts(resaved).first(), QStringLiteral("2|1.0012/0.1234|1.0101/0.1301"));
}

void TestSweepFile::windowLoadsCurrentLayout()
{
    SweepStation w;
    QVERIFY(w.isReady());
    w.model.LoadSweepFileFrom(fixture("sweep-calc-resaved.csv"));
    QCOMPARE(w.op().texts(), QStringList());
    const TSweepState &s = w.model.state();
    QCOMPARE(s.MajorLineCount, 2);
    QCOMPARE(s.MinorLineCount, 2);
    QCOMPARE(s.SweepMajorUnit, QStringLiteral("mH"));
    QCOMPARE(s.SweepMinorUnit, QStringLiteral("Ohm"));
    QCOMPARE(w.model.page(), int(skFrequency));
    QCOMPARE(w.model.inputs(skFrequency).start, QStringLiteral("2"));
    QCOMPARE(w.model.inputs(skFrequency).unit, QStringLiteral("KHz"));
    QCOMPARE(w.s.program.TemplateField(3), QStringLiteral("1 KHz"));
    QCOMPARE(w.s.program.TemplateField(10), QStringLiteral("mH"));
    QCOMPARE(w.s.program.TemplateField(21), QStringLiteral("Inductance"));
    QCOMPARE(w.model.seriesTitle(2), QStringLiteral(" Line 2 "));
    QVERIFY2(w.model.chartTitle().contains(QStringLiteral("Inductance")),
             qPrintable(w.model.chartTitle()));
    QCOMPARE(w.model.seriesTitle(12), QStringLiteral(" Line 2 "));
    QVERIFY(w.model.seriesActive(1) && w.model.seriesActive(2) && !w.model.seriesActive(3));
    QCOMPARE(w.xValues(2), QList<double>({2, 3, 4}));
    QCOMPARE(w.column(2, 1), QList<double>({1.0101, 1.0202, 1.0303}));
    QCOMPARE(w.column(1, 1, true), QList<double>({0.1234, 0.1456, 0.1678}));
    QVERIFY(w.model.isEnabled("BtnSave2") && w.model.isEnabled("BtnDelete"));
    QVERIFY(!w.model.isEnabled("EditStartFreq"));
    QVERIFY(w.model.leftAxis().min <= 0.1234 && w.model.leftAxis().max >= 1.0303);
}

void TestSweepFile::windowLoadsOlderMinorFile()
{
    SweepStation w;
    QVERIFY(w.isReady());
    const QString path = w.s.t.station.path(QStringLiteral("older.csv"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(olderFile("Minor Result", "1", "10;5;6;7;\r\n20;5.5;6.5;7.5;\r\n"));
    file.close();
    w.model.LoadSweepFileFrom(path);
    QCOMPARE(w.op().texts(), QStringList());
    QVERIFY(w.model.minorMode());
    QCOMPARE(w.model.page(), int(skLevel));
    for (int line = 1; line <= 3; ++line) {
        const QString description = QStringLiteral(" %1 ").arg(QChar('a' + line - 1));
        QCOMPARE(w.model.seriesTitle(10 + line), description);
        QVERIFY(w.model.seriesActive(10 + line));
        QVERIFY(!w.model.seriesActive(line));
        QCOMPARE(w.model.tables().numeric(line, false)->rowCount(), 0);
    }
    QCOMPARE(w.column(3, 1, true), QList<double>({7, 7.5}));
    QCOMPARE(w.model.state().MinorLineCount, 3);
}

void TestSweepFile::windowKeepsLinesBeforeAFailure()
{
    SweepStation w;
    QVERIFY(w.isReady());
    const QString path = w.s.t.station.path(QStringLiteral("broken.csv"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(currentHeader + "2;1;0.1;3;0.3;\r\n3;2;0.2;4;0.4;\r\n\r\n4;9;9;9;9;\r\n");
    file.close();
    w.model.LoadSweepFileFrom(path);
    QCOMPARE(w.op().texts(), QStringList{MessageText(tlGraphic, 84)});
    QCOMPARE(w.op().asked.first().kind, int(mkWarning));
    QCOMPARE(w.model.state().MajorLineCount, 2);
    QCOMPARE(w.xValues(1), QList<double>({2, 3}));
    QCOMPARE(w.column(2, 1), QList<double>({3, 4}));
}

void TestSweepFile::windowReloadsEachLineWithItsPoints_data()
{
    QTest::addColumn<QStringList>("stops"); // lines from 2 kHz by 1 kHz
    QTest::addColumn<bool>("deleteLast");
    QTest::addColumn<int>("rows");
    QTest::newRow("second line shorter") << QStringList{"4", "3"} << false << 3;
    QTest::newRow("first line shorter") << QStringList{"3", "5", "4"} << false << 4;
    QTest::newRow("longer line deleted") << QStringList{"4", "6"} << true << 3;
}

void TestSweepFile::windowReloadsEachLineWithItsPoints()
{
    QFETCH(QStringList, stops);
    QFETCH(bool, deleteLast);
    QFETCH(int, rows);
    SweepStation w;
    QVERIFY(w.isReady());
    for (const QString &stop : stops) {
        w.model.enable(TSweepModel::InputNames(), true);
        QVERIFY(w.runLine(0, "2", stop, "1", "KHz"));
    }
    if (deleteLast)
        w.model.BtnDeleteClick();
    const int lines = w.model.state().MajorLineCount;
    QList<QList<double>> measured;
    QList<QList<double>> minor;
    for (int line = 1; line <= lines; ++line) {
        measured << w.column(line, 1);
        minor << w.column(line, 1, true);
    }
    const QString path = w.s.t.station.path(QStringLiteral("lines.csv"));
    QCOMPARE(w.model.WriteSweepFileTo(path), QString());
    QCOMPARE(QString::fromLatin1(fileBytes(path)).split("\r\n").size(), 6 + rows + 1);
    w.op().clear();
    w.model.LoadSweepFileFrom(path);
    QCOMPARE(w.op().texts(), QStringList());
    QCOMPARE(w.model.state().MajorLineCount, lines);
    for (int line = 1; line <= lines; ++line) {
        QCOMPARE(w.xValues(line).size(), measured.at(line - 1).size());
        for (int p = 0; p < measured.at(line - 1).size(); ++p) {
            QVERIFY(qAbs(w.column(line, 1).at(p) - measured.at(line - 1).at(p)) < 1e-4);
            QVERIFY(qAbs(w.column(line, 1, true).at(p) - minor.at(line - 1).at(p)) < 1e-4);
        }
    }
}

void TestSweepFile::fileNamesTheSweptStep_data()
{
    QTest::addColumn<bool>("reloaded");
    QTest::newRow("after a line") << false;
    QTest::newRow("after loading the file") << true;
}

void TestSweepFile::fileNamesTheSweptStep()
{
    QFETCH(bool, reloaded);
    SweepStation w;
    QVERIFY(w.isReady());
    setNormalStep(w.s.program, 2, {{3, "10 KHz"}, {7, "C"}, {10, "uF"}});
    QVERIFY(w.runLine(0, "2", "4", "1", "KHz"));
    const QString path = w.s.t.station.path(QStringLiteral("swept.csv"));
    QCOMPARE(w.model.WriteSweepFileTo(path), QString());
    const QStringList first = QString::fromLatin1(fileBytes(path)).split("\r\n");
    QVERIFY(first.at(1).startsWith(QStringLiteral("Normal;1 KHz;50 mVac;")));
    if (reloaded) {
        w.op().clear();
        w.model.LoadSweepFileFrom(path);
        QCOMPARE(w.op().texts(), QStringList());
    }
    // The main window moves on to step 2; the lines stay those of step 1.
    w.s.program.CurrentStep = 2;
    QCOMPARE(w.model.WriteSweepFileTo(path), QString());
    const QStringList again = QString::fromLatin1(fileBytes(path)).split("\r\n");
    QVERIFY2(again.at(0).contains(QStringLiteral(";Step-1;")), qPrintable(again.at(0)));
    QCOMPARE(again.at(1), first.at(1));
}

QTEST_GUILESS_MAIN(TestSweepFile)
#include "tst_sweepfile.moc"

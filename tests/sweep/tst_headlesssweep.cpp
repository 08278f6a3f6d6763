/*
 * Tests run the headless sweep command through RunHeadlessSweep and its option parser
 * ParseSweepOptions against a simulated link station. init builds a fresh station for each test
 * and writes the program file Coil.ziz into it, and cleanup destroys it again. run() puts the
 * station and virtual-time options in front of the arguments and collects everything printed into
 * m_out. The tests check the parsed option fields, complaints that name the bad option and end
 * with status 2 and no output, the printed point lines, the rows of the data file and the chart
 * files, errors reported to the operator, and that a written data file loads back into
 * GraphicWindow with the values that were printed.
 */
#include "cli/headlesssweep.h"
#include "cli/sweepoptions.h"
#include "instrument/driver7180.h"
#include "language/translations.h"
#include "sweep/graphicwindow.h"
#include "testprogram/testprogram.h"
#include "tests/link/linktestsupport.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>
#include <QTextStream>

#include <optional>

// "ravik-view sweep": its options, the recorded points it prints, the sweep data file and
// the chart it writes, and the errors that end it with status 2.
class TestHeadlessSweep : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void optionsAreRead();
    void wrongOptionsAreNamed_data();
    void wrongOptionsAreNamed();
    void linesArePrintedAndWritten();
    void errorsGiveStatusTwo_data();
    void errorsGiveStatusTwo();
    void writtenLinesLoadInTheWindow();

private:
    int run(QStringList args);

    // Held in an optional so each test gets a new station from init and loses it in cleanup.
    std::optional<LinkTestStation> m_t;
    QString m_out;
};

namespace {
// A two-step program: S1 measures L in mH, and S2 is a Transformer step, which the "transformer
// step" error row selects.
const QByteArray coil = "Last saved Jan 15, 2024;10:30:00 AM;Coil.ziz;;;\r\n"
                        "S1;Normal;1 KHz;100 mVac;0 mAdc;BIAS OFF;L;0;0;mH;OFF;0;0;Ohm;Series;"
                        "Medium;1;0;2;0;Inductance;;0 Sec.;;\r\n"
                        "S2;Transformer;1 KHz;100 mVac;RATIO;NS/NP;Medium;;0.09;0.11;N;5;6;7;8;"
                        "Ratio;;\r\n";

// A frequency sweep of step 1 from 1 to 30 KHz in steps of 10 gives four points: 1, 11, 21 and 30
// KHz. The last point stops at the stop value.
const QStringList sweepArgs{"Coil.ziz",
                            "--step",
                            "1",
                            "--kind",
                            "frequency",
                            "--start",
                            "1",
                            "--stop",
                            "30",
                            "--step-size",
                            "10",
                            "--unit",
                            "KHz"};
} // namespace

void TestHeadlessSweep::init()
{
    m_t.emplace(LinkTestStation::fixture());
    QVERIFY(m_t->isReady());
    LinkLog::instance().close();
    QFile file(m_t->station.path(QStringLiteral("Ziz/Coil.ziz")));
    // The write has to be complete, or later runs would read a truncated program.
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(coil) == coil.size());
    m_out.clear();
}

void TestHeadlessSweep::cleanup()
{
    m_t.reset();
}

int TestHeadlessSweep::run(QStringList args)
{
    // In front, so that an option left without its value at the end stays so.
    args = QStringList{QStringLiteral("--virtual-time"),
                       QStringLiteral("--station"),
                       m_t->station.path()}
           + args;
    // The stream writes into m_out, so tests split the printed lines after run() returns.
    QTextStream out(&m_out);
    return RunHeadlessSweep(args, out);
}

void TestHeadlessSweep::optionsAreRead()
{
    TSweepOptions options;
    // The appended --kind bias and --unit mAdc come after the frequency ones in sweepArgs, and the
    // later values are the ones kept.
    QCOMPARE(ParseSweepOptions(sweepArgs
                                   + QStringList{"--lines",
                                                 "3",
                                                 "--out",
                                                 "a.csv",
                                                 "--chart",
                                                 "a.pdf",
                                                 "--kind",
                                                 "bias",
                                                 "--unit",
                                                 "mAdc"},
                               &options),
             QString());
    QCOMPARE(options.program, QStringLiteral("Coil.ziz"));
    QCOMPARE(options.step, 1);
    // The bias kind is stored as 2.
    QCOMPARE(options.kind, 2);
    QCOMPARE(options.stepSize, QStringLiteral("10"));
    QCOMPARE(options.lines, 3);
    QCOMPARE(options.out, QStringLiteral("a.csv"));
    QCOMPARE(options.chart, QStringLiteral("a.pdf"));
}

void TestHeadlessSweep::wrongOptionsAreNamed_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("complaint");
    // mid(0, 3) + mid(5) drops "--kind" and "frequency" at indices 3 and 4.
    QTest::newRow("no kind") << sweepArgs.mid(0, 3) + sweepArgs.mid(5) << "--kind is missing";
    QTest::newRow("kind unknown") << sweepArgs + QStringList{"--kind", "phase"} << "--kind";
    QTest::newRow("unit of another kind")
        << sweepArgs + QStringList{"--unit", "mAdc"} << "--unit of a frequency sweep";
    QTest::newRow("step size 0") << sweepArgs + QStringList{"--step-size", "0"} << "--step-size";
    QTest::newRow("start text") << sweepArgs + QStringList{"--start", "low"} << "--start";
    QTest::newRow("eleven lines") << sweepArgs + QStringList{"--lines", "11"} << "--lines";
    QTest::newRow("text chart") << sweepArgs + QStringList{"--chart", "a.txt"} << "--chart";
    // --out comes last with no value, which the argument order in run() keeps intact.
    QTest::newRow("value missing") << sweepArgs + QStringList{"--out"}
                                   << "Missing value after '--out'";
    QTest::newRow("unknown option") << sweepArgs + QStringList{"--fast"}
                                    << "Unknown option 'fast'";
    QTest::newRow("no step") << QStringList{"Coil.ziz", "--kind", "level"} << "--step is missing";
}

void TestHeadlessSweep::wrongOptionsAreNamed()
{
    QFETCH(QStringList, args);
    QFETCH(QString, complaint);
    TSweepOptions options;
    // The complaint only has to contain the expected words. The second parse only builds the
    // failure text.
    QVERIFY2(ParseSweepOptions(args, &options).contains(complaint),
             qPrintable(ParseSweepOptions(args, &options)));
    // The same arguments make the command end with status 2 without printing anything.
    QCOMPARE(run(args), 2);
    QVERIFY(m_out.isEmpty());
}

void TestHeadlessSweep::linesArePrintedAndWritten()
{
    const QString csv = m_t->station.path(QStringLiteral("out/sweep.csv"));
    const QString png = m_t->station.path(QStringLiteral("sweep.png"));
    QVERIFY(QDir().mkpath(m_t->station.path(QStringLiteral("out"))));
    // With two lines of four points each, eight lines are printed.
    QCOMPARE(run(sweepArgs + QStringList{"--lines", "2", "--out", csv, "--chart", png}), 0);
    const QStringList lines = m_out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2 * 4);
    // Each printed line holds the line number, the X value and the major and minor results,
    // separated by tabs and each with its unit.
    QVERIFY2(lines.first().startsWith(QStringLiteral("1\t1 KHz\t1.00000 mH\t2.00000 Ohm")),
             qPrintable(lines.first()));
    QVERIFY(lines.first().endsWith(QStringLiteral(" Ohm")));
    QVERIFY(lines.at(3).startsWith(QStringLiteral("1\t30 KHz\t")));
    QVERIFY(lines.at(4).startsWith(QStringLiteral("2\t1 KHz\t")));
    QFile data(csv);
    QVERIFY(data.open(QIODevice::ReadOnly));
    // The header row is at index 5. The count 6 + 4 + 1 is the six rows up to the header, the four
    // points, and the empty piece after the final CRLF.
    const QStringList rows = QString::fromLatin1(data.readAll()).split(QStringLiteral("\r\n"));
    QCOMPARE(rows.at(5), QStringLiteral("Frequency; Line 1 ; Line 1 ; Line 2 ; Line 2 ;"));
    QCOMPARE(rows.size(), 6 + 4 + 1);
    QFile picture(png);
    QVERIFY(picture.open(QIODevice::ReadOnly));
    // The file starts with the PNG signature.
    QCOMPARE(picture.read(4), QByteArray("\x89PNG"));
    // The same chart as a drawing, with the lines' legend as text in it.
    const QString svg = m_t->station.path(QStringLiteral("sweep.svg"));
    // The chart format follows the file extension: .svg writes a drawing, while .txt was refused
    // as an option.
    QCOMPARE(run(sweepArgs + QStringList{"--chart", svg}), 0);
    QFile drawing(svg);
    QVERIFY(drawing.open(QIODevice::ReadOnly));
    const QByteArray text = drawing.readAll();
    QVERIFY(text.contains("<svg"));
    QVERIFY(text.contains("Line 1"));
}

void TestHeadlessSweep::errorsGiveStatusTwo_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("fixture");
    QTest::newRow("transformer step")
        << sweepArgs + QStringList{"--step", "2"} << LinkTestStation::fixture();
    QTest::newRow("step beyond the program")
        << sweepArgs + QStringList{"--step", "9"} << LinkTestStation::fixture();
    QTest::newRow("missing test file")
        << QStringList{"None.ziz"} + sweepArgs.mid(1) << LinkTestStation::fixture();
    QTest::newRow("controller gone during the line")
        << sweepArgs << LinkTestStation::fixture(R"([ { "trigger": 4, "kind": "deviceGone" } ])");
    QTest::newRow("data file in a missing folder")
        << sweepArgs + QStringList{"--out", "/nonexistent/folder/s.csv"}
        << LinkTestStation::fixture();
}

void TestHeadlessSweep::errorsGiveStatusTwo()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, fixture);
    // Each row overwrites the station's simulator file with its own fixture before the run.
    QFile file(m_t->station.path(QStringLiteral("Database/simulator.json")));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QVERIFY(file.write(fixture) == fixture.size());
    file.close();
    m_t->station.op.clear();
    QCOMPARE(run(args), 2);
    // Every failure row has to report an error to the operator as well as returning status 2.
    QVERIFY(!m_t->station.op.asked.isEmpty());
    QCOMPARE(m_t->station.op.asked.last().kind, int(mkError));
}

void TestHeadlessSweep::writtenLinesLoadInTheWindow()
{
    const QString csv = m_t->station.path(QStringLiteral("sweep.csv"));
    QCOMPARE(run(sweepArgs + QStringList{"--lines", "2", "--out", csv}), 0);
    // Printed points: line, X with unit, major and minor result with units.
    QMap<int, QList<QList<double>>> printed;
    // For each printed line, the first word of cells 1 to 3 gives X, major and minor, grouped by
    // the line number in cell 0.
    for (const QString &point : m_out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList cells = point.split(QLatin1Char('\t'));
        QList<double> values;
        for (int i = 1; i <= 3; ++i)
            values << cells.at(i).section(QLatin1Char(' '), 0, 0).toDouble();
        printed[cells.at(0).toInt()] << values;
    }
    QCOMPARE(printed.size(), 2);

    CreateTranslationTables();
    LoadMessageTexts();
    const auto freeTexts = qScopeGuard([] { FreeTranslationTables(); });
    TTestProgram program;
    Driver7180 driver(program, m_t->link);
    GraphicWindow window(program, driver);
    // The window is prepared on the level page, so loading the file must switch it to the
    // frequency page.
    window.prepare(skLevel);
    m_t->station.op.clear();
    // The scripted file dialog accepts and returns the path of the data file.
    m_t->station.op.fileAnswers << FileDialogAnswer{true, csv};
    auto *load = window.findChild<QPushButton *>(QStringLiteral("BtnLoad"));
    QVERIFY(load->isEnabled());
    load->click();
    // Only the open dialog was shown.
    QCOMPARE(m_t->station.op.texts(), QStringList{MessageText(tlGraphic, 92)});
    QCOMPARE(window.model().page(), int(skFrequency));
    QCOMPARE(window.model().state().MajorLineCount, 2);
    for (int line = 1; line <= 2; ++line) {
        const QList<QList<double>> &points = printed.value(line);
        for (bool minor : {false, true}) {
            const QStandardItemModel *table = window.model().tables().numeric(line, minor);
            QCOMPARE(table->rowCount(), points.size());
            for (int row = 0; row < table->rowCount(); ++row) {
                QCOMPARE(table->item(row, 0)->data(Qt::DisplayRole).toDouble(),
                         points.at(row).at(0));
                const double shown = table->item(row, 1)->data(Qt::DisplayRole).toDouble();
                // A tolerance of 0.00005 matches the five decimals of the printed values, such as
                // "1.00000 mH".
                QVERIFY2(qAbs(shown - points.at(row).at(minor ? 2 : 1)) < 0.00005,
                         qPrintable(QString::number(shown)));
            }
        }
    }
    // After a load the second save button is enabled.
    QVERIFY(window.findChild<QPushButton *>(QStringLiteral("BtnSave2"))->isEnabled());
}

QTEST_MAIN(TestHeadlessSweep)
#include "tst_headlesssweep.moc"

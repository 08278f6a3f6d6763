/*
 * Tests reading a result data file into the result list, its page ranges, CSV export and printed
 * page, and building the program list. The result files are made by helper functions (file,
 * normalStep, transformerStep, piece and wide), written into a TestStation by write, and parsed by
 * ReadResultList. Printed output is checked by painting a layout onto TextRecorder, a paint device
 * whose engine keeps the text of every item drawn. The program-list tests go from TTestProgram
 * fields to rows, then to cells under the Normal or Transformer captions, and on to wrapped
 * descriptions and page counts.
 */
#include "datafilemaker.h"

#include "reports/programlist.h"
#include "reports/programlistlayout.h"
#include "reports/reportlayout.h"
#include "reports/resultlist.h"
#include "reports/resultlistlayout.h"
#include "testprogram/testprogram.h"
#include "tests/support/testfiles.h"
#include "tests/support/teststation.h"

#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPainter>
#include <QTest>

using namespace DataFileMaker;

namespace {
// A page that keeps the texts painted on it, as a printer would print them.
class TextRecorder final : public QPaintDevice
{
public:
    QStringList texts() const { return m_engine.texts; }
    QPaintEngine *paintEngine() const override { return &m_engine; }

protected:
    // Width and height are both 842 at 72 dpi, so one device unit is one point; metrics not listed
    // report 0.
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
        case PdmWidthMM:
            return 842;
        case PdmHeight:
        case PdmHeightMM:
            return 842;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 72;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return 256;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return 0;
        }
    }

private:
    // Claims every paint feature and implements drawing as no-ops, except that text is collected.
    class Engine final : public QPaintEngine
    {
    public:
        Engine()
            : QPaintEngine(AllFeatures)
        {
        }
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState &) override {}
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
        void drawPath(const QPainterPath &) override {}
        void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
        void drawLines(const QLineF *, int) override {}
        void drawRects(const QRectF *, int) override {}
        // One entry per text item, so a value painted in each of n cells appears n times.
        void drawTextItem(const QPointF &, const QTextItem &item) override { texts << item.text(); }
        Type type() const override { return User; }

        QStringList texts;
    };
    // Mutable so the const paintEngine can hand out a pointer to it.
    mutable Engine m_engine;
};
} // namespace

// Reading a result data file into the rows and columns of the result list, the page ranges
// of wide files, the `Test.csv` export, and the rows of the program list.
class TestResultList : public QObject
{
    Q_OBJECT

private slots:
    void columnsFollowTheResultsOfEachStep_data();
    void columnsFollowTheResultsOfEachStep();
    void headingsHoldSixRowsCutToSixCharacters();
    void rowsKeepTheStoredDigitsAndMarkFailedPieces();
    void printedValuesKeepTheirDigits_data();
    void printedValuesKeepTheirDigits();
    void headerEntriesAndCounts();
    void wideFilesAreListedInRangesOf25_data();
    void wideFilesAreListedInRangesOf25();
    void csvExportHoldsEveryRow();
    void unreadableFilesAreNamed_data();
    void unreadableFilesAreNamed();
    void programListRowsTakeEveryStep();
    void transformerCellsStandUnderTheirOwnTitles_data();
    void transformerCellsStandUnderTheirOwnTitles();
    void longDescriptionsWrapAndTakeTheirRoom();

private:
    // Returns an empty path when writing fails, which ReadResultList then reports as a problem.
    QString write(const QStringList &lines, const QString &name = QStringLiteral("d.csv"))
    {
        const QString path = m_station.path(name);
        return writeLines(path, lines) ? path : QString();
    }
    // A reading problem is only logged; the returned list then lacks the content the test expects,
    // so the comparisons fail.
    TResultList read(const QStringList &lines)
    {
        TResultList list;
        const QString problem = ReadResultList(write(lines), &list);
        if (!problem.isEmpty())
            qWarning("%s", qPrintable(problem));
        return list;
    }

    TestStation m_station;
};

void TestResultList::columnsFollowTheResultsOfEachStep_data()
{
    QTest::addColumn<QStringList>("steps");
    // The step numbers of the columns in order, with "m" marking a step's minor column; "1 1m" is
    // step 1's major and minor results.
    QTest::addColumn<QString>("columns"); // step number, "m" for a minor column
    QTest::newRow("major only") << QStringList{normalStep(1, "L", "OFF")} << "1";
    QTest::newRow("major and minor") << QStringList{normalStep(1, "L", "R")} << "1 1m";
    QTest::newRow("minor only") << QStringList{normalStep(1, "OFF", "Q")} << "1m";
    // A step with both results OFF adds no column, so the columns start at step 2.
    QTest::newRow("both OFF gives none")
        << QStringList{normalStep(1, "OFF", "OFF"), normalStep(2, "C", "D")} << "2 2m";
    // A Transformer step adds a single column.
    QTest::newRow("transformer gives one")
        << QStringList{transformerStep(1), normalStep(2, "L", "OFF")} << "1 2";
}

void TestResultList::columnsFollowTheResultsOfEachStep()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, columns);
    // No pieces are needed to derive the columns.
    const TResultList list = read(file(steps, {}));
    QStringList found;
    for (const TResultColumn &c : list.columns)
        found << QString::number(c.step) + (c.minor ? "m" : "");
    QCOMPARE(found.join(' '), columns);
}

void TestResultList::headingsHoldSixRowsCutToSixCharacters()
{
    const TResultList list = read(
        file({normalStep(1, "L", "R", "0.912345", "1.1", "L1 coil"), transformerStep(2)}, {}));
    QCOMPARE(list.columns.size(), 3);
    // Heading entries are cut to six characters: "0.912345" shows as "0.9123", and the Transformer
    // unit shows as "RATIO[".
    QCOMPARE(list.columns.at(0).heading,
             QStringList({"1 KHz", "100 mVac", "0.9123", "1.1", "L[mH]", "L1 coil"}));
    QCOMPARE(list.columns.at(1).heading,
             QStringList({"1 KHz", "100 mVac", "0", "5", "R[Ohm]", "L1 coil"}));
    QCOMPARE(list.columns.at(2).heading,
             QStringList({"1 KHz", "100 mVac", "0.09", "0.11", "RATIO[", "turns ratio"}));
}

void TestResultList::rowsKeepTheStoredDigitsAndMarkFailedPieces()
{
    const TResultList list = read(
        file({normalStep(1, "L", "R")},
             {piece("Q1", {"0.0123443", "0.5"}, true), piece("Q2", {"-1.25", "0.000004"}, false)}));
    QCOMPARE(list.pieces.size(), 2);
    QCOMPARE(list.pieces.at(0).no, QStringLiteral("1"));
    // Values keep the digits as stored, not reformatted.
    QCOMPARE(list.pieces.at(0).values(), QStringList({"0.0123443", "0.5"}));
    QCOMPARE(list.pieces.at(1).no, QStringLiteral("2*"));
    QCOMPARE(list.pieces.at(1).values(), QStringList({"-1.25", "0.000004"}));
    QCOMPARE(list.failures, 1);
    QCOMPARE(list.passed(), 1);
}

void TestResultList::printedValuesKeepTheirDigits_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<QString>("value");
    QTest::newRow("17 columns, portrait") << 17 << "0.0123443";
    QTest::newRow("25 columns, landscape") << 25 << "0.0123443";
    QTest::newRow("25 columns, a tiny value") << 25 << "0.000004";
    QTest::newRow("25 columns, seven digits") << 25 << "481660.1";
}

// Every value stands on the printed page with all its digits, in the narrowest columns too.
void TestResultList::printedValuesKeepTheirDigits()
{
    QFETCH(int, columns);
    QFETCH(QString, value);
    QStringList steps;
    QStringList values;
    // One step per column with only a major L result, so each step adds exactly one column.
    for (int c = 1; c <= columns; ++c) {
        steps << normalStep(c, QStringLiteral("L"), QStringLiteral("OFF"));
        values << value;
    }
    const TResultList list = read(file(steps, {piece("Q1", values, true)}));
    // Up to 25 columns fit in the first range, so it covers every column here.
    const TColumnRange range = ResultColumnRanges(columns).constFirst();
    const TResultListLayout layout(ResultListData(list, range, ResultReportRows(list, range)));
    TextRecorder page;
    QPainter painter(&page);
    const QSizeF size = ReportPageSize(layout.orientation());
    layout.paintPage(painter, QRectF(QPointF(), size), 0, 1);
    painter.end();
    // Every value once per column, neither cut nor shortened with "...".
    QCOMPARE(page.texts().count(value), columns);
}

void TestResultList::headerEntriesAndCounts()
{
    // Two result columns and seven pieces; the header fields come from the wide helper's fixed
    // values, two of the pieces failing.
    const TResultList list = read(wide(2, 7));
    QCOMPARE(list.testFileName, QStringLiteral("Coil.ziz"));
    QCOMPARE(list.component, QStringLiteral("Choke"));
    QCOMPARE(list.order, QStringLiteral("A-17"));
    QCOMPARE(list.description, QStringLiteral("3 layers"));
    QCOMPARE(list.size, QStringLiteral("EE25"));
    QCOMPARE(list.fileName, QStringLiteral("d.csv"));
    QCOMPARE(list.quantity(), 7);
    QCOMPARE(list.failures, 2);
}

void TestResultList::wideFilesAreListedInRangesOf25_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QList<int>>("counts");
    // Ranges hold up to 25 columns and are named by full blocks of 25: 60 columns give 25, 25 and
    // 10, the last still named "51 - 75 results".
    QTest::newRow("3") << 3 << QStringList{"1 - 25 results"} << QList<int>{3};
    QTest::newRow("25") << 25 << QStringList{"1 - 25 results"} << QList<int>{25};
    QTest::newRow("26") << 26 << QStringList{"1 - 25 results", "26 - 50 results"}
                        << QList<int>{25, 1};
    QTest::newRow("60") << 60 << QStringList{"1 - 25 results", "26 - 50 results", "51 - 75 results"}
                        << QList<int>{25, 25, 10};
}

void TestResultList::wideFilesAreListedInRangesOf25()
{
    QFETCH(int, columns);
    QFETCH(QStringList, texts);
    QFETCH(QList<int>, counts);
    const TResultList list = read(wide(columns, 2));
    QCOMPARE(list.columns.size(), columns);
    const QList<TColumnRange> ranges = ResultColumnRanges(columns);
    QStringList foundTexts;
    QList<int> foundCounts;
    for (const TColumnRange &r : ranges) {
        foundTexts << r.text;
        foundCounts << r.count;
    }
    QCOMPARE(foundTexts, texts);
    QCOMPARE(foundCounts, counts);
    // Each range's rows hold exactly its columns' values.
    const TColumnRange &last = ranges.constLast();
    // Rows built for one range hold only that range's values.
    const QList<TReportRow> rows = ResultReportRows(list, last);
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(1).params.size(), last.count);
    // Values in a wide file read "<column>.<piece>" with 1-based numbers; range first is 0-based.
    // For 60 columns the last range starts at 50, so piece 2's row runs from "51.2" to "60.2".
    QCOMPARE(rows.at(1).params.constFirst(), QStringLiteral("%1.2").arg(last.first + 1));
    QCOMPARE(rows.at(1).params.constLast(), QStringLiteral("%1.2").arg(columns));
}

void TestResultList::csvExportHoldsEveryRow()
{
    const TResultList list
        = read(file({normalStep(1, "L", "R")},
                    {piece("Q1", {"1.0034567", "0.5"}, true), piece("Q2", {"1.25", "12"}, false)}));
    const QString csv = m_station.path("Test.csv");
    QCOMPARE(WriteResultCsv(csv, list), QString());
    // Each row is the piece number with "*" when it failed, its values, then the piece's position
    // followed by ":", all separated by ";".
    QCOMPARE(readLines(csv), QStringList({"1;1.0034567;0.5;1:;", "2*;1.25;12;2:;"}));
    // The export path is the station's Test.csv.
    QCOMPARE(ResultCsvPath(), csv);
}

void TestResultList::unreadableFilesAreNamed_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("expected");
    // The message names the file and what is lacking: a first line starting with "START;", or the
    // empty line after the step lines.
    QTest::newRow("no START") << QStringList{"Hello;", "", "Q1;1;mH;PASS;"} << "START;";
    QTest::newRow("no empty line") << QStringList{"START;a;b;c;", "S1;Normal;"} << "empty line";
}

void TestResultList::unreadableFilesAreNamed()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, expected);
    TResultList list;
    const QString problem = ReadResultList(write(lines, "bad.csv"), &list);
    QVERIFY2(problem.contains("bad.csv") && problem.contains(expected), qPrintable(problem));
    // A file that does not exist is named as well.
    QVERIFY(ReadResultList(m_station.path("missing.csv"), &list).contains("missing.csv"));
}

void TestResultList::programListRowsTakeEveryStep()
{
    TTestProgram program;
    program.StepCount = 2;
    // A Normal step has 21 fields and a Transformer step 16; SetField takes a 1-based field
    // number, then the step number.
    const QStringList normal = normalStep(1, "OFF", "OFF").split(';');
    const QStringList transformer = transformerStep(2).split(';');
    for (int f = 1; f <= 21; ++f)
        program.SetField(f, 1, normal.at(f - 1));
    for (int f = 1; f <= 16; ++f)
        program.SetField(f, 2, transformer.at(f - 1));
    const QList<TProgramListRow> rows = ProgramListRows(program);
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(0).no, 1);
    QCOMPARE(rows.at(0).mode, QStringLiteral("N"));
    // Rows hold fields 3 onwards: 19 for a Normal step, 14 for a Transformer step.
    QCOMPARE(rows.at(0).params, normal.mid(2, 19));
    QCOMPARE(rows.at(1).mode, QStringLiteral("T"));
    QCOMPARE(rows.at(1).params, transformer.mid(2, 14));
}

void TestResultList::transformerCellsStandUnderTheirOwnTitles_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("field");
    // Each Transformer caption with the step field expected beneath it, fields 3 to 16.
    const QList<QPair<const char *, int>> fields{
        {"Freq.", 3}, {"Level", 4}, {"Quantity", 5}, {"Form", 6}, {"Speed", 7},
        {"Turns", 8}, {"L.Limit", 9}, {"H.Limit", 10}, {"Unit", 11}, {"Prim.H", 12},
        {"Prim.L", 13}, {"Sec.H", 14}, {"Sec.L", 15}, {"Description", 16}};
    for (const auto &[title, field] : fields)
        QTest::newRow(title) << QString::fromLatin1(title) << field;
}

// Under each caption of the Transformer heading line stands the field it names, and no
// field of a Transformer step stands under a caption that is not its own.
void TestResultList::transformerCellsStandUnderTheirOwnTitles()
{
    QFETCH(QString, title);
    QFETCH(int, field);
    TProgramListRow row;
    row.mode = QStringLiteral("T");
    // Fourteen values "field 3" to "field 16", in field order.
    for (int f = 3; f <= 16; ++f)
        row.params << QStringLiteral("field %1").arg(f);
    const QStringList cells = ProgramListCells(row);
    const QStringList titles = ProgramListTransformerTitles();
    // Transformer cells are spread over the full set of columns, empty wherever the Transformer
    // titles are empty.
    QCOMPARE(cells.size(), ProgramListColumnTitles().size());
    QCOMPARE(titles.size(), cells.size());
    QCOMPARE(titles.count(title), 1);
    QCOMPARE(cells.at(titles.indexOf(title)), QStringLiteral("field %1").arg(field));
    // No field may stand under an empty title, and no titled column may be left empty.
    for (int c = 0; c < cells.size(); ++c)
        QVERIFY2(cells.at(c).isEmpty() == titles.at(c).isEmpty(), qPrintable(titles.at(c)));
    // A Normal step keeps its fields in order under the Normal captions.
    row.mode = QStringLiteral("N");
    // Normal cells are the params unchanged.
    QCOMPARE(ProgramListCells(row), row.params);
}

void TestResultList::longDescriptionsWrapAndTakeTheirRoom()
{
    // Repeated three times so that it wraps to more than three lines at 120 units.
    const QString longText = QStringLiteral("T1 turns ratio NS/NP between the primary winding "
                                            "and the secondary winding at 1 kHz ")
                                 .repeated(3);
    const qreal width = 120;
    const QStringList lines = ProgramListDescriptionLines(longText, width);
    QVERIFY(lines.size() > 3);
    // Joined back and with whitespace simplified, the lines equal the text, so wrapping drops no
    // words.
    QCOMPARE(lines.join(' ').simplified(), longText.simplified());
    // Lines are measured with the 7-point report font that the wrapping uses.
    const QFontMetricsF metrics(ReportPaint::font(7));
    for (const QString &line : lines)
        QVERIFY2(metrics.horizontalAdvance(line) <= width, qPrintable(line));

    // Long descriptions make a longer list: rows grow, and none is lost or cut.
    QList<TProgramListRow> shortRows;
    QList<TProgramListRow> longRows;
    for (int n = 1; n <= 20; ++n) {
        // Twenty Transformer rows with fields 3 to 15 set to "1"; the description is added as the
        // fourteenth value, short for one list and long for the other.
        TProgramListRow row{n, QStringLiteral("S%1").arg(n), QStringLiteral("T"), {}};
        for (int f = 3; f <= 15; ++f)
            row.params << QStringLiteral("1");
        shortRows << row;
        longRows << row;
        shortRows.last().params << QStringLiteral("short");
        longRows.last().params << longText;
    }
    const QSizeF page = ReportPageSize(QPageLayout::Landscape);
    const TProgramListLayout few(ProgramListData("a.ziz", "", shortRows));
    const TProgramListLayout many(ProgramListData("a.ziz", "", longRows));
    // Short descriptions keep the twenty rows on one landscape page.
    QCOMPARE(few.pageCount(page), 1);
    QVERIFY(many.pageCount(page) > few.pageCount(page));
}

QTEST_MAIN(TestResultList)
#include "tst_resultlist.moc"

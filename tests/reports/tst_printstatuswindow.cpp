/*
 * Drives the print-status window the way an operator would and checks what it shows. Each test
 * gives whenModal a handler that receives the modal window, works its controls, records what it
 * saw into local variables and closes it. The test then opens the window with showReports or a
 * main-window click, and asserts on those variables once that call returns. Nested onNextModal
 * handlers reach the page-range window and the preview opened from inside the first handler. File
 * dialogs take their answers from the station's op.fileAnswers queue, filled before the window
 * opens.
 */
#include "datafilemaker.h"
#include "reportfixture.h"

#include "app/mainwindow.h"
#include "app/stationprogram.h"
#include "language/controltexts.h"
#include "reports/printstatuswindow.h"
#include "reports/reportpreview.h"
#include "reports/selectpagewindow.h"
#include "tests/app/modaldriver.h"
#include "tests/testprogram/programfixture.h"
#include "widgets/progresswindow.h"

#include <QLabel>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

using namespace DataFileMaker;

// The report window as the operator uses it: File "Print" opens it, "Browse..." and its
// cancel, the page-range window of a wide file, the preview with its page count and its
// "Save as PDF", and the windows' control texts.
class TestPrintStatusWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void filePrintOpensTheWindowWithoutATestFile();
    void cancelledBrowseLeavesPreviewDisabledAndCloseEnabled();
    void wideFileAsksForTheRangeAndPreviewsIt_data();
    void wideFileAsksForTheRangeAndPreviewsIt();
    void previewSavesThePdf();
    void everyCaptionHasAControlText();

private:
    void loadProgram(const QString &name);
    // Looks up a push button by object name inside m_window only, so it cannot be used once the
    // fixture's window has been reset.
    QPushButton *button(const char *name) { return control<QPushButton>(&*m_window, name); }

    // Held in optionals so init and cleanup can build and destroy them in a fixed order for every
    // test.
    std::optional<ProgramFixture> m_fx;
    std::optional<ProgressWindow> m_progress;
    std::optional<TPrintStatusForm> m_window;
};

void TestPrintStatusWindow::init()
{
    m_fx.emplace();
    LoadControlTexts();
    m_progress.emplace();
    // The window takes the fixture's program and the progress window, so both must exist before it
    // is built.
    m_window.emplace(m_fx->program, &*m_progress);
}

void TestPrintStatusWindow::cleanup()
{
    // The window is destroyed first because it points at the progress window and uses the
    // fixture's program.
    m_window.reset();
    m_progress.reset();
    m_fx.reset();
}

void TestPrintStatusWindow::loadProgram(const QString &name)
{
    loadStationProgram(m_fx->station, m_fx->editor, name);
}

void TestPrintStatusWindow::filePrintOpensTheWindowWithoutATestFile()
{
    // This test uses a full StationProgram on its own TestStation, so the fixture's objects are
    // dropped in cleanup's order; cleanup's later resets of the empty optionals do nothing.
    m_window.reset();
    m_progress.reset();
    m_fx.reset();
    TestStation station;
    StationProgram program(station.path());
    // The program must start with result 0 before its main window is used.
    QCOMPARE(program.start(), 0);
    QString shownName;
    // Starts opposite to the expected value, so the assertion below fails if the handler never
    // runs.
    bool storeConnected = true;
    whenModal([&](QWidget *modal) {
        QCOMPARE(modal, program.printStatusWindow());
        shownName = control<QLabel>(modal, "FileName1")->text();
        storeConnected = program.printStatusWindow()->model()->database().isConnected();
        control<QPushButton>(modal, "BtnClose")->click();
    });
    // The handler above runs during this click and checks that the modal window is the program's
    // print-status window.
    program.mainWindow()->findChild<QPushButton *>("GroupFileItems7")->click();
    // With no test file loaded, FileName1 holds message 15 of tlMain rather than a file name.
    QCOMPARE(shownName, MessageText(tlMain, 15));
    QVERIFY(!storeConnected);
    QVERIFY(!program.printStatusWindow()->isVisible());
}

void TestPrintStatusWindow::cancelledBrowseLeavesPreviewDisabledAndCloseEnabled()
{
    // A loaded test file gives the program a TestFileName, which must survive the cancelled
    // browse.
    loadProgram("Inductor.ziz");
    // Each flag starts opposite to its expected value, so the checks fail if the handler is never
    // reached.
    bool previewEnabled = true;
    bool closeEnabled = false;
    bool stillOpen = false;
    whenModal([&](QWidget *modal) {
        // Tab 1 holds the Browse and Preview buttons.
        control<QTabWidget>(modal, "PageControl1")->setCurrentIndex(1);
        button("BtnBrowse")->click(); // no scripted answer: the open dialog is cancelled
        previewEnabled = button("BtnPreview")->isEnabled();
        closeEnabled = button("BtnClose")->isEnabled();
        stillOpen = modal->isVisible();
        button("BtnClose")->click();
    });
    // The handler runs while the window is shown; the checks below use what it recorded.
    m_window->showReports();
    QVERIFY(!previewEnabled);
    QVERIFY(closeEnabled);
    QVERIFY(stillOpen);
    QCOMPARE(m_fx->program.TestFileName, QStringLiteral("Inductor.ziz"));
    // A cancelled browse leaves the report store disconnected.
    QVERIFY(!m_window->model()->database().isConnected());
}

void TestPrintStatusWindow::wideFileAsksForTheRangeAndPreviewsIt_data()
{
    // Rows give the file's result count, the range radio to pick, the range texts offered, the
    // columns then shown and the expected orientation. For 60 columns the ranges hold 25, 25 and
    // 10, so picking the third shows 10 columns on a portrait page; 25 columns give a landscape
    // page.
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("range");
    QTest::addColumn<QStringList>("offered");
    QTest::addColumn<int>("shownColumns");
    QTest::addColumn<int>("orientation");
    QTest::newRow("26, first range")
        << 26 << 0 << QStringList{"1 - 25 results", "26 - 50 results"} << 25
        << int(QPageLayout::Landscape);
    QTest::newRow("60, third range")
        << 60 << 2 << QStringList{"1 - 25 results", "26 - 50 results", "51 - 75 results"} << 10
        << int(QPageLayout::Portrait);
}

void TestPrintStatusWindow::wideFileAsksForTheRangeAndPreviewsIt()
{
    QFETCH(int, columns);
    QFETCH(int, range);
    QFETCH(QStringList, offered);
    QFETCH(int, shownColumns);
    QFETCH(int, orientation);
    const QString data = m_fx->station.path("wide.csv");
    // 120 pieces make the report longer than one preview page.
    QVERIFY(writeLines(data, wide(columns, 120)));
    // Accepted answer with this path, taken by the file dialog that Browse opens.
    m_fx->station.op.fileAnswers << FileDialogAnswer{true, data, 0};

    QStringList ranges;
    int previewPages = 0;
    int previewColumns = 0;
    int pageOrientation = -1;
    whenModal([&](QWidget *modal) {
        control<QTabWidget>(modal, "PageControl1")->setCurrentIndex(1);
        button("BtnBrowse")->click();
        QCOMPARE(control<QLabel>(modal, "FileName2")->text(), QStringLiteral("wide.csv"));
        QVERIFY(button("BtnPreview")->isEnabled());
        // Registered before Preview is clicked, so it catches the page-range window that the wide
        // file makes the window show.
        onNextModal(
            [&](QWidget *select) {
                QCOMPARE(select, m_window->selectPageWindow());
                for (QRadioButton *b : select->findChildren<QRadioButton *>())
                    ranges << b->text();
                // Registered before OK is clicked, so it catches the preview opened once a range
                // is chosen.
                onNextModal(
                    [&](QWidget *preview) {
                        auto *widget = preview->findChild<QPrintPreviewWidget *>();
                        // Lays the pages out so that pageCount reflects the chosen range.
                        widget->updatePreview();
                        previewPages = widget->pageCount();
                        previewColumns = m_window->model()->shownRange().count;
                        pageOrientation = int(widget->orientation());
                        preview->close();
                    },
                    select);
                // The radio buttons are taken in the order findChildren returns them, the same
                // order used for the offered texts.
                select->findChildren<QRadioButton *>().at(range)->setChecked(true);
                control<QPushButton>(select, "BtnOk")->click();
            },
            modal);
        button("BtnPreview")->click();
        button("BtnClose")->click();
    });
    m_window->showReports();
    QCOMPARE(ranges, offered);
    QVERIFY(previewPages > 1);
    QCOMPARE(previewColumns, shownColumns);
    QCOMPARE(pageOrientation, orientation);
}

void TestPrintStatusWindow::previewSavesThePdf()
{
    // Inductor.ziz gives a report of a single page, checked below.
    loadProgram("Inductor.ziz");
    const QString pdf = m_fx->station.path("spec.pdf");
    // Answer for the save dialog opened by the preview's SavePdf action.
    m_fx->station.op.fileAnswers << FileDialogAnswer{true, pdf, 0};
    int pages = 0;
    whenModal([&](QWidget *modal) {
        onNextModal(
            [&](QWidget *preview) {
                auto *dialog = qobject_cast<TReportPreview *>(preview);
                QVERIFY(dialog);
                pages = preview->findChild<QPrintPreviewWidget *>()->pageCount();
                preview->findChild<QAction *>("SavePdf")->trigger();
                preview->close();
            },
            modal);
        button("BtnPreview")->click();
        button("BtnClose")->click();
    });
    m_window->showReports();
    QCOMPARE(pages, 1);
    // The written file must begin with the PDF signature.
    QVERIFY(readBytes(pdf).startsWith("%PDF"));
}

void TestPrintStatusWindow::everyCaptionHasAControlText()
{
    // An empty list means every caption of the window, and of its page-range window, has a text in
    // its section.
    QCOMPARE(MissingControlTexts(&*m_window, QStringLiteral("PrintStatus")), QStringList());
    QCOMPARE(MissingControlTexts(m_window->selectPageWindow(), QStringLiteral("SelectPage")),
             QStringList());
}

QTEST_MAIN(TestPrintStatusWindow)
#include "tst_printstatuswindow.moc"

#include "datafilemaker.h"
#include "reportfixture.h"

#include "reports/printstatus.h"
#include "reports/programlistlayout.h"
#include "reports/resultlistlayout.h"
#include "testprogram/testfilecommands.h"
#include "tests/testprogram/programfixture.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

using namespace DataFileMaker;

namespace {

FileDialogAnswer chosen(const QString &path)
{
    return {true, path, 0};
}

QString printText(int n)
{
    return MessageText(tlPrintStatus, n);
}

} // namespace

// The report window's model: the program list of the loaded program, choosing and
// preparing a data file, the page ranges of wide files, the preview's busy flag and the
// store's life with the window.
class TestPrintStatus : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void openingWithoutATestFileLeavesTheStoreClosed();
    void openingWithATestFileListsItsSteps();
    void choosingADataFileKeepsTheProgram_data();
    void choosingADataFileKeepsTheProgram();
    void cancellingTheOpenDialogLeavesPreviewDisabled();
    void unwritableExportIsNamedAndTheListShown();
    void wideFilesOfferEveryRangeOf25_data();
    void wideFilesOfferEveryRangeOf25();
    void previewWithNothingChosenSaysSo();
    void previewIsIgnoredWhileOneIsPrepared();
    void lockedStoreIsNamedAndTheWindowStaysUsable();
    void closingEmptiesAndClosesTheStore();

private:
    void loadProgram(const QString &name);
    QString dataFile(const QStringList &lines, const QString &name = QStringLiteral("d.csv"))
    {
        const QString path = m_fx->station.path("Apgdata/" + name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        return writeLines(path, lines) ? path : QString();
    }
    ScriptedOperator &op() { return m_fx->station.op; }
    int storedResultRows();

    std::optional<ProgramFixture> m_fx;
    std::optional<TTestFileCommands> m_files;
    std::optional<TPrintStatus> m_status;
    QList<const TReportLayout *> m_previews;
    QList<QList<int>> m_previewColumns; // result columns shown, by step
    QStringList m_offeredRanges;
    int m_rangeAnswer = 0;
    QStringList m_progress;
};

void TestPrintStatus::init()
{
    m_fx.emplace();
    m_files.emplace(m_fx->editor, m_fx->state);
    m_status.emplace(m_fx->program);
    m_previews.clear();
    m_previewColumns.clear();
    m_offeredRanges.clear();
    m_progress.clear();
    m_rangeAnswer = 0;
    m_status->showPreview = [this](const TReportLayout &layout) {
        m_previews << &layout;
        if (const auto *list = dynamic_cast<const TResultListLayout *>(&layout)) {
            QList<int> steps;
            for (const TResultColumn &c : list->data().columns)
                steps << c.step;
            m_previewColumns << steps;
        }
    };
    m_status->choosePageRange = [this](const QStringList &ranges) {
        m_offeredRanges = ranges;
        return m_rangeAnswer;
    };
    m_status->showProgress = [this](const QString &text) { m_progress << text; };
}

void TestPrintStatus::cleanup()
{
    m_status.reset();
    m_files.reset();
    m_fx.reset();
}

void TestPrintStatus::loadProgram(const QString &name)
{
    loadStationProgram(m_fx->station, m_fx->editor, name);
}

int TestPrintStatus::storedResultRows()
{
    int rows = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "peek");
        db.setDatabaseName(m_fx->station.path("Database/dbReport.sqlite"));
        if (db.open()) {
            QSqlQuery query(db);
            if (query.exec("SELECT COUNT(*) FROM tReport3") && query.next())
                rows = query.value(0).toInt();
        }
    }
    QSqlDatabase::removeDatabase("peek");
    return rows;
}

void TestPrintStatus::openingWithoutATestFileLeavesTheStoreClosed()
{
    QSignalSpy shown(&*m_status, &TPrintStatus::fileShown);
    m_status->open();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.at(0).at(0).toString(), MessageText(tlMain, 15));
    QCOMPARE(shown.at(0).at(1).toString(), QStringLiteral("-"));
    QVERIFY(!m_status->database().isConnected());
    QVERIFY(!QFile::exists(m_fx->station.path("Database/dbReport.sqlite")));
    QCOMPARE(op().asked.size(), 0);
}

void TestPrintStatus::openingWithATestFileListsItsSteps()
{
    loadProgram("Inductor.ziz");
    // A step measuring nothing still has its row in the program list.
    m_fx->program.SetField(7, 2, "OFF");
    QSignalSpy shown(&*m_status, &TPrintStatus::fileShown);
    m_status->open();
    QCOMPARE(shown.at(0).at(0).toString(), QStringLiteral("Inductor.ziz"));
    QVERIFY(m_status->database().isConnected());
    m_status->preview();
    QCOMPARE(m_previews.size(), 1);
    QCOMPARE(op().asked.size(), 0);
    QString problem;
    const auto layout = m_status->programListLayout(&problem);
    const auto *listed = dynamic_cast<const TProgramListLayout *>(layout.get());
    QVERIFY(listed);
    QCOMPARE(listed->data().rows.size(), 4);
    QCOMPARE(listed->data().rows.at(1).params.at(4), QStringLiteral("OFF"));
    QCOMPARE(listed->data().fileName, QStringLiteral("Inductor.ziz"));
}

void TestPrintStatus::choosingADataFileKeepsTheProgram_data()
{
    QTest::addColumn<bool>("modified");
    QTest::addColumn<bool>("readable");
    QTest::newRow("unchanged, good file") << false << true;
    QTest::newRow("changed, good file") << true << true;
    QTest::newRow("changed, refused file") << true << false;
}

// Printing a data file's results leaves the production set-up as it was: the loaded
// program, its changes and the main window's file labels (the data store with them).
void TestPrintStatus::choosingADataFileKeepsTheProgram()
{
    QFETCH(bool, modified);
    QFETCH(bool, readable);
    loadProgram("Inductor.ziz");
    const int steps = m_fx->program.StepCount;
    m_fx->state.testProgramModified = modified;
    m_status->open();
    const QString path = readable ? dataFile(wide(3, 4)) : dataFile({"not a data file"}, "bad.csv");
    op().clear();
    op().fileAnswers << chosen(path);
    QSignalSpy preview(&*m_status, &TPrintStatus::previewEnabledChanged);
    QSignalSpy dataLabel(&*m_files, &TTestFileCommands::dataFileLabelChanged);
    QSignalSpy title(&*m_files, &TTestFileCommands::titleChanged);
    m_status->selectTab(TPrintStatus::ResultTab);
    m_status->browse();

    QCOMPARE(m_fx->program.TestFileName, QStringLiteral("Inductor.ziz"));
    QCOMPARE(m_fx->program.StepCount, steps);
    QCOMPARE(m_fx->state.testProgramModified, modified);
    QCOMPARE(dataLabel.size(), 0);
    QCOMPARE(title.size(), 0);
    QStringList expected{"open"};
    if (!readable)
        expected << "message";
    QStringList what;
    for (const auto &a : op().asked)
        what << a.what;
    QCOMPARE(what, expected);
    QCOMPARE(preview.constLast().at(0).toBool(), readable);
    QCOMPARE(m_status->dataFileChosen(), readable);
    QCOMPARE(m_progress, QStringList({printText(3), QString()}));
    QCOMPARE(QFile::exists(m_fx->station.path("Test.csv")), readable);
    if (readable) {
        QCOMPARE(storedResultRows(), 4);
    } else {
        QVERIFY(op().asked.constLast().text.contains("bad.csv"));
    }
    // The program's own list is still there to print.
    m_status->selectTab(TPrintStatus::ProgramListTab);
    m_status->preview();
    QCOMPARE(m_previews.size(), 1);
}

void TestPrintStatus::cancellingTheOpenDialogLeavesPreviewDisabled()
{
    loadProgram("Inductor.ziz");
    QVERIFY(writeLines(m_fx->station.path("Test.csv"), {"old;"}));
    m_status->open();
    m_status->selectTab(TPrintStatus::ResultTab);
    QSignalSpy preview(&*m_status, &TPrintStatus::previewEnabledChanged);
    QSignalSpy close(&*m_status, &TPrintStatus::closeEnabledChanged);
    m_status->browse(); // no scripted answer: the dialog is cancelled
    QCOMPARE(preview.size(), 1);
    QCOMPARE(preview.at(0).at(0).toBool(), false);
    QCOMPARE(close.constLast().at(0).toBool(), true);
    QCOMPARE(m_fx->program.TestFileName, QStringLiteral("Inductor.ziz"));
    QVERIFY(!QFile::exists(m_fx->station.path("Test.csv")));
}

// Test.csv cannot be replaced (a folder holds its name): the list is ready to preview all
// the same, and the message names the export.
void TestPrintStatus::unwritableExportIsNamedAndTheListShown()
{
    QVERIFY(QDir().mkpath(m_fx->station.path("Test.csv/blocked")));
    m_status->open();
    m_status->selectTab(TPrintStatus::ResultTab);
    QSignalSpy preview(&*m_status, &TPrintStatus::previewEnabledChanged);
    QSignalSpy shown(&*m_status, &TPrintStatus::fileShown);
    op().fileAnswers << chosen(dataFile(wide(3, 4)));
    m_status->browse();
    QCOMPARE(preview.constLast().at(0).toBool(), true);
    QVERIFY(m_status->dataFileChosen());
    QCOMPARE(shown.constLast().at(0).toString(), QStringLiteral("d.csv"));
    QCOMPARE(storedResultRows(), 4);
    QCOMPARE(op().asked.size(), 2); // the open dialog, the export's message
    QVERIFY2(op().asked.at(1).text.contains("Test.csv"), qPrintable(op().asked.at(1).text));
}

void TestPrintStatus::wideFilesOfferEveryRangeOf25_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("offered");
    QTest::addColumn<QList<int>>("shown"); // first and last column's step, count
    QTest::newRow("25: no question") << 25 << 0 << QStringList() << QList<int>{1, 25, 25};
    QTest::newRow("26, first") << 26 << 0 << QStringList{"1 - 25 results", "26 - 50 results"}
                               << QList<int>{1, 25, 25};
    QTest::newRow("26, second") << 26 << 1 << QStringList{"1 - 25 results", "26 - 50 results"}
                                << QList<int>{26, 26, 1};
    QTest::newRow("60, third") << 60 << 2
                               << QStringList{"1 - 25 results",
                                              "26 - 50 results",
                                              "51 - 75 results"}
                               << QList<int>{51, 60, 10};
    QTest::newRow("60, cancel") << 60 << -1
                                << QStringList{"1 - 25 results",
                                               "26 - 50 results",
                                               "51 - 75 results"}
                                << QList<int>();
}

void TestPrintStatus::wideFilesOfferEveryRangeOf25()
{
    QFETCH(int, columns);
    QFETCH(int, answer);
    QFETCH(QStringList, offered);
    QFETCH(QList<int>, shown);
    m_status->open();
    m_status->selectTab(TPrintStatus::ResultTab);
    op().fileAnswers << chosen(dataFile(wide(columns, 30)));
    m_status->browse();
    QVERIFY(m_status->dataFileChosen());
    m_rangeAnswer = answer;
    m_status->preview();
    QCOMPARE(m_offeredRanges, offered);
    if (shown.isEmpty()) {
        QCOMPARE(m_previews.size(), 0);
        return;
    }
    QCOMPARE(m_previewColumns.size(), 1);
    const QList<int> &steps = m_previewColumns.constFirst();
    QCOMPARE(QList<int>({steps.constFirst(), steps.constLast(), int(steps.size())}), shown);
    // The store holds the shown range's values.
    QString problem;
    const auto layout = m_status->resultLayout(&problem);
    const auto &rows = dynamic_cast<const TResultListLayout &>(*layout).data().rows;
    QCOMPARE(rows.size(), 30);
    QCOMPARE(rows.at(0).params.at(0), QStringLiteral("%1.1").arg(shown.at(0)));
    QCOMPARE(op().unanswered, 0);
}

void TestPrintStatus::previewWithNothingChosenSaysSo()
{
    m_status->open();
    m_status->preview();
    m_status->selectTab(TPrintStatus::ResultTab);
    m_status->preview();
    QCOMPARE(m_previews.size(), 0);
    QCOMPARE(op().texts(), QStringList({printText(0), printText(0)}));
    QCOMPARE(op().asked.at(0).kind, int(mkInformation));
}

void TestPrintStatus::previewIsIgnoredWhileOneIsPrepared()
{
    loadProgram("Inductor.ziz");
    m_status->open();
    int previews = 0;
    m_status->showPreview = [&](const TReportLayout &) {
        ++previews;
        QVERIFY(m_status->isBusy());
        m_status->preview(); // from the message processing of the running one
    };
    m_status->preview();
    QCOMPARE(previews, 1);
    QVERIFY(!m_status->isBusy());
    m_status->preview();
    QCOMPARE(previews, 2);
}

void TestPrintStatus::lockedStoreIsNamedAndTheWindowStaysUsable()
{
    loadProgram("Inductor.ziz");
    TReportDatabase made;
    QCOMPARE(made.OpenReportDatabase(), QString());
    made.CloseReportDatabase();
    {
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "locker");
        other.setDatabaseName(made.path());
        QVERIFY(other.open());
        QSqlQuery lock(other);
        QVERIFY(lock.exec("BEGIN EXCLUSIVE"));
        m_status->open();
        QCOMPARE(op().asked.size(), 1);
        QVERIFY(op().asked.at(0).text.contains("dbReport.sqlite"));
        m_status->preview();
        QCOMPARE(m_previews.size(), 0);
        QVERIFY(lock.exec("ROLLBACK"));
        lock.finish();
        other.close();
    }
    QSqlDatabase::removeDatabase("locker");
    m_status->preview();
    QCOMPARE(m_previews.size(), 1);
}

void TestPrintStatus::closingEmptiesAndClosesTheStore()
{
    loadProgram("Inductor.ziz");
    m_status->open();
    m_status->selectTab(TPrintStatus::ResultTab);
    op().fileAnswers << chosen(dataFile(wide(2, 5)));
    m_status->browse();
    QCOMPARE(storedResultRows(), 5);
    m_status->close();
    QVERIFY(!m_status->database().isConnected());
    QVERIFY(!m_status->dataFileChosen());
    QCOMPARE(storedResultRows(), 0);
    m_status->preview();
    QCOMPARE(op().texts().constLast(), printText(0));
}

QTEST_GUILESS_MAIN(TestPrintStatus)
#include "tst_printstatus.moc"

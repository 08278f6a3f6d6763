#include "tests/reports/datafilemaker.h"

#include "app/mainwindow.h"
#include "app/stationprogram.h"
#include "language/controltexts.h"
#include "reports/reportpreview.h"
#include "statistics/gaussgraphoptionwindow.h"
#include "testprogram/gotostepwindow.h"
#include "tests/app/modaldriver.h"
#include "tests/testprogram/programfixture.h"

#include <QLabel>
#include <QListWidget>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace DataFileMaker;

// The Gauss dialog as the operator uses it: Graph "Gauss Graph" opens it, Load fills its
// labels, the radio buttons follow the step, "Go to step.." lists the file's steps, Preview
// shows the report page, and its captions have control texts.
class TestGaussWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void gaussGraphCommandOpensTheDialog();
    void loadStepChoiceAndPreview();
    void everyCaptionHasAControlText();
    void reopenedDialogShowsItsResetState();

private:
    std::optional<ProgramFixture> m_fx;
    std::optional<TStepForm> m_stepForm;
    std::optional<TGaussGraphOptionForm> m_window;
};

void TestGaussWindow::init()
{
    m_fx.emplace();
    LoadControlTexts();
    m_stepForm.emplace();
    m_window.emplace(&*m_stepForm);
}

void TestGaussWindow::cleanup()
{
    m_window.reset();
    m_stepForm.reset();
    m_fx.reset();
}

void TestGaussWindow::gaussGraphCommandOpensTheDialog()
{
    cleanup();
    TestStation station;
    StationProgram program(station.path());
    QCOMPARE(program.start(), 0);
    bool previewEnabled = true;
    QWidget *shown = nullptr;
    whenModal([&](QWidget *modal) {
        shown = modal;
        previewEnabled = control<QPushButton>(modal, "btnPreview")->isEnabled();
        control<QPushButton>(modal, "BtnClose")->click();
    });
    auto *command = program.mainWindow()->findChild<QPushButton *>("GroupGaussGraphItems3");
    QVERIFY(command->isEnabled());
    command->click();
    QCOMPARE(shown, program.gaussWindow());
    QVERIFY(!previewEnabled);
}

void TestGaussWindow::loadStepChoiceAndPreview()
{
    const QString data = m_fx->station.path("gauss.csv");
    QVERIFY(writeLines(data, file({normalStep(1, "L", "R", "10", "48"),
                                   normalStep(2, "OFF", "D", "0", "0")},
                                  {piece("Q1", {"10", "1", "0.1"}, true),
                                   piece("Q2", {"30", "2", "0.2"}, true)})));
    m_fx->station.op.fileAnswers << FileDialogAnswer{true, data, 0};
    QStringList labels;
    bool majorShown = false;
    bool minorShown = false;
    bool minorAloneChecked = false;
    bool majorHiddenForStep2 = false;
    int stepsListed = 0;
    int previewPages = 0;
    whenModal([&](QWidget *modal) {
        control<QPushButton>(modal, "BtnLoad")->click();
        for (const char *name : {"FilenameLabel", "StepLabel", "ModeLabel", "LowLimitLabel",
                                 "HighLimitLabel", "NominalValueLabel"})
            labels << control<QLabel>(modal, name)->text();
        majorShown = control<QRadioButton>(modal, "Radio1")->isVisibleTo(modal);
        minorShown = control<QRadioButton>(modal, "Radio2")->isVisibleTo(modal);

        onNextModal(
            [&](QWidget *steps) {
                auto *list = steps->findChild<QListWidget *>();
                stepsListed = list->count();
                list->item(1)->setCheckState(Qt::Checked);
                control<QPushButton>(steps, "BtnOk")->click();
            },
            modal);
        control<QPushButton>(modal, "BtnStepx")->click();
        majorHiddenForStep2 = !control<QRadioButton>(modal, "Radio1")->isVisibleTo(modal);
        minorAloneChecked = control<QRadioButton>(modal, "Radio2")->isChecked();

        // Back to step 1 through the model, then the report page.
        m_window->model()->chooseStep(1);
        onNextModal(
            [&](QWidget *preview) {
                QVERIFY(qobject_cast<TReportPreview *>(preview));
                previewPages = preview->findChild<QPrintPreviewWidget *>()->pageCount();
                preview->close();
            },
            modal);
        control<QPushButton>(modal, "btnPreview")->click();
        control<QPushButton>(modal, "BtnClose")->click();
    });
    m_window->exec();
    QCOMPARE(labels, QStringList({"gauss", "1 - 2", "Normal", "10", "48", "29"}));
    QVERIFY(majorShown);
    QVERIFY(minorShown);
    QCOMPARE(stepsListed, 2);
    QVERIFY(majorHiddenForStep2);
    QVERIFY(minorAloneChecked);
    QCOMPARE(previewPages, 1);
    // Closing emptied the class table.
    QList<TGaussClass> classes;
    TGaussClassTable table;
    QCOMPARE(table.open(), QString());
    QCOMPARE(table.read(&classes), QString());
    QCOMPARE(classes.size(), 0);
}

void TestGaussWindow::everyCaptionHasAControlText()
{
    QCOMPARE(MissingControlTexts(&*m_window, QStringLiteral("GaussGraphOption")), QStringList());
}

// A file loaded in one use: the next use shows no trace of it, labels and buttons alike.
void TestGaussWindow::reopenedDialogShowsItsResetState()
{
    const QString data = m_fx->station.path("gauss.csv");
    QVERIFY(writeLines(data, file({normalStep(1, "L", "R", "10", "48")},
                                  {piece("Q1", {"10", "1"}, true)})));
    m_fx->station.op.fileAnswers << FileDialogAnswer{true, data, 0};
    const auto read = [](QWidget *modal) {
        QStringList shown;
        for (const char *name : {"FilenameLabel", "StepLabel", "ModeLabel", "LowLimitLabel",
                                 "HighLimitLabel", "NominalValueLabel"})
            shown << control<QLabel>(modal, name)->text();
        for (const char *name : {"BtnStepx", "BtnChangeLimit", "btnPreview"})
            shown << QString::number(control<QPushButton>(modal, name)->isEnabled());
        for (const char *name : {"Radio1", "Radio2"})
            shown << QString::number(control<QRadioButton>(modal, name)->isVisibleTo(modal));
        return shown;
    };
    QStringList loaded;
    whenModal([&](QWidget *modal) {
        control<QPushButton>(modal, "BtnLoad")->click();
        loaded = read(modal);
        control<QPushButton>(modal, "BtnClose")->click();
    });
    m_window->exec();
    QCOMPARE(loaded, QStringList({"gauss", "1 - 1", "Normal", "10", "48", "29", "1", "1", "1",
                                  "1", "1"}));
    QStringList reopened;
    whenModal([&](QWidget *modal) { reopened = read(modal); });
    m_window->exec();
    QCOMPARE(reopened,
             QStringList({"None", "0", "-", "0", "0", "0", "0", "0", "0", "0", "0"}));
}

QTEST_MAIN(TestGaussWindow)
#include "tst_gausswindow.moc"

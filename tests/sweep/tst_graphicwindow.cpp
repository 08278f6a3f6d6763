#include "base/virtualwaitservice.h"
#include "config/graphsettings.h"
#include "language/controltexts.h"
#include "language/translations.h"
#include "sweep/graphicwindow.h"
#include "sweep/sweepchart.h"
#include "testprogram/changeform.h"
#include "testprogram/testprogram.h"
#include "tests/app/modaldriver.h"
#include "tests/instrument/drivertestsupport.h"
#include "widgets/radiogroup.h"
#include "widgets/stationstyle.h"

#include <QAbstractButton>
#include <QApplication>
#include <QChart>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QSvgRenderer>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

// The sweep window offscreen on the simulated analyser: browsing, deleting, reset, the
// chart's series and axes, zoom, saving the chart and closing during a line.
class TestGraphicWindow : public QObject
{
    Q_OBJECT
private slots:
    void firstOpeningShowsTheDefaults_data();
    void firstOpeningShowsTheDefaults();
    void browsingThreeLines();
    void tenLinesAreBrowsable();
    void deletingTheLastOfFourInMinorMode();
    void resetAsksOnlyWhenOffered_data();
    void resetAsksOnlyWhenOffered();
    void defaultSeriesTitlesAfterReset();
    void longDescriptionLeavesThePlotItsRoom();
    void negativeFirstValueKeepsTheMaximumAtZero();
    void zoomAndResetZoom();
    void clickOnAPointShowsItsValues();
    void savedPictureLeavesScreenColours_data();
    void savedPictureLeavesScreenColours();
    void savedPictureIsTheChartAsShown_data();
    void savedPictureIsTheChartAsShown();
    void closeDuringALineEndsTheLineFirst();
    void headerCloseDuringALineTimesNothingOut();
    void onlyStopAndCloseActDuringALine();
    void stopActsDuringADcDelay();
    void parameterChangesTheStepAndTheChartTitle();
    void loadOffersSavingFirst_data();
    void loadOffersSavingFirst();
    void loadedValuesShowWhole();
    void captionsAndLegendFit();
    void tabReachesEveryCommand();
    void shippedControlTexts();
};

namespace {
QString graphic(int number)
{
    return MessageText(tlGraphic, number);
}

struct Window
{
    explicit Window(const QByteArray &fixture = LinkTestStation::fixture())
        : s(fixture)
    {
        CreateTranslationTables();
        LoadMessageTexts();
        LoadControlTexts();
        ReadGraphSettings();
        setNormalStep(s.program, 1);
        for (int field = 3; field <= 23; ++field)
            if (field != 22)
                s.program.SetTemplateField(field, s.program.GetField(field, 1));
        window.model().askDescription = [this](int line) -> std::optional<QString> {
            return QStringLiteral(" line %1 ").arg(line);
        };
        window.prepare(0);
        window.resize(1200, 800);
        window.show();
        op().clear();
    }
    ~Window() { FreeTranslationTables(); }

    ScriptedOperator &op() { return s.t.station.op; }
    TSweepModel &model() { return window.model(); }
    QPushButton *button(const char *name)
    {
        return window.findChild<QPushButton *>(QLatin1String(name));
    }
    void click(const char *name) { button(name)->click(); }
    QString text(const char *name)
    {
        if (auto *label = window.findChild<QLabel *>(QLatin1String(name)))
            return label->text();
        return window.findChild<QLineEdit *>(QLatin1String(name))->text();
    }
    QAbstractItemModel *grid()
    {
        return window.findChild<QTableView *>(QStringLiteral("DBGrid1"))->model();
    }
    // One line of the frequency page from 2 to `stop` kHz in steps of 1.
    void runLine(const QString &stop = QStringLiteral("4"))
    {
        model().setInputText(0, TSweepModel::ifStart, QStringLiteral("2"));
        model().setInputText(0, TSweepModel::ifStop, stop);
        model().setInputText(0, TSweepModel::ifStep, QStringLiteral("1"));
        click("BtnStart");
    }
    QImage picture() { return window.findChild<SweepChart *>()->grab().toImage(); }

    DriverTestStation s;
    GraphicWindow window{s.program, s.driver};
};

// An operator who reads every message for ten seconds before answering it.
class SlowReader final : public Operator
{
public:
    SlowReader(ScriptedOperator &answers, VirtualWaitService &clock)
        : m_answers(answers)
        , m_clock(clock)
    {}
    int showMessageDialog(const QString &text, int kind, int buttons) override
    {
        m_clock.advance(10000);
        return m_answers.showMessageDialog(text, kind, buttons);
    }
    void showStandardMessage(const QString &text, int kind) override
    {
        m_clock.advance(10000);
        m_answers.showStandardMessage(text, kind);
    }
    FileDialogAnswer openFile(const FileDialogRequest &request) override
    {
        return m_answers.openFile(request);
    }
    FileDialogAnswer saveFile(const FileDialogRequest &request) override
    {
        return m_answers.saveFile(request);
    }
    void inputNumber(bool visible, const QString &upper, const QString &lower,
                     qint64 &number) override
    {
        m_answers.inputNumber(visible, upper, lower, number);
    }
    std::optional<QString> inputText(const QString &caption, const QString &prompt,
                                     const QString &text) override
    {
        return m_answers.inputText(caption, prompt, text);
    }
    void beep() override { m_answers.beep(); }

private:
    ScriptedOperator &m_answers;
    VirtualWaitService &m_clock;
};
} // namespace

void TestGraphicWindow::firstOpeningShowsTheDefaults_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("unit");
    QTest::newRow("frequency") << 0 << "Freq" << "KHz";
    QTest::newRow("level") << 1 << "Level" << "mVac";
    QTest::newRow("bias") << 2 << "Bias" << "mAdc";
}

void TestGraphicWindow::firstOpeningShowsTheDefaults()
{
    QFETCH(int, page);
    QFETCH(QString, suffix);
    QFETCH(QString, unit);
    Window w;
    QVERIFY(w.s.isReady());
    const auto edit = [&](const QString &kind) {
        return w.window.findChild<QLineEdit *>(QStringLiteral("Edit") + kind + suffix);
    };
    QCOMPARE(edit("Start")->text(), QStringLiteral("1"));
    QCOMPARE(edit("Stop")->text(), QStringLiteral("200"));
    QCOMPARE(edit("Step")->text(), QStringLiteral("10"));
    QCOMPARE(w.window.findChild<QComboBox *>("EditUnit" + suffix)->currentText(), unit);
    // Enter in Start moves to Stop, whose text the typing replaces.
    w.window.findChild<QTabWidget *>(QStringLiteral("tabmenu"))->setCurrentIndex(page);
    QTest::keyClick(edit("Start"), Qt::Key_Return);
    QCOMPARE(edit("Stop")->selectedText(), QStringLiteral("200"));
    QTest::keyClicks(edit("Stop"), QStringLiteral("900"));
    QCOMPARE(edit("Stop")->text(), QStringLiteral("900"));
    QCOMPARE(w.model().inputs(page).stop, QStringLiteral("900"));
}

void TestGraphicWindow::browsingThreeLines()
{
    Window w;
    QVERIFY(w.s.isReady());
    for (int line = 1; line <= 3; ++line)
        w.runLine();
    QVERIFY(w.button("btnNextLine")->isEnabled());
    QCOMPARE(w.grid(), w.model().tables().text(3, false));
    w.click("btnNextLine");
    QCOMPARE(w.op().texts(), QStringList{graphic(95)});
    QCOMPARE(w.op().asked.first().kind, int(mkInformation));
    w.op().clear();
    for (int line : {2, 1}) {
        w.click("btnPrevLine");
        QCOMPARE(w.grid(), w.model().tables().text(line, false));
        QCOMPARE(w.text("LabelResultDisplay"), graphic(31) + QString::number(line) + graphic(32));
    }
    QVERIFY(w.op().texts().isEmpty());
    w.click("btnPrevLine");
    QCOMPARE(w.op().texts(), QStringList{graphic(96)});
    QCOMPARE(w.grid(), w.model().tables().text(1, false));
    QCOMPARE(w.grid()->rowCount(), 3);
    QCOMPARE(w.grid()->index(2, TSweepTables::TextParameter).data().toString(), "4 KHz");
}

void TestGraphicWindow::tenLinesAreBrowsable()
{
    Window w;
    QVERIFY(w.s.isReady());
    for (int line = 1; line <= 10; ++line)
        w.runLine(QString::number(2 + line)); // line L has L + 1 points
    for (int line = 9; line >= 1; --line) {
        w.click("btnPrevLine");
        QCOMPARE(w.grid()->rowCount(), line + 1);
    }
    for (int line = 2; line <= 10; ++line) {
        w.click("btnNextLine");
        QCOMPARE(w.grid(), w.model().tables().text(line, false));
    }
    QVERIFY(w.op().texts().isEmpty());
    for (int series = 1; series <= 10; ++series)
        QVERIFY(w.window.chart()->isShown(series));
    QCOMPARE(w.window.chart()->series(10)->count(), 11);
}

void TestGraphicWindow::deletingTheLastOfFourInMinorMode()
{
    Window w;
    QVERIFY(w.s.isReady());
    for (int line = 1; line <= 4; ++line) {
        w.runLine(QString::number(2 + line));
        QVERIFY(!w.window.findChild<QLineEdit *>(QStringLiteral("EditStopFreq"))->isEnabled());
    }
    w.window.findChild<RadioGroup *>(QStringLiteral("RadioGroup1"))->button(1)->click();
    QVERIFY(w.model().minorMode());
    QVERIFY(w.window.chart()->isShown(14));
    QVERIFY(!w.window.chart()->isShown(4));
    w.click("BtnDelete");
    QCOMPARE(w.model().state().MinorLineCount, 3);
    QVERIFY(!w.window.chart()->isShown(14));
    QVERIFY(w.window.chart()->isShown(13));
    QCOMPARE(w.window.chart()->series(14)->count(), 0);
    QCOMPARE(w.grid(), w.model().tables().text(3, true));
    QCOMPARE(w.grid()->rowCount(), 4);
    QCOMPARE(w.text("EditStopFreq"), QStringLiteral("5"));
    QCOMPARE(w.text("EditStartFreq"), QStringLiteral("2"));
    QCOMPARE(w.text("LabelResultDisplay"), graphic(31) + "3" + graphic(34));
    QVERIFY(w.button("BtnStart")->isEnabled());
    QVERIFY(!w.button("BtnStop")->isEnabled());
}

void TestGraphicWindow::resetAsksOnlyWhenOffered_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("offered");
    QTest::addColumn<bool>("asked");
    QTest::newRow("empty window") << 0 << false << false;
    QTest::newRow("lines, save offered") << 2 << true << true;
    QTest::newRow("lines, nothing to offer") << 2 << false << false;
}

void TestGraphicWindow::resetAsksOnlyWhenOffered()
{
    QFETCH(int, lines);
    QFETCH(bool, offered);
    QFETCH(bool, asked);
    Window w;
    QVERIFY(w.s.isReady());
    for (int line = 1; line <= lines; ++line)
        w.runLine();
    w.model().state().OfferSaveOnReset = offered;
    w.op().clear();
    w.op().messageAnswers << mrNo;
    QSignalSpy cleared(&w.model(), &TSweepModel::progressShown);
    QVERIFY(w.button("BtnReset")->isEnabled() || lines == 0);
    w.model().BtnResetClick();
    QCOMPARE(w.op().texts(), asked ? QStringList{graphic(85)} : QStringList());
    QCOMPARE(cleared.count(), lines > 0 ? 1 : 0);
    QCOMPARE(w.model().state().MajorLineCount, 0);
    QCOMPARE(w.model().tables().numeric(1, false)->rowCount(), 0);
    QVERIFY(!w.model().state().OfferSaveOnReset);
    QVERIFY(w.window.findChild<QLineEdit *>(QStringLiteral("EditStartFreq"))->isEnabled());
    QVERIFY(!w.button("BtnReset")->isEnabled());
}

void TestGraphicWindow::defaultSeriesTitlesAfterReset()
{
    Window w;
    QVERIFY(w.s.isReady());
    w.runLine();
    QCOMPARE(w.window.chart()->series(1)->name(), QStringLiteral(" line 1 "));
    w.op().messageAnswers << mrNo;
    w.click("BtnReset");
    QCOMPARE(w.window.chart()->series(20)->name(), graphic(71));
    QCOMPARE(w.window.chart()->series(10)->name(), graphic(71));
    QCOMPARE(w.window.chart()->series(1)->name(), graphic(53));
    QCOMPARE(w.window.chart()->series(11)->name(), graphic(53));
}

void TestGraphicWindow::longDescriptionLeavesThePlotItsRoom()
{
    Window w;
    QVERIFY(w.s.isReady());
    const QString description = QStringLiteral(
        " Coil seven of the second batch after the varnish bath measured at room temperature ");
    w.model().askDescription = [&](int) -> std::optional<QString> { return description; };
    w.runLine();
    // At the smallest size the window allows.
    w.window.resize(w.window.minimumSizeHint());
    QApplication::sendPostedEvents();
    QApplication::processEvents();
    const QChart *chart = w.window.chart()->chart();
    QVERIFY2(chart->plotArea().width() >= 0.6 * chart->size().width(),
             qPrintable(QStringLiteral("plot %1 of %2 pixels")
                            .arg(chart->plotArea().width())
                            .arg(chart->size().width())));
    // The legend cuts the title, the line keeps its whole description.
    QVERIFY(w.window.chart()->series(1)->name().size() < description.size());
    QCOMPARE(w.model().seriesTitle(1), description);
}

void TestGraphicWindow::negativeFirstValueKeepsTheMaximumAtZero()
{
    Window w(scriptedFixture(
        {{1, "-2.00000E-3, 1.0"}, {2, "-2.00000E-3, 1.0"}, {3, "-2.00000E-3, 1.0"}}));
    QVERIFY(w.s.isReady());
    TAxisRange afterFirst;
    connect(&w.model(), &TSweepModel::pointRecorded, &w.model(), [&] {
        if (w.model().state().PlotCount == 1)
            afterFirst = w.window.chart()->leftRange();
    });
    w.runLine();
    QCOMPARE(afterFirst.max, 0.0);
    QVERIFY(qFuzzyCompare(afterFirst.min, -2.1));
    // Later positive values widen the range upwards, the margin below stays.
    const TAxisRange left = w.window.chart()->leftRange();
    QVERIFY(qFuzzyCompare(left.min, -2.1));
    QVERIFY(left.max > 1.0);
}

void TestGraphicWindow::zoomAndResetZoom()
{
    Window w;
    QVERIFY(w.s.isReady());
    w.runLine(QStringLiteral("12"));
    SweepChart *chart = w.window.chart();
    const TAxisRange bottom = chart->bottomRange();
    QVERIFY(!w.button("BtnResetZoom")->isEnabled());
    // "Zoom in" magnifies (a narrower range about the same middle), "Zoom out" widens.
    const auto span = [chart] { return chart->bottomRange().max - chart->bottomRange().min; };
    const auto middle
        = [chart] { return chart->bottomRange().min / 2 + chart->bottomRange().max / 2; };
    w.click("BtnZoomIn");
    QVERIFY(w.button("BtnResetZoom")->isEnabled());
    QVERIFY(qFuzzyCompare(span(), 0.6 * (bottom.max - bottom.min)));
    QVERIFY(qFuzzyCompare(middle(), bottom.min / 2 + bottom.max / 2));
    w.click("BtnZoomOut");
    QVERIFY(qFuzzyCompare(span(), 1.4 * 0.6 * (bottom.max - bottom.min)));
    w.click("BtnResetZoom");
    QVERIFY(!w.button("BtnResetZoom")->isEnabled());
    QCOMPARE(chart->bottomRange().min, bottom.min);
    QCOMPARE(chart->bottomRange().max, bottom.max);
    // A rubber band on the chart zooms too.
    const QRect plot = chart->chart()->plotArea().toRect();
    QTest::mousePress(chart->viewport(), Qt::LeftButton, {}, plot.topLeft() + QPoint(20, 20));
    QTest::mouseMove(chart->viewport(), plot.center());
    QTest::mouseRelease(chart->viewport(), Qt::LeftButton, {}, plot.center());
    QVERIFY(chart->bottomRange().max < bottom.max);
    QVERIFY(w.button("BtnResetZoom")->isEnabled());
}

void TestGraphicWindow::clickOnAPointShowsItsValues()
{
    Window w;
    QVERIFY(w.s.isReady());
    w.runLine(QStringLiteral("6"));
    SweepChart *chart = w.window.chart();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    const TAxisRange bottom = chart->bottomRange();
    const QPointF point = chart->series(1)->at(2); // 4 kHz
    const QPoint at = chart->mapFromScene(
        chart->chart()->mapToScene(chart->chart()->mapToPosition(point, chart->series(1))));
    QTest::mouseClick(chart->viewport(), Qt::LeftButton, {}, at + QPoint(2, 1));
    QVERIFY2(w.text("Seriesinfo1").startsWith(QStringLiteral("4.0")), qPrintable(w.text("Seriesinfo1")));
    QVERIFY(w.text("Seriesinfo1").endsWith(QStringLiteral(" KHz")));
    QCOMPARE(w.text("SeriesInfo2"), QString::asprintf("%.2f", point.y()) + QStringLiteral(" mH"));
    // A click is no zoom.
    QCOMPARE(chart->bottomRange().min, bottom.min);
    QCOMPARE(chart->bottomRange().max, bottom.max);
    QVERIFY(!w.button("BtnResetZoom")->isEnabled());
}

void TestGraphicWindow::savedPictureLeavesScreenColours_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("magic");
    QTest::newRow("bitmap") << "chart.bmp" << QByteArray("BM");
    QTest::newRow("png") << "chart.png" << QByteArray("\x89PNG");
    QTest::newRow("pdf") << "chart.pdf" << QByteArray("%PDF");
}

void TestGraphicWindow::savedPictureLeavesScreenColours()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, magic);
    Window w;
    QVERIFY(w.s.isReady());
    w.runLine();
    const QImage before = w.picture();
    const TSweepChartColors colours = w.window.chart()->colors();
    const QString path = w.s.t.station.path(name);
    w.op().fileAnswers << FileDialogAnswer{true, path, 0};
    TSweepChartColors whileSaving;
    // Half way through the wait before the save dialog.
    w.s.t.station.clock.startTimer(500, true, [&] { whileSaving = w.window.chart()->colors(); });
    w.click("BtnSave1");
    QCOMPARE(whileSaving, SweepChart::printColors());
    QVERIFY(!(whileSaving == colours));
    QCOMPARE(w.op().asked.last().what, QStringLiteral("save"));
    QCOMPARE(w.op().asked.last().text, MessageText(tlMain, 86));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.read(magic.size()) == magic);
    QCOMPARE(w.window.chart()->colors(), colours);
    QCOMPARE(w.picture(), before);
    QVERIFY(w.button("BtnSave1")->isEnabled());
}

void TestGraphicWindow::savedPictureIsTheChartAsShown_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("bitmap") << "chart.bmp";
    QTest::newRow("png") << "chart.png";
    QTest::newRow("svg") << "chart.svg";
    QTest::newRow("pdf") << "chart.pdf";
}

// After the window was made smaller, the picture is the chart at the view's size: its
// texts reach to the picture's edges, none of it is a blank margin.
void TestGraphicWindow::savedPictureIsTheChartAsShown()
{
    QFETCH(QString, name);
    Window w;
    QVERIFY(w.s.isReady());
    w.runLine();
    w.window.resize(900, 640);
    QApplication::processEvents();
    SweepChart *chart = w.window.chart();
    const QSize shown = chart->size();
    QVERIFY(shown.width() < 1000);
    chart->setColors(SweepChart::printColors());
    const QString path = w.s.t.station.path(name);
    QCOMPARE(chart->savePicture(path), QString());
    QImage picture;
    if (name.endsWith(QLatin1String(".pdf"))) {
        // One page of the view's size in points.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray pdf = file.readAll();
        static const QRegularExpression box(
            QStringLiteral("/MediaBox \\[\\s*0\\s+0\\s+([0-9.]+)\\s+([0-9.]+)\\s*\\]"));
        const QRegularExpressionMatch page = box.match(QString::fromLatin1(pdf));
        QVERIFY(page.hasMatch());
        QCOMPARE(qRound(page.captured(1).toDouble()), shown.width());
        QCOMPARE(qRound(page.captured(2).toDouble()), shown.height());
        return;
    }
    if (name.endsWith(QLatin1String(".svg"))) {
        QSvgRenderer svg(path);
        QVERIFY(svg.isValid());
        QCOMPARE(svg.viewBoxF().size(), QSizeF(shown));
        picture = QImage(shown, QImage::Format_RGB32);
        picture.fill(Qt::white);
        QPainter painter(&picture);
        svg.render(&painter);
    } else {
        QVERIFY(picture.load(path));
    }
    QCOMPARE(picture.size(), shown);
    // The drawing's extent: the legend at the left, the title at the top, the bottom
    // axis's title at the bottom and its last label at the right.
    QRect drawn;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixel(x, y) != qRgb(255, 255, 255))
                drawn |= QRect(x, y, 1, 1);
    QVERIFY2(drawn.left() < shown.width() / 10 && drawn.right() > shown.width() * 9 / 10
                 && drawn.top() < shown.height() / 10 && drawn.bottom() > shown.height() * 9 / 10,
             qPrintable(QStringLiteral("drawn %1,%2 %3x%4 of %5x%6")
                            .arg(drawn.x())
                            .arg(drawn.y())
                            .arg(drawn.width())
                            .arg(drawn.height())
                            .arg(shown.width())
                            .arg(shown.height())));
}

void TestGraphicWindow::closeDuringALineEndsTheLineFirst()
{
    Window w;
    QVERIFY(w.s.isReady());
    w.runLine();
    bool closeAsked = false;
    connect(&w.model(), &TSweepModel::pointRecorded, &w.model(), [&] {
        if (!closeAsked && w.model().state().MajorLineCount == 2
            && w.model().tables().numeric(2, false)->rowCount() == 2) {
            closeAsked = true;
            w.window.close();
            // The close waits: the window is still there while the line ends.
            QVERIFY(w.window.isVisible());
        }
    });
    w.op().messageAnswers << mrNo;
    w.runLine(QStringLiteral("40"));
    QVERIFY(closeAsked);
    // The stopped line kept its points; the lines were not saved, so the close question
    // comes, and its No empties the window.
    QCOMPARE(w.op().texts().filter(graphic(89)).size(), 0);
    QVERIFY(w.op().texts().contains(graphic(16)));
    QVERIFY(!w.window.isVisible());
    QCOMPARE(w.model().tables().numeric(2, false)->rowCount(), 0);
    QCOMPARE(w.model().tables().numeric(1, false)->rowCount(), 0);
    QVERIFY(!w.model().lineRunning());
}

void TestGraphicWindow::headerCloseDuringALineTimesNothingOut()
{
    Window w;
    QVERIFY(w.s.isReady());
    w.s.t.link.setTiming(LinkTiming::Fast);
    SlowReader reader(w.op(), w.s.t.station.clock);
    Operator::install(&reader);
    const auto restore = qScopeGuard([&] { Operator::install(&w.op()); });
    bool closed = false;
    connect(&w.model(), &TSweepModel::pointRecorded, &w.model(), [&] {
        if (closed || w.model().tables().numeric(1, false)->rowCount() != 2)
            return;
        closed = true;
        // The click comes while the analyser measures the next point (past the 120 ms of
        // settling after the new frequency): the link polls it for its answer.
        w.s.t.station.clock.startTimer(200, true, [&] {
            w.window.findChild<QAbstractButton *>(QStringLiteral("btclose"))->click();
        });
    });
    w.op().messageAnswers << mrOk << mrNo;
    w.runLine(QStringLiteral("40"));
    QVERIFY(closed);
    // The line stopped first, keeping its points; the message and the question whether to
    // save them came after it.
    QCOMPARE(w.op().texts(), (QStringList{QStringLiteral("Graphic close"), graphic(16)}));
    QVERIFY(!w.window.isVisible());
    QVERIFY(!w.s.t.traffic().isEmpty());
    QFile log(w.s.t.logPath());
    QVERIFY(log.open(QIODevice::ReadOnly));
    QVERIFY(!log.readAll().contains("after the deadline"));
}

void TestGraphicWindow::onlyStopAndCloseActDuringALine()
{
    Window w;
    QVERIFY(w.s.isReady());
    w.runLine();
    const auto enabledButtons = [&] {
        QStringList names;
        for (QAbstractButton *button : w.window.findChildren<QAbstractButton *>())
            // The window's own commands, not the parts of its grid and page control.
            if (button->window() == &w.window && button->isEnabled()
                && !button->objectName().isEmpty()
                && !button->objectName().startsWith(QLatin1String("qt_")))
                names << button->objectName();
        names.sort();
        return names;
    };
    QStringList during;
    connect(&w.model(), &TSweepModel::pointRecorded, &w.model(), [&] {
        if (during.isEmpty())
            during = enabledButtons();
    });
    w.runLine();
    QCOMPARE(during, (QStringList{"BtnStop", "btclose"}));
    const QStringList after = enabledButtons();
    for (const char *name : {"BtnChange", "BitBtn1", "BtnZoomIn", "BtnZoomOut", "BtnStart",
                             "btnPrevLine", "btnNextLine"})
        QVERIFY2(after.contains(QLatin1String(name)), name);
}

void TestGraphicWindow::parameterChangesTheStepAndTheChartTitle()
{
    Window w;
    QVERIFY(w.s.isReady());
    w.runLine();
    QVERIFY(w.button("BtnLoad")->isEnabled() && w.button("BitBtn1")->isEnabled());
    QVERIFY(w.button("BtnChange")->isEnabled());
    QVERIFY(w.model().chartTitle().contains(QStringLiteral("Inductance")));
    QSignalSpy stored(&w.window, &GraphicWindow::stepStored);
    QString header;
    whenModal([&](QWidget *modal) {
        QCOMPARE(modal, w.window.changeForm());
        header = control<HeaderBar>(modal, "PanelHeader")->text();
        control<QComboBox>(modal, "norMajorResult")->setCurrentText(QStringLiteral("C"));
        control<QPushButton>(modal, "BtnOk")->click();
    });
    w.click("BtnChange");
    QCOMPARE(header, graphic(98));
    QCOMPARE(stored.size(), 1);
    QCOMPARE(w.s.program.GetField(7, 1), QStringLiteral("C"));
    QVERIFY2(w.model().chartTitle().contains(QStringLiteral("Capacitance")),
             qPrintable(w.model().chartTitle()));
}

void TestGraphicWindow::loadOffersSavingFirst_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("yes saves") << int(mrYes);
    QTest::newRow("no") << int(mrNo);
}

void TestGraphicWindow::loadOffersSavingFirst()
{
    QFETCH(int, answer);
    Window w;
    QVERIFY(w.s.isReady());
    w.runLine();
    const QString saved = w.s.t.station.path(QStringLiteral("kept.csv"));
    w.op().messageAnswers << answer;
    if (answer == mrYes)
        w.op().fileAnswers << FileDialogAnswer{true, saved};
    w.op().fileAnswers << FileDialogAnswer{}; // the open dialog cancelled
    w.click("BtnLoad");
    QStringList asked{graphic(85)};
    if (answer == mrYes)
        asked << graphic(90);
    QCOMPARE(w.op().texts(), asked << graphic(92));
    QCOMPARE(QFile::exists(saved), answer == mrYes);
    // The window was emptied for the file and takes a new line or file.
    QCOMPARE(w.model().state().MajorLineCount, 0);
    QVERIFY(w.button("BtnStart")->isEnabled() && w.button("BtnLoad")->isEnabled());
    QVERIFY(!w.button("BtnSave2")->isEnabled());
    // The saved lines load back into the window.
    if (answer == mrYes) {
        w.op().clear();
        w.op().fileAnswers << FileDialogAnswer{true, saved};
        w.click("BtnLoad");
        QCOMPARE(w.model().state().MajorLineCount, 1);
        QCOMPARE(w.grid(), w.model().tables().text(1, false));
        QCOMPARE(w.grid()->rowCount(), 3);
        QVERIFY(w.button("BtnSave2")->isEnabled() && w.button("BtnDelete")->isEnabled());
    }
}

// After Load the grid's columns are as wide as the loaded texts with their units.
void TestGraphicWindow::loadedValuesShowWhole()
{
    Window w;
    QVERIFY(w.s.isReady());
    const QString path = w.s.t.station.path(QStringLiteral("ohms.csv"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("1START;Dec 13, 2026;02:55:18 AM;Coil.ziz;Step-1;Major and Minor Results;\r\n"
               "Normal;1 KHz;100 mVac;0 mAdc;BIAS OFF;Z;0;0;Ohm;R;0;5;Ohm;Series;Medium;1;0;2;"
               "0;Impedance;\r\n"
               "Frequency in KHz;Result in Ohm;Ohm;1;100;1000;KHz;100;  0;  500000;\r\n"
               "Frequency in KHz;Result in Ohm;Ohm;1;\r\n"
               "Parameter;Major;Minor;\r\n"
               "Frequency; Line 1 ; Line 1 ;\r\n"
               "100;481660.1234;1234.5678;\r\n"
               "1000;481660.5678;1234.9876;\r\n");
    file.close();
    w.model().LoadSweepFileFrom(path);
    auto *grid = w.window.findChild<QTableView *>(QStringLiteral("DBGrid1"));
    const QAbstractItemView *view = grid; // its size hint is public here
    QCOMPARE(grid->model()->rowCount(), 2);
    QCOMPARE(grid->model()->index(1, TSweepTables::TextResult).data().toString(),
             QStringLiteral("481660.5678 Ohm"));
    for (int column : {int(TSweepTables::TextParameter), int(TSweepTables::TextResult)})
        QVERIFY2(grid->columnWidth(column) >= view->sizeHintForColumn(column),
                 qPrintable(QString::number(column)));
}

// Every button shows its whole caption, and an empty chart no legend box.
void TestGraphicWindow::captionsAndLegendFit()
{
    Window w;
    QVERIFY(w.s.isReady());
    QApplication::processEvents();
    for (const QPushButton *button : w.window.findChildren<QPushButton *>()) {
        if (!button->isVisible())
            continue;
        QVERIFY2(button->width() >= button->sizeHint().width(), qPrintable(button->objectName()));
    }
    QChart *chart = w.window.chart()->chart();
    QVERIFY(!chart->legend()->isVisible());
    w.runLine();
    QVERIFY(chart->legend()->isVisible());
}

// Tab from Start goes round the window's controls: every command enabled is on the way.
void TestGraphicWindow::tabReachesEveryCommand()
{
    Window w;
    QVERIFY(w.s.isReady());
    w.runLine();
    w.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    QPushButton *start = w.button("BtnStart");
    start->setFocus();
    QTRY_VERIFY(start->hasFocus());
    QSet<QString> reached;
    for (int i = 0; i < 200; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (QApplication::focusWidget() == start)
            break;
        reached.insert(QApplication::focusWidget()->objectName());
    }
    QCOMPARE(QApplication::focusWidget(), start);
    for (const QPushButton *button : w.window.findChildren<QPushButton *>())
        if (button->isVisible() && button->isEnabled() && button != start)
            QVERIFY2(reached.contains(button->objectName()), qPrintable(button->objectName()));
}

void TestGraphicWindow::shippedControlTexts()
{
    Window w;
    QVERIFY(w.s.isReady());
    QCOMPARE(MissingControlTexts(&w.window, QStringLiteral("Graphic")), QStringList());
}

// A bias line with a DC delay at every point: the operator's click on Stop while a delay
// counts ends the line after that point, which keeps what it measured.
void TestGraphicWindow::stopActsDuringADcDelay()
{
    Window w;
    QVERIFY(w.s.isReady());
    w.s.program.SetTemplateField(6, QStringLiteral("INT ON"));
    w.s.program.SetTemplateField(23, QStringLiteral("2 Sec."));
    w.model().tabmenuClick(skBias);
    w.model().setInputText(skBias, TSweepModel::ifStart, QStringLiteral("10"));
    w.model().setInputText(skBias, TSweepModel::ifStop, QStringLiteral("600"));
    w.model().setInputText(skBias, TSweepModel::ifStep, QStringLiteral("50"));
    int delays = 0;
    int recordedAtClick = -1;
    bool stopEnabled = false;
    connect(&w.s.driver, &Driver7180::dcDelayActiveChanged, &w.window, [&](bool active) {
        // The fourth delay: the second of the points after the first.
        if (!active || ++delays != 4)
            return;
        w.s.t.station.clock.startTimer(1000, true, [&] {
            QAbstractButton *stop = w.button("BtnStop");
            stopEnabled = stop->isEnabled() && stop->isEnabledTo(&w.window);
            recordedAtClick = w.model().tables().numeric(1, false)->rowCount();
            QTest::mouseClick(stop, Qt::LeftButton);
        });
    });
    w.click("BtnStart");
    QVERIFY(stopEnabled);
    QCOMPARE(recordedAtClick, 2);
    QCOMPARE(w.model().state().MajorLineCount, 1);
    // The point in its delay at the click was measured to its end and kept.
    QCOMPARE(w.model().tables().numeric(1, false)->rowCount(), recordedAtClick + 1);
    QCOMPARE(delays, 4);
    QVERIFY(w.button("BtnDelete")->isEnabled());
    QVERIFY(!w.button("BtnStop")->isEnabled());
}

QTEST_MAIN(TestGraphicWindow)
#include "tst_graphicwindow.moc"

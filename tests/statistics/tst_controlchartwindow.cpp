/*
 * Checks the window that charts stored results: each test gets a fresh station whose results store
 * is filled with known values, a started program, and a two-step test program named Coil.ziz.
 * Tests open the window through its Graph group command, then drive it only through controls found
 * by object name, and check the chart it built, its message text, the enabled state of its buttons
 * and the baselines written to the store. Freezing and unfreezing go through the store, so later
 * charts and the baseline history depend on earlier clicks within one test. A small paint device
 * at the end measures the text sizes the chart view draws.
 */
#include "tests/statistics/chartstoremaker.h"

#include "app/mainwindow.h"
#include "app/stationprogram.h"
#include "reports/reportpreview.h"
#include "results/resultsbaselines.h"
#include "statistics/controlchartwindow.h"
#include "tests/app/modaldriver.h"
#include "tests/support/testfiles.h"
#include "tests/support/teststation.h"

#include <QLabel>
#include <QPaintEngine>
#include <QPointer>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTest>

#include <cmath>

// The "Control Chart" window of the Graph group on a station whose results store holds
// values that break the run rules at known points: it charts them, freezes the limits into
// the store, and later charts take the frozen limits.
class TestControlChartWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void graphCommandOpensOneWindow();
    void freezeLimitsServesTheNextChart();
    void noChartGivesAReason_data();
    void noChartGivesAReason();
    void printAndPdfTakeThePage();
    void unfreezeReleasesTheLimitsAndKeepsTheirHistory();
    void aNewlyLoadedProgramReplacesTheChart();
    void chartTextIsAtLeastTheWindowFont();

private:
    TControlChartWindow *openWindow();
    void click(const char *name);

    std::optional<TestStation> m_station;
    std::optional<StationProgram> m_program;
    QPointer<TControlChartWindow> m_window;
};

// Pieces 1 to 25 form the baseline: centre (13 * 1.00 + 12 * 1.02) / 25.
constexpr double BaselineCentre = 1.0096;

void TestControlChartWindow::init()
{
    m_station.emplace();
    // An empty text means the store was filled; any other text shows up in the failure.
    QCOMPARE(ChartStoreMaker::fillStore(m_station->path(), ChartStoreMaker::flaggedValues()),
             QString());
    m_program.emplace(m_station->path());
    QCOMPARE(m_program->start(), 0);
    TTestProgram &program = m_program->core().program;
    // Coil.ziz is the name the later tests load baselines under and expect in the window's
    // messages.
    program.TestFileName = QStringLiteral("Coil.ziz");
    program.StepCount = 2;
    // Both steps get the same three fields; the graph test then expects Radio2 to stay disabled
    // for them, while step 3 in the reload test, set differently, enables it.
    for (int step : {1, 2}) {
        program.SetField(2, step, QStringLiteral("Normal"));
        program.SetField(7, step, QStringLiteral("L"));
        program.SetField(11, step, QStringLiteral("OFF"));
    }
}

void TestControlChartWindow::cleanup()
{
    // The window goes first, while the program and station it was built on still exist; the
    // QPointer is null if the window already deleted itself, and deleting null does nothing.
    delete m_window;
    // The program is reset before the station, the reverse of the order init creates them in.
    m_program.reset();
    m_station.reset();
}

TControlChartWindow *TestControlChartWindow::openWindow()
{
    // The command is accepted only if it carries the text "Control Chart", so a renamed or moved
    // button makes openWindow return null and fail the caller's QVERIFY.
    auto *command = m_program->mainWindow()->findChild<QPushButton *>("GroupGaussGraphItems4");
    if (!command || command->text() != QLatin1String("Control Chart"))
        return nullptr;
    command->click();
    m_window = m_program->mainWindow()->findChild<TControlChartWindow *>();
    return m_window;
}

void TestControlChartWindow::click(const char *name)
{
    control<QPushButton>(m_window, name)->click();
}

void TestControlChartWindow::graphCommandOpensOneWindow()
{
    QVERIFY(openWindow());
    QVERIFY(m_window->isVisible());
    QVERIFY(!m_window->isModal());
    // The Minor result of a step without one cannot be chosen.
    QVERIFY(!control<QRadioButton>(m_window, "Radio2")->isEnabled());
    QVERIFY(control<QRadioButton>(m_window, "Radio1")->isChecked());
    QCOMPARE(control<QSpinBox>(m_window, "StepBox")->maximum(), 2);
    TControlChartWindow *first = m_window;
    // A second click must hand back the same window rather than build another.
    QCOMPARE(openWindow(), first);
    QCOMPARE(m_program->mainWindow()->findChildren<TControlChartWindow *>().size(), 1);
    m_window->close();
    // The window is only deleted once deferred deletes run; after that the QPointer turns null,
    // showing that closing destroys the window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(m_window.isNull());
}

void TestControlChartWindow::freezeLimitsServesTheNextChart()
{
    QVERIFY(openWindow());
    click("BtnShow");
    QVERIFY2(m_window->chart(), qPrintable(m_window->message()));
    QVERIFY(!m_window->chart()->chart.frozen);
    // With the default subgroup size each of the 31 stored pieces is one point; the message counts
    // points from 1.
    QCOMPARE(m_window->chart()->chart.points.size(), size_t(31));
    QVERIFY2(m_window->message().contains(
                 "point 31: rule 2 two of three consecutive points beyond 2 sigma on the same "
                 "side (points 29-31)"),
             qPrintable(m_window->message()));

    // Freezing writes the chart's baseline for the chosen step and result, here step 1 and the
    // major result.
    click("BtnFreeze");
    QList<StoredBaseline> stored;
    ResultsStore &store = m_program->core().results;
    QCOMPARE(LoadBaselines(QSqlDatabase::database(store.connectionName()), "Coil.ziz",
                           store.stationId(), &stored),
             QString());
    QCOMPARE(stored.size(), 1);
    QCOMPARE(stored.constFirst().step, 1);
    QVERIFY(stored.constFirst().major);
    QVERIFY(qAbs(stored.constFirst().centre - BaselineCentre) < 1e-9);
    // The stored values alternate 1.00 and 1.02, so every moving range is 0.02; divided by d2 =
    // 1.128 that gives sigma within.
    QVERIFY(qAbs(stored.constFirst().sigmaWithin - 0.02 / 1.128) < 1e-9);
    QCOMPARE(stored.constFirst().points, 25);

    // The last 10 pieces alone would centre on their own mean, 1.0339; frozen, they take
    // the stored centre.
    control<QSpinBox>(m_window, "PiecesBox")->setValue(10);
    click("BtnShow");
    QVERIFY2(m_window->chart(), qPrintable(m_window->message()));
    QVERIFY(m_window->chart()->chart.frozen);
    QCOMPARE(m_window->chart()->chart.points.size(), size_t(9));
    QVERIFY(qAbs(m_window->chart()->chart.limits.centre - BaselineCentre) < 1e-9);
}

void TestControlChartWindow::noChartGivesAReason_data()
{
    QTest::addColumn<QString>("missing");
    QTest::addColumn<QString>("reason");
    // Each row names what to take away before Show and the text the message must then contain.
    QTest::newRow("store not open") << "store" << "The results store is not open";
    QTest::newRow("no program") << "program" << "No test program is loaded";
    QTest::newRow("step without values") << "step" << "no values of step 2 of Coil.ziz";
    QTest::newRow("too few pieces") << "pieces" << "too few values for a control chart";
}

void TestControlChartWindow::noChartGivesAReason()
{
    QFETCH(QString, missing);
    QFETCH(QString, reason);
    QVERIFY(openWindow());
    if (missing == "store")
        m_program->core().results.close();
    if (missing == "program")
        m_program->core().program.TestFileName.clear();
    if (missing == "step")
        control<QSpinBox>(m_window, "StepBox")->setValue(2);
    // Four pieces in subgroups of 5 leave no complete subgroup, so no chart can be formed.
    if (missing == "pieces") {
        control<QSpinBox>(m_window, "SubgroupBox")->setValue(5);
        control<QSpinBox>(m_window, "PiecesBox")->setValue(4);
    }
    click("BtnShow");
    QVERIFY(!m_window->chart());
    QVERIFY2(m_window->message().contains(reason), qPrintable(m_window->message()));
    // Without a chart there is nothing to freeze, print or save.
    for (const char *name : {"BtnFreeze", "BtnPrint", "BtnPdf"})
        QVERIFY(!control<QPushButton>(m_window, name)->isEnabled());
}

void TestControlChartWindow::printAndPdfTakeThePage()
{
    QVERIFY(openWindow());
    click("BtnShow");
    QVERIFY2(m_window->chart(), qPrintable(m_window->message()));
    int pages = 0;
    // The handler runs on the next modal window; it counts pages only if that window is the report
    // preview, and closing it ends the modal loop so the click returns.
    onNextModal([&](QWidget *preview) {
        if (qobject_cast<TReportPreview *>(preview))
            pages = preview->findChild<QPrintPreviewWidget *>()->pageCount();
        preview->close();
    });
    click("BtnPrint");
    QCOMPARE(pages, 1);

    const QString pdf = m_station->path("chart.pdf");
    // The queued answer accepts the file dialog with this path.
    m_station->op.fileAnswers << FileDialogAnswer{true, pdf, 0};
    click("BtnPdf");
    // A PDF file starts with the bytes "%PDF".
    QVERIFY(readBytes(pdf).startsWith("%PDF"));
}

void TestControlChartWindow::unfreezeReleasesTheLimitsAndKeepsTheirHistory()
{
    QVERIFY(openWindow());
    click("BtnShow");
    // Unfreeze stays disabled until a baseline is frozen.
    QVERIFY(!control<QPushButton>(m_window, "BtnUnfreeze")->isEnabled());
    click("BtnFreeze");
    QVERIFY(m_window->chart()->chart.frozen);
    QVERIFY(control<QPushButton>(m_window, "BtnUnfreeze")->isEnabled());
    click("BtnUnfreeze");
    QVERIFY2(m_window->chart(), qPrintable(m_window->message()));
    QVERIFY(!m_window->chart()->chart.frozen);
    ResultsStore &store = m_program->core().results;
    QSqlDatabase db = QSqlDatabase::database(store.connectionName());
    QList<StoredBaseline> stored;
    QCOMPARE(LoadBaselines(db, "Coil.ziz", store.stationId(), &stored), QString());
    // Unfreezing removes the baseline that LoadBaselines returns, while its row in
    // chart_baseline_history stays.
    QVERIFY(stored.isEmpty());
    // Frozen again after a process change: the history says which limits held when.
    control<QSpinBox>(m_window, "PiecesBox")->setValue(10);
    click("BtnShow");
    click("BtnFreeze");
    QVERIFY(m_window->chart()->chart.frozen);
    QSqlQuery query(db);
    // released IS NULL gives 1 for the baseline still in force and 0 for a released one; ordering
    // by frozen lists them oldest first.
    QVERIFY(query.exec(QStringLiteral("SELECT points, released IS NULL FROM "
                                      "chart_baseline_history ORDER BY frozen")));
    QStringList history;
    while (query.next())
        history << QStringLiteral("%1 %2").arg(query.value(0).toInt()).arg(
            query.value(1).toInt() ? "holds" : "released");
    // The 25-point baseline frozen first was released, and the one frozen from the last 10 pieces,
    // with 9 points, holds.
    QCOMPARE(history, (QStringList{"25 released", "9 holds"}));
}

void TestControlChartWindow::aNewlyLoadedProgramReplacesTheChart()
{
    QVERIFY(openWindow());
    click("BtnShow");
    QVERIFY2(m_window->chart(), qPrintable(m_window->message()));
    // The operator loads another program in the main window, then comes back.
    TTestProgram &program = m_program->core().program;
    program.TestFileName = QStringLiteral("Other.ziz");
    program.StepCount = 3;
    program.SetField(2, 3, QStringLiteral("Normal"));
    program.SetField(7, 3, QStringLiteral("C"));
    program.SetField(11, 3, QStringLiteral("D"));
    // The test sends the activation by hand; the window must re-read the program on it, drop the
    // old chart and follow the new step count.
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(m_window, &activate);
    QVERIFY(!m_window->chart());
    for (const char *name : {"BtnFreeze", "BtnPrint", "BtnPdf"})
        QVERIFY(!control<QPushButton>(m_window, name)->isEnabled());
    QCOMPARE(control<QSpinBox>(m_window, "StepBox")->maximum(), 3);
    control<QSpinBox>(m_window, "StepBox")->setValue(3);
    QCOMPARE(control<QSpinBox>(m_window, "StepBox")->value(), 3);
    QVERIFY(control<QRadioButton>(m_window, "Radio2")->isEnabled());
}

namespace {

// A paint device that keeps the smallest text drawn on it, in its pixels.
class TextSizes final : public QPaintDevice
{
public:
    // The large start lets the test tell a render that drew no text from one that did.
    qreal smallest = 1e9;

    QPaintEngine *paintEngine() const override { return &m_engine; }

protected:
    // A fixed 900 by 720 page at 96 dpi gives the view a known size and resolution to lay itself
    // out on.
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return 900;
        case PdmHeight:
            return 720;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return 1;
        }
    }

private:
    class Engine final : public QPaintEngine
    {
    public:
        explicit Engine(TextSizes *device)
            : m_device(device)
        {}
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState &state) override
        {
            // The length of a unit upwards: rotated text (the axis titles) scales alike.
            if (state.state() & DirtyTransform)
                m_scale = std::hypot(state.transform().m12(), state.transform().m22());
        }
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
        void drawPath(const QPainterPath &) override {}
        void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
        void drawTextItem(const QPointF &, const QTextItem &item) override
        {
            // Text that is only blanks is ignored; the size is taken from QFont::pixelSize, which
            // is -1 for a font sized in points, so the measure holds for pixel-sized fonts.
            if (!item.text().trimmed().isEmpty())
                m_device->smallest = std::min(m_device->smallest,
                                              item.font().pixelSize() * m_scale);
        }
        Type type() const override { return User; }

    private:
        TextSizes *m_device;
        qreal m_scale = 1;
    };
    // Mutable because paintEngine is const yet must hand out a writable engine.
    mutable Engine m_engine{this};
};

} // namespace

void TestControlChartWindow::chartTextIsAtLeastTheWindowFont()
{
    QVERIFY(openWindow());
    click("BtnShow");
    QVERIFY2(m_window->chart(), qPrintable(m_window->message()));
    QWidget *view = m_window->findChild<QWidget *>(QStringLiteral("ChartView"));
    QVERIFY(view);
    TextSizes sizes;
    view->render(&sizes);
    QVERIFY(sizes.smallest < 1e9);
    // The window's font in pixels of the view.
    const qreal normal = view->font().pointSizeF() * view->logicalDpiY() / 72;
    // Text may come out up to 0.7 px below the window font and still pass.
    QVERIFY2(sizes.smallest >= normal - 0.7,
             qPrintable(QStringLiteral("%1 px against %2").arg(sizes.smallest).arg(normal)));
}

// QTEST_MAIN builds a full application object, which the widgets under test need.
QTEST_MAIN(TestControlChartWindow)
#include "tst_controlchartwindow.moc"

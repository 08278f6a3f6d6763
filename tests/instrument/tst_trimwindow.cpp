/*
 * Exercises TrimWindow on a DriverTestStation. The Window helper finds child widgets by object
 * name and can hook a check onto the first bar step of the window's TrimProcedure. Because
 * clicking BTNok runs the whole trim before returning, that hook is the only way to see the window
 * mid-run: result panel blank and in the running colour, buttons and radio group disabled, closing
 * refused. Afterwards the result text and colour follow the analyser's trim result. Other tests
 * check that the chosen radio index picks the procedure and that the shipped control texts cover
 * every control.
 */
#include "instrument/trimprocedure.h"
#include "instrument/trimwindow.h"
#include "language/controltexts.h"
#include "tests/instrument/drivertestsupport.h"
#include "widgets/radiogroup.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

// The trim window: a procedure chosen and started by the operator, the controls locked and
// the result panel blue while it runs, then PASS on green or FAIL on red.
class TestTrimWindow : public QObject
{
    Q_OBJECT
private slots:
    void outcomeOnItsColour_data();
    void outcomeOnItsColour();
    void chosenProcedureRuns();
    void cannotBeClosedWhileRunning();
    void shippedControlTexts();
};

namespace {
// Members are built in declaration order, so the station must come before the window that takes
// its link.
struct Window
{
    DriverTestStation s;
    TrimWindow window{s.t.link};

    QLabel *result() { return window.findChild<QLabel *>(QStringLiteral("PanelErgebnis")); }
    QPushButton *button(const char *name)
    {
        return window.findChild<QPushButton *>(QLatin1String(name));
    }
    RadioGroup *group() { return window.findChild<RadioGroup *>(QStringLiteral("GroupTrim")); }
    QProgressBar *bar() { return window.findChild<QProgressBar *>(QStringLiteral("TrimmBar")); }
    QColor resultColour() { return result()->palette().color(QPalette::Window); }

    // Calls `check` once, at the first bar step of the running trim.
    void whileRunning(const std::function<void()> &check)
    {
        // The lambda captures by value, so the flag lives on the heap to stay shared between
        // calls. The connection stays for every bar step, but only the first step runs the check.
        // Using the window as context ends the connection with the window.
        auto done = std::make_shared<bool>(false);
        QObject::connect(&window.trim(), &TrimProcedure::barPositionChanged, &window, [=] {
            if (!*done) {
                *done = true;
                check();
            }
        });
    }
};
} // namespace

void TestTrimWindow::outcomeOnItsColour_data()
{
    QTest::addColumn<int>("trimResult");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("colour");
    // Trim result 0 gives FAIL on the fail colour; 1 gives PASS on the pass colour.
    QTest::newRow("0: FAIL on red") << 0 << "FAIL" << TrimWindow::failColor();
    QTest::newRow("1: PASS on green") << 1 << "PASS" << TrimWindow::passColor();
}

void TestTrimWindow::outcomeOnItsColour()
{
    QFETCH(int, trimResult);
    Window w;
    QVERIFY(w.s.isReady());
    w.s.t.sim().analyser().setTrimResult(trimResult);
    w.window.show();
    QCOMPARE(w.window.windowTitle(), QStringLiteral("Trim Procedure 7180"));
    QVERIFY(w.result()->text().isEmpty());

    bool checked = false;
    w.whileRunning([&] {
        checked = true;
        QVERIFY(w.result()->text().isEmpty());
        QCOMPARE(w.resultColour(), TrimWindow::runningColor());
        QVERIFY(!w.button("BTNok")->isEnabled());
        QVERIFY(!w.button("BtnCancel")->isEnabled());
        QVERIFY(!w.group()->isEnabled());
    });
    // The click returns only after the trim ends, so checked must already be set by then.
    QTest::mouseClick(w.button("BTNok"), Qt::LeftButton);
    QVERIFY(checked);
    QTEST(w.result()->text(), "text");
    QTEST(w.resultColour(), "colour");
    QCOMPARE(w.result()->palette().color(QPalette::WindowText), QColor(Qt::white));
    QCOMPARE(w.result()->font().pixelSize(), 64);
    QVERIFY(w.result()->font().bold());
    QVERIFY(w.button("BTNok")->isEnabled());
    QVERIFY(w.button("BtnCancel")->isEnabled());
    QVERIFY(w.group()->isEnabled());
    // The bar keeps a position within the procedure's range after the run, and its maximum is the
    // procedure's.
    QVERIFY(w.bar()->value() >= TrimProcedure::BarMinimum);
    QCOMPARE(w.bar()->maximum(), TrimProcedure::BarMaximum);

    // "&Exit" closes the window.
    QTest::mouseClick(w.button("BtnCancel"), Qt::LeftButton);
    QVERIFY(!w.window.isVisible());
}

void TestTrimWindow::chosenProcedureRuns()
{
    Window w;
    QVERIFY(w.s.isReady());
    w.window.show();
    // The first procedure, self calibration, is chosen when the window opens.
    QCOMPARE(w.group()->index(), 0);
    QTest::mouseClick(w.group()->button(4), Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(w.group()->index(), 4);
    QTest::mouseClick(w.button("BTNok"), Qt::LeftButton);
    const QStringList sent = w.s.sent();
    QVERIFY(sent.contains(QStringLiteral("CAL:SC-TRIM-P 4")));
    QVERIFY(!sent.contains(QStringLiteral("CAL:SELF-CAL")));
    // Index 4 is S/C Trim (BIAS), so the sequence ends with the return to internal bias and the
    // final IMP.
    QCOMPARE(sent.mid(sent.size() - 3), (QStringList{"IMP", "IMP:BIAS INT", "IMP"}));
    QCOMPARE(w.result()->text(), QStringLiteral("PASS"));
}

void TestTrimWindow::cannotBeClosedWhileRunning()
{
    Window w;
    QVERIFY(w.s.isReady());
    w.window.show();
    // Index 1, S/C Spot Trim (Pri), a plain 10 s trim.
    w.group()->setIndex(1);
    bool stayed = false;
    w.whileRunning([&] {
        // Both close() and Escape are tried mid-run; both must leave the window shown.
        w.window.close();
        QTest::keyClick(&w.window, Qt::Key_Escape);
        stayed = w.window.isVisible();
    });
    QTest::mouseClick(w.button("BTNok"), Qt::LeftButton);
    QVERIFY(stayed);
    QVERIFY(w.window.isVisible());
    // Once the trim is over, Escape closes it as usual.
    QTest::keyClick(&w.window, Qt::Key_Escape);
    QVERIFY(!w.window.isVisible());
}

void TestTrimWindow::shippedControlTexts()
{
    Window w;
    QVERIFY(w.s.isReady());
    // The two-argument form reads the shipped files; an empty list means every translatable
    // control of the "Trimm" window has its entry.
    QCOMPARE(MissingControlTexts(&w.window, QStringLiteral("Trimm")), QStringList());
    QCOMPARE(ControlItems(w.group()), TrimProcedure::ProcedureNames());
}

QTEST_MAIN(TestTrimWindow)
#include "tst_trimwindow.moc"

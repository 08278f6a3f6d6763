/*
 * Runs whole production passes through the run controller with a simulated box of control kind 1,
 * using a three-part fixture. Station wires FixtureControl into the run harness, starts the box,
 * prepares the instrument and writes a three-step impedance program whose contacts pick the
 * inductor, the resistor and the capacitor. The tests read the data file written after a pass,
 * press and release the simulated input between system ticks, and unplug the box from a step-label
 * handler during a pass. The input object is a process-wide instance, so init and cleanup release
 * it around every test.
 */
#include "base/mainstate.h"
#include "instrument/fixturecontrol.h"
#include "instrument/scanner.h"
#include "sim/simscannerbox.h"
#include "sim/simscannerinput.h"
#include "tests/run/runharness.h"

#include <QTest>

#include <cmath>

// Production passes through the run controller with the simulated SCAN-371B: the data file
// shows that the contacts chose the parts, the foot switch starts one pass per press, and
// a box that fails during a pass ends it without counting the piece.
class TestScannerPass : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void dataFileShowsThePartsTheContactsChose();
    void heldFootSwitchStartsOnePass();
    void boxFailingDuringThePassCountsNothing();
};

namespace {
const QByteArray fixture = R"({ "noise": { "scale": 0 }, "terminals": [0, 0, 0, 0],
    "components": [
      { "type": "inductor", "channels": [5, 6], "inductance": 0.001, "resistance": 0.8 },
      { "type": "capacitor", "channels": [7, 8], "capacitance": 1e-7 },
      { "type": "resistor", "channels": [9, 10], "resistance": 1000 } ] })";

TSystemSettings simulatedScan371B()
{
    TSystemSettings settings;
    settings.Interface = QStringLiteral("SIMULATOR");
    settings.ControlKind = 1;
    return settings;
}

// The run harness with the fixture control of a simulated SCAN-371B.
struct Station
{
    Station()
    {
        // The global settings must carry the control kind before install, which runs with it.
        SystemSettings().ControlKind = settings.ControlKind;
        // The callback that install receives is what starts or stops a pass.
        control.install(h.driver, [this] { h.controller.RunPassOrStop(); });
        control.scanner()->StartScannerBox();
        h.driver.PrepareInstrument();
        // The trigger starts idle so that the first system tick can arm it.
        h.core.state.startTriggerState = stIdle;
        h.useProgram(3);
        const QList<std::pair<int, int>> contacts{{5, 6}, {9, 10}, {7, 8}};
        for (int step = 1; step <= 3; ++step) {
            setNormalStep(h.program(),
                          step,
                          {{7, "Z"},
                           {10, "Ohm"},
                           {17, QString::number(contacts.at(step - 1).first)},
                           {19, QString::number(contacts.at(step - 1).second)}});
        }
    }

    // Every tick passes the same fixed time, so nothing in these tests depends on the clock.
    void tick() { h.core.state.systemTick(QDateTime(QDate(2024, 1, 15), QTime(10, 30))); }

    // Members are built in declaration order. control uses both h and settings, so it must stay
    // declared after them.
    RunHarness h{fixture};
    TSystemSettings settings = simulatedScan371B();
    FixtureControl control{settings, h.t.link, h.core.state};
};

// Keeps only the semicolon-separated fields that parse as numbers, in order. Fields such as Q1 or
// PASS drop out.
QList<double> numbers(const QString &line)
{
    QList<double> values;
    for (const QString &field : line.split(QLatin1Char(';'))) {
        bool ok = false;
        const double value = field.toDouble(&ok);
        if (ok)
            values << value;
    }
    return values;
}
} // namespace

void TestScannerPass::init()
{
    // Releasing the shared input here keeps a press from an earlier test from starting a pass.
    SimScannerInput::instance().release();
}

void TestScannerPass::cleanup()
{
    SimScannerInput::instance().release();
}

void TestScannerPass::dataFileShowsThePartsTheContactsChose()
{
    Station s;
    QVERIFY(s.h.isReady());
    const QString path = s.h.dataPath(QStringLiteral("Apgdata/parts.csv"));
    QVERIFY(s.h.store().openDataFile(path));
    // The pass runs to its end inside this call, so the count is 1 right after it.
    s.h.controller.BtnSTARTClick();
    QCOMPARE(s.h.run().quantity(), 1);

    const QString line = RunHarness::fileLines(path).constLast();
    QVERIFY2(line.startsWith(QLatin1String("Q1;")) && line.endsWith(QLatin1String(";PASS;")),
             qPrintable(line));
    // Exactly three numbers are expected, in step order: inductor, resistor, capacitor.
    const QList<double> values = numbers(line);
    const QList<double> parts{
        std::hypot(0.8, 2 * M_PI * 1000 * 0.001), 1000, 1 / (2 * M_PI * 1000 * 1e-7)};
    QCOMPARE(values.size(), parts.size());
    for (int i = 0; i < parts.size(); ++i) {
        QVERIFY2(std::abs(values.at(i) - parts.at(i)) < parts.at(i) * 1e-3,
                 qPrintable(QStringLiteral("%1 in %2").arg(parts.at(i)).arg(line)));
    }
}

void TestScannerPass::heldFootSwitchStartsOnePass()
{
    Station s;
    QVERIFY(s.h.isReady());
    SimScannerInput &input = SimScannerInput::instance();
    // One tick with the input released arms the start trigger.
    s.tick();
    QCOMPARE(s.h.core.state.startTriggerState, int(stArmed));

    // Five ticks with the input held still count only one pass.
    input.press();
    for (int i = 0; i < 5; ++i)
        s.tick();
    QCOMPARE(s.h.run().quantity(), 1);

    input.release();
    s.tick();
    // Releasing and pressing again starts a second pass.
    input.press();
    s.tick();
    QCOMPARE(s.h.run().quantity(), 2);

    // While a pass started with START runs, the input starts nothing.
    input.release();
    s.tick();
    bool pressedDuringPass = false;
    // The flag makes the handler press and release only once, at the first step-label change of
    // the START pass.
    connect(&s.h.controller, &TRunController::stepLabelChanged, this, [&] {
        if (pressedDuringPass)
            return;
        pressedDuringPass = true;
        input.press();
        s.tick();
        input.release();
        s.tick();
    });
    s.h.controller.BtnSTARTClick();
    QVERIFY(pressedDuringPass);
    // The count rises only by the START pass, so the press during it started nothing.
    QCOMPARE(s.h.run().quantity(), 3);
    QVERIFY(s.h.op().asked.isEmpty());
}

void TestScannerPass::boxFailingDuringThePassCountsNothing()
{
    Station s;
    QVERIFY(s.h.isReady());
    const QString path = s.h.dataPath(QStringLiteral("Apgdata/broken.csv"));
    QVERIFY(s.h.store().openDataFile(path));
    s.h.controller.BtnSTARTClick();
    QCOMPARE(s.h.run().quantity(), 1);
    const QStringList before = RunHarness::fileLines(path);

    // The box goes away after the first step of the next pass.
    connect(&s.h.controller, &TRunController::stepLabelChanged, this, [&](int step) {
        if (step == 1)
            s.control.simulatedBox()->setPlugged(false);
    });
    s.h.controller.BtnSTARTClick();
    QCOMPARE(s.h.run().quantity(), 1);
    // The failed pass writes no line to the data file and leaves the count at 1.
    QCOMPARE(RunHarness::fileLines(path), before);
    const QStringList told = s.h.asked(QStringLiteral("message"));
    QCOMPARE(told.size(), 1);
    QVERIFY2(told.first().contains(QLatin1String("\"DORA862\"")), qPrintable(told.first()));
}

QTEST_GUILESS_MAIN(TestScannerPass)
#include "tst_scannerpass.moc"

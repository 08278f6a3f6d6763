/*
 * Tests drive the sweep window's Graph Setup dialog through its named child widgets. They check
 * the effects on the chart's axes and series, on the shared GraphSettings, on the settings file on
 * disk, and on the messages the scripted operator records. Each test builds its own Setup, so
 * every case starts from default settings with the dialog already open and an empty message log.
 * Colour choices never open a real picker: a test replaces the dialog's askColor hook with a
 * lambda that returns a fixed colour.
 */
#include "config/graphsettings.h"
#include "language/controltexts.h"
#include "language/translations.h"
#include "sweep/graphicwindow.h"
#include "sweep/graphsetupwindow.h"
#include "sweep/sweepchart.h"
#include "tests/app/modaldriver.h"
#include "tests/instrument/drivertestsupport.h"
#include "widgets/stationstyle.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QPushButton>
#include <QTest>

// The Graph Setup dialog of the sweep window: which axis each log box drives, the line
// colours with black refused, widths, titles, the increment, and what "Exit" and "X" write.
class TestGraphSetupWindow : public QObject
{
    Q_OBJECT
private slots:
    void logBoxesDriveTheirAxes_data();
    void logBoxesDriveTheirAxes();
    void blackIsRefused_data();
    void blackIsRefused();
    void exitWritesWhatReadsBack();
    void closeWritesNothing();
    void scaleValueAndTitles();
    void graphButtonOpensTheDialog();
    void shippedControlTexts();
};

namespace {
struct Setup
{
    // Texts are loaded before the window and dialog are prepared. GraphSettings is reset because
    // it is shared across tests. The operator log is cleared last, so anything recorded while
    // setting up does not count in a test's message checks.
    Setup()
    {
        CreateTranslationTables();
        LoadMessageTexts();
        LoadControlTexts();
        GraphSettings() = TGraphSettings();
        window.prepare(0);
        dialog().prepare(QStringLiteral("Graph"),
                         window.model().chartTitle(),
                         window.model().leftTitle(),
                         window.model().bottomTitle());
        dialog().show();
        op().clear();
    }
    ~Setup() { FreeTranslationTables(); }

    ScriptedOperator &op() { return s.t.station.op; }
    // The dialog belongs to the window and is reached through graphSetup() after prepare(0).
    GraphSetupWindow &dialog() { return *window.graphSetup(); }
    template<typename T>
    T *child(const QString &name)
    {
        // findChild yields null for a name that is absent, and the tests dereference the result
        // directly.
        return dialog().findChild<T *>(name);
    }
    QByteArray settingsFile()
    {
        // A file that cannot be opened reads as an empty array, so "no file before, no file after"
        // still compares equal.
        QFile file(GraphSettingsFilePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // s is declared before window, so it is constructed first and its program and driver exist
    // when window takes them.
    DriverTestStation s;
    GraphicWindow window{s.program, s.driver};
};

bool isLog(const QAbstractAxis *axis)
{
    // An axis counts as logarithmic only by its type, so these checks look at the chart's current
    // axis objects.
    return qobject_cast<const QLogValueAxis *>(axis) != nullptr;
}
} // namespace

void TestGraphSetupWindow::logBoxesDriveTheirAxes_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("leftLog");
    QTest::addColumn<bool>("bottomLog");
    // The names cross over: xlsbox switches the left (result) axis, while ylsbox switches the
    // bottom (swept) axis.
    QTest::newRow("X Log: the result axis") << "xlsbox" << true << false;
    QTest::newRow("Y Log: the swept axis") << "ylsbox" << false << true;
}

void TestGraphSetupWindow::logBoxesDriveTheirAxes()
{
    QFETCH(QString, box);
    QFETCH(bool, leftLog);
    QFETCH(bool, bottomLog);
    Setup w;
    QVERIFY(w.s.isReady());
    QVERIFY(!isLog(w.window.chart()->leftAxis()) && !isLog(w.window.chart()->bottomAxis()));
    w.child<QCheckBox>(box)->click();
    QCOMPARE(isLog(w.window.chart()->leftAxis()), leftLog);
    QCOMPARE(isLog(w.window.chart()->bottomAxis()), bottomLog);
    // The settings keep each log flag as an int, 1 or 0.
    QCOMPARE(GraphSettings().LogLeftAxis, int(leftLog));
    QCOMPARE(GraphSettings().LogBottomAxis, int(bottomLog));
    // A second click switches back to linear, and neither click may record a message.
    w.child<QCheckBox>(box)->click();
    QVERIFY(!isLog(w.window.chart()->leftAxis()) && !isLog(w.window.chart()->bottomAxis()));
    QCOMPARE(w.op().texts(), QStringList());
}

void TestGraphSetupWindow::blackIsRefused_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("warning");
    QTest::newRow("line 3") << 3 << 1;
    QTest::newRow("line 5 has its own text") << 5 << 5;
}

void TestGraphSetupWindow::blackIsRefused()
{
    QFETCH(int, line);
    QFETCH(int, warning);
    Setup w;
    QVERIFY(w.s.isReady());
    const QColor before = w.window.chart()->series(line)->pen().color();
    w.dialog().askColor = [](const QColor &) { return std::optional<QColor>(Qt::black); };
    w.child<QPushButton>(QStringLiteral("Cline%1").arg(line))->click();
    QCOMPARE(w.op().texts(), QStringList{MessageText(tlGraphSetup, warning)});
    QCOMPARE(w.op().asked.first().kind, int(mkWarning));
    QCOMPARE(w.window.chart()->series(line)->pen().color(), before);
    QCOMPARE(ColorFromNumber(GraphSettings().LineColors[size_t(line - 1)]), before);

    // Another colour is taken by the line's major and minor series at once.
    w.op().clear();
    w.dialog().askColor = [](const QColor &) { return std::optional<QColor>(QColor(1, 2, 3)); };
    w.child<QPushButton>(QStringLiteral("Cline%1").arg(line))->click();
    QCOMPARE(w.op().texts(), QStringList());
    QCOMPARE(w.window.chart()->series(line)->pen().color(), QColor(1, 2, 3));
    // The minor series of line n sits at index n + MaxSweepLines.
    QCOMPARE(w.window.chart()->series(line + MaxSweepLines)->pen().color(), QColor(1, 2, 3));
}

void TestGraphSetupWindow::exitWritesWhatReadsBack()
{
    Setup w;
    QVERIFY(w.s.isReady());
    // The file is removed so the read below sees only what Exit wrote.
    QFile::remove(GraphSettingsFilePath());
    w.child<QComboBox>(QStringLiteral("Wline7"))->setCurrentIndex(5);
    w.child<QComboBox>(QStringLiteral("Wline10"))->setCurrentIndex(8);
    w.child<QCheckBox>(QStringLiteral("xlsbox"))->click();
    w.dialog().askColor = [](const QColor &) { return std::optional<QColor>(QColor(10, 20, 30)); };
    w.child<QPushButton>(QStringLiteral("Cline9"))->click();
    QCOMPARE(w.window.chart()->series(7)->pen().width(), 6);
    w.child<QPushButton>(QStringLiteral("btcancel"))->click();
    QVERIFY(!w.dialog().isVisible());
    TGraphSettings read;
    // Prefilling with 3 makes a width that the file left unset visible, instead of matching by
    // chance.
    read.LineWidths.fill(3);
    QVERIFY(!ReadGraphSettings(read));
    QCOMPARE(read.LineWidths, GraphSettings().LineWidths);
    QCOMPARE(read.LineWidths[6], 6);
    QCOMPARE(read.LineWidths[9], 9);
    QCOMPARE(read.LineColors, GraphSettings().LineColors);
    QCOMPARE(read.LineColors[8], ColorNumber(QColor(10, 20, 30)));
    QCOMPARE(read.LogLeftAxis, 1);
    QCOMPARE(read.LogBottomAxis, 0);
    QCOMPARE(read.AxisTextColor, GraphSettings().AxisTextColor);
}

void TestGraphSetupWindow::closeWritesNothing()
{
    Setup w;
    QVERIFY(w.s.isReady());
    const QByteArray before = w.settingsFile();
    w.child<QComboBox>(QStringLiteral("Wline2"))->setCurrentIndex(4);
    // The X button is looked up as QAbstractButton, not QPushButton. The width change before it
    // must not reach the file.
    w.dialog().findChild<QAbstractButton *>(QStringLiteral("btclose"))->click();
    QVERIFY(!w.dialog().isVisible());
    QCOMPARE(w.settingsFile(), before);
}

void TestGraphSetupWindow::scaleValueAndTitles()
{
    Setup w;
    QVERIFY(w.s.isReady());
    auto *scale = w.child<QLineEdit>(QStringLiteral("Exwert"));
    QCOMPARE(scale->text(), QStringLiteral("0.5"));
    scale->clear();
    // The field drops keystrokes that cannot form a number: "2x.Z5" is left as "2.5".
    QTest::keyClicks(scale, QStringLiteral("2x.Z5"));
    QCOMPARE(scale->text(), QStringLiteral("2.5"));
    auto *top = w.child<QLineEdit>(QStringLiteral("TextTop"));
    top->setText(QStringLiteral("Coil 7"));
    QTest::keyClick(top, Qt::Key_Return);
    QCOMPARE(w.window.model().chartTitle(), QStringLiteral("Coil 7"));
    QCOMPARE(w.window.chart()->chart()->title(), QStringLiteral("Coil 7"));
    QCOMPARE(w.window.model().leftAxis().increment, 2.5);
    QCOMPARE(w.op().texts(), QStringList());
    // A scale that is not a number warns; the titles still follow.
    scale->setText(QStringLiteral("."));
    w.child<QLineEdit>(QStringLiteral("Textleft"))->setText(QStringLiteral("mH"));
    QTest::keyClick(scale, Qt::Key_Return);
    QCOMPARE(w.op().texts(), QStringList{MessageText(tlGraphSetup, 0)});
    QCOMPARE(w.window.model().leftTitle(), QStringLiteral("mH"));
    QCOMPARE(w.window.model().leftAxis().increment, 2.5);
}

void TestGraphSetupWindow::graphButtonOpensTheDialog()
{
    Setup w;
    QVERIFY(w.s.isReady());
    // The dialog is hidden first, so the window's button has to open it again, modally.
    w.dialog().hide();
    w.window.show();
    auto *graph = w.window.findChild<QPushButton *>(QStringLiteral("BitBtn1"));
    QVERIFY(graph->isEnabled());
    QString header;
    QString top;
    // The values are copied out while the dialog is modal and compared once click() has returned.
    whenModal([&](QWidget *modal) {
        QCOMPARE(modal, &w.dialog());
        header = modal->findChild<HeaderBar *>(QStringLiteral("PanelHeader"))->text();
        top = modal->findChild<QLineEdit *>(QStringLiteral("TextTop"))->text();
    });
    graph->click();
    QCOMPARE(header, MessageText(tlGraphic, 97));
    QCOMPARE(top, w.window.model().chartTitle());
}

void TestGraphSetupWindow::shippedControlTexts()
{
    Setup w;
    QVERIFY(w.s.isReady());
    // An empty list means each control of the dialog has a text under the GraphSetup key.
    QCOMPARE(MissingControlTexts(&w.dialog(), QStringLiteral("GraphSetup")), QStringList());
}

QTEST_MAIN(TestGraphSetupWindow)
#include "tst_graphsetupwindow.moc"

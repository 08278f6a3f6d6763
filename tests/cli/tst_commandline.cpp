#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// The command line answers without a display: help and version of the window and the
// commands, and exit status 2 for a wrong option, an unknown command and a missing display,
// which the window names in one line.
class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void answersWithoutADisplay_data();
    void answersWithoutADisplay();
};

void TestCommandLine::answersWithoutADisplay_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("error"); // the one line on standard error
    QTest::newRow("help") << QStringList{"--help"} << 0 << "ravik-view run PROGRAM.ziz" << "";
    QTest::newRow("version") << QStringList{"--version"} << 0 << "ravik-view 3.81" << "";
    QTest::newRow("run help") << QStringList{"run", "--help"} << 0 << "--store-option <0|1|2>"
                              << "";
    QTest::newRow("sim-server help")
        << QStringList{"sim-server", "--help"} << 0 << "--fixture <FILE>" << "";
    QTest::newRow("sweep help") << QStringList{"sweep", "--help"} << 0 << "--step-size <C>" << "";
    QTest::newRow("gauss help") << QStringList{"gauss", "--help"} << 0 << "--minor" << "";
    QTest::newRow("print with a missing value")
        << QStringList{"print", "spec", "a.ziz", "--pdf"} << 2 << ""
        << "error: Missing value after '--pdf'.";
    QTest::newRow("run with an unknown option")
        << QStringList{"run", "a.ziz", "--fast"} << 2 << "" << "error: Unknown option 'fast'.";
    QTest::newRow("unknown command")
        << QStringList{"bogus"} << 2 << "" << "ravik-view: unknown command 'bogus'";
    QTest::newRow("unknown option")
        << QStringList{"--bogus"} << 2 << "" << "ravik-view: Unknown option 'bogus'.";
    QTest::newRow("missing value")
        << QStringList{"--station"} << 2 << "" << "ravik-view: Missing value after '--station'.";
    QTest::newRow("no display") << QStringList{} << 2 << ""
                                << "ravik-view: no display to open the station window on";
}

void TestCommandLine::answersWithoutADisplay()
{
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, error);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QLatin1String(name));
    // Qt warns about a missing runtime folder on its own; the messages checked are ours.
    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(RAVIK_VIEW_BINARY), args);
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), status);
    const QString printed = QString::fromLocal8Bit(process.readAllStandardOutput());
    const QString told = QString::fromLocal8Bit(process.readAllStandardError());
    QVERIFY2(printed.contains(out), qPrintable(printed));
    if (error.isEmpty()) {
        QCOMPARE(told, QString());
    } else {
        QVERIFY2(told.startsWith(error), qPrintable(told));
        QCOMPARE(told.count(QLatin1Char('\n')), 1);
    }
}

QTEST_MAIN(TestCommandLine)
#include "tst_commandline.moc"

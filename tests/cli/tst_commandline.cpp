#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// The command line answers without a display: help and version of the window and the
// commands, and exit status 2 for a wrong option, an unknown command and a missing display,
// each named in one line.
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
    QTest::addColumn<QString>("display"); // empty: none named
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("error"); // the one line on standard error
    QTest::newRow("help") << QStringList{"--help"} << "" << 0 << "ravik-view run PROGRAM.ziz"
                          << "";
    QTest::newRow("version") << QStringList{"--version"} << "" << 0 << "ravik-view 3.81" << "";
    QTest::newRow("unknown command") << QStringList{"bogus"} << "" << 2 << ""
                                     << "ravik-view: unknown command 'bogus'";
    QTest::newRow("unknown option") << QStringList{"--bogus"} << "" << 2 << ""
                                    << "ravik-view: Unknown option 'bogus'.";
    QTest::newRow("missing value") << QStringList{"--station"} << "" << 2 << ""
                                   << "ravik-view: Missing value after '--station'.";
    QTest::newRow("no display") << QStringList{} << "" << 2 << ""
                                << "ravik-view: no display to open the station window on";
    QTest::newRow("an X display that is not running")
        << QStringList{} << ":98765" << 2 << ""
        << "ravik-view: no display to open the station window on (the X display :98765 is "
           "not running)";

    const QList<QPair<const char *, const char *>> helps{{"run", "--store-option <0|1|2>"},
                                                         {"sweep", "--step-size <C>"},
                                                         {"sweep-show", "--chart <OUT>"},
                                                         {"print", "--range <N>"},
                                                         {"gauss", "--minor"},
                                                         {"sim-server", "--fixture <FILE>"}};
    for (const auto &[command, option] : helps) {
        QTest::addRow("%s help", command)
            << QStringList{command, "--help"} << "" << 0 << option << "";
    }
    for (const char *command : {"run", "sweep", "sweep-show", "gauss"}) {
        QTest::addRow("%s with an unknown option", command)
            << QStringList{command, "x", "--fast"} << "" << 2 << ""
            << "error: Unknown option 'fast'.";
    }
    QTest::newRow("sim-server with an unknown option")
        << QStringList{"sim-server", "--fast"} << "" << 2 << "" << "Unknown option 'fast'.";
    QTest::newRow("print with a missing value")
        << QStringList{"print", "spec", "a.ziz", "--pdf"} << "" << 2 << ""
        << "error: Missing value after '--pdf'.";
}

void TestCommandLine::answersWithoutADisplay()
{
    QFETCH(QStringList, args);
    QFETCH(QString, display);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, error);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QLatin1String(name));
    if (!display.isEmpty())
        environment.insert(QStringLiteral("DISPLAY"), display);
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

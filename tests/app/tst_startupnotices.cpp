/*
 * Checks what start-up tells the operator and what it prepares on disk. With the simulator
 * interface the main window, status pane and title carry the SIMULATED ANALYSER mark; with a
 * device path they do not. A lost ravik.dsf in a used station gives exactly one warning. The
 * standard folders exist after start, and folders named in setup are made when setup is applied.
 * setInterface edits the settings file, so it must run before the program starts and reads it.
 */
#include "app/mainwindow.h"
#include "app/stationprogram.h"
#include "base/stationfolder.h"
#include "config/setupdialog.h"
#include "config/setupmodel.h"
#include "config/systemsettings.h"
#include "tests/app/modaldriver.h"
#include "tests/support/testfiles.h"
#include "tests/support/teststation.h"
#include "widgets/savefiledialog.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTest>

// What the station shows and prepares at start-up so the operator knows what it measures
// with and where its files go.
class TestStartupNotices : public QObject
{
    Q_OBJECT
private slots:
    void simulatedAnalyserIsMarked();
    void realInterfaceIsNotMarked();
    void lostSettingsAreTold_data();
    void lostSettingsAreTold();
    void settingsFoldersExistAfterStartUp();
    void setupCreatesTheFoldersItNames();

private:
    // findChild gives null when no label has that name, which is why tests check the pointer
    // before reading it.
    static QLabel *label(MainWindow *main, const char *name)
    {
        return main->findChild<QLabel *>(QString::fromLatin1(name));
    }
};

namespace {
const QString Mark = QStringLiteral("SIMULATED ANALYSER");

// Replaces only the exact text Interface=SIMULATOR; in the settings file. When that text is absent
// the file is written back unchanged, and the result is still that of writeBytes.
bool setInterface(const TestStation &station, const QByteArray &interfaceName)
{
    QByteArray text = readBytes(station.path("ravik.dsf"));
    text.replace("Interface=SIMULATOR;", "Interface=" + interfaceName + ';');
    return writeBytes(station.path("ravik.dsf"), text);
}
} // namespace

void TestStartupNotices::simulatedAnalyserIsMarked()
{
    TestStation station;
    StationProgram program(station.path());
    QCOMPARE(program.start(), 0);
    MainWindow *main = program.mainWindow();
    QVERIFY(label(main, "LabelSimulated"));
    QVERIFY(label(main, "LabelSimulated")->isVisible());
    QCOMPARE(label(main, "LabelSimulated")->text(), Mark);
    QVERIFY(label(main, "StatusPane1")->text().startsWith(Mark));
    QVERIFY(main->windowTitle().endsWith(Mark));

    // The mark outlives every new title; the header keeps the program's own title text.
    station.op.fileAnswers = {{true, station.path("Ziz/Inductor.ziz"), 1}};
    whenModal([](QWidget *viewer) { viewer->close(); });
    program.core().fileCommands.openCommand();
    QVERIFY(main->titleText().endsWith("Inductor.ziz"));
    QCOMPARE(main->windowTitle(), main->titleText().trimmed() + " - " + Mark);
    QVERIFY(label(main, "LabelSimulated")->isVisible());
    QVERIFY(label(main, "StatusPane1")->text().startsWith(Mark));
}

void TestStartupNotices::realInterfaceIsNotMarked()
{
    TestStation station;
    // A device path that does not exist still lets start return 0. The mark stays hidden and a
    // message names the path.
    QVERIFY(setInterface(station, "/dev/ravik-no-such-controller"));
    StationProgram program(station.path());
    QCOMPARE(program.start(), 0);
    MainWindow *main = program.mainWindow();
    QVERIFY(label(main, "LabelSimulated"));
    QVERIFY(!label(main, "LabelSimulated")->isVisible());
    QVERIFY(label(main, "StatusPane1")->text().isEmpty());
    QVERIFY(!main->windowTitle().contains(Mark));
    // The controller that cannot be opened is named; nothing claims a lost settings file.
    QVERIFY(station.op.texts().join('\n').contains("/dev/ravik-no-such-controller"));
    QVERIFY(!station.op.texts().join('\n').contains("was missing"));
}

void TestStartupNotices::lostSettingsAreTold_data()
{
    QTest::addColumn<QString>("stationFolder");
    QTest::addColumn<bool>("settingsLost");
    QTest::addColumn<QStringList>("told");

    // One warning naming ravik.dsf, its loss and the simulator is expected when the file is
    // removed from the shipped station. A fresh subfolder with no settings at all gives no
    // warning, and neither does an untouched station.
    QTest::newRow("settings lost in a used station")
        << QString() << true << QStringList{"ravik.dsf", "was missing", "SIMULATED"};
    QTest::newRow("new station folder") << QString("fresh") << false << QStringList{};
    QTest::newRow("settings kept") << QString() << false << QStringList{};
}

void TestStartupNotices::lostSettingsAreTold()
{
    QFETCH(QString, stationFolder);
    QFETCH(bool, settingsLost);
    QFETCH(QStringList, told);

    TestStation station;
    // The test station provides ravik.dsf, so removing it must succeed.
    if (settingsLost)
        QVERIFY(QFile::remove(station.path("ravik.dsf")));
    StationProgram program(station.path(stationFolder));
    QCOMPARE(program.start(), 0);
    // Only messages of the warning kind are collected; every other kind is ignored.
    const QStringList warnings = [&] {
        QStringList texts;
        for (const ScriptedOperator::Asked &asked : station.op.asked)
            if (asked.kind == mkWarning)
                texts << asked.text;
        return texts;
    }();
    // Rows with nothing to tell require no warning, and any that do appear are printed in the
    // failure.
    if (told.isEmpty()) {
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
        return;
    }
    QCOMPARE(warnings.size(), 1);
    for (const QString &part : told)
        QVERIFY2(warnings.first().contains(part), qPrintable(part + ": " + warnings.first()));
    // Told over the station window, which is already up and marked.
    QVERIFY(program.mainWindow()->isEnabled());
    QVERIFY(label(program.mainWindow(), "LabelSimulated")->isVisible());
}

void TestStartupNotices::settingsFoldersExistAfterStartUp()
{
    TestStation station;
    const QStringList folders{"Apgdata", "Graphic/Datafiles", "Graphic/Bitmaps", "Ziz"};
    // Apgdata is absent before start, so it is start-up, not the test station, that makes these
    // folders.
    QVERIFY(!QFileInfo::exists(station.path("Apgdata")));
    StationProgram program(station.path());
    QCOMPARE(program.start(), 0);
    for (const QString &folder : folders)
        QVERIFY2(QFileInfo(station.path(folder)).isDir(), qPrintable(folder));

    // Store Data's save dialog opens in the data files folder, not the station folder.
    TfSaveDialog dialog;
    // The data files setting must resolve to the station's Apgdata. cleanPath on the expected side
    // makes the comparison one of normalised path text.
    dialog.setFolder(SystemSettings().DataFiles);
    QCOMPARE(dialog.folder(), QDir::cleanPath(station.path("Apgdata")));
}

void TestStartupNotices::setupCreatesTheFoldersItNames()
{
    TestStation station;
    StationProgram program(station.path());
    QCOMPARE(program.start(), 0);
    SetupModel *model = program.setupDialog()->model();
    SetupValues values = SetupValuesFrom(SystemSettings());
    values.folders[SetupValues::DataFiles] = station.path("Line 2/Data");
    values.folders[SetupValues::GraphicBitmap] = station.path("Line 2/Pictures");
    // With changes pending and Yes answered, applying creates both new folders, including the one
    // under a name with a space, and asks nothing beyond the apply question.
    model->setPending(true);
    station.op.clear();
    station.op.messageAnswers = {mrYes};
    model->apply(values);
    QVERIFY(QFileInfo(station.path("Line 2/Data")).isDir());
    QVERIFY(QFileInfo(station.path("Line 2/Pictures")).isDir());
    QCOMPARE(station.op.asked.size(), 1); // only the apply question

    // A folder that cannot be made is named; the settings are stored all the same.
    QVERIFY(writeBytes(station.path("blocker"), {}));
    values.folders[SetupValues::DataFiles] = station.path("blocker/Data");
    model->setPending(true);
    station.op.clear();
    // Yes answers the apply question and Ok the following message, which must name the folder that
    // could not be made.
    station.op.messageAnswers = {mrYes, mrOk};
    model->apply(values);
    QCOMPARE(station.op.asked.size(), 2);
    QVERIFY(station.op.asked[1].text.contains(station.path("blocker/Data")));
    // The uncreated path is stored as the data files folder even though it does not exist.
    QCOMPARE(SystemSettings().DataFiles, station.path("blocker/Data"));
}

QTEST_MAIN(TestStartupNotices)
#include "tst_startupnotices.moc"

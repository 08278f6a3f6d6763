#include "runharness.h"

#include "testprogram/stepeditor.h"
#include "testprogram/testfilecommands.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>

#include <optional>

namespace {

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A data file of another program with two pieces, the last one Q41.
const QByteArray otherProgramFile = "START;Dec 01, 2024;08:00:00 AM;Other.ziz;\r\n"
                                    "COMPONENT;Old;\r\nORDER;;\r\nBUILD DESCRIPTION;;\r\n"
                                    "SIZE;;\r\nS1;Normal;1 KHz;\r\n\r\n"
                                    "Q40;1.0;mH;PASS;\r\nQ41;3.0;mH;FAIL;\r\n";

FileDialogAnswer chosen(const QString &path)
{
    FileDialogAnswer answer;
    answer.confirmed = true;
    answer.path = path;
    return answer;
}

} // namespace

class TestDataStore : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void storeDataCreatesTheFileAndStoresEveryPiece();
    void storeDataWithoutATestFileOnlyWarns();
    void overwriteThenCancelKeepsTheFileAndLeavesTheStoreOff();
    void overwriteWithOkReplacesTheFile();
    void appendContinuesTheCountersOfTheFile();
    void optionPassedOnlyTakesAFailingPieceBackOut();
    void optionAskFailedAsksBeforeStoringAFailedPiece_data();
    void optionAskFailedAsksBeforeStoringAFailedPiece();
    void valuesAreStoredInTheLimitUnitWithDecimalComma();
    void pieceIsInTheFileBeforeTheNextPieceIsCounted();
    void fileThatCannotBeWrittenStopsTheStoreAndKeepsItsLines();
    void fileThatCannotBeContinuedIsNamedAndLeavesTheStoreOff();
    void lastLineCutOffIsReportedAndCutBackBeforeAppending_data();
    void lastLineCutOffIsReportedAndCutBackBeforeAppending();
    void nothingIsStoredBeyondTheLimit();
    void openingATestFileOpensItsAutomaticDataFile();
    void newProgramStartsAfresh();

private:
    RunHarness &h() { return *m_h; }
    QString labelAfter(const std::function<void()> &act);

    std::optional<RunHarness> m_h;
};

void TestDataStore::init()
{
    m_h.emplace();
    QVERIFY(h().isReady());
    for (int step = 1; step <= 2; ++step)
        setInductorStep(h().program(), step);
    h().useProgram(2);
}

void TestDataStore::cleanup()
{
    m_h.reset();
}

QString TestDataStore::labelAfter(const std::function<void()> &act)
{
    QSignalSpy label(&h().store(), &TDataStore::dataFileLabelChanged);
    act();
    return label.isEmpty() ? QStringLiteral("<none>") : label.constLast().at(0).toString();
}

void TestDataStore::storeDataCreatesTheFileAndStoresEveryPiece()
{
    const QString path = h().dataPath(QStringLiteral("Apgdata/lot7.csv"));
    h().op().fileAnswers = {chosen(path)};
    h().dialogs.informationAnswers = {{true, {"Choke", "A-17", "3 layers", "EE25"}}};
    h().core.state.dateText = QStringLiteral("Dec 11, 2024");
    h().core.state.timeText = QStringLiteral("10:00:00 AM");
    h().run().setQuantity(5);
    QSignalSpy status(&h().store(), &TDataStore::storeStatusChanged);

    QCOMPARE(labelAfter([this] { h().store().StoreDataCommand(); }), QStringLiteral("lot7"));

    QCOMPARE(h().op().asked.size(), 1);
    QCOMPARE(h().op().asked.constFirst().what, QStringLiteral("save"));
    QCOMPARE(h().op().asked.constFirst().text, MessageText(tlMain, 53));
    QCOMPARE(status.constLast().at(0).toString(), MessageText(tlMain, 23));
    QVERIFY(h().store().isOn());
    QCOMPARE(h().run().quantity(), 0);
    QStringList lines = RunHarness::fileLines(path);
    QCOMPARE(lines.size(), 8);
    QCOMPARE(lines.mid(0, 5),
             QStringList({"START;Dec 11, 2024;10:00:00 AM;Coil.ziz;",
                          "COMPONENT;Choke;",
                          "ORDER;A-17;",
                          "BUILD DESCRIPTION;3 layers;",
                          "SIZE;EE25;"}));

    h().controller.BtnSTARTClick();
    h().controller.BtnSTARTClick();

    lines = RunHarness::fileLines(path);
    QCOMPARE(lines.mid(8),
             QStringList({"Q1;1.00000;mH;1.00000;mH;PASS;", "Q2;1.00000;mH;1.00000;mH;PASS;"}));
}

void TestDataStore::storeDataWithoutATestFileOnlyWarns()
{
    h().program().TestFileName.clear();

    h().store().StoreDataCommand();

    QCOMPARE(h().asked(QStringLiteral("message")), QStringList({MessageText(tlMain, 52)}));
    QCOMPARE(h().op().asked.size(), 1);
    QVERIFY(!h().store().isOn());
}

void TestDataStore::overwriteThenCancelKeepsTheFileAndLeavesTheStoreOff()
{
    const QString path = h().dataPath(QStringLiteral("Apgdata/other.csv"));
    QVERIFY(writeFile(path, otherProgramFile));
    h().op().fileAnswers = {chosen(path)};
    h().dialogs.existingAnswers = {DataFileDialogs::Overwrite};
    h().dialogs.informationAnswers = {{false, {"New", "", "", ""}}};

    const QString label = labelAfter([this] { h().store().StoreDataCommand(); });

    QCOMPARE(h().dialogs.asked, QStringList({"exists " + path, "information"}));
    QVERIFY(!h().store().isOn());
    QCOMPARE(label, MessageText(tlMain, 35));
    QCOMPARE(readFile(path), otherProgramFile);
    h().controller.BtnSTARTClick();
    QCOMPARE(readFile(path), otherProgramFile);
    QCOMPARE(h().run().quantity(), 1);
}

void TestDataStore::overwriteWithOkReplacesTheFile()
{
    const QString path = h().dataPath(QStringLiteral("Apgdata/other.csv"));
    QVERIFY(writeFile(path, otherProgramFile));
    h().op().fileAnswers = {chosen(path)};
    h().dialogs.existingAnswers = {DataFileDialogs::Overwrite};
    h().dialogs.informationAnswers = {{true, {"New", "", "", ""}}};

    h().store().StoreDataCommand();
    h().controller.BtnSTARTClick();

    QVERIFY(h().store().isOn());
    const QStringList lines = RunHarness::fileLines(path);
    QCOMPARE(lines.size(), 5 + 2 + 1 + 1);
    QVERIFY(lines.constFirst().endsWith(QLatin1String(";Coil.ziz;")));
    QCOMPARE(lines.at(1), QStringLiteral("COMPONENT;New;"));
    QVERIFY(lines.constLast().startsWith(QLatin1String("Q1;")));
}

void TestDataStore::appendContinuesTheCountersOfTheFile()
{
    const QString path = h().dataPath(QStringLiteral("Apgdata/other.csv"));
    QVERIFY(writeFile(path, otherProgramFile));
    h().op().fileAnswers = {chosen(path)};
    h().dialogs.existingAnswers = {DataFileDialogs::Append};
    QSignalSpy quantity(&h().run(), &TRunState::quantityChanged);
    QSignalSpy failures(&h().run(), &TRunState::failuresChanged);

    QCOMPARE(labelAfter([this] { h().store().StoreDataCommand(); }), QStringLiteral("other"));

    QVERIFY(h().store().isOn());
    QCOMPARE(h().dialogs.asked, QStringList({"exists " + path}));
    QCOMPARE(h().run().quantity(), 2);
    QCOMPARE(h().run().failures(), 1);
    QCOMPARE(quantity.constLast().at(0).toLongLong(), 2);
    QCOMPARE(failures.constLast().at(0).toLongLong(), 1);
    QCOMPARE(h().core.state.pieceNumber, 41);

    h().controller.BtnSTARTClick();
    QCOMPARE(RunHarness::fileLines(path).constLast(),
             QStringLiteral("Q42;1.00000;mH;1.00000;mH;PASS;"));
}

void TestDataStore::optionPassedOnlyTakesAFailingPieceBackOut()
{
    SystemSettings().storeflag = TDataStore::StorePassed;
    const QString path = h().dataPath(QStringLiteral("Apgdata/passed.csv"));
    QVERIFY(h().store().openDataFile(path));
    h().controller.BtnSTARTClick();
    const QByteArray afterPass = readFile(path);
    QVERIFY(afterPass.endsWith("Q1;1.00000;mH;1.00000;mH;PASS;\r\n"));

    h().program().SetField(8, 2, QStringLiteral("2"));
    h().program().SetField(9, 2, QStringLiteral("3"));
    h().controller.BtnSTARTClick();

    QCOMPARE(h().run().quantity(), 1);
    QCOMPARE(h().run().failures(), 0);
    QCOMPARE(readFile(path), afterPass);
    QVERIFY(h().store().isOn());
}

void TestDataStore::optionAskFailedAsksBeforeStoringAFailedPiece_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("stored");
    QTest::newRow("Yes") << int(mrYes) << true;
    QTest::newRow("No") << int(mrNo) << false;
}

void TestDataStore::optionAskFailedAsksBeforeStoringAFailedPiece()
{
    QFETCH(int, answer);
    QFETCH(bool, stored);
    SystemSettings().storeflag = TDataStore::StoreAskFailed;
    const QString path = h().dataPath(QStringLiteral("Apgdata/ask.csv"));
    QVERIFY(h().store().openDataFile(path));
    h().controller.BtnSTARTClick();
    QVERIFY(h().asked(QStringLiteral("message")).isEmpty());
    h().program().SetField(8, 1, QStringLiteral("2"));
    h().program().SetField(9, 1, QStringLiteral("3"));
    h().op().messageAnswers = {answer};

    h().controller.BtnSTARTClick();

    QCOMPARE(h().asked(QStringLiteral("message")),
             QStringList({MessageText(tlMain, 76) + "2" + MessageText(tlMain, 77)}));
    QCOMPARE(h().run().quantity(), 2);
    QCOMPARE(h().run().failures(), 1);
    const QStringList lines = RunHarness::fileLines(path);
    QCOMPARE(lines.size(), 5 + 2 + 1 + (stored ? 2 : 1));
    QCOMPARE(lines.constLast().endsWith(QLatin1String(";FAIL;")), stored);
}

void TestDataStore::valuesAreStoredInTheLimitUnitWithDecimalComma()
{
    SystemSettings().DecimalSymbol = QLatin1Char(',');
    // The first step's limits in H, the second step's second result in ohm.
    h().program().SetField(8, 1, QStringLiteral("0.0009"));
    h().program().SetField(9, 1, QStringLiteral("0.0011"));
    h().program().SetField(10, 1, QStringLiteral("H"));
    setInductorStep(h().program(),
                    2,
                    QStringLiteral("R"),
                    QStringLiteral("1"),
                    QStringLiteral("3"),
                    QStringLiteral("Ohm"));
    const QString path = h().dataPath(QStringLiteral("Apgdata/comma.csv"));
    QVERIFY(h().store().openDataFile(path));

    h().controller.BtnSTARTClick();

    const QStringList lines = RunHarness::fileLines(path);
    QCOMPARE(lines.at(5).section(QLatin1Char(';'), 7, 8), QStringLiteral("0,0009;0,0011"));
    const QStringList piece = lines.constLast().split(QLatin1Char(';'));
    QCOMPARE(piece.mid(0, 3), QStringList({"Q1", "0,00100000", "H"}));
    QCOMPARE(piece.at(4), QStringLiteral("mH"));
    QCOMPARE(piece.at(6), QStringLiteral("Ohm"));
    QVERIFY2(piece.at(5).contains(QLatin1Char(',')) && !piece.at(5).contains(QLatin1Char('.')),
             qPrintable(piece.at(5)));
    QCOMPARE(piece.at(7), QStringLiteral("PASS"));
}

void TestDataStore::pieceIsInTheFileBeforeTheNextPieceIsCounted()
{
    const QString path = h().dataPath(QStringLiteral("Apgdata/whole.csv"));
    QVERIFY(h().store().openDataFile(path));
    const int headerSize = int(readFile(path).size());
    QList<QByteArray> seen;
    QObject::connect(&h().run(), &TRunState::quantityChanged, this, [&] {
        seen << readFile(path).mid(headerSize);
    });

    for (int pass = 0; pass < 3; ++pass)
        h().controller.BtnSTARTClick();

    QCOMPARE(seen.size(), 3);
    for (int piece = 0; piece < 3; ++piece) {
        QCOMPARE(seen.at(piece).count("\r\n"), piece);
        QVERIFY(seen.at(piece).isEmpty() || seen.at(piece).endsWith("PASS;\r\n"));
    }
}

void TestDataStore::fileThatCannotBeWrittenStopsTheStoreAndKeepsItsLines()
{
    const QString path = h().dataPath(QStringLiteral("Apgdata/gone.csv"));
    QVERIFY(h().store().openDataFile(path));
    h().controller.BtnSTARTClick();
    const QByteArray written = readFile(path);
    // The operator's file manager moved the file away and left a folder of its name.
    const QString moved = h().dataPath(QStringLiteral("Apgdata/moved.csv"));
    QVERIFY(QFile::rename(path, moved));
    QVERIFY(QDir().mkpath(path));
    QSignalSpy failed(&h().store(), &TDataStore::dataFileFailed);
    QSignalSpy status(&h().store(), &TDataStore::storeStatusChanged);

    const QString label = labelAfter([this] { h().controller.BtnSTARTClick(); });

    QCOMPARE(failed.size(), 1);
    const QStringList messages = h().asked(QStringLiteral("message"));
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages.constFirst().contains(QFileInfo(path).absoluteFilePath()),
             qPrintable(messages.constFirst()));
    // The window says plainly that nothing is stored any more, and how much was.
    QVERIFY2(messages.constFirst().contains(QLatin1String("since the file was opened: 1.")),
             qPrintable(messages.constFirst()));
    QCOMPARE(status.size(), 1);
    QCOMPARE(status.constFirst().at(0).toString(), StoreStoppedText);
    QCOMPARE(h().store().storedPieces(), 1);
    QVERIFY(!h().store().isOn());
    QCOMPARE(label, MessageText(tlMain, 35));
    QCOMPARE(readFile(moved), written);
    QCOMPARE(h().run().quantity(), 2);

    h().controller.BtnSTARTClick();
    QCOMPARE(h().asked(QStringLiteral("message")).size(), 1);
}

void TestDataStore::fileThatCannotBeContinuedIsNamedAndLeavesTheStoreOff()
{
    const QString path = h().dataPath(QStringLiteral("Apgdata/notes.csv"));
    const QByteArray notes = "some notes\r\nnot a data file\r\n";
    QVERIFY(writeFile(path, notes));
    h().op().fileAnswers = {chosen(path)};
    h().dialogs.existingAnswers = {DataFileDialogs::Append};

    h().store().StoreDataCommand();

    const QStringList messages = h().asked(QStringLiteral("message"));
    QCOMPARE(messages.size(), 1);
    QVERIFY(messages.constFirst().contains(QFileInfo(path).absoluteFilePath()));
    QVERIFY(!h().store().isOn());
    h().controller.BtnSTARTClick();
    QCOMPARE(readFile(path), notes);
}

void TestDataStore::lastLineCutOffIsReportedAndCutBackBeforeAppending_data()
{
    QTest::addColumn<QByteArray>("pieces");
    QTest::addColumn<int>("answer"); // 0: no question expected
    QTest::addColumn<bool>("unattended");
    QTest::addColumn<QByteArray>("after");
    const QByteArray q40 = "Q40;1.0;mH;PASS;\r\n";
    // Ids count on from the highest in the file.
    const QByteArray next = "Q41;1.00000;mH;1.00000;mH;PASS;\r\n";
    QTest::newRow("cut, operator agrees") << q40 + "Q41;3.0;m" << int(mrYes) << false
                                          << q40 + next;
    QTest::newRow("line end cut between CR and LF")
        << q40 + "Q41;3.0;mH;FAIL;\r" << int(mrYes) << false << q40 + next;
    QTest::newRow("cut, operator declines") << q40 + "Q41;3.0;m" << int(mrNo) << false
                                            << q40 + "Q41;3.0;m";
    QTest::newRow("cut, no operator watching") << q40 + "Q41;3.0;m" << 0 << true << q40 + next;
    QTest::newRow("last line whole") << q40 << 0 << false << q40 + next;
}

void TestDataStore::lastLineCutOffIsReportedAndCutBackBeforeAppending()
{
    QFETCH(QByteArray, pieces);
    QFETCH(int, answer);
    QFETCH(bool, unattended);
    QFETCH(QByteArray, after);
    const QByteArray header = otherProgramFile.left(otherProgramFile.indexOf("Q40;"));
    const QString path = h().dataPath(QStringLiteral("Apgdata/cut.csv"));
    QVERIFY(writeFile(path, header + pieces));
    h().op().fileAnswers = {chosen(path)};
    h().dialogs.existingAnswers = {DataFileDialogs::Append};
    h().op().messageAnswers = {answer};
    h().store().setUnattended(unattended);

    h().store().StoreDataCommand();
    h().controller.BtnSTARTClick();

    QCOMPARE(readFile(path), header + after);
    const QStringList told = h().asked(QStringLiteral("message"))
                             + h().asked(QStringLiteral("standard"));
    if (answer == 0 && !unattended) {
        QVERIFY2(told.isEmpty(), qPrintable(told.join(QLatin1Char('\n'))));
        QVERIFY(h().store().isOn());
        return;
    }
    // The report names the file and the piece that was cut off.
    QCOMPARE(told.size(), 1);
    QVERIFY2(told.constFirst().contains(QFileInfo(path).absoluteFilePath())
                 && told.constFirst().contains(QLatin1String("piece Q41 ")),
             qPrintable(told.constFirst()));
    QCOMPARE(h().asked(QStringLiteral("standard")).size(), unattended ? 1 : 0);
    QCOMPARE(h().store().isOn(), answer != int(mrNo));
}

void TestDataStore::nothingIsStoredBeyondTheLimit()
{
    QByteArray pieces;
    for (int piece = 1; piece <= TDataStore::PieceLimit - 1; ++piece)
        pieces += "Q" + QByteArray::number(piece) + ";1.0;mH;PASS;\r\n";
    const QByteArray header = otherProgramFile.left(otherProgramFile.indexOf("Q40;"));
    const QString path = h().dataPath(QStringLiteral("Apgdata/full.csv"));
    QVERIFY(writeFile(path, header + pieces));
    const QString overflow = QStringLiteral("Data Store Buffer overflow, please change the "
                                            "data file");
    QVERIFY(h().store().openDataFile(path));
    QCOMPARE(h().run().quantity(), TDataStore::PieceLimit - 1);

    // The piece that fills the file is stored, and the operator is told.
    h().controller.BtnSTARTClick();
    QStringList lines = RunHarness::fileLines(path);
    QVERIFY(lines.constLast().startsWith(QLatin1String("Q5000;")));
    QCOMPARE(h().asked(QStringLiteral("standard")), QStringList({overflow}));

    // The next one is told again and not stored, also after the file is continued anew.
    h().controller.BtnSTARTClick();
    QVERIFY(h().store().openDataFile(path));
    QCOMPARE(h().run().quantity(), TDataStore::PieceLimit);
    h().controller.BtnSTARTClick();

    QCOMPARE(RunHarness::fileLines(path), lines);
    QCOMPARE(h().asked(QStringLiteral("standard")), QStringList({overflow, overflow, overflow}));
    QVERIFY(h().store().isOn());
}

void TestDataStore::openingATestFileOpensItsAutomaticDataFile()
{
    SystemSettings().AutoOpenDatafileFlag = 1;
    SystemSettings().DataFormat = TSystemSettings::DatFormat;
    h().core.state.fileDatePrefix = QStringLiteral("111224");
    const QString test = h().dataPath(QStringLiteral("Ziz/Inductor.ziz"));
    const QString data = QDir(SystemSettings().DataFiles).filePath("111224Inductor.dat");
    h().op().fileAnswers = {chosen(test)};
    h().op().fileAnswers.first().filterIndex = 1;

    h().core.fileCommands.openCommand();

    QCOMPARE(h().dialogs.asked, QStringList({"information"}));
    QVERIFY(h().store().isOn());
    QCOMPARE(h().store().path(), data);
    QCOMPARE(RunHarness::fileLines(data).size(), 5 + 4 + 1);
    QCOMPARE(h().program().TestFilePath, test);

    // Opened again, the file is continued.
    h().controller.BtnSTARTClick();
    h().op().fileAnswers = {chosen(test)};
    h().op().fileAnswers.first().filterIndex = 1;
    h().core.fileCommands.openCommand();
    QCOMPARE(h().dialogs.asked.size(), 1);
    QCOMPARE(h().run().quantity(), 1);
    QVERIFY(h().store().isOn());
}

void TestDataStore::newProgramStartsAfresh()
{
    QVERIFY(h().store().openDataFile(h().dataPath(QStringLiteral("Apgdata/a.csv"))));
    h().controller.BtnSTARTClick();
    QCOMPARE(h().run().quantity(), 1);

    const QString label = labelAfter([this] { h().core.editor.newTestProgram(); });

    QCOMPARE(label, MessageText(tlMain, 46));
    QCOMPARE(h().run().quantity(), 0);
    QCOMPARE(h().run().failures(), 0);
    QVERIFY(!h().store().isOn());
    QVERIFY(!h().controller.display().verdictVisible());
}

QTEST_GUILESS_MAIN(TestDataStore)
#include "tst_datastore.moc"

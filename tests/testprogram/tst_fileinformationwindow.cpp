/*
 * Qt Test cases for the form that shows a test program's companion text file and adapter file.
 * Before each test, init builds a fresh program fixture, an editor window and the form on top of
 * them, and cleanup destroys them in reverse order. Each test sets the program's file names, shows
 * the form and presses its buttons. It then checks the labels, which buttons are enabled, the
 * files on the station folder, the questions the scripted operator recorded, and the signals of
 * the form's information object. Modal windows are handled by whenModal callbacks registered
 * before the click that opens them, and message answers are queued in messageAnswers beforehand.
 */
#include "programfixture.h"

#include "config/editorwindow.h"
#include "config/textfileeditor.h"
#include "language/controltexts.h"
#include "testprogram/fileinformation.h"
#include "testprogram/fileinformationwindow.h"
#include "tests/app/modaldriver.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>

#include <optional>

namespace {

// Looks up text `number` of the file information table, so the expected strings follow the loaded
// texts rather than being written into the test.
QString infoText(int number)
{
    return MessageText(tlFileInformation, number);
}

// "#n" stands for file information text n, which is loaded only once a test runs.
QStringList resolved(const QStringList &texts)
{
    // Example: {"#8", "coil.txt"} becomes {infoText(8), "coil.txt"}; a tag whose rest is not a
    // number, such as "#x", becomes infoText(0) because toInt returns 0.
    QStringList result;
    for (const QString &text : texts)
        result << (text.startsWith(QLatin1Char('#')) ? infoText(text.mid(1).toInt()) : text);
    return result;
}

} // namespace

class TestFileInformationWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void showReadsTheProgramsFiles_data();
    void showReadsTheProgramsFiles();
    void createMakesTheTextFileAndEditsIt();
    void createIntoAMissingFolderKeepsTheNames();
    void createAsksBeforeEmptyingAnExistingFile_data();
    void createAsksBeforeEmptyingAnExistingFile();
    void deleteAsksFirst_data();
    void deleteAsksFirst();
    void unselectAdapterDropsTheNames();
    void everyCaptionHasAControlText();

private:
    QString labelText(const char *name) const { return control<QLabel>(&*m_window, name)->text(); }
    QPushButton *button(const char *name) const { return control<QPushButton>(&*m_window, name); }
    void showWithTextFile();

    // The members are optionals so init can construct them and cleanup can destroy them for each
    // test. The form is built from the program and the editor window, so cleanup resets it first.
    std::optional<ProgramFixture> m_fx;
    std::optional<EditorWindow> m_editorWindow;
    std::optional<TFileInformationForm> m_window;
};

void TestFileInformationWindow::init()
{
    m_fx.emplace();
    QVERIFY(m_fx->station.isValid());
    // The test file lies in folder Ziz of the station. The tests below expect the companion text
    // file to be created beside it as Ziz/coil.txt.
    m_fx->program.TestFilePath = m_fx->station.path(QStringLiteral("Ziz/coil.ziz"));
    m_fx->program.TestFileName = QStringLiteral("coil.ziz");
    m_editorWindow.emplace();
    m_window.emplace(m_fx->program, *m_editorWindow);
}

void TestFileInformationWindow::cleanup()
{
    m_window.reset();
    m_editorWindow.reset();
    m_fx.reset();
}

void TestFileInformationWindow::showReadsTheProgramsFiles_data()
{
    QTest::addColumn<QString>("textFileName");
    QTest::addColumn<QString>("adapterFileName");
    QTest::addColumn<QStringList>("labels"); // text file, its comment, adapter, its comment
    // With no files, every label shows a file information text: 0 and 1 for the text file, 3 and 4
    // for the adapter. With both files, the name labels show the names, and the comment labels
    // show texts 8 and 2.
    QTest::newRow("neither") << QString() << QString() << QStringList{"#0", "#1", "#3", "#4"};
    QTest::newRow("both") << "coil.txt"
                          << "fixture.ada" << QStringList{"coil.txt", "#8", "fixture.ada", "#2"};
}

void TestFileInformationWindow::showReadsTheProgramsFiles()
{
    QFETCH(QString, textFileName);
    QFETCH(QString, adapterFileName);
    QFETCH(QStringList, labels);
    // The names are set before show(), and the expected labels show that the form reads them when
    // it is shown.
    m_fx->program.TextFileName = textFileName;
    m_fx->program.AdapterFileName = adapterFileName;
    m_window->show();

    QCOMPARE(labelText("LabelTestFileName"), QStringLiteral("coil.ziz"));
    QCOMPARE(QStringList({labelText("LabelTextFileName"),
                          labelText("LabelTextFileComment"),
                          labelText("LabelAdapterFileName"),
                          labelText("LabelAdapterFileComment")}),
             resolved(labels));
    // Create is enabled only without a text file and Delete only with one. Unselect follows the
    // adapter name, and in both rows Select adapter and the reference list stay disabled.
    QCOMPARE(button("BtnCreate")->isEnabled(), textFileName.isEmpty());
    QCOMPARE(button("BtnDelete")->isEnabled(), !textFileName.isEmpty());
    QCOMPARE(button("BtnUnselectAdapter")->isEnabled(), !adapterFileName.isEmpty());
    QVERIFY(!button("BtnSelectAdapter")->isEnabled());
    QVERIFY(!button("BtnAdapterRefList")->isEnabled());
}

void TestFileInformationWindow::createMakesTheTextFileAndEditsIt()
{
    m_window->show();
    // The spy starts after show(), so it counts only the label change caused by Create.
    QSignalSpy label(m_window->information(), &TFileInformation::textFileLabelChanged);
    bool editable = false;
    // The handler must be registered before the click, because the editor opens modally inside the
    // click and the click returns only after the editor closes.
    whenModal([&](QWidget *modal) {
        QCOMPARE(modal, &*m_editorWindow);
        // The new file exists, empty, while it is being edited.
        QCOMPARE(readBytes(m_fx->station.path(QStringLiteral("Ziz/coil.txt"))), QByteArray());
        auto *edit = modal->findChild<QTextEdit *>(QStringLiteral("RichEdit1"));
        QVERIFY(edit);
        editable = !edit->isReadOnly();
        QTest::keyClicks(edit, QStringLiteral("Wind 40 turns."));
    });
    // Leaving the editor offers the text for saving: Yes, and Yes to replacing the new file.
    m_fx->station.op.messageAnswers = {mrYes, mrYes};
    button("BtnCreate")->click();

    QVERIFY(editable);
    const TTestProgram &program = m_fx->program;
    QCOMPARE(program.TextFileName, QStringLiteral("coil.txt"));
    QCOMPARE(program.TextFilePath, m_fx->station.path(QStringLiteral("Ziz/coil.txt")));
    QCOMPARE(readBytes(program.TextFilePath).trimmed(), QByteArray("Wind 40 turns."));
    // The label shows the base name "coil" while TextFileName keeps the extension. Exactly one
    // textFileLabelChanged is emitted, carrying the same base name.
    QCOMPARE(labelText("LabelTextFileName"), QStringLiteral("coil"));
    QCOMPARE(labelText("LabelTextFileComment"), infoText(6));
    QVERIFY(!button("BtnCreate")->isEnabled());
    QVERIFY(button("BtnDelete")->isEnabled());
    QCOMPARE(label.count(), 1);
    QCOMPARE(label.first().first().toString(), QStringLiteral("coil"));
    QCOMPARE(m_editorWindow->editor()->caption(), QStringLiteral("Text File Editor - coil.txt"));
}

void TestFileInformationWindow::createIntoAMissingFolderKeepsTheNames()
{
    // Folder "gone" does not exist, so creating coil.txt there fails. The operator gets one
    // message naming the file, no editor is requested, the names stay empty and Create stays
    // enabled.
    m_fx->program.TestFilePath = m_fx->station.path(QStringLiteral("gone/coil.ziz"));
    m_window->show();
    bool editorShown = false;
    // Connecting to editTextFile detects a request for the editor without needing a modal handler.
    connect(m_window->information(), &TFileInformation::editTextFile, this, [&] {
        editorShown = true;
    });
    button("BtnCreate")->click();

    QVERIFY(!editorShown);
    QCOMPARE(m_fx->station.op.asked.size(), 1);
    QVERIFY2(m_fx->station.op.asked.first().text.contains(QStringLiteral("coil.txt")),
             qPrintable(m_fx->station.op.asked.first().text));
    QCOMPARE(m_fx->program.TextFileName, QString());
    QCOMPARE(labelText("LabelTextFileName"), infoText(0));
    QVERIFY(button("BtnCreate")->isEnabled());
}

void TestFileInformationWindow::createAsksBeforeEmptyingAnExistingFile_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("created");
    QTest::newRow("Yes empties it") << int(mrYes) << true;
    QTest::newRow("No keeps it") << int(mrNo) << false;
}

void TestFileInformationWindow::createAsksBeforeEmptyingAnExistingFile()
{
    QFETCH(int, answer);
    QFETCH(bool, created);
    // A file of the companion's name that the program does not name (a copy saved under a
    // new name beside older notes, say).
    const QString path = m_fx->station.path(QStringLiteral("Ziz/coil.txt"));
    const QByteArray notes = "Older notes that belong to someone\r\n";
    // An existing file of the companion's name that the program does not name. Create must ask
    // before emptying it.
    QVERIFY(writeBytes(path, notes));
    m_window->show();
    bool editorShown = false;
    connect(m_window->information(), &TFileInformation::editTextFile, this, [&] {
        editorShown = true;
    });
    // A single answer is queued, for the question about emptying the file.
    m_fx->station.op.messageAnswers = {answer};
    if (created)
        whenModal([](QWidget *) {}); // the editor on the emptied file
    button("BtnCreate")->click();

    // The question is the full path followed by main text 72, asked with Yes and No buttons.
    QCOMPARE(m_fx->station.op.texts(), QStringList{path + MessageText(tlMain, 72)});
    QCOMPARE(m_fx->station.op.asked.first().buttons, int(mbYesNo));
    QCOMPARE(editorShown, created);
    // After Yes the file still exists but holds zero bytes; after No the notes are byte for byte
    // unchanged.
    QCOMPARE(readBytes(path), created ? QByteArray() : notes);
    QCOMPARE(m_fx->program.TextFileName.isEmpty(), !created);
    QCOMPARE(button("BtnCreate")->isEnabled(), !created);
}

void TestFileInformationWindow::deleteAsksFirst_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("deleted");
    QTest::newRow("Yes") << int(mrYes) << true;
    QTest::newRow("No") << int(mrNo) << false;
}

void TestFileInformationWindow::deleteAsksFirst()
{
    QFETCH(int, answer);
    QFETCH(bool, deleted);
    const QString path = m_fx->station.path(QStringLiteral("Ziz/coil.txt"));
    QVERIFY(writeBytes(path, "notes\r\n"));
    TTestProgram &program = m_fx->program;
    // The file both exists and is named in the program, so Delete is enabled when the form is
    // shown.
    program.TextFileName = QStringLiteral("coil.txt");
    program.TextFilePath = path;
    m_window->show();
    m_fx->station.op.messageAnswers = {answer};
    button("BtnDelete")->click();

    // The confirmation is file information text 7 followed by the file name and " ?".
    QCOMPARE(m_fx->station.op.texts(), QStringList{infoText(7) + QStringLiteral("coil.txt ?")});
    QCOMPARE(m_fx->station.op.asked.first().kind, int(mkConfirmation));
    QCOMPARE(QFile::exists(path), !deleted);
    QCOMPARE(program.TextFileName.isEmpty(), deleted);
    QCOMPARE(button("BtnCreate")->isEnabled(), deleted);
    QCOMPARE(button("BtnDelete")->isEnabled(), !deleted);
    // After deletion the label shows "None", and the editor caption drops the file name.
    QCOMPARE(labelText("LabelTextFileName"),
             deleted ? QStringLiteral("None") : QStringLiteral("coil.txt"));
    if (deleted)
        QCOMPARE(m_editorWindow->editor()->caption(), QStringLiteral("Text File Editor"));
}

void TestFileInformationWindow::unselectAdapterDropsTheNames()
{
    TTestProgram &program = m_fx->program;
    program.AdapterFileName = QStringLiteral("fixture.ada");
    program.AdapterFilePath = m_fx->station.path(QStringLiteral("Ziz/fixture.ada"));
    // The adapter name is shown first, so the caption check after Unselect proves the name was
    // removed from the reference list.
    ShowAdapterName(program.AdapterFileName);
    m_window->show();
    QSignalSpy label(m_window->information(), &TFileInformation::adapterLabelChanged);
    button("BtnUnselectAdapter")->click();

    QCOMPARE(program.AdapterFileName, QString());
    QCOMPARE(program.AdapterFilePath, QString());
    QCOMPARE(AdapterRefList().caption(), QStringLiteral("Adapter Reference List"));
    QCOMPARE(labelText("LabelAdapterFileName"), QStringLiteral("None"));
    QVERIFY(!button("BtnUnselectAdapter")->isEnabled());
    // Unselect emits adapterLabelChanged once, with "None".
    QCOMPARE(label.count(), 1);
    QCOMPARE(label.first().first().toString(), QStringLiteral("None"));
}

void TestFileInformationWindow::everyCaptionHasAControlText()
{
    // Expects an empty list from MissingControlTexts when the form is checked against the
    // "FileInformation" texts.
    QCOMPARE(MissingControlTexts(&*m_window, QStringLiteral("FileInformation")), QStringList());
}

QTEST_MAIN(TestFileInformationWindow)
#include "tst_fileinformationwindow.moc"

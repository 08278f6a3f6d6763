/*
 * Tests the text file editor window and the TextFile reading and writing under it. These cover
 * format detection (plain text against Html), round trips of formatting, legacy code pages and
 * rich text, and keeping a file's own bytes when it is saved back. Dialogs go through the
 * station's scripted operator: m_station->op hands out fileAnswers and messageAnswers in order,
 * and it records every question in op.asked, so the tests check both what was asked and the order.
 * init replaces SystemSettings with defaults whose ZIZFiles points into the station, then builds
 * the window and takes its editor; cleanup destroys them in the reverse order. whenModal and
 * onNextModal register a callback that drives the modal window opened by the next show or dialog
 * call.
 */
#include "config/editorwindow.h"

#include "config/systemsettings.h"
#include "config/textfile.h"
#include "config/textfileeditor.h"
#include "tests/app/modaldriver.h"
#include "tests/support/testfiles.h"
#include "tests/support/teststation.h"
#include "widgets/shellfilelist.h"
#include "widgets/stationstyle.h"
#include "widgets/widgetoperator.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>

#include <optional>

namespace {

// Keeps only the horizontal alignment flag and drops AlignAbsolute, so a block read back compares
// equal to plain AlignHCenter or AlignRight.
Qt::Alignment horizontalAlignment(const QTextBlock &block)
{
    return block.blockFormat().alignment() & Qt::AlignHorizontal_Mask & ~Qt::AlignAbsolute;
}

// A confirmed file dialog answer that picks path, queued in op.fileAnswers for the next open or
// save dialog.
FileDialogAnswer chosen(const QString &path)
{
    return FileDialogAnswer{true, path, 0};
}

} // namespace

class tst_EditorWindow : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_station.emplace();
        QVERIFY(m_station->isValid());
        // Replacing the settings with defaults stops changes from an earlier test leaking in;
        // ZIZFiles is set before the window is built.
        SystemSettings() = TSystemSettings{};
        SystemSettings().ZIZFiles = m_station->path("Ziz");
        m_window.emplace();
        m_editor = m_window->editor();
    }

    void cleanup()
    {
        m_window.reset();
        m_station.reset();
    }

    // Centring and bolding only the second line is formatting that plain text cannot hold, so the
    // saved file must be detected as Html. The first line must still read back as not bold.
    void filesReadBackWithTheirFormatting()
    {
        QTextDocument written;
        written.setPlainText("Winding A\nWinding B");
        QTextCursor cursor(written.findBlockByNumber(1));
        QTextBlockFormat centred;
        centred.setAlignment(Qt::AlignHCenter);
        cursor.mergeBlockFormat(centred);
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        cursor.mergeCharFormat(bold);
        const QString path = m_station->path("Ziz/rich.txt");
        QCOMPARE(TextFile::save(path, written), QString());
        QCOMPARE(TextFile::detect(readBytes(path)), TextFile::Format::Html);

        QTextDocument read;
        QCOMPARE(TextFile::load(path, read), QString());
        QCOMPARE(read.toPlainText(), QStringLiteral("Winding A\nWinding B"));
        const QTextBlock second = read.findBlockByNumber(1);
        QCOMPARE(horizontalAlignment(second), Qt::AlignHCenter);
        QCOMPARE(second.begin().fragment().charFormat().fontWeight(), int(QFont::Bold));
        QVERIFY(!read.findBlockByNumber(0).begin().fragment().charFormat().font().bold());
    }

    // The rows marked false begin like HTML or RTF. For them, only the read-back text is checked,
    // not the bytes, so such notes must survive a round trip without being taken as markup.
    void plainTextStaysPlain_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("plainFile");
        QTest::newRow("two lines") << "Check the core gap.\nUse fixture B." << true;
        QTest::newRow("umlauts") << "Prüfspannung 1 V" << true;
        QTest::newRow("looks like HTML") << "<html> is not a note" << false;
        QTest::newRow("looks like RTF") << "{\\rtf1 is text too" << false;
    }

    void plainTextStaysPlain()
    {
        QFETCH(QString, text);
        QFETCH(bool, plainFile);
        QTextDocument written;
        written.setPlainText(text);
        const QString path = m_station->path("Ziz/plain.txt");
        QCOMPARE(TextFile::save(path, written), QString());
        const QByteArray bytes = readBytes(path);
        if (plainFile)
            QCOMPARE(bytes, text.replace("\n", "\r\n").toUtf8());
        QTextDocument read;
        QCOMPARE(TextFile::load(path, read), QString());
        QCOMPARE(read.toPlainText(), QString(text).replace("\r\n", "\n"));
    }

    void existingFilesShowAsReadableText_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("text");
        QTest::newRow("single-byte text") << QByteArray("Ger\xe4t 3\r\nOK") << "Gerät 3\nOK";
        QTest::newRow("UTF-8 with mark") << QByteArray("\xef\xbb\xbfL = 1 mH") << "L = 1 mH";
        QTest::newRow("rich text of the old station")
            << QByteArray("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil Tahoma;}}"
                          "{\\colortbl ;\\red255\\green0\\blue0;}"
                          "{\\*\\generator Riched20 5.50;}\\viewkind4\\uc1\\pard\\f0\\fs20 "
                          "Step 1:\\tab \\b L\\b0  = 1 mH\\par\n"
                          "\\qc Ger\\'e4t \\{A\\}\\par\n"
                          "\\u8364?10\\par\n}")
            << "Step 1:\tL = 1 mH\nGerät {A}\n€10\n";
        QTest::newRow("empty file") << QByteArray() << "";
    }

    void existingFilesShowAsReadableText()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, text);
        const QString path = m_station->path("Ziz/old.txt");
        QVERIFY(writeBytes(path, content));
        QTextDocument read;
        QCOMPARE(TextFile::load(path, read), QString());
        QCOMPARE(read.toPlainText(), text);
    }

    void neverSavedTextGoesThroughSaveAs()
    {
        QSignalSpy label(m_editor, &TextFileEditor::textFileLabelChanged);
        QSignalSpy names(m_editor, &TextFileEditor::textFileChanged);
        // An empty name with unsavedPath marks the text as never saved, so save() has to go
        // through the Save as dialog instead of writing directly.
        m_editor->setTextFile(QString(), TextFileEditor::unsavedPath());
        m_editor->document()->setPlainText("note");
        const QString path = m_station->path("Ziz/coil.txt");
        m_station->op.fileAnswers = {chosen(path)};
        m_editor->save();

        QCOMPARE(m_station->op.asked.size(), 1);
        QCOMPARE(m_station->op.asked.first().what, QStringLiteral("save"));
        QCOMPARE(m_station->op.asked.first().text, QStringLiteral("Save as"));
        QCOMPARE(readBytes(path), QByteArray("note"));
        QVERIFY(!m_editor->document()->isModified());
        QCOMPARE(m_editor->textFileName(), QStringLiteral("coil.txt"));
        QCOMPARE(m_editor->caption(), QStringLiteral("Text File Editor - coil.txt"));
        QCOMPARE(label.count(), 1);
        // The label carries the name without its extension, while textFileChanged carries the full
        // file name and path.
        QCOMPARE(label.first().first().toString(), QStringLiteral("coil"));
        QCOMPARE(names.last(), QVariantList({"coil.txt", path}));
    }

    void saveAsOntoAnExistingFileAsksFirst_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("Yes replaces") << int(mrYes);
        QTest::newRow("No opens Save as again") << int(mrNo);
    }

    // op.asked[0] is the Save as dialog and op.asked[1] is the replace question. After No, a
    // second Save as opens; with no file answer left it counts as cancelled, so the old bytes stay
    // and the text stays modified.
    void saveAsOntoAnExistingFileAsksFirst()
    {
        QFETCH(int, answer);
        const QString existing = m_station->path("Ziz/old.txt");
        QVERIFY(writeBytes(existing, "old"));
        m_editor->setTextFile("coil.txt", m_station->path("Ziz/coil.txt"));
        m_editor->document()->setPlainText("new");
        m_station->op.fileAnswers = {chosen(existing)};
        m_station->op.messageAnswers = {answer};
        m_editor->saveAs();

        const QString question = existing + " already exists, do you want to replace it?";
        QCOMPARE(m_station->op.asked.at(1).text, question);
        QCOMPARE(m_station->op.asked.at(1).kind, int(mkWarning));
        QCOMPARE(m_station->op.asked.at(1).buttons, int(mbYesNo));
        if (answer == mrYes) {
            QCOMPARE(m_station->op.asked.size(), 2);
            QCOMPARE(readBytes(existing), QByteArray("new"));
        } else {
            // The second Save as is cancelled (no scripted answer left).
            QCOMPARE(m_station->op.asked.size(), 3);
            QCOMPARE(m_station->op.asked.at(2).what, QStringLiteral("save"));
            QCOMPARE(readBytes(existing), QByteArray("old"));
            QVERIFY(m_editor->document()->isModified());
        }
    }

    void filesSaveBackInTheirOwnBytes_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("code page, CR LF")
            << QByteArray("Ger\xe4t 3: Pr\xfc" "fspannung \xb5V\r\nPreis \x80 10\xa0St.\r\n");
        QTest::newRow("code page, LF only") << QByteArray("Spule \xbd Windung\nOK");
        QTest::newRow("UTF-8 with mark") << QByteArray("\xef\xbb\xbfGer\xc3\xa4t\r\n\xe2\x82\xac");
        QTest::newRow("UTF-8 without mark") << QByteArray("\xc2\xb5H\r\nL = 1 mH");
    }

    // Read, changed and changed back, saved over itself: the file keeps every byte, so
    // the other programs reading it find their characters where they were.
    void filesSaveBackInTheirOwnBytes()
    {
        // Inserting and then deleting "x" leaves the text the same but marks it modified, so save
        // really rewrites the file. Any change of encoding or line ending would then show in the
        // byte comparison.
        QFETCH(QByteArray, content);
        const QString path = m_station->path("Ziz/notes.txt");
        QVERIFY(writeBytes(path, content));
        m_station->op.fileAnswers = {chosen(path)};
        m_editor->open();
        QTextCursor cursor(m_editor->document());
        cursor.insertText("x");
        cursor.deletePreviousChar();
        QVERIFY(m_editor->document()->isModified());
        m_station->op.messageAnswers = {mrYes};
        QVERIFY(m_editor->save());
        QCOMPARE(m_station->op.asked.size(), 2); // the open dialog, replace?
        QCOMPARE(readBytes(path), content);
    }

    void characterOutsideTheCodePageAsksFirst_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("Yes writes UTF-8") << int(mrYes);
        QTest::newRow("No writes nothing") << int(mrNo);
    }

    // The euro sign does not exist in the file's code page. The first Yes answers the replace
    // question and the second answer goes to the question about writing UTF-8. Yes writes UTF-8
    // without a byte order mark; No writes nothing, save returns false and the text stays
    // modified.
    void characterOutsideTheCodePageAsksFirst()
    {
        QFETCH(int, answer);
        const QByteArray content("Ger\xe4t\r\n");
        const QString path = m_station->path("Ziz/notes.txt");
        QVERIFY(writeBytes(path, content));
        m_station->op.fileAnswers = {chosen(path)};
        m_editor->open();
        QTextCursor(m_editor->document()).insertText(QStringLiteral("\u20ac "));
        m_station->op.messageAnswers = {mrYes, answer};
        QCOMPARE(m_editor->save(), answer == mrYes);
        QCOMPARE(m_station->op.asked.size(), 3);
        QVERIFY(m_station->op.asked.at(2).text.contains(path));
        QCOMPARE(m_station->op.asked.at(2).buttons, int(mbYesNo));
        if (answer == mrYes)
            QCOMPARE(readBytes(path), QByteArray("\xe2\x82\xac Ger\xc3\xa4t\r\n"));
        else
            QCOMPARE(readBytes(path), content);
        QCOMPARE(m_editor->document()->isModified(), answer != mrYes);
    }

    // The chosen path is an existing folder, so the write cannot succeed. The third question must
    // be an error naming the path, and the text has to stay modified so it is not lost.
    void failedWriteKeepsTheTextModified()
    {
        const QString blocked = m_station->path("Ziz/blocked.txt");
        QVERIFY(QDir().mkpath(blocked + "/inside"));
        m_editor->setTextFile(QString(), TextFileEditor::unsavedPath());
        m_editor->document()->setPlainText("text");
        m_station->op.fileAnswers = {chosen(blocked)};
        m_station->op.messageAnswers = {mrYes};
        m_editor->save();
        QCOMPARE(m_station->op.asked.size(), 3);
        QCOMPARE(m_station->op.asked.at(2).kind, int(mkError));
        QVERIFY(m_station->op.asked.at(2).text.contains(blocked));
        QVERIFY(m_editor->document()->isModified());
    }

    // The first answer goes to the YesNoCancel question about unsaved changes; the second, when
    // present, answers the replace question that saving over the existing file raises. A No there
    // cancels the save, so the editor stays open. Escape is expected to act like Exit.
    void exitAsksBeforeDroppingEdits_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<bool>("saved");
        QTest::newRow("Exit, Yes saves and closes")
            << "Exit" << QList<int>{mrYes, mrYes} << true << true;
        QTest::newRow("Exit, Yes but the save is cancelled")
            << "Exit" << QList<int>{mrYes, mrNo} << false << false;
        QTest::newRow("Exit, No closes without saving") << "Exit" << QList<int>{mrNo} << true
                                                        << false;
        QTest::newRow("Exit, Cancel keeps the editor")
            << "Exit" << QList<int>{mrCancel} << false << false;
        QTest::newRow("Escape, Cancel keeps the editor")
            << "Escape" << QList<int>{mrCancel} << false << false;
        QTest::newRow("Escape, No closes without saving")
            << "Escape" << QList<int>{mrNo} << true << false;
    }

    void exitAsksBeforeDroppingEdits()
    {
        QFETCH(QString, how);
        QFETCH(QList<int>, answers);
        QFETCH(bool, closed);
        QFETCH(bool, saved);
        const QString path = m_station->path("Ziz/coil.txt");
        QVERIFY(writeBytes(path, "old"));
        m_editor->setTextFile("coil.txt", path);
        m_station->op.messageAnswers = answers;
        QString edited;
        bool open = false;
        // The typed "new " lands before "old" at the start of the text. Visibility is read just
        // after the close attempt, and the modified flag is cleared afterwards so that cleanup can
        // close the window without a further question.
        whenModal([&](QWidget *modal) {
            auto *edit = modal->findChild<QTextEdit *>("RichEdit1");
            QTest::keyClicks(edit, "new ");
            edited = m_editor->document()->toPlainText();
            if (how == "Exit")
                modal->findChild<QAction *>("Exit1")->trigger();
            else
                QTest::keyClick(edit, Qt::Key_Escape);
            open = modal->isVisible();
            // Let the test's own clean-up close the window without a question.
            m_editor->document()->setModified(false);
        });
        m_window->showEditor();

        QCOMPARE(edited, QStringLiteral("new old"));
        QVERIFY(!m_station->op.asked.isEmpty());
        QCOMPARE(m_station->op.asked.first().buttons, int(mbYesNoCancel));
        QVERIFY2(m_station->op.asked.first().text.contains("coil.txt"),
                 qPrintable(m_station->op.asked.first().text));
        QCOMPARE(open, !closed);
        QCOMPARE(readBytes(path), saved ? QByteArray("new old") : QByteArray("old"));
    }

    // Without edits, Exit must close at once and ask nothing at all.
    void exitWithoutEditsAsksNothing()
    {
        m_editor->setTextFile(QString(), TextFileEditor::unsavedPath());
        bool open = true;
        whenModal([&](QWidget *modal) {
            modal->findChild<QAction *>("Exit1")->trigger();
            open = modal->isVisible();
        });
        m_window->showEditor();
        QVERIFY(!open);
        QVERIFY(m_station->op.asked.isEmpty());
    }

    void openLoadsTheChosenFile()
    {
        const QString path = m_station->path("Ziz/probe.txt");
        QVERIFY(writeBytes(path, "first line\r\nsecond"));
        m_station->op.fileAnswers = {chosen(path)};
        m_editor->open();
        QCOMPARE(m_station->op.asked.first().what, QStringLiteral("open"));
        QCOMPARE(m_station->op.asked.first().text, QStringLiteral("Open txtg file"));
        QCOMPARE(m_editor->document()->toPlainText(), QStringLiteral("first line\nsecond"));
        QCOMPARE(m_editor->textFilePath(), path);
        QCOMPARE(m_editor->caption(), QStringLiteral("Text File Editor - probe.txt"));
    }

    // The shared open dialog, used for a test program first: the editor's Open starts with
    // an empty name, masks a typed name by ".txt" and opens only what is picked.
    void openDialogShowsTextFilesOnly()
    {
        QVERIFY(writeBytes(m_station->path("Ziz/Utf8Notes.txt"), "Fixture B\r\n"));
        QVERIFY(writeBytes(m_station->path("Ziz/MyProg4.ziz"), "S1;Normal;\r\n"));
        // The first pass uses the real widget operator to open a .ziz file, so that the editor's
        // Open below reuses a dialog that already holds a name and a test program filter.
        WidgetOperator widgets;
        Operator::install(&widgets);
        FileDialogRequest program;
        program.folder = m_station->path("Ziz");
        program.filters = {{"Test files", "*.ziz"}, {"Test files", "*.ziz"}};
        program.preselectedFilter = 1;
        program.defaultExtension = ".ziz";
        whenModal([](QWidget *dialog) {
            QTest::keyClicks(control<QLineEdit>(dialog, "edFilename"), "MyProg4.ziz");
            control<QPushButton>(dialog, "btnOpen")->click();
        });
        QVERIFY(widgets.openFile(program).confirmed);

        QString nameAtStart;
        QStringList listed;
        whenModal([&](QWidget *dialog) {
            auto *name = control<QLineEdit>(dialog, "edFilename");
            nameAtStart = name->text();
            // Typing "Utf8" must list only the .txt file, even though MyProg4.ziz sits in the same
            // folder.
            control<QPushButton>(dialog, "btnOpen")->click(); // an empty name opens nothing
            QTest::keyClicks(name, "Utf8");
            listed = control<ShellFileList>(dialog, "RzShellList1")->names();
            name->setText("Utf8Notes.txt");
            control<QPushButton>(dialog, "btnOpen")->click();
        });
        m_editor->open();
        // The scripted operator is installed again so the checks below and cleanup no longer drive
        // real dialogs.
        Operator::install(&m_station->op);
        QCOMPARE(nameAtStart, QString());
        QCOMPARE(listed, QStringList{"Utf8Notes.txt"});
        QCOMPARE(m_editor->textFilePath(), m_station->path("Ziz/Utf8Notes.txt"));
        QCOMPARE(m_editor->document()->toPlainText(), QStringLiteral("Fixture B\n"));
    }

    // After a program with a text file, one without: the editor shows neither the old
    // text nor its name.
    void programWithoutATextFileShowsNoOldName()
    {
        const QString path = m_station->path("Ziz/Inductor.txt");
        QVERIFY(writeBytes(path, "old notes"));
        QStringList headers;
        QStringList texts;
        const auto look = [&](QWidget *modal) {
            headers << modal->findChild<HeaderBar *>()->text();
            texts << modal->findChild<QTextEdit *>("RichEdit1")->toPlainText();
            modal->close();
        };
        m_editor->setTextFile("Inductor.txt", path);
        onNextModal(look);
        m_window->showEditor();
        // An empty path, not unsavedPath, stands for a program without a text file here.
        m_editor->setTextFile(QString(), QString());
        onNextModal(look);
        m_window->showEditor();
        QCOMPARE(headers, QStringList({"Text File Editor - Inductor.txt", "Text File Editor"}));
        QCOMPARE(texts, QStringList({"old notes", QString()}));
    }

    void newEmptiesAndClearsTheName()
    {
        QSignalSpy label(m_editor, &TextFileEditor::textFileLabelChanged);
        m_editor->setTextFile("coil.txt", m_station->path("Ziz/coil.txt"));
        m_editor->document()->setPlainText("text");
        m_editor->newFile();
        QVERIFY(m_editor->document()->isEmpty());
        QCOMPARE(m_editor->textFileName(), QString());
        QCOMPARE(m_editor->caption(), QStringLiteral("Text File Editor"));
        // The first label signal expected here carries "None", the label shown once newFile has
        // cleared the name.
        QCOMPARE(label.first().first().toString(), QStringLiteral("None"));
    }

    // The viewer disables the toolbar and Save, makes the text read-only and shows btclose. After
    // close, the window must be back in editor use with all of these undone and with the file name
    // kept.
    void viewerUseIsReadOnlyAndResetsOnClose()
    {
        const QString path = m_station->path("Ziz/coil.txt");
        QVERIFY(writeBytes(path, "read me"));
        m_editor->setTextFile("coil.txt", path);
        bool readOnly = false;
        bool toolBarOn = true;
        bool closeShown = false;
        bool actionsOn = true;
        QString shown;
        onNextModal([&](QWidget *modal) {
            readOnly = modal->findChild<QTextEdit *>("RichEdit1")->isReadOnly();
            toolBarOn = modal->findChild<QToolBar *>("ToolBar1")->isEnabled();
            actionsOn = modal->findChild<QAction *>("Save1")->isEnabled();
            shown = modal->findChild<QTextEdit *>("RichEdit1")->toPlainText();
            QWidget *close = modal->findChild<QWidget *>("btclose");
            closeShown = close->isVisible();
            QTest::mouseClick(close, Qt::LeftButton);
        });
        m_window->showViewer();
        QVERIFY(readOnly);
        QVERIFY(!toolBarOn);
        QVERIFY(!actionsOn);
        QVERIFY(closeShown);
        QCOMPARE(shown, QStringLiteral("read me"));

        QCOMPARE(m_editor->textFileName(), QStringLiteral("coil.txt"));
        QVERIFY(!m_window->isViewer());
        QVERIFY(!m_window->findChild<QTextEdit *>("RichEdit1")->isReadOnly());
        QVERIFY(m_window->findChild<QToolBar *>("ToolBar1")->isEnabled());
        QVERIFY(m_window->findChild<QAction *>("Save1")->isEnabled());
        QVERIFY(m_window->findChild<QWidget *>("btclose")->isHidden());
    }

    // Right alignment turns the saved file into Html. The single Yes answers the replace question
    // from Save1, and Exit asks nothing because the text was just saved. The alignment actions
    // must then reflect the current block.
    void editorUseAlignsAndSavesFormatting()
    {
        const QString path = m_station->path("Ziz/coil.txt");
        QVERIFY(writeBytes(path, "align me"));
        m_editor->setTextFile("coil.txt", path);
        m_station->op.messageAnswers = {mrYes};
        onNextModal([](QWidget *modal) {
            modal->findChild<QAction *>("AlignRight1")->trigger();
            modal->findChild<QAction *>("Save1")->trigger();
            modal->findChild<QAction *>("Exit1")->trigger();
        });
        m_window->showEditor();
        QCOMPARE(m_station->op.asked.size(), 1);
        QCOMPARE(TextFile::detect(readBytes(path)), TextFile::Format::Html);
        QTextDocument read;
        QCOMPARE(TextFile::load(path, read), QString());
        QCOMPARE(read.toPlainText(), QStringLiteral("align me"));
        QCOMPARE(horizontalAlignment(read.firstBlock()), Qt::AlignRight);
        QVERIFY(m_window->findChild<QAction *>("AlignRight1")->isChecked());
        QVERIFY(!m_window->findChild<QAction *>("AlignLeft1")->isChecked());
    }

private:
    std::optional<TestStation> m_station;
    std::optional<EditorWindow> m_window;
    // Owned by m_window, so it is valid only while m_window holds a window; init sets it again
    // after each new window.
    TextFileEditor *m_editor = nullptr;
};

QTEST_MAIN(tst_EditorWindow)
#include "tst_editorwindow.moc"

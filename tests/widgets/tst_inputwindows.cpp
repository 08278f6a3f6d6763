/*
 * Drives the input box, the number input and the directory dialog through their modal loops and
 * checks what each one hands back. Each test registers a handler with whenModal before calling
 * exec, because exec does not return until the window closes; the handler then types and clicks in
 * the shown window. init builds a fresh TestStation and loads the translation tables for every
 * test, and cleanup frees them again. writeControlTexts replaces the station's language files so
 * that caption lookup can be tested. Messages a window raises are read back from
 * m_station->op.asked, which records each one's text, kind and a tag.
 */
#include "language/controltexts.h"
#include "language/translations.h"
#include "tests/app/modaldriver.h"
#include "tests/support/testfiles.h"
#include "tests/support/teststation.h"
#include "widgets/foldertree.h"
#include "widgets/inputboxwindow.h"
#include "widgets/inputnumberwindow.h"
#include "widgets/selectdirectorydialog.h"
#include "widgets/widgetoperator.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

class TestInputWindows : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void numberProposesNextAndTakesTyped_data();
    void numberProposesNextAndTakesTyped();
    void numberEmptyFieldStaysOpen();
    void numberEighthCharacterIsRefused();
    void numberClosedByXKeepsPieceNumber();
    void numberLabelsOfCallerStandOverControlTexts();

    void boxPromptNamesTheLine();
    void boxResult_data();
    void boxResult();
    void boxKeepsTextForNextUse();
    void textInputAnswersOrDeclines();

    void directoryOpenHandsTrimmedText_data();
    void directoryOpenHandsTrimmedText();
    void directoryClickOpensFolder();
    void directoryCancelAndXWriteNothing();
    void directoryDriveBoxShowsDrive();
    void windowsHaveShippedControlTexts();

private:
    void writeControlTexts(const QStringList &lstLines, const QStringList &dtKeys);

    // Created in init and deleted in cleanup, so every test function gets its own station and its
    // own record of asked messages.
    TestStation *m_station = nullptr;
};

namespace {
// Looks the button up by object name and clicks it with the left mouse button. If no button has
// that name, QVERIFY2 records a failure naming it and returns from this helper only, not from the
// test that called it.
void clickButton(QWidget *window, const char *name)
{
    QAbstractButton *button = control<QAbstractButton>(window, name);
    QVERIFY2(button, name);
    QTest::mouseClick(button, Qt::LeftButton);
}

// Clears the field with select-all and Backspace, then types the text one key at a time, so the
// field receives real key events as an operator would produce them. An empty text types nothing
// and leaves the field blank, which numberEmptyFieldStaysOpen relies on.
void replaceText(QLineEdit *edit, const QString &text)
{
    QTest::keySequence(edit, QKeySequence::SelectAll);
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}
} // namespace

// Translation tables are created first and the message and control texts are loaded after them, in
// the same order that writeControlTexts repeats.
void TestInputWindows::init()
{
    m_station = new TestStation;
    QVERIFY(m_station->isValid());
    CreateTranslationTables();
    LoadMessageTexts();
    LoadControlTexts();
}

void TestInputWindows::cleanup()
{
    // The tables are freed before the station that holds the language files is deleted.
    FreeTranslationTables();
    delete m_station;
}

// Control text files of the station with only the given entries (keys in plain form).
void TestInputWindows::writeControlTexts(const QStringList &lstLines, const QStringList &dtKeys)
{
    // Builds one .dt entry for each .lst line. QStringList::value gives an empty string where
    // dtKeys is shorter, so a section line such as "***inputnumber" can be paired with an empty
    // key, which ComplementKey then converts.
    QStringList dt;
    for (int i = 0; i < lstLines.size(); ++i)
        dt << ComplementKey(dtKeys.value(i));
    QVERIFY(writeLines(m_station->path(QStringLiteral("Language/ravik.lst")), lstLines));
    QVERIFY(writeLines(m_station->path(QStringLiteral("Language/ravik.dt")), dt));
    // The tables are rebuilt after both files are written, so that windows created afterwards take
    // their captions from these entries only.
    CreateTranslationTables();
    LoadMessageTexts();
    LoadControlTexts();
}

void TestInputWindows::numberProposesNextAndTakesTyped_data()
{
    // Each row either keeps the proposed number (empty typed) or types a new one, then ends with
    // Ok or with Return. Every row expects the window to close.
    QTest::addColumn<QString>("typed"); // empty: keep the proposal
    QTest::addColumn<bool>("enter");
    QTest::addColumn<qint64>("piece");
    QTest::addColumn<QString>("message");
    // A row with a message expects exactly one error carrying this text, and expects the piece
    // number to stay at 41. For example, "12.5" closes the window but leaves the piece at 41.
    const QString notWhole = QStringLiteral("This is not a whole number.");
    QTest::newRow("proposal by Ok") << QString() << false << qint64(42) << QString();
    QTest::newRow("proposal by Enter") << QString() << true << qint64(42) << QString();
    QTest::newRow("seven digits") << "1234567" << false << qint64(1234567) << QString();
    QTest::newRow("seven digits by Enter") << "7654321" << true << qint64(7654321) << QString();
    // Leading zeros still fit the seven-digit limit and are read as a number: "0000012" gives 12.
    QTest::newRow("leading zeros") << "0000012" << false << qint64(12) << QString();
    QTest::newRow("decimal") << "12.5" << false << qint64(41) << notWhole;
    QTest::newRow("letters") << "abc" << true << qint64(41) << notWhole;
    QTest::newRow("sign only") << "-" << false << qint64(41) << notWhole;
}

void TestInputWindows::numberProposesNextAndTakesTyped()
{
    QFETCH(QString, typed);
    QFETCH(bool, enter);
    QFETCH(qint64, piece);
    QFETCH(QString, message);
    TInputNumberForm window;
    // The field is expected to propose one more than the number set here, so 41 shows as "42".
    window.setPieceNumber(41);
    bool closed = false;
    whenModal([&](QWidget *shown) {
        auto field = control<QLineEdit>(shown, "EditNumber");
        QCOMPARE(field->text(), QStringLiteral("42"));
        if (!typed.isEmpty())
            replaceText(field, typed);
        if (enter)
            QTest::keyClick(field, Qt::Key_Return);
        else
            clickButton(shown, "btnOk");
        // Visibility is read inside the handler, right after the click or key. This shows that the
        // click or key itself hid the window, including in the rows that raise an error.
        closed = !shown->isVisible();
    });
    window.exec();
    QVERIFY(closed);
    QCOMPARE(window.pieceNumber(), piece);
    // A valid entry raises no message. An invalid one raises a single message tagged "standard"
    // with the error kind.
    if (message.isEmpty()) {
        QVERIFY(m_station->op.asked.isEmpty());
    } else {
        QCOMPARE(m_station->op.asked.size(), 1);
        QCOMPARE(m_station->op.asked.first().what, QStringLiteral("standard"));
        QCOMPARE(m_station->op.asked.first().text, message);
        QCOMPARE(m_station->op.asked.first().kind, int(mkError));
    }
}

void TestInputWindows::numberEmptyFieldStaysOpen()
{
    TInputNumberForm window;
    window.setPieceNumber(9);
    bool stayedOpen = false;
    whenModal([&stayedOpen](QWidget *shown) {
        // With the field emptied, neither Ok nor Return is expected to close the window, and the
        // piece number stays at 9 without any message.
        replaceText(control<QLineEdit>(shown, "EditNumber"), QString());
        clickButton(shown, "btnOk");
        QTest::keyClick(control<QLineEdit>(shown, "EditNumber"), Qt::Key_Return);
        stayedOpen = shown->isVisible();
    });
    window.exec();
    QVERIFY(stayedOpen);
    QCOMPARE(window.pieceNumber(), qint64(9));
    QVERIFY(m_station->op.asked.isEmpty());
}

void TestInputWindows::numberEighthCharacterIsRefused()
{
    TInputNumberForm window;
    window.setPieceNumber(0);
    bool stayedOpen = false;
    whenModal([&](QWidget *shown) {
        auto field = control<QLineEdit>(shown, "EditNumber");
        replaceText(field, QStringLiteral("1234567"));
        // Seven digits are accepted silently. The check here shows that the warning asserted below
        // comes from the eighth key only.
        QVERIFY(m_station->op.asked.isEmpty());
        // The eighth digit is expected to clear the whole field, keep the focus in it and leave
        // the window open, so the operator can type again.
        QTest::keyClick(field, Qt::Key_8);
        QCOMPARE(field->text(), QString());
        QCOMPARE(shown->focusWidget(), field);
        stayedOpen = shown->isVisible();
        // After the refusal, typing "99" and pressing Return is taken normally, which gives a
        // piece number of 99 and exactly one warning in total.
        QTest::keyClicks(field, QStringLiteral("99"));
        QTest::keyClick(field, Qt::Key_Return);
    });
    window.exec();
    QVERIFY(stayedOpen);
    QCOMPARE(window.pieceNumber(), qint64(99));
    QCOMPARE(m_station->op.asked.size(), 1);
    QCOMPARE(m_station->op.asked.first().text,
             QStringLiteral("The number has more than 7 digits."));
    QCOMPARE(m_station->op.asked.first().kind, int(mkWarning));
}

void TestInputWindows::numberClosedByXKeepsPieceNumber()
{
    TInputNumberForm window;
    window.setPieceNumber(17);
    whenModal([](QWidget *shown) {
        replaceText(control<QLineEdit>(shown, "EditNumber"), QStringLiteral("555"));
        // Closing with btclose rejects the dialog, so the typed "555" is discarded and the piece
        // number stays at 17.
        clickButton(shown, "btclose");
    });
    QCOMPARE(window.exec(), int(QDialog::Rejected));
    QCOMPARE(window.pieceNumber(), qint64(17));
}

void TestInputWindows::numberLabelsOfCallerStandOverControlTexts()
{
    // Writes a section line for the number window and two entries keyed by label, so the design
    // captions of both labels have English texts to replace them with.
    writeControlTexts(
        {QStringLiteral("***inputnumber"),
         QStringLiteral("Last one:;Letzte:;Dernier:;"),
         QStringLiteral("New number:;Neue Nummer:;Nouveau:;")},
        {QString(), QStringLiteral("TLABEL;LABELINPUT1;"), QStringLiteral("TLABEL;LABELINPUT2;")});
    WidgetOperator op;
    // The window shown first here is the operator's own number window, exec'd directly without
    // caller texts.
    TInputNumberForm *window = op.inputNumberWindow();

    // The design texts are translated when the caller sets none.
    whenModal([](QWidget *shown) {
        QCOMPARE(control<QLabel>(shown, "LabelInput1")->text(), QStringLiteral("Last one:"));
        QCOMPARE(control<QLabel>(shown, "LabelInput2")->text(), QStringLiteral("New number:"));
        clickButton(shown, "btclose");
    });
    window->exec();

    // inputNumber receives the piece by reference. With the caller's own texts, it shows them in
    // place of the translated ones, proposes 41 + 1 = 42 and, on Ok, writes 42 back.
    qint64 piece = 41;
    whenModal([](QWidget *shown) {
        QVERIFY(control<QLabel>(shown, "LabelInput1")->isVisible());
        QCOMPARE(control<QLabel>(shown, "LabelInput1")->text(),
                 QStringLiteral("The last number is 41."));
        QCOMPARE(control<QLabel>(shown, "LabelInput2")->text(), QStringLiteral("Type it:"));
        // The field is a number, never a caption.
        QCOMPARE(control<QLineEdit>(shown, "EditNumber")->text(), QStringLiteral("42"));
        clickButton(shown, "btnOk");
    });
    op.inputNumber(
        true, QStringLiteral("The last number is 41."), QStringLiteral("Type it:"), piece);
    QCOMPARE(piece, qint64(42));

    // When the first argument is false, the upper label is hidden. Closing by X leaves the
    // caller's piece at its last value, 42.
    whenModal([](QWidget *shown) {
        QVERIFY(!control<QLabel>(shown, "LabelInput1")->isVisible());
        QCOMPARE(control<QLabel>(shown, "LabelInput2")->text(), QStringLiteral("Next START:"));
        clickButton(shown, "btclose");
    });
    op.inputNumber(false, QString(), QStringLiteral("Next START:"), piece);
    QCOMPARE(piece, qint64(42));
}

void TestInputWindows::boxPromptNamesTheLine()
{
    TInputBoxForm box;
    // Before the box has ever been shown, its result is 0, which is distinct from the Ok (1) and
    // Cancel (2) results below.
    QCOMPARE(box.inputBoxResult(), 0);
    box.setLineNumber(3);
    whenModal([](QWidget *shown) {
        QCOMPARE(control<QLabel>(shown, "Label1")->text(),
                 MessageText(tlInputBox, 0) + QStringLiteral("3 :"));
        QCOMPARE(control<QLabel>(shown, "Label1")->text(),
                 QStringLiteral("Description of line 3 :"));
        QCOMPARE(shown->focusWidget(), control<QLineEdit>(shown, "edit1"));
    });
    box.exec();
}

void TestInputWindows::boxResult_data()
{
    // Ok and Enter give result 1. Cancel, the X button and Escape give result 2.
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("result");
    QTest::newRow("Ok") << "Ok" << 1;
    QTest::newRow("Enter") << "Enter" << 1;
    QTest::newRow("Cancel") << "Cancel" << 2;
    QTest::newRow("X") << "X" << 2;
    QTest::newRow("Escape") << "Escape" << 2;
}

void TestInputWindows::boxResult()
{
    QFETCH(QString, how);
    QFETCH(int, result);
    TInputBoxForm box;
    box.setLineNumber(1);
    // The spy counts descriptionAccepted across the whole exec, so the else branch can confirm
    // that no closing path other than acceptance emits it.
    QSignalSpy accepted(&box, &TInputBoxForm::descriptionAccepted);
    whenModal([how](QWidget *shown) {
        auto field = control<QLineEdit>(shown, "edit1");
        QTest::keyClicks(field, QStringLiteral("Coil A"));
        if (how == QLatin1String("Ok"))
            clickButton(shown, "btnOk");
        else if (how == QLatin1String("Enter"))
            QTest::keyClick(field, Qt::Key_Return);
        else if (how == QLatin1String("Cancel"))
            clickButton(shown, "btnCancel");
        else if (how == QLatin1String("X"))
            clickButton(shown, "btclose");
        else
            QTest::keyClick(field, Qt::Key_Escape);
        QVERIFY(!shown->isVisible());
    });
    box.exec();
    QCOMPARE(box.inputBoxResult(), result);
    if (result == 1) {
        QCOMPARE(accepted.size(), 1);
        // "Coil A" was typed, but the signal and description() carry it with one blank added on
        // each side.
        QCOMPARE(accepted.first().first().toString(), QStringLiteral(" Coil A "));
        QCOMPARE(box.description(), QStringLiteral(" Coil A "));
    } else {
        QCOMPARE(accepted.size(), 0);
    }
}

void TestInputWindows::boxKeepsTextForNextUse()
{
    // The same box object is shown twice. The text typed at the first show is still in the field
    // at the second show, and closing by X then sets the result to 2.
    TInputBoxForm box;
    whenModal([](QWidget *shown) {
        QTest::keyClicks(control<QLineEdit>(shown, "edit1"), QStringLiteral("Coil A"));
        clickButton(shown, "btnOk");
    });
    box.exec();
    whenModal([](QWidget *shown) {
        QCOMPARE(control<QLineEdit>(shown, "edit1")->text(), QStringLiteral("Coil A"));
        clickButton(shown, "btclose");
    });
    box.exec();
    QCOMPARE(box.inputBoxResult(), 2);
}

void TestInputWindows::textInputAnswersOrDeclines()
{
    // inputText fills the field with its third argument. It returns the edited text when Return is
    // pressed and an empty optional when the window is closed by X.
    WidgetOperator op;
    whenModal([](QWidget *shown) {
        auto field = control<QLineEdit>(shown, "edText");
        QCOMPARE(field->text(), QStringLiteral("old"));
        replaceText(field, QStringLiteral("new text"));
        QTest::keyClick(field, Qt::Key_Return);
    });
    QCOMPARE(
        op.inputText(QStringLiteral("Break text"), QStringLiteral("Text:"), QStringLiteral("old")),
        std::optional<QString>(QStringLiteral("new text")));
    whenModal([](QWidget *shown) { clickButton(shown, "btclose"); });
    QCOMPARE(
        op.inputText(QStringLiteral("Break text"), QStringLiteral("Text:"), QStringLiteral("old")),
        std::optional<QString>());
}

void TestInputWindows::directoryOpenHandsTrimmedText_data()
{
    // Targets 1 to 5 are written. Text is trimmed at both ends, including the tab, while inner
    // blanks stay. An empty text is still written. Targets 0 and 6 emit nothing.
    QTest::addColumn<int>("target");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("written");
    QTest::addColumn<QString>("folder");
    QTest::newRow("adapter folder, blanks around")
        << 3 << "  /data/adapters \t" << true << "/data/adapters";
    QTest::newRow("test files folder") << 1 << "/data/ziz" << true << "/data/ziz";
    QTest::newRow("bitmap folder, inner blank kept")
        << 5 << " /data/my bitmaps " << true << "/data/my bitmaps";
    QTest::newRow("empty text") << 2 << "" << true << "";
    QTest::newRow("target 0") << 0 << "/data" << false << "";
    QTest::newRow("target 6") << 6 << "/data" << false << "";
}

// Every row expects btnOpen to accept the dialog. Only the row's written flag decides whether
// directoryChosen fires, with the target and the trimmed folder as its two arguments.
void TestInputWindows::directoryOpenHandsTrimmedText()
{
    QFETCH(int, target);
    QFETCH(QString, typed);
    QFETCH(bool, written);
    QFETCH(QString, folder);
    TSelectDirectoryForm dialog;
    dialog.setDirectoryTarget(target);
    QSignalSpy chosen(&dialog, &TSelectDirectoryForm::directoryChosen);
    whenModal([typed](QWidget *shown) {
        auto field = control<QLineEdit>(shown, "EditCurrentDirectory");
        replaceText(field, typed);
        clickButton(shown, "btnOpen");
        QVERIFY(!shown->isVisible());
    });
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    QCOMPARE(chosen.size(), written ? 1 : 0);
    if (written) {
        QCOMPARE(chosen.first().at(0).toInt(), target);
        QCOMPARE(chosen.first().at(1).toString(), folder);
    }
}

void TestInputWindows::directoryClickOpensFolder()
{
    QVERIFY(QDir().mkpath(m_station->path(QStringLiteral("Adapters/Line 2"))));
    // Paths are compared in absolute form because the field is expected to show the station folder
    // as an absolute path when the dialog opens.
    const QString station = QDir(m_station->path()).absolutePath();
    TSelectDirectoryForm dialog;
    dialog.setDirectoryTarget(TSelectDirectoryForm::AdapterFilesFolder);
    QSignalSpy chosen(&dialog, &TSelectDirectoryForm::directoryChosen);
    // Tree items are not widgets, so the click goes to the viewport at the centre of the item's
    // rectangle. A missing item fails inside the lambda, with the path named in the message.
    auto clickFolder = [](QWidget *shown, const QString &path) {
        auto tree = control<FolderTree>(shown, "DirectoryListBox1");
        QTreeWidgetItem *item = tree->itemOf(path);
        QVERIFY2(item, qPrintable(path));
        const QRect rect = tree->visualItemRect(item);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, rect.center());
    };
    whenModal([&](QWidget *shown) {
        auto field = control<QLineEdit>(shown, "EditCurrentDirectory");
        QCOMPARE(field->text(), station);
        // Each click on a folder is expected to copy that folder's path into the field, first the
        // parent and then the child.
        clickFolder(shown, station + QStringLiteral("/Adapters"));
        QCOMPARE(field->text(), station + QStringLiteral("/Adapters"));
        clickFolder(shown, station + QStringLiteral("/Adapters/Line 2"));
        QCOMPARE(field->text(), station + QStringLiteral("/Adapters/Line 2"));
        clickButton(shown, "btnOpen");
    });
    dialog.exec();
    QCOMPARE(chosen.size(), 1);
    QCOMPARE(chosen.first().at(1).toString(), station + QStringLiteral("/Adapters/Line 2"));

    // The tree keeps its folder for the next use.
    whenModal([station](QWidget *shown) {
        QCOMPARE(control<QLineEdit>(shown, "EditCurrentDirectory")->text(),
                 station + QStringLiteral("/Adapters/Line 2"));
    });
    dialog.exec();
}

void TestInputWindows::directoryCancelAndXWriteNothing()
{
    TSelectDirectoryForm dialog;
    dialog.setDirectoryTarget(TSelectDirectoryForm::DataFilesFolder);
    QSignalSpy chosen(&dialog, &TSelectDirectoryForm::directoryChosen);
    // The same dialog and spy serve both buttons. After Cancel and after X, each with "/x" typed,
    // exec returns Rejected, and the spy must still be empty at the end.
    for (const char *button : {"btnCancel", "btclose"}) {
        whenModal([button](QWidget *shown) {
            replaceText(control<QLineEdit>(shown, "EditCurrentDirectory"), QStringLiteral("/x"));
            clickButton(shown, button);
            QVERIFY(!shown->isVisible());
        });
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    }
    QCOMPARE(chosen.size(), 0);
}

void TestInputWindows::directoryDriveBoxShowsDrive()
{
    TSelectDirectoryForm dialog;
    whenModal([](QWidget *shown) {
        auto drives = control<QComboBox>(shown, "DriveComboBox1");
        // The drive box stores each drive's path as item data, so findData locates the root entry.
        // Its row is then clicked in the open list.
        const int root = drives->findData(QDir::rootPath());
        QVERIFY(root >= 0);
        drives->showPopup();
        QAbstractItemView *view = drives->view();
        QTest::mouseClick(view->viewport(),
                          Qt::LeftButton,
                          {},
                          view->visualRect(view->model()->index(root, 0)).center());
        // Choosing the root is expected to set both the field and the tree's folder to the root.
        // The tree then holds a single top-level item, the root's own item.
        QCOMPARE(control<QLineEdit>(shown, "EditCurrentDirectory")->text(), QDir::rootPath());
        auto tree = control<FolderTree>(shown, "DirectoryListBox1");
        QCOMPARE(tree->folder(), QDir::rootPath());
        QCOMPARE(tree->topLevelItemCount(), 1);
        QCOMPARE(tree->topLevelItem(0), tree->itemOf(QDir::rootPath()));
    });
    dialog.exec();
}

void TestInputWindows::windowsHaveShippedControlTexts()
{
    TInputBoxForm box;
    TInputNumberForm number;
    TSelectDirectoryForm directory;
    // Each window is checked against its own section name in the shipped control texts, and none
    // may lack an entry.
    QCOMPARE(MissingControlTexts(&box, QStringLiteral("InputBox")), QStringList());
    QCOMPARE(MissingControlTexts(&number, QStringLiteral("InputNumber")), QStringList());
    QCOMPARE(MissingControlTexts(&directory, QStringLiteral("SelectDirectory")), QStringList());
    // Fields that hold the operator's data take no caption from the translations.
    for (const QWidget *window : {static_cast<QWidget *>(&box),
                                  static_cast<QWidget *>(&number),
                                  static_cast<QWidget *>(&directory)}) {
        for (const QLineEdit *edit : window->findChildren<QLineEdit *>())
            QVERIFY2(ControlKind(edit).isEmpty(), qPrintable(edit->objectName()));
    }
}

QTEST_MAIN(TestInputWindows)
#include "tst_inputwindows.moc"

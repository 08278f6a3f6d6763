/*
 * Drives the station's open and save file dialogs with real mouse and key events and checks the
 * path, filter and state each one reports. init builds a fresh TestStation and a files folder
 * holding sub, a.csv, beta.ziz, gamma.ziz, notes.txt and sub/inner.ziz. It then gives both dialogs
 * that folder, the two filters "*.ziz" and "*.csv", and the default ".ziz". cleanup deletes all
 * three objects, so every test function starts from this same state. Because exec blocks, each
 * test registers a callback with whenModal before calling exec, and that callback works the shown
 * dialog, which it finds by object name through control<T>. Questions the dialogs ask go to
 * m_station->op, whose messageAnswers script the replies and whose asked list is read afterwards.
 */
#include "tests/app/modaldriver.h"
#include "tests/support/testfiles.h"
#include "tests/support/teststation.h"
#include "widgets/openfiledialog.h"
#include "widgets/savefiledialog.h"
#include "widgets/shellfilelist.h"
#include "widgets/widgetoperator.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

class TestFileDialogs : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void saveForcesDefaultExtension_data();
    void saveForcesDefaultExtension();
    void saveTakesTheExtensionOfTheChosenOrTypedEntry_data();
    void saveTakesTheExtensionOfTheChosenOrTypedEntry();
    void saveExistingNoStaysOpenThenCancel();
    void saveExistingYesAsksOnceAndAccepts();
    void saveEmptyNameStaysOpen();
    void saveFilterChoiceSetsMask();
    void saveDoubleClickOnFileOnlyPicks();

    void openPickThenTypedName();
    void openUnknownNameIsNamed();
    void openNameWithoutItsEnding();
    void typedWholePathIsTakenAsItIs_data();
    void typedWholePathIsTakenAsItIs();
    void openDoubleClickFolderThenFile();
    void typedNameMasksList();
    void moveFolderGoesUp();
    void viewMenuSwitchesList_data();
    void viewMenuSwitchesList();
    void newFolderIsNamedInPlace();
    void newFolderNameTakenIsRefused();
    void folderChangeEmptiesNameOtherwiseKept();
    void folderFallsBackToExistingParent();

    void operatorFillsAndReadsTheDialogs();
    void overwriteQuestionUsesStationMessageDialog();

private:
    // Returns the absolute path of the station's "files" folder, or a path below it. For example,
    // folder("sub") gives base + "/sub", and an empty argument gives the base with no trailing
    // slash.
    QString folder(const QString &relative = QString()) const;
    // Creates the parent folders first, so a nested name such as "sub/inner.ziz" can be written.
    void makeFile(const QString &relative);

    // Owned by the test: created in init and deleted in cleanup, once per test function and per
    // data row.
    TestStation *m_station = nullptr;
    TfOpenDialog *m_open = nullptr;
    TfSaveDialog *m_save = nullptr;
};

namespace {
QLineEdit *nameField(QWidget *dialog)
{
    return control<QLineEdit>(dialog, "edFilename");
}

ShellFileList *fileList(QWidget *dialog)
{
    return control<ShellFileList>(dialog, "RzShellList1");
}

// On failure, QVERIFY2 returns only from this helper, so the caller goes on and the test is marked
// failed.
void clickButton(QWidget *dialog, const char *name)
{
    QAbstractButton *button = control<QAbstractButton>(dialog, name);
    QVERIFY2(button, name);
    QTest::mouseClick(button, Qt::LeftButton);
}

// Clicks the centre of the item in whichever view the list shows at the moment, so it works in the
// tree view of the Report style as well as in the list views.
void clickItem(QWidget *dialog, const QString &name)
{
    ShellFileList *list = fileList(dialog);
    const QModelIndex index = list->indexOfName(name);
    QVERIFY2(index.isValid(), qPrintable(name));
    QAbstractItemView *view = list->currentView();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
}

// Sends a plain click before the double click, at the same point, so the item is current before
// the double click acts on it.
void doubleClickItem(QWidget *dialog, const QString &name)
{
    ShellFileList *list = fileList(dialog);
    const QModelIndex index = list->indexOfName(name);
    QVERIFY2(index.isValid(), qPrintable(name));
    QAbstractItemView *view = list->currentView();
    const QPoint at = view->visualRect(index).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
}

// Opens the popup and clicks the row, because saveFilterChoiceSetsMask shows that keys never
// choose an entry.
void chooseFilterEntry(QWidget *dialog, int entry)
{
    auto box = control<QComboBox>(dialog, "filter");
    box->showPopup();
    QAbstractItemView *view = box->view();
    const QRect rect = view->visualRect(view->model()->index(entry, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
}
} // namespace

void TestFileDialogs::init()
{
    m_station = new TestStation;
    // The files below are made inside the station's folder, so the station must be valid first.
    QVERIFY(m_station->isValid());
    QVERIFY(QDir().mkpath(folder(QStringLiteral("sub"))));
    makeFile(QStringLiteral("a.csv"));
    makeFile(QStringLiteral("beta.ziz"));
    makeFile(QStringLiteral("gamma.ziz"));
    makeFile(QStringLiteral("notes.txt"));
    makeFile(QStringLiteral("sub/inner.ziz"));
    m_open = new TfOpenDialog;
    m_save = new TfSaveDialog;
    // Both dialogs get the same setup through their common base. Entry 0 ("*.ziz") is chosen and
    // the list mask and default extension agree with it.
    for (TFileDialogBase *dialog :
         {static_cast<TFileDialogBase *>(m_open), static_cast<TFileDialogBase *>(m_save)}) {
        dialog->setFolder(folder());
        dialog->clearFilters();
        dialog->addFilter(QStringLiteral("Test files"), QStringLiteral("*.ziz"));
        dialog->addFilter(QStringLiteral("Data files"), QStringLiteral("*.csv"));
        dialog->setFilterIndex(0);
        dialog->setListMask(QStringLiteral("*.ziz"));
        dialog->setDefaultExtension(QStringLiteral(".ziz"));
    }
}

void TestFileDialogs::cleanup()
{
    delete m_open;
    delete m_save;
    delete m_station;
}

QString TestFileDialogs::folder(const QString &relative) const
{
    // absolutePath makes these strings comparable with the ChosenPath the dialogs report.
    const QString base = QDir(m_station->path(QStringLiteral("files"))).absolutePath();
    return relative.isEmpty() ? base : base + QLatin1Char('/') + relative;
}

void TestFileDialogs::makeFile(const QString &relative)
{
    const QString path = folder(relative);
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QVERIFY(writeBytes(path, "x;\r\n"));
}

void TestFileDialogs::saveForcesDefaultExtension_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("candidate");
    QTest::newRow("no extension") << "report"
                                  << "report.csv";
    QTest::newRow("other extension") << "report.txt"
                                     << "report.csv";
    QTest::newRow("two dots") << "lot.7.dat"
                              << "lot.7.csv";
    QTest::newRow("into a sub-folder") << "sub/run"
                                       << "sub/run.csv";
    // Only a dot in the file part counts as an extension, so "sub.d/run" keeps its folder name and
    // gains ".csv".
    QTest::newRow("dot only in the folder part") << "sub.d/run"
                                                 << "sub.d/run.csv";
}

void TestFileDialogs::saveForcesDefaultExtension()
{
    QFETCH(QString, typed);
    QFETCH(QString, candidate);
    m_save->setDefaultExtension(QStringLiteral(".csv"));
    // The caller's proposed path is replaced by the typed name, resolved in the dialog's folder.
    m_save->setChosenPath(QStringLiteral("/proposed/by/caller.csv"));
    whenModal([typed](QWidget *dialog) {
        QTest::keyClicks(nameField(dialog), typed);
        clickButton(dialog, "btnSave");
    });
    QCOMPARE(m_save->exec(), int(QDialog::Accepted));
    QVERIFY(m_save->state().Confirmed);
    QCOMPARE(m_save->state().ChosenPath, folder(candidate));
    // None of these targets exists, so no overwrite question may be asked.
    QVERIFY(m_station->op.asked.isEmpty());
}

void TestFileDialogs::saveTakesTheExtensionOfTheChosenOrTypedEntry_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("candidate");
    QTest::newRow("first entry") << 0 << "chart1" << "chart1.ziz";
    QTest::newRow("entry chosen") << 1 << "chart1" << "chart1.csv";
    QTest::newRow("entry typed") << 0 << "chart1.csv" << "chart1.csv";
    QTest::newRow("typed in capitals") << 0 << "chart1.CSV" << "chart1.CSV";
    // The extension is taken from the typed name only when it matches an entry, ignoring case.
    // ".txt" matches none, so entry 1 supplies ".csv".
    QTest::newRow("no entry's extension typed") << 1 << "chart1.txt" << "chart1.csv";
}

void TestFileDialogs::saveTakesTheExtensionOfTheChosenOrTypedEntry()
{
    QFETCH(int, entry);
    QFETCH(QString, typed);
    QFETCH(QString, candidate);
    m_save->setExtensionFromFilter(true);
    whenModal([&](QWidget *dialog) {
        if (entry > 0)
            chooseFilterEntry(dialog, entry);
        QTest::keyClicks(nameField(dialog), typed);
        clickButton(dialog, "btnSave");
    });
    QCOMPARE(m_save->exec(), int(QDialog::Accepted));
    QCOMPARE(m_save->state().ChosenPath, folder(candidate));
}

void TestFileDialogs::saveExistingNoStaysOpenThenCancel()
{
    m_save->setDefaultExtension(QStringLiteral(".csv"));
    m_save->setChosenPath(QStringLiteral("/proposed/by/caller.csv"));
    // "a.txt" becomes "a.csv", which init created, so exactly one overwrite question is asked and
    // it is answered No.
    m_station->op.messageAnswers = {mrNo};
    bool stayedOpen = false;
    whenModal([&stayedOpen, this](QWidget *dialog) {
        QTest::keyClicks(nameField(dialog), QStringLiteral("a.txt"));
        clickButton(dialog, "btnSave");
        // Read inside the callback, because once exec returns the dialog is no longer visible.
        stayedOpen = dialog->isVisible() && !m_save->state().Confirmed;
        clickButton(dialog, "btnCancel");
    });
    QCOMPARE(m_save->exec(), int(QDialog::Rejected));
    QVERIFY(stayedOpen);
    QVERIFY(!m_save->state().Confirmed);
    // After No and then Cancel, the caller's proposed path is left as it was.
    QCOMPARE(m_save->state().ChosenPath, QStringLiteral("/proposed/by/caller.csv"));
    QCOMPARE(m_station->op.asked.size(), 1);
    const ScriptedOperator::Asked &question = m_station->op.asked.first();
    // The question shows the full path followed by fixed wording, as a warning with Yes and No
    // buttons.
    QCOMPARE(question.text,
             folder("a.csv") + QStringLiteral(" ready exist, Overwrite or Append ?"));
    QCOMPARE(question.kind, int(mkWarning));
    QCOMPARE(question.buttons, int(mbYesNo));
}

// "beta" gains ".ziz" and names an existing file. One question is asked, and the single scripted
// Yes accepts it.
void TestFileDialogs::saveExistingYesAsksOnceAndAccepts()
{
    m_station->op.messageAnswers = {mrYes};
    whenModal([](QWidget *dialog) {
        QTest::keyClicks(nameField(dialog), QStringLiteral("beta"));
        clickButton(dialog, "btnSave");
    });
    m_save->exec();
    QVERIFY(m_save->state().Confirmed);
    QCOMPARE(m_save->state().ChosenPath, folder("beta.ziz"));
    QCOMPARE(m_station->op.asked.size(), 1);
    QCOMPARE(m_station->op.unanswered, 0);
}

void TestFileDialogs::saveEmptyNameStaysOpen()
{
    bool stayedOpen = false;
    whenModal([&stayedOpen](QWidget *dialog) {
        clickButton(dialog, "btnSave");
        stayedOpen = dialog->isVisible();
        // Closes through "btclose", a second way out that also ends in Rejected.
        clickButton(dialog, "btclose");
    });
    QCOMPARE(m_save->exec(), int(QDialog::Rejected));
    QVERIFY(stayedOpen);
    QVERIFY(!m_save->state().Confirmed);
    QVERIFY(m_station->op.asked.isEmpty());
}

void TestFileDialogs::saveFilterChoiceSetsMask()
{
    whenModal([this](QWidget *dialog) {
        auto box = control<QComboBox>(dialog, "filter");
        // Keys never choose an entry.
        QTest::keyClick(box, Qt::Key_Down);
        QCOMPARE(box->currentIndex(), 0);
        QTest::keyClicks(nameField(dialog), QStringLiteral("abc"));
        // Choosing an entry empties the typed name and sets the mask to the entry's pattern.
        // Folders come before the matching files.
        chooseFilterEntry(dialog, 1);
        QCOMPARE(box->currentIndex(), 1);
        QCOMPARE(nameField(dialog)->text(), QString());
        QCOMPARE(m_save->listMask(), QStringLiteral("*.csv"));
        QCOMPARE(fileList(dialog)->names(), (QStringList{"sub", "a.csv"}));
    });
    m_save->exec();
    // The chosen entry is still reported after the dialog closes.
    QCOMPARE(m_save->filterIndex(), 1);
}

void TestFileDialogs::saveDoubleClickOnFileOnlyPicks()
{
    bool stayedOpen = false;
    whenModal([&stayedOpen, this](QWidget *dialog) {
        doubleClickItem(dialog, QStringLiteral("gamma.ziz"));
        stayedOpen = dialog->isVisible();
        QCOMPARE(nameField(dialog)->text(), QStringLiteral("gamma.ziz"));
        // In the save dialog a double click on a file only fills the name and marks it picked; it
        // does not confirm.
        QVERIFY(m_save->state().ItemPicked);
    });
    m_save->exec();
    QVERIFY(stayedOpen);
    QVERIFY(!m_save->state().Confirmed);
}

void TestFileDialogs::openPickThenTypedName()
{
    whenModal([this](QWidget *dialog) {
        clickItem(dialog, QStringLiteral("beta.ziz"));
        QCOMPARE(nameField(dialog)->text(), QStringLiteral("beta.ziz"));
        // A click updates ChosenPath at once, before any button is pressed.
        QVERIFY(m_open->state().ItemPicked);
        QCOMPARE(m_open->state().ChosenPath, folder("beta.ziz"));
        // A picked name does not mask the list.
        QCOMPARE(m_open->listMask(), QStringLiteral("*.ziz"));
        clickButton(dialog, "btnOpen");
    });
    m_open->exec();
    QVERIFY(m_open->state().Confirmed);
    QCOMPARE(m_open->state().ChosenPath, folder("beta.ziz"));

    whenModal([this](QWidget *dialog) {
        // ItemPicked starts cleared on the next use, while the name field still holds the previous
        // text.
        QVERIFY(!m_open->state().ItemPicked);
        QLineEdit *name = nameField(dialog);
        QCOMPARE(name->text(), QStringLiteral("beta.ziz"));
        clickItem(dialog, QStringLiteral("beta.ziz"));
        // A click into the name field after a pick empties it and drops the pick, so the typed
        // name is taken instead.
        QTest::mouseClick(name, Qt::LeftButton);
        QCOMPARE(name->text(), QString());
        QVERIFY(!m_open->state().ItemPicked);
        QCOMPARE(m_open->listMask(), QStringLiteral("*.ziz"));
        QTest::keyClicks(name, QStringLiteral("gamma.ziz"));
        clickButton(dialog, "btnOpen");
    });
    m_open->exec();
    QVERIFY(m_open->state().Confirmed);
    QCOMPARE(m_open->state().ChosenPath, folder("gamma.ziz"));
    QVERIFY(m_station->op.asked.isEmpty());
}

void TestFileDialogs::openUnknownNameIsNamed()
{
    bool stayedOpen = false;
    QString listed;
    whenModal([&](QWidget *dialog) {
        QTest::keyClicks(nameField(dialog), QStringLiteral("missing.ziz"));
        clickButton(dialog, "btnOpen");
        stayedOpen = dialog->isVisible();
        // After the message about the missing file, focus returns to the name field so the name
        // can be corrected.
        QCOMPARE(dialog->focusWidget(), nameField(dialog));
        // A folder is no file to open: it opens in the list.
        QTest::mouseClick(nameField(dialog), Qt::LeftButton);
        QTest::keyClicks(nameField(dialog), QStringLiteral("sub"));
        clickButton(dialog, "btnOpen");
        stayedOpen = stayedOpen && dialog->isVisible();
        listed = m_open->folder();
        clickButton(dialog, "btnCancel");
    });
    // Set after whenModal but before exec, which is in time for the question asked during exec.
    m_station->op.messageAnswers = {mrOk};
    QCOMPARE(m_open->exec(), int(QDialog::Rejected));
    QVERIFY(stayedOpen);
    QVERIFY(!m_open->state().Confirmed);
    QCOMPARE(listed, folder(QStringLiteral("sub")));
    QCOMPARE(m_station->op.asked.size(), 1);
    // Only the first name asks: "sub" is a folder, so it raises no question.
    QVERIFY2(m_station->op.asked.at(0).text.contains(QStringLiteral("missing.ziz")),
             qPrintable(m_station->op.asked.at(0).text));
}

// Enter on a name typed without its ending opens the file of the dialog's kind.
void TestFileDialogs::openNameWithoutItsEnding()
{
    whenModal([](QWidget *dialog) {
        QTest::keyClicks(nameField(dialog), QStringLiteral("gamma"));
        // Return works as the Open button. "gamma" gains the ".ziz" default and names gamma.ziz.
        QTest::keyClick(nameField(dialog), Qt::Key_Return);
    });
    QCOMPARE(m_open->exec(), int(QDialog::Accepted));
    QCOMPARE(m_open->state().ChosenPath, folder(QStringLiteral("gamma.ziz")));
    QVERIFY(m_station->op.asked.isEmpty());
}

void TestFileDialogs::typedWholePathIsTakenAsItIs_data()
{
    QTest::addColumn<bool>("save");
    QTest::newRow("save") << true;
    QTest::newRow("open") << false;
}

// A whole path typed into the name field names that file, wherever the list stands.
void TestFileDialogs::typedWholePathIsTakenAsItIs()
{
    QFETCH(bool, save);
    // "lists" lies outside the files folder the dialog shows.
    const QString elsewhere = m_station->path(QStringLiteral("lists"));
    QVERIFY(QDir().mkpath(elsewhere));
    QVERIFY(writeBytes(elsewhere + QStringLiteral("/resultlist.ziz"), "x;\r\n"));
    const QString typed
        = elsewhere + (save ? QStringLiteral("/newlist") : QStringLiteral("/resultlist.ziz"));
    TFileDialogBase *dialog = save ? static_cast<TFileDialogBase *>(m_save) : m_open;
    whenModal([typed, save](QWidget *shown) {
        QTest::keyClicks(nameField(shown), typed);
        clickButton(shown, save ? "btnSave" : "btnOpen");
    });
    QCOMPARE(dialog->exec(), int(QDialog::Accepted));
    QCOMPARE(dialog->state().ChosenPath,
             elsewhere
                 + (save ? QStringLiteral("/newlist.ziz") : QStringLiteral("/resultlist.ziz")));
    QVERIFY(m_station->op.asked.isEmpty());
}

void TestFileDialogs::openDoubleClickFolderThenFile()
{
    bool stayedOpen = false;
    whenModal([&stayedOpen, this](QWidget *dialog) {
        QTest::keyClicks(nameField(dialog), QStringLiteral("x"));
        QTest::mouseClick(nameField(dialog), Qt::LeftButton);
        // Folders stay listed whatever the mask, so "sub" can be reached although "x" was typed.
        doubleClickItem(dialog, QStringLiteral("sub"));
        stayedOpen = dialog->isVisible();
        QCOMPARE(m_open->folder(), folder("sub"));
        QCOMPARE(control<QComboBox>(dialog, "RzShellCombo1")->currentData().toString(),
                 folder("sub"));
        // Only inner.ziz is listed in sub, so the earlier "x" no longer masks the list there.
        QCOMPARE(fileList(dialog)->names(), QStringList{"inner.ziz"});
        // In the open dialog a double click on a file confirms it, unlike the save dialog.
        doubleClickItem(dialog, QStringLiteral("inner.ziz"));
    });
    m_open->exec();
    QVERIFY(stayedOpen);
    QVERIFY(m_open->state().Confirmed);
    QCOMPARE(m_open->state().ChosenPath, folder("sub/inner.ziz"));
}

void TestFileDialogs::typedNameMasksList()
{
    whenModal([this](QWidget *dialog) {
        QTest::keyClicks(nameField(dialog), QStringLiteral("b"));
        // The typed prefix is put before the entry's pattern: "b" and "*.ziz" make "b*.ziz".
        QCOMPARE(m_open->listMask(), QStringLiteral("b*.ziz"));
        QCOMPARE(fileList(dialog)->names(), (QStringList{"sub", "beta.ziz"}));
        QTest::keyClicks(nameField(dialog), QStringLiteral("x"));
        // "bx" matches no file, but the folder stays listed.
        QCOMPARE(fileList(dialog)->names(), QStringList{"sub"});
    });
    m_open->exec();
}

void TestFileDialogs::moveFolderGoesUp()
{
    m_open->setFolder(folder("sub"));
    whenModal([this](QWidget *dialog) {
        // btnMoveFolder goes to the parent folder, and that folder is kept after the dialog
        // closes.
        clickButton(dialog, "btnMoveFolder");
        QCOMPARE(m_open->folder(), folder());
        QVERIFY(fileList(dialog)->names().contains(QStringLiteral("gamma.ziz")));
    });
    m_open->exec();
    QCOMPARE(m_open->folder(), folder());
}

void TestFileDialogs::viewMenuSwitchesList_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("style");
    QTest::newRow("Icon") << "Icon1" << int(ShellFileList::vsIcon);
    QTest::newRow("Small Icon") << "SmallIcon1" << int(ShellFileList::vsSmallIcon);
    QTest::newRow("List") << "List1" << int(ShellFileList::vsList);
    QTest::newRow("Report") << "Report1" << int(ShellFileList::vsReport);
}

void TestFileDialogs::viewMenuSwitchesList()
{
    QFETCH(QString, item);
    QFETCH(int, style);
    // The styles are chosen by triggering the menu's actions by object name rather than by opening
    // the menu.
    auto button = control<QToolButton>(m_open, "btnListFile");
    QVERIFY(button && button->menu());
    // Start from a style other than the one chosen.
    m_open->findChild<QAction *>(style == ShellFileList::vsReport ? "Icon1" : "Report1")->trigger();
    m_open->findChild<QAction *>(item)->trigger();

    ShellFileList *list = fileList(m_open);
    QCOMPARE(int(list->viewStyle()), style);
    // Report shows a tree view. The other styles show a list view: Icon in IconMode, and Small
    // Icon and List in ListMode.
    if (style == ShellFileList::vsReport) {
        QVERIFY(qobject_cast<QTreeView *>(list->currentView()));
    } else {
        auto view = qobject_cast<QListView *>(list->currentView());
        QVERIFY(view);
        QCOMPARE(view->viewMode(),
                 style == ShellFileList::vsIcon ? QListView::IconMode : QListView::ListMode);
    }
    // The style stays for the next use, and the list still picks files.
    whenModal([this](QWidget *dialog) {
        clickItem(dialog, QStringLiteral("gamma.ziz"));
        QCOMPARE(nameField(dialog)->text(), QStringLiteral("gamma.ziz"));
    });
    m_open->exec();
    QCOMPARE(int(list->viewStyle()), style);
}

void TestFileDialogs::newFolderIsNamedInPlace()
{
    whenModal([this](QWidget *dialog) {
        // The folder is created on disk at once under the name "New Folder", and an editor other
        // than the name field takes focus to rename it.
        clickButton(dialog, "btnNewFolder");
        QVERIFY(QFileInfo(folder("New Folder")).isDir());
        QWidget *editor = dialog->focusWidget();
        QVERIFY(qobject_cast<QLineEdit *>(editor) && editor != nameField(dialog));
        // Select all first, so the typed name replaces "New Folder" rather than adding to it.
        QTest::keySequence(editor, QKeySequence::SelectAll);
        QTest::keyClicks(editor, QStringLiteral("Lot 7"));
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents(); // the view commits the editor's text queued
        QVERIFY(QFileInfo(folder("Lot 7")).isDir());
        QVERIFY(!QFileInfo::exists(folder("New Folder")));
        // The renamed folder can be entered at once by a double click.
        doubleClickItem(dialog, QStringLiteral("Lot 7"));
        QCOMPARE(m_open->folder(), folder("Lot 7"));
    });
    m_open->exec();
    QVERIFY(m_station->op.asked.isEmpty());
}

void TestFileDialogs::newFolderNameTakenIsRefused()
{
    whenModal([](QWidget *dialog) {
        clickButton(dialog, "btnNewFolder");
        QWidget *editor = dialog->focusWidget();
        QVERIFY(qobject_cast<QLineEdit *>(editor));
        QTest::keySequence(editor, QKeySequence::SelectAll);
        QTest::keyClicks(editor, QStringLiteral("sub"));
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        // The rename to an existing name is refused and the list is unchanged. Folders are listed
        // first, then the files matching "*.ziz".
        QCOMPARE(fileList(dialog)->names(),
                 (QStringList{"New Folder", "sub", "beta.ziz", "gamma.ziz"}));
    });
    m_open->exec();
    QVERIFY(QFileInfo(folder("New Folder")).isDir());
    // sub and its file are left untouched by the refused rename.
    QVERIFY(QFileInfo::exists(folder("sub/inner.ziz")));
    QCOMPARE(m_station->op.asked.size(), 1);
    QCOMPARE(m_station->op.asked.first().kind, int(mkError));
    // One error message is shown, naming the folder that stays, in quotes.
    QVERIFY(m_station->op.asked.first().text.contains(QStringLiteral("\"New Folder\"")));
}

void TestFileDialogs::folderChangeEmptiesNameOtherwiseKept()
{
    whenModal([](QWidget *dialog) { clickItem(dialog, QStringLiteral("beta.ziz")); });
    m_open->exec();
    m_open->setFolder(folder());
    // Setting the same folder keeps the name the earlier use picked.
    QCOMPARE(nameField(m_open)->text(), QStringLiteral("beta.ziz"));
    m_open->setFolder(folder("sub"));
    // Another folder empties the name, and the list follows the dialog's folder.
    QCOMPARE(nameField(m_open)->text(), QString());
    QCOMPARE(fileList(m_open)->folder(), folder("sub"));
}

void TestFileDialogs::folderFallsBackToExistingParent()
{
    // A folder that does not exist falls back to its nearest existing ancestor: "sub/gone/deeper"
    // gives "sub".
    m_open->setFolder(folder("sub/gone/deeper"));
    QCOMPARE(m_open->folder(), folder("sub"));
    // Relative folders are taken below the station folder.
    m_open->setFolder(QStringLiteral("files"));
    QCOMPARE(m_open->folder(), folder());
}

void TestFileDialogs::operatorFillsAndReadsTheDialogs()
{
    WidgetOperator op;
    // WidgetOperator builds the dialog from this request and reports the outcome as a
    // FileDialogAnswer.
    FileDialogRequest request;
    request.folder = folder();
    request.header = QStringLiteral("Open test file");
    request.filters = {{QStringLiteral("Test files"), QStringLiteral("*.ziz")},
                       {QStringLiteral("Text files"), QStringLiteral("*.txt")}};
    request.preselectedFilter = 1;
    request.defaultExtension = QStringLiteral(".ziz");
    whenModal([&op](QWidget *dialog) {
        // The widget shown is the operator's own open dialog, reused on each call.
        QCOMPARE(dialog, static_cast<QWidget *>(op.openDialog()));
        QCOMPARE(op.openDialog()->headerText(), QStringLiteral("Open test file"));
        // The entry shows its pattern beside its label.
        QCOMPARE(control<QComboBox>(dialog, "filter")->currentText(),
                 QStringLiteral("Text files (*.txt)"));
        // preselectedFilter 1 chooses "*.txt", so only notes.txt is listed beside the folder.
        QCOMPARE(fileList(dialog)->names(), (QStringList{"sub", "notes.txt"}));
        clickItem(dialog, QStringLiteral("notes.txt"));
        clickButton(dialog, "btnOpen");
    });
    FileDialogAnswer answer = op.openFile(request);
    QVERIFY(answer.confirmed);
    QCOMPARE(answer.path, folder("notes.txt"));
    QCOMPARE(answer.filterIndex, 1);

    // A use without a default extension finds the previous one in force.
    request.defaultExtension.clear();
    request.preselectedFilter = 0;
    whenModal([](QWidget *dialog) { clickButton(dialog, "btnCancel"); });
    answer = op.openFile(request);
    QVERIFY(!answer.confirmed);
    // A cancelled dialog answers with an empty path.
    QVERIFY(answer.path.isEmpty());
    QCOMPARE(op.openDialog()->state().DefaultExtension, QStringLiteral(".ziz"));

    request.header = QStringLiteral("Save data file");
    request.defaultExtension = QStringLiteral(".csv");
    // The proposal becomes the ChosenPath, but it is not shown in the name field, and the typed
    // "lot9" gains ".csv".
    request.proposedPath = folder("proposed.csv");
    whenModal([&op, this](QWidget *dialog) {
        QCOMPARE(op.saveDialog()->state().ChosenPath, folder("proposed.csv"));
        QCOMPARE(nameField(dialog)->text(), QString()); // the proposal is not shown
        QTest::keyClicks(nameField(dialog), QStringLiteral("lot9"));
        clickButton(dialog, "btnSave");
    });
    answer = op.saveFile(request);
    QVERIFY(answer.confirmed);
    QCOMPARE(answer.path, folder("lot9.csv"));
}

void TestFileDialogs::overwriteQuestionUsesStationMessageDialog()
{
    WidgetOperator op;
    // Installs op so that the overwrite question goes through its message dialog instead of the
    // scripted replies.
    Operator::install(&op);
    FileDialogRequest request;
    request.folder = folder();
    request.header = QStringLiteral("Save data file");
    request.filters = {{QStringLiteral("Data files"), QStringLiteral("*.csv")}};
    request.defaultExtension = QStringLiteral(".csv");
    QString asked;
    whenModal([&op, &asked](QWidget *dialog) {
        QTest::keyClicks(nameField(dialog), QStringLiteral("a"));
        // The question opens a modal dialog inside this one.
        whenModal([&op, &asked](QWidget *question) {
            QCOMPARE(question, static_cast<QWidget *>(op.messageDialog()));
            // The question's text is read from the "lTitle" label.
            asked = control<QLabel>(question, "lTitle")->text();
            clickButton(question, "btnYes");
        });
        clickButton(dialog, "btnSave");
    });
    const FileDialogAnswer answer = op.saveFile(request);
    // The station's operator is restored before any check, since a failing QCOMPARE returns at
    // once and would leave the local op installed.
    Operator::install(&m_station->op);
    QCOMPARE(asked, folder("a.csv") + QStringLiteral(" ready exist, Overwrite or Append ?"));
    QVERIFY(answer.confirmed);
    QCOMPARE(answer.path, folder("a.csv"));
}

QTEST_MAIN(TestFileDialogs)
#include "tst_filedialogs.moc"

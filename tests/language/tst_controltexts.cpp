/*
 * Tests the control texts that translate a window's controls from a paired text file (.lst) and
 * key file (.dt). Each window section opens with a "***name" line in the text file and a blank
 * line in the key file. The n-th key line, a kind and object name in ComplementKey form, pairs
 * with the n-th text line, whose semicolon-separated columns give one text per language; group
 * items follow between "#" markers, each ended by "|". ControlKind names a control's kind from its
 * class or a "controlKind" property. ApplyControlTexts applies the column set by
 * SetLanguageColumn, and without ravik.lst it writes templates from the design texts instead.
 * MissingControlTexts lists controls that have no entry.
 */
#include "language/controltexts.h"
#include "language/translations.h"

#include "base/stationfolder.h"
#include "tests/support/testfiles.h"
#include "tests/support/teststation.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QDialog>
#include <QMenu>
#include <QTest>
#include <QToolBox>
#include <QToolButton>

namespace {

QString key(const char *plain)
{
    // The key file holds its lines in ComplementKey form, as the template test shows by reading
    // them back equal to key(...).
    return ComplementKey(QLatin1String(plain));
}

} // namespace

// A group bar group as a window author may build it: a caption and a list of items.
class GroupBarGroup : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(QString caption MEMBER m_caption)
    Q_PROPERTY(QStringList items MEMBER m_items)
public:
    using QFrame::QFrame;
    // Exposed through Q_PROPERTY as "caption" and "items"; the tests read the members directly to
    // see what ApplyControlTexts wrote through those properties.
    QString m_caption;
    QStringList m_items;
};

namespace {

// A small window with one control of each way of carrying a caption.
struct SampleWindow
{
    // Parent of every control here except sheet, so all of them die with the struct.
    QWidget window;
    QLabel *label = new QLabel(QStringLiteral("Test file:"), &window);
    QPushButton *start = new QPushButton(QStringLiteral("START"), &window);
    QLineEdit *edit = new QLineEdit(QStringLiteral("0.5"), &window);
    QLabel *status = new QLabel(&window); // a status pane with no design text
    QGroupBox *radios = new QGroupBox(QStringLiteral("Graphic Mode"), &window);
    QRadioButton *major = new QRadioButton(QStringLiteral("Major Result"), radios);
    QRadioButton *minor = new QRadioButton(QStringLiteral("Minor Result"), radios);
    GroupBarGroup *group = new GroupBarGroup(&window);
    QTabWidget *tabs = new QTabWidget(&window);
    // Created without a parent; addTab hands it to the tab widget.
    QWidget *sheet = new QWidget;
    QAction *open = new QAction(QStringLiteral("Open"), &window);
    // Without an object name it is never listed or translated.
    QLabel *unnamed = new QLabel(QStringLiteral("not translated"), &window);

    SampleWindow()
    {
        label->setObjectName(QStringLiteral("LabelTestFile"));
        start->setObjectName(QStringLiteral("BtnSTART"));
        edit->setObjectName(QStringLiteral("Exwert"));
        status->setObjectName(QStringLiteral("statusdate"));
        // Without this declaration a QLabel would be a TLABEL.
        status->setProperty("controlKind", QStringLiteral("TRzStatusPane"));
        radios->setObjectName(QStringLiteral("RadioGroup1"));
        // Declared a radio group, so its two radio buttons become its items rather than controls
        // of their own.
        radios->setProperty("controlKind", QStringLiteral("TRADIOGROUP"));
        group->setObjectName(QStringLiteral("GroupFile"));
        group->setProperty("controlKind", QStringLiteral("TRZGROUP"));
        group->m_caption = QStringLiteral("File");
        group->m_items = QStringList{"New", "Open", "Save"};
        tabs->addTab(sheet, QStringLiteral("Frequency"));
        sheet->setObjectName(QStringLiteral("frequency"));
        // The action's text is translated like any named control, as a TMENUITEM.
        open->setObjectName(QStringLiteral("GroupFileItems1"));
    }
};

} // namespace

class TestControlTexts : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void kindFollowsClassOrDeclaration_data();
    void kindFollowsClassOrDeclaration();
    void controlsAreListedInComponentOrder();
    void appliesCaptionsAndItemsOfTheWindowSection();
    void languageColumnChoosesTheTexts();
    void oddEntriesLeaveDesignTexts();
    void editorAndProgressGetNothing();
    void trimProgressWindowReadsItsOwnSpelling();
    void missingControlFileWritesTemplate();
    void templateMergedBackTranslatesTheWindow();
    void toolBoxPageIsAGroupBarGroup();
    void missingControlTextsListsUnshippedControls();

private:
    void loadControlTexts(const QStringList &lst, const QStringList &dt);
    TestStation *m_station = nullptr;
};

// Runs before the first init, so no TestStation has set the station folder yet.
void TestControlTexts::initTestCase()
{
    // Before any station folder is set, a window shows its design texts and writes nothing.
    QVERIFY(StationFolder::root().isEmpty());
    SampleWindow w;
    ApplyControlTexts(&w.window, QStringLiteral("NoStationProbe"));
    QCOMPARE(w.start->text(), QStringLiteral("START"));
    // With an empty root the files would land at the filesystem root, so that is where a stray
    // write would show.
    QVERIFY(!QFile::exists(QStringLiteral("/Language/NoStationProbe.lst")));
    QVERIFY(!QFile::exists(QStringLiteral("/NoStationProbe.dt")));
}

void TestControlTexts::init()
{
    // Every test gets a fresh station folder, so files written by one test cannot reach the next.
    m_station = new TestStation;
    QVERIFY(m_station->isValid());
    SetLanguageColumn(0);
    CreateTranslationTables();
}

void TestControlTexts::cleanup()
{
    FreeTranslationTables();
    // Put back to column 0 because some tests switch columns.
    SetLanguageColumn(0);
    delete m_station;
    m_station = nullptr;
}

// QVERIFY here returns only from this helper on failure; the test is still marked failed, but the
// caller goes on.
void TestControlTexts::loadControlTexts(const QStringList &lst, const QStringList &dt)
{
    QVERIFY(writeLines(m_station->path(QStringLiteral("Language/ravik.lst")), lst));
    QVERIFY(writeLines(m_station->path(QStringLiteral("Language/ravik.dt")), dt));
    LoadControlTexts();
}

void TestControlTexts::kindFollowsClassOrDeclaration_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("declared");
    QTest::addColumn<QString>("kind");
    // The kind comes from the class unless a controlKind property is set. A declared value is
    // upper-cased ("tPanel" gives TPANEL), a declared kind not in the table gives an empty kind
    // rather than the class's, and an empty declaration opts the control out.
    QTest::newRow("push button") << "QPushButton" << "" << "TBUTTON";
    QTest::newRow("tool button") << "QToolButton" << "" << "TSPEEDBUTTON";
    QTest::newRow("label") << "QLabel" << "" << "TLABEL";
    QTest::newRow("check box") << "QCheckBox" << "" << "TCHECKBOX";
    QTest::newRow("group box") << "QGroupBox" << "" << "TRZGROUPBOX";
    QTest::newRow("line edit") << "QLineEdit" << "" << "TRZEDIT";
    QTest::newRow("action") << "QAction" << "" << "TMENUITEM";
    QTest::newRow("radio button") << "QRadioButton" << "" << "";
    QTest::newRow("plain frame") << "QFrame" << "" << "";
    QTest::newRow("declared panel") << "QFrame" << "tPanel" << "TPANEL";
    QTest::newRow("declared matrix on a label") << "QLabel" << "TVrMatrix" << "TVRMATRIX";
    QTest::newRow("declared unknown kind") << "QLabel" << "TCOMBOBOX" << "";
    QTest::newRow("edit opted out") << "QLineEdit" << "-" << "";
}

void TestControlTexts::kindFollowsClassOrDeclaration()
{
    QFETCH(QString, className);
    QFETCH(QString, declared);
    QFETCH(QString, kind);
    QWidget window;
    QObject *object = nullptr;
    if (className == QLatin1String("QPushButton"))
        object = new QPushButton(&window);
    else if (className == QLatin1String("QToolButton"))
        object = new QToolButton(&window);
    else if (className == QLatin1String("QLabel"))
        object = new QLabel(&window);
    else if (className == QLatin1String("QCheckBox"))
        object = new QCheckBox(&window);
    else if (className == QLatin1String("QGroupBox"))
        object = new QGroupBox(&window);
    else if (className == QLatin1String("QLineEdit"))
        object = new QLineEdit(&window);
    else if (className == QLatin1String("QAction"))
        object = new QAction(&window);
    else if (className == QLatin1String("QRadioButton"))
        object = new QRadioButton(&window);
    else
        object = new QFrame(&window);
    // "-" stands for an empty declaration, which opts the control out.
    if (!declared.isEmpty())
        object->setProperty("controlKind", declared == QLatin1String("-") ? QString() : declared);
    QCOMPARE(ControlKind(object), kind);
}

void TestControlTexts::controlsAreListedInComponentOrder()
{
    SampleWindow w;
    QStringList names;
    // Controls come in the order they were created, and the tab sheet appears under its own object
    // name "frequency".
    for (const QObject *control : TranslatableControls(&w.window))
        names << control->objectName();
    // Unnamed controls, and the radio buttons inside the radio group, are not listed.
    QCOMPARE(names,
             (QStringList{"LabelTestFile", "BtnSTART", "Exwert", "statusdate", "RadioGroup1",
                          "GroupFile", "frequency", "GroupFileItems1"}));

    // A dialog parented to the window has texts of its own; a pop-up menu does not.
    QDialog dialog(&w.window);
    (new QLabel(QStringLiteral("Please wait..."), &dialog))->setObjectName("LabelWait");
    // The menu's action is listed although the menu is a separate window, unlike the dialog's
    // label.
    QMenu menu(&w.window);
    menu.addAction(QStringLiteral("Exit Application"))->setObjectName("ExitApplication1");
    names.clear();
    for (const QObject *control : TranslatableControls(&w.window))
        names << control->objectName();
    QVERIFY(!names.contains("LabelWait"));
    QVERIFY(names.contains("ExitApplication1"));
}

void TestControlTexts::appliesCaptionsAndItemsOfTheWindowSection()
{
    loadControlTexts(
        {"***graphic", "Wrong window;x;x;", "***main", "Prufdatei:;Pruefdatei:;Fichier:;",
         "Go;Los;Aller;", "1.5;1.5;1.5;", "Ready;Bereit;Pret;",
         "Mode;Modus;Mode;#Major;Haupt;Majeur;|Minor;Neben;Mineur;|#",
         "Files;Dateien;Fichiers;#Fresh;Neu;Nouveau;| ; ; ;|Keep;Sichern;Garder;|#",
         "Sweep;Wobbeln;Balayage;", "Load;Laden;Charger;"},
        {"", key("TLABEL;LABEL1;"), "", key("TLABEL;LABELTESTFILE;"), key("TBUTTON;btnstart;"),
         key("TRZEDIT;EXWERT;"), key("TRZSTATUSPANE;STATUSDATE;"),
         key("TRADIOGROUP;RADIOGROUP1;"), key("TRZGROUP;GROUPFILE;"),
         key("TRZTABSHEET;FREQUENCY;"), key("TMENUITEM;GROUPFILEITEMS1;")});
    SampleWindow w;
    ApplyControlTexts(&w.window, QStringLiteral("main"));

    QCOMPARE(w.label->text(), QStringLiteral("Prufdatei:"));
    QCOMPARE(w.start->text(), QStringLiteral("Go"));
    QCOMPARE(w.edit->text(), QStringLiteral("1.5"));
    QCOMPARE(w.status->text(), QStringLiteral("Ready"));
    QCOMPARE(w.radios->title(), QStringLiteral("Mode"));
    QCOMPARE(w.major->text(), QStringLiteral("Major"));
    QCOMPARE(w.minor->text(), QStringLiteral("Minor"));
    QCOMPARE(w.group->m_caption, QStringLiteral("Files"));
    // A blank item column stays a single space rather than being left out or keeping the design
    // text.
    QCOMPARE(w.group->m_items, (QStringList{"Fresh", " ", "Keep"}));
    QCOMPARE(w.tabs->tabText(0), QStringLiteral("Sweep"));
    QCOMPARE(w.open->text(), QStringLiteral("Load"));
    QCOMPARE(w.unnamed->text(), QStringLiteral("not translated"));
    // No operator message is raised while the texts are applied.
    QVERIFY(m_station->op.asked.isEmpty());
}

void TestControlTexts::languageColumnChoosesTheTexts()
{
    loadControlTexts({"***main",
                      "Start;Los;Demarrer;",
                      "Mode;Modus;Mode;#A;Haupt;a;|B;Neben;b;|#"},
                     {"", key("TBUTTON;BTNSTART;"), key("TRADIOGROUP;RADIOGROUP1;")});
    // Column 1 is the second text of each entry; the window name "Main" still finds the "***main"
    // section.
    SetLanguageColumn(1);
    SampleWindow w;
    ApplyControlTexts(&w.window, QStringLiteral("Main"));
    QCOMPARE(w.start->text(), QStringLiteral("Los"));
    QCOMPARE(w.radios->title(), QStringLiteral("Modus"));
    QCOMPARE(w.minor->text(), QStringLiteral("Neben"));
}

void TestControlTexts::oddEntriesLeaveDesignTexts()
{
    // A key line missing from the key file shifts the pairing: the texts of line 1 fall
    // on no key and the label gets the texts meant for the button.
    loadControlTexts({"***main", "Label text;l;l;", "Button text;b;b;", "Only one column;",
                      "Mode;m;m;#One;1;1;|Two;2;2;|Three;3;3;|#", "Unknown;u;u;",
                      "Combo;c;c;", "Empty class;e;e;"},
                     {"", key("TLABEL;LABELTESTFILE;"), key("TRZEDIT;EXWERT;"),
                      key("TRADIOGROUP;RADIOGROUP1;"), key("TBUTTON;NOSUCHBUTTON;"),
                      key("TCOMBOBOX;BTNSTART;"), key(";BTNSTART;")});
    // Column 2 picks the third text, so "Only one column;" has nothing to give.
    SetLanguageColumn(2);
    SampleWindow w;
    ApplyControlTexts(&w.window, QStringLiteral("Main"));
    QCOMPARE(w.label->text(), QStringLiteral("l"));
    QCOMPARE(w.edit->text(), QStringLiteral("b"));
    // "Only one column;" paired with the radio group has no column 2: title kept.
    QCOMPARE(w.radios->title(), QStringLiteral("Graphic Mode"));
    // Both keys naming BTNSTART carry a kind other than the button's TBUTTON (TCOMBOBOX and an
    // empty one), so neither applies.
    QCOMPARE(w.start->text(), QStringLiteral("START"));

    // A third item for a group of two is dropped.
    loadControlTexts({"***main", "Mode;m;m;#One;1;1;|Two;2;2;|Three;3;3;|#"},
                     {"", key("TRADIOGROUP;RADIOGROUP1;")});
    // Applied again to the same window, now with a three-item entry on a two-button group.
    ApplyControlTexts(&w.window, QStringLiteral("Main"));
    QCOMPARE(w.radios->title(), QStringLiteral("m"));
    QCOMPARE(w.major->text(), QStringLiteral("1"));
    QCOMPARE(w.minor->text(), QStringLiteral("2"));
}

void TestControlTexts::editorAndProgressGetNothing()
{
    loadControlTexts({"***editor", "Bold start;b;b;", "***main", "Main start;m;m;"},
                     {"", key("TBUTTON;BTNSTART;"), "", key("TBUTTON;BTNSTART;")});
    SampleWindow w;
    // Editor and Progress windows are left untranslated even when a matching section exists.
    ApplyControlTexts(&w.window, QStringLiteral("Editor"));
    QCOMPARE(w.start->text(), QStringLiteral("START"));
    ApplyControlTexts(&w.window, QStringLiteral("Progress"));
    QCOMPARE(w.start->text(), QStringLiteral("START"));
    // Nor is a template written for them.
    QVERIFY(!QFile::exists(m_station->path(QStringLiteral("Language/Editor.lst"))));
}

void TestControlTexts::trimProgressWindowReadsItsOwnSpelling()
{
    loadControlTexts({"***trimmprogress", "Not loaded;n;n;", "***trimprogress", "Busy;b;b;"},
                     {"", key("TLABEL;LABELTESTFILE;"), "", key("TLABEL;LABELTESTFILE;")});
    SampleWindow w;
    // "TrimmProgress" reads the "***trimprogress" section, not "***trimmprogress".
    ApplyControlTexts(&w.window, QStringLiteral("TrimmProgress"));
    QCOMPARE(w.label->text(), QStringLiteral("Busy"));
}

void TestControlTexts::missingControlFileWritesTemplate()
{
    // Without ravik.lst the next ApplyControlTexts writes templates instead of translating.
    QVERIFY(QFile::remove(m_station->path(QStringLiteral("Language/ravik.lst"))));
    SampleWindow w;
    w.label->setText(QStringLiteral("Two\nlines"));
    auto *restore = new QToolButton(&w.window);
    restore->setObjectName(QStringLiteral("btrestore"));
    restore->setText(QString(QChar(0x2750))); // no single-byte code: left out
    ApplyControlTexts(&w.window, QStringLiteral("Graphic"));

    QCOMPARE(w.start->text(), QStringLiteral("START"));
    // The key template sits at the station root and has no section header. The restore button has
    // no key line because its text cannot be written.
    QCOMPARE(readLines(m_station->path(QStringLiteral("Graphic.dt"))),
             (QStringList{key("TLABEL;LABELTESTFILE;"), key("TBUTTON;BTNSTART;"),
                          key("TRZEDIT;EXWERT;"), key("TRZSTATUSPANE;STATUSDATE;"),
                          key("TRADIOGROUP;RADIOGROUP1;"), key("TRZGROUP;GROUPFILE;"),
                          key("TRZTABSHEET;FREQUENCY;"), key("TMENUITEM;GROUPFILEITEMS1;")}));
    // Each design text fills column 0, and "germany" and "french" fill the other two. The newline
    // becomes a space, the blank status pane becomes " ; ; ;", and group entries carry their items
    // inline.
    QCOMPARE(readLines(m_station->path(QStringLiteral("Language/Graphic.lst"))),
             (QStringList{"Two lines;germany;french;", "START;germany;french;",
                          "0.5;germany;french;", " ; ; ;",
                          "Graphic Mode;germany;french;#Major Result;germany;french;|"
                          "Minor Result;germany;french;|#",
                          "File;germany;french;#New;germany;french;|Open;germany;french;|"
                          "Save;germany;french;|#",
                          "Frequency;germany;french;", "Open;germany;french;"}));
    // Writing the template does not create ravik.lst.
    QVERIFY(!QFile::exists(m_station->path(QStringLiteral("Language/ravik.lst"))));
}

void TestControlTexts::templateMergedBackTranslatesTheWindow()
{
    QVERIFY(QFile::remove(m_station->path(QStringLiteral("Language/ravik.lst"))));
    SampleWindow design;
    // Writes the same two templates directly, without applying any texts.
    WriteControlTextTemplate(&design.window, QStringLiteral("Setup"));

    // The translator fills the "germany" column and merges under a header line.
    QStringList lst{"***setup"};
    for (QString line : readLines(m_station->path(QStringLiteral("Language/Setup.lst"))))
        lst << line.replace(QLatin1String("germany"), QLatin1String("DE"));
    QStringList dt{"***setup"};
    dt << readLines(m_station->path(QStringLiteral("Setup.dt")));
    loadControlTexts(lst, dt);

    SetLanguageColumn(1);
    SampleWindow w;
    ApplyControlTexts(&w.window, QStringLiteral("Setup"));
    QCOMPARE(w.start->text(), QStringLiteral("DE"));
    QCOMPARE(w.minor->text(), QStringLiteral("DE"));
    QCOMPARE(w.group->m_items, (QStringList{"DE", "DE", "DE"}));
    QCOMPARE(w.tabs->tabText(0), QStringLiteral("DE"));
    QCOMPARE(w.open->text(), QStringLiteral("DE"));
    QCOMPARE(w.status->text(), QStringLiteral(" ")); // the empty design text stays blank
}

void TestControlTexts::toolBoxPageIsAGroupBarGroup()
{
    QWidget window;
    auto *bar = new QToolBox(&window);
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("GroupData"));
    page->setProperty("controlKind", QStringLiteral("TRZGROUP"));
    auto *store = new QToolButton(page);
    store->setText(QStringLiteral("Store Data"));
    bar->addItem(page, QStringLiteral("Data"));
    // A tool box page declared TRZGROUP takes its caption from its tool box item text and its
    // items from the tool buttons on it.
    QCOMPARE(ControlCaption(page), QStringLiteral("Data"));
    QCOMPARE(ControlItems(page), QStringList{"Store Data"});

    loadControlTexts({"***main", "Daten;d;d;#Speichern;s;s;|#"},
                     {"", key("TRZGROUP;GROUPDATA;")});
    ApplyControlTexts(&window, QStringLiteral("Main"));
    // The translated caption is written back to the tool box item.
    QCOMPARE(bar->itemText(0), QStringLiteral("Daten"));
    QCOMPARE(store->text(), QStringLiteral("Speichern"));
}

void TestControlTexts::missingControlTextsListsUnshippedControls()
{
    const QString lst = m_station->path(QStringLiteral("check.lst"));
    const QString dt = m_station->path(QStringLiteral("check.dt"));
    // Only the "***main" section counts for the "Main" window. Its key file pairs the label with
    // "***setup", so the label shows as missing.
    QVERIFY(
        writeLines(lst, {"***main", "Start;s;s;", "Mode;m;m;#Major;1;1;|#", "***setup", "x;x;x;"}));
    QVERIFY(writeLines(dt,
                       {"",
                        key("TBUTTON;BTNSTART;"),
                        key("TRADIOGROUP;RADIOGROUP1;"),
                        "",
                        key("TLABEL;LABELTESTFILE;")}));
    SampleWindow w;
    auto *restore = new QToolButton(&w.window);
    restore->setObjectName(QStringLiteral("btrestore"));
    restore->setText(QString(QChar(0x2750)));
    // The blank status pane and the restore button have nothing the files could carry.
    QCOMPARE(MissingControlTexts(&w.window, QStringLiteral("Main"), lst, dt),
             (QStringList{"TLABEL LabelTestFile", "TRZEDIT Exwert",
                          "TRADIOGROUP RadioGroup1 (items)", "TRZGROUP GroupFile",
                          "TRZTABSHEET frequency", "TMENUITEM GroupFileItems1"}));
    // Editor windows are never checked.
    QCOMPARE(MissingControlTexts(&w.window, QStringLiteral("Editor"), lst, dt), QStringList());

    // The shipped files are read from the program's own resources.
    QWidget window;
    auto *label = new QLabel(QStringLiteral("x"), &window);
    label->setObjectName(QStringLiteral("NoWindowHasThisLabel"));
    new QPushButton(QStringLiteral("unnamed"), &window);
    // The unnamed push button is not reported; only the named label, which no shipped window has,
    // is.
    QCOMPARE(MissingControlTexts(&window, QStringLiteral("Setup")),
             QStringList{"TLABEL NoWindowHasThisLabel"});
}

QTEST_MAIN(TestControlTexts)
#include "tst_controltexts.moc"

/*
 * Tests the translation loaders against small fixture files written into a fresh TestStation.
 * Message texts come from ravik.lt. Control texts are built from ravik.lst, paired line by line
 * with the complemented keys in ravik.dt. The tests cover the field splitter, the key complement,
 * message loading and lookup, control loading and the window-to-section mapping. init only creates
 * empty tables, so each test writes its fixtures before calling a loader, and cleanup frees the
 * tables and resets the language column. Warnings are recorded in m_station->op.asked, which the
 * tests read to tell a silent skip from a reported failure.
 */
#include "language/translations.h"

#include "tests/support/testfiles.h"
#include "tests/support/teststation.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

// Gives a key in the stored form that the .dt fixtures hold, made by ComplementKey from its plain
// text.
QString key(const char *plain)
{
    return ComplementKey(QLatin1String(plain));
}

} // namespace

class TestTranslations : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void splitFields_data();
    void splitFields();
    void complementKeyIsItsOwnInverse();

    void messageSectionHeaderMatchesAnyCase();
    void twoFieldEntryLacksItsThirdColumn();
    void entriesAreNumberedByLineInTheirSection();
    void unknownSectionIsSkipped();
    void missingEntriesAndListsGiveEmptyText_data();
    void missingEntriesAndListsGiveEmptyText();
    void longTextsAreCut();
    void textsAreReadAsLatin1();
    void missingMessageFileLoadsNothing();
    void unreadableMessageFileIsReported();
    void tablesAreEmptiedByCreateAndFree();

    void controlTextsPairLinesByNumber();
    void missingKeyLineShiftsLaterPairings();
    void controlLoaderKnowsItsOwnSectionNames();
    void controlTextsNeedBothFiles();
    void windowNamesMapToControlSections_data();
    void windowNamesMapToControlSections();

private:
    TestStation *m_station = nullptr;
    // Fixture paths inside the station directory; writing to them replaces the files the loaders
    // read.
    QString ltPath() const { return m_station->path(QStringLiteral("Language/ravik.lt")); }
    QString lstPath() const { return m_station->path(QStringLiteral("Language/ravik.lst")); }
    QString dtPath() const { return m_station->path(QStringLiteral("Language/ravik.dt")); }
};

void TestTranslations::init()
{
    m_station = new TestStation;
    QVERIFY(m_station->isValid());
    SetLanguageColumn(0);
    CreateTranslationTables();
}

void TestTranslations::cleanup()
{
    FreeTranslationTables();
    SetLanguageColumn(0);
    delete m_station;
    m_station = nullptr;
}

// The rows fix the splitter's rules. Empty fields are dropped, so a closing separator adds
// nothing, while blanks inside fields are kept. A single or double quote keeps separators inside
// until the same quote comes again, and an unclosed quote runs to the end. CR and LF end a field
// and are skipped where a field would start.
void TestTranslations::splitFields_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<QStringList>("fields");

    const QChar semicolon(QLatin1Char(';'));
    QTest::newRow("three fields") << "a;b;c" << semicolon << QStringList{"a", "b", "c"};
    QTest::newRow("closing separator") << "a;b;c;" << semicolon << QStringList{"a", "b", "c"};
    QTest::newRow("empty field dropped") << "a;;b" << semicolon << QStringList{"a", "b"};
    QTest::newRow("blank field kept") << "text; ;" << semicolon << QStringList{"text", " "};
    QTest::newRow("blanks remain") << " a ; b" << semicolon << QStringList{" a ", " b"};
    QTest::newRow("only separators") << ";;;" << semicolon << QStringList{};
    QTest::newRow("empty line") << "" << semicolon << QStringList{};
    QTest::newRow("double quotes keep separators")
        << "\"x;y\";z" << semicolon << QStringList{"\"x;y\"", "z"};
    QTest::newRow("single quotes keep separators")
        << "ab'c;d'e;f" << semicolon << QStringList{"ab'c;d'e", "f"};
    QTest::newRow("other quote inside a quoted stretch")
        << "\"it's;ok\";g" << semicolon << QStringList{"\"it's;ok\"", "g"};
    QTest::newRow("unclosed quote runs to the end")
        << "can't;stop;here" << semicolon << QStringList{"can't;stop;here"};
    QTest::newRow("line breaks skipped at field start")
        << "\r\na;\nb" << semicolon << QStringList{"a", "b"};
    QTest::newRow("line break ends a field")
        << "a\rb;c" << semicolon << QStringList{"a", "b", "c"};
    // With '|' as the separator, semicolons are ordinary characters.
    QTest::newRow("other separator") << "x;1;2|y;3;4|" << QChar(QLatin1Char('|'))
                                     << QStringList{"x;1;2", "y;3;4"};
}

void TestTranslations::splitFields()
{
    QFETCH(QString, line);
    QFETCH(QChar, separator);
    QFETCH(QStringList, fields);
    QCOMPARE(SplitTranslationFields(line, separator), fields);
}

void TestTranslations::complementKeyIsItsOwnInverse()
{
    const QString plain = QStringLiteral("TBUTTON;BTNSTART;");
    const QString stored = ComplementKey(plain);
    // Each character is stored as 255 minus its code, so 'T' (84) becomes 171; applying the
    // complement twice gives the plain text back.
    QCOMPARE(stored.at(0), QChar(255 - 'T'));
    QCOMPARE(stored.at(7), QChar(255 - ';'));
    QCOMPARE(ComplementKey(stored), plain);
}

void TestTranslations::messageSectionHeaderMatchesAnyCase()
{
    // Section names match in any case, and the language column picks which field MessageText
    // returns.
    QVERIFY(writeLines(ltPath(),
                       {"***Main",
                        "First;Erste;Premier;",
                        "Second;Zweite;Deuxieme;",
                        "***SeTuP",
                        "Apply;Anwenden;Appliquer;"}));
    LoadMessageTexts();
    QCOMPARE(MessageText(tlMain, 0), QStringLiteral("First"));
    QCOMPARE(MessageText(tlMain, 1), QStringLiteral("Second"));
    QCOMPARE(MessageText(tlSetup, 0), QStringLiteral("Apply"));
    SetLanguageColumn(1);
    QCOMPARE(MessageText(tlMain, 1), QStringLiteral("Zweite"));
    SetLanguageColumn(2);
    QCOMPARE(MessageText(tlSetup, 0), QStringLiteral("Appliquer"));
}

void TestTranslations::twoFieldEntryLacksItsThirdColumn()
{
    // The split drops the empty field after the closing ';' and leaves two fields. Column 1
    // therefore keeps the single blank, and column 2 has no text and gives an empty string.
    QVERIFY(writeLines(ltPath(), {"***main", "text; ;"}));
    LoadMessageTexts();
    QCOMPARE(MessageText(tlMain, 0), QStringLiteral("text"));
    SetLanguageColumn(1);
    QCOMPARE(MessageText(tlMain, 0), QStringLiteral(" "));
    SetLanguageColumn(2);
    QCOMPARE(MessageText(tlMain, 0), QString());
}

void TestTranslations::entriesAreNumberedByLineInTheirSection()
{
    // An empty line is an entry without texts; a section that comes again starts at 0
    // and replaces the texts of the numbers it gives.
    QVERIFY(writeLines(ltPath(),
                       {"***step",
                        "zero;0;0;",
                        "",
                        "two;2;2;",
                        "\"quoted;text\";q;q;",
                        "***change",
                        "c0;c;c;",
                        "***step",
                        "ZERO;0;0;"}));
    LoadMessageTexts();
    QCOMPARE(MessageText(tlStep, 0), QStringLiteral("ZERO"));
    QCOMPARE(MessageText(tlStep, 1), QString());
    QCOMPARE(MessageText(tlStep, 2), QStringLiteral("two"));
    // The quotes protect the semicolon and stay part of the text.
    QCOMPARE(MessageText(tlStep, 3), QStringLiteral("\"quoted;text\""));
    QCOMPARE(MessageText(tlChange, 0), QStringLiteral("c0"));
}

void TestTranslations::unknownSectionIsSkipped()
{
    // Lines before the first header and lines under an unknown name belong to no list. "*** main",
    // with its blank, is not read as the main section, so its entry is lost as well, and neither
    // main nor graphic gets a second text.
    QVERIFY(writeLines(ltPath(),
                       {"stray;before;header;",
                        "***main",
                        "m0;m;m;",
                        "***nosuchwindow",
                        "x;x;x;",
                        "y;y;y;",
                        "*** main",
                        "blank;before;name;",
                        "***graphic",
                        "g0;g;g;"}));
    LoadMessageTexts();
    QCOMPARE(MessageText(tlMain, 0), QStringLiteral("m0"));
    QCOMPARE(MessageText(tlMain, 1), QString());
    QCOMPARE(MessageText(tlGraphic, 0), QStringLiteral("g0"));
    QCOMPARE(MessageText(tlGraphic, 1), QString());
}

void TestTranslations::missingEntriesAndListsGiveEmptyText_data()
{
    QTest::addColumn<int>("list");
    QTest::addColumn<int>("number");
    // Out-of-range numbers and list indices, and a list whose section has no entries, all give an
    // empty string.
    QTest::newRow("beyond the list") << int(tlMain) << 2;
    QTest::newRow("negative number") << int(tlMain) << -1;
    QTest::newRow("list below 0") << -1 << 0;
    QTest::newRow("list above 22") << 23 << 0;
    QTest::newRow("list without entries") << int(tlTrimm) << 0;
}

void TestTranslations::missingEntriesAndListsGiveEmptyText()
{
    QFETCH(int, list);
    QFETCH(int, number);
    QVERIFY(writeLines(ltPath(), {"***main", "a;a;a;", "b;b;b;", "***trimm"}));
    LoadMessageTexts();
    // Confirms the file loaded before the missing case is checked, so an empty result can't come
    // from a failed load.
    QCOMPARE(MessageText(tlMain, 1), QStringLiteral("b"));
    QCOMPARE(MessageText(list, number), QString());
}

void TestTranslations::longTextsAreCut()
{
    // Both column 0 and column 2 hold the long text and must come back cut to MaxMessageTextLength
    // characters.
    const QString longText(300, QLatin1Char('x'));
    QVERIFY(writeLines(ltPath(), {"***main", longText + ";short;" + longText + ";"}));
    LoadMessageTexts();
    QCOMPARE(MessageText(tlMain, 0), longText.left(MaxMessageTextLength));
    SetLanguageColumn(2);
    QCOMPARE(MessageText(tlMain, 0).size(), qsizetype(MaxMessageTextLength));
}

void TestTranslations::textsAreReadAsLatin1()
{
    // Bytes above 127 are taken as Latin-1 code points, so 0xB5 becomes U+00B5 and is not treated
    // as broken UTF-8.
    QVERIFY(writeBytes(ltPath(), "***main\r\n5 \xb5H;\xe4nderung;fran\xe7\x61is;\r\n"));
    LoadMessageTexts();
    QCOMPARE(MessageText(tlMain, 0), QString::fromUtf8("5 \u00b5H"));
    SetLanguageColumn(1);
    QCOMPARE(MessageText(tlMain, 0), QString::fromUtf8("\u00e4nderung"));
}

void TestTranslations::missingMessageFileLoadsNothing()
{
    // A missing file leaves the tables empty and raises no warning.
    QVERIFY(QFile::remove(ltPath()));
    LoadMessageTexts();
    QCOMPARE(MessageText(tlMain, 0), QString());
    QVERIFY(m_station->op.asked.isEmpty());
}

void TestTranslations::unreadableMessageFileIsReported()
{
    QVERIFY(QFile::remove(ltPath()));
    // A directory at the file's path exists but can't be read as a file, which must give exactly
    // one warning that names the path.
    QVERIFY(QDir().mkpath(ltPath()));
    LoadMessageTexts();
    QCOMPARE(MessageText(tlMain, 0), QString());
    QCOMPARE(m_station->op.asked.size(), 1);
    QVERIFY(m_station->op.asked.first().text.contains(ltPath()));
    QCOMPARE(m_station->op.asked.first().kind, int(mkWarning));
}

void TestTranslations::tablesAreEmptiedByCreateAndFree()
{
    QVERIFY(writeLines(ltPath(), {"***main", "a;a;a;"}));
    QVERIFY(writeLines(lstPath(), {"***main", "Caption;c;c;"}));
    QVERIFY(writeLines(dtPath(), {"***main", key("TLABEL;LABEL1;")}));
    LoadMessageTexts();
    LoadControlTexts();
    QCOMPARE(MessageText(tlMain, 0), QStringLiteral("a"));
    QVERIFY(LoadedControlTexts(QStringLiteral("main")));

    // FreeTranslationTables empties the message and control tables alike.
    FreeTranslationTables();
    QCOMPARE(MessageText(tlMain, 0), QString());
    QVERIFY(!LoadedControlTexts(QStringLiteral("main")));

    // CreateTranslationTables discards texts loaded before it, so loading has to come after
    // creating.
    LoadMessageTexts();
    CreateTranslationTables();
    QCOMPARE(MessageText(tlMain, 0), QString());
}

void TestTranslations::controlTextsPairLinesByNumber()
{
    QVERIFY(writeLines(lstPath(),
                       {"***Main",
                        "Start;Start;Demarrer;",
                        "Open;Oeffnen;Ouvrir;",
                        "***SETUP",
                        "Close;Schliessen;Fermer;"}));
    // Keys pair with .lst lines by position in the file, headers included: the "not used" lines
    // stand opposite the two section headers and are never read as keys. Each section keeps whole
    // .lst lines as texts and the stored keys unchanged.
    QVERIFY(writeLines(dtPath(),
                       {"not used",
                        key("TBUTTON;BTNSTART;"),
                        key("TMENUITEM;OPEN;"),
                        "not used",
                        key("TBUTTON;BTCLOSE;")}));
    LoadControlTexts();

    const ControlTextSection *main = LoadedControlTexts(QStringLiteral("main"));
    QVERIFY(main);
    QCOMPARE(main->texts,
             (QStringList{"Start;Start;Demarrer;", "Open;Oeffnen;Ouvrir;"}));
    QCOMPARE(main->keys, (QStringList{key("TBUTTON;BTNSTART;"), key("TMENUITEM;OPEN;")}));
    const ControlTextSection *setup = LoadedControlTexts(QStringLiteral("setup"));
    QVERIFY(setup);
    QCOMPARE(setup->keys, QStringList{key("TBUTTON;BTCLOSE;")});
    QCOMPARE(setup->texts, QStringList{"Close;Schliessen;Fermer;"});
}

void TestTranslations::missingKeyLineShiftsLaterPairings()
{
    QVERIFY(writeLines(lstPath(), {"***main", "One;1;1;", "Two;2;2;", "Three;3;3;"}));
    QVERIFY(writeLines(dtPath(), {"***main", key("TLABEL;TWO;"), key("TLABEL;THREE;")}));
    LoadControlTexts();
    const ControlTextSection *main = LoadedControlTexts(QStringLiteral("main"));
    QVERIFY(main);
    QCOMPARE(main->keys, (QStringList{key("TLABEL;TWO;"), key("TLABEL;THREE;"), QString()}));
    QCOMPARE(main->texts, (QStringList{"One;1;1;", "Two;2;2;", "Three;3;3;"}));
}

void TestTranslations::controlLoaderKnowsItsOwnSectionNames()
{
    // Only section names the control loader knows are kept. "trimprogress" and "editor" are kept,
    // while "trimmprogress" and "elsewhere" are dropped along with their lines.
    QVERIFY(writeLines(lstPath(),
                       {"***trimprogress",
                        "Busy;b;b;",
                        "***trimmprogress",
                        "Lost;l;l;",
                        "***editor",
                        "Bold;f;f;",
                        "***elsewhere",
                        "Gone;g;g;"}));
    // Blank .dt lines stand opposite the headers so that each entry line gets a key.
    QVERIFY(writeLines(dtPath(),
                       {"",
                        key("TLABEL;L1;"),
                        "",
                        key("TLABEL;L2;"),
                        "",
                        key("TMENUITEM;BOLD;"),
                        "",
                        key("TLABEL;L3;")}));
    LoadControlTexts();
    QVERIFY(LoadedControlTexts(QStringLiteral("trimprogress")));
    QCOMPARE(LoadedControlTexts(QStringLiteral("trimprogress"))->texts,
             QStringList{"Busy;b;b;"});
    QVERIFY(!LoadedControlTexts(QStringLiteral("trimmprogress")));
    QVERIFY(LoadedControlTexts(QStringLiteral("editor")));
    QVERIFY(!LoadedControlTexts(QStringLiteral("elsewhere")));
}

void TestTranslations::controlTextsNeedBothFiles()
{
    // With either file missing the main section isn't loaded, and no warning is raised.
    QVERIFY(writeLines(lstPath(), {"***main", "Start;s;s;"}));
    QVERIFY(writeLines(dtPath(), {"***main", key("TBUTTON;BTNSTART;")}));
    QVERIFY(QFile::remove(dtPath()));
    LoadControlTexts();
    QVERIFY(!LoadedControlTexts(QStringLiteral("main")));

    QVERIFY(writeLines(dtPath(), {"***main", key("TBUTTON;BTNSTART;")}));
    QVERIFY(QFile::remove(lstPath()));
    LoadControlTexts();
    QVERIFY(!LoadedControlTexts(QStringLiteral("main")));
    QVERIFY(m_station->op.asked.isEmpty());
}

void TestTranslations::windowNamesMapToControlSections_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("section");
    // Window names map to control sections in any case. TrimmProgress maps to the section spelled
    // with one m, while Editor and Progress map to no section, even though the loader keeps an
    // "editor" section.
    QTest::newRow("main") << "Main" << "main";
    QTest::newRow("any case") << "GRAPHSETUP" << "graphsetup";
    QTest::newRow("trim progress") << "TrimmProgress" << "trimprogress";
    QTest::newRow("editor gets nothing") << "Editor" << "";
    QTest::newRow("progress gets nothing") << "Progress" << "";
}

void TestTranslations::windowNamesMapToControlSections()
{
    QFETCH(QString, window);
    QFETCH(QString, section);
    QCOMPARE(ControlSectionForWindow(window), section);
}

// Runs the tests with a non-GUI application object.
QTEST_GUILESS_MAIN(TestTranslations)
#include "tst_translations.moc"

/*
 * Checks the catalogue shipped as a Qt resource against the texts the station asks for. It checks
 * that every text list has a section, that each entry line splits into exactly LanguageColumnCount
 * fields with CRLF endings, and that chosen list and number pairs give real words in every
 * language column. The same check covers the pairs cited in the sources. init builds a TestStation
 * and loads message texts in column 0 before each test, and cleanup frees the tables and resets
 * the column, so a test may switch columns freely. The last test scans the project sources with a
 * regular expression and looks up each literal MessageText call in the loaded tables.
 */
#include "language/translations.h"

#include "tests/support/teststation.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

// The shipped `Language/ravik.lt` against the texts the station asks for.

namespace {

// A text equal to this string counts as missing, as a blank one does.
const QString filler = QStringLiteral("-");

// One MessageText call found in scanned source text.
struct MessageCall
{
    QString list; // the enum name, "tlMain"
    // The literal second argument, parsed as a decimal number.
    int number = 0;
    // 1-based line of the scanned text on which the call starts.
    int line = 0;
};

// Every MessageText call with a list enum and a literal number in `source`.
QList<MessageCall> messageCalls(const QString &source)
{
    // Matches only a list enum that starts with "tl" followed by letters, and a plain decimal
    // number, with any whitespace (line breaks included) around the arguments. The \b keeps longer
    // names such as NotMessageText from matching. It is static so it is compiled once.
    static const QRegularExpression call(
        QStringLiteral(R"(\bMessageText\s*\(\s*(tl[A-Za-z]+)\s*,\s*(\d+)\s*\))"));
    QList<MessageCall> calls;
    for (const QRegularExpressionMatch &m : call.globalMatch(source)) {
        const int line = int(source.left(m.capturedStart()).count(QLatin1Char('\n'))) + 1;
        calls.append({m.captured(1), m.captured(2).toInt(), line});
    }
    return calls;
}

// Returns the list whose TextListName equals the enum name without its first two characters,
// lowercased, or -1 when no list has that name.
int listOfEnumName(const QString &name)
{
    // "tlGaussGraphOption" names the list "gaussgraphoption".
    const QString section = name.mid(2).toLower();
    for (int list = 0; list < TextListCount; ++list) {
        if (TextListName(list) == section)
            return list;
    }
    return -1;
}

QByteArray shippedCatalogue()
{
    // When the resource can't be opened an empty array comes back, which the emptiness and
    // line-ending checks then fail on.
    QFile file(QStringLiteral(":/station/Language/ravik.lt"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestLanguageCatalogue : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void everyListHasItsSection();
    void everyEntryLineHasThreeColumnsAndCrLf();
    void citedTextsHaveWords_data();
    void citedTextsHaveWords();
    void wordsTheRunLogicCompares();
    void scannerFindsLiteralCalls();
    void everyCallInTheSourcesHasAnEntry();

private:
    TestStation *m_station = nullptr;
};

void TestLanguageCatalogue::init()
{
    // Each test gets its own station, and the tables are created before LoadMessageTexts fills
    // them.
    m_station = new TestStation;
    QVERIFY(m_station->isValid());
    SetLanguageColumn(0);
    CreateTranslationTables();
    LoadMessageTexts();
}

void TestLanguageCatalogue::cleanup()
{
    // Resetting the column as well keeps a test that switched columns from leaving later tests
    // reading another language.
    FreeTranslationTables();
    SetLanguageColumn(0);
    delete m_station;
    m_station = nullptr;
}

void TestLanguageCatalogue::everyListHasItsSection()
{
    const QString text = QString::fromLatin1(shippedCatalogue());
    QVERIFY(!text.isEmpty());
    for (int list = 0; list < TextListCount; ++list) {
        // Demanding "\r\n" right after the name means a header whose name only begins with the
        // list name doesn't count; case is ignored.
        const QString header = QStringLiteral("***") + TextListName(list) + QStringLiteral("\r\n");
        QVERIFY2(text.contains(header, Qt::CaseInsensitive), qPrintable(header));
    }
}

void TestLanguageCatalogue::everyEntryLineHasThreeColumnsAndCrLf()
{
    const QByteArray bytes = shippedCatalogue();
    QVERIFY(bytes.endsWith("\r\n"));
    // Equal counts mean every line feed follows a carriage return and every carriage return comes
    // before a line feed, so no lone CR or LF is left.
    QCOMPARE(bytes.count('\n'), bytes.count("\r\n"));
    QCOMPARE(bytes.count('\r'), bytes.count("\r\n"));
    QStringList bad;
    const QStringList lines = QString::fromLatin1(bytes).split(QStringLiteral("\r\n"));
    // Splitting on the final CRLF leaves an empty last element, which the bound i + 1 < size
    // skips: "a\r\nb\r\n" splits into "a", "b", "" and only the first two are checked.
    for (int i = 0; i + 1 < lines.size(); ++i) {
        // Section headers are not entries and have no columns.
        if (lines.at(i).startsWith(QLatin1String("***")))
            continue;
        // A stray quote or ";" inside a text would change the number of columns.
        if (SplitTranslationFields(lines.at(i), QLatin1Char(';')).size() != LanguageColumnCount)
            bad << QStringLiteral("line %1: %2").arg(i + 1).arg(lines.at(i));
    }
    QVERIFY2(bad.isEmpty(), qPrintable(bad.join(QLatin1Char('\n'))));
}

void TestLanguageCatalogue::citedTextsHaveWords_data()
{
    QTest::addColumn<int>("list");
    QTest::addColumn<QList<int>>("numbers");

    QList<int> main{0,  9,  11, 13, 14, 15, 16, 17, 18, 20, 21, 22, 35, 51, 52, 53, 54,
                    55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 69, 70, 72, 73, 74,
                    75, 76, 77, 78, 79, 82};
    for (int n = 23; n <= 34; ++n)
        main << n;
    for (int n = 38; n <= 48; ++n)
        main << n;
    for (int n = 83; n <= 88; ++n)
        main << n;
    QList<int> graphic{16, 18,  21,  22,  24,  25,  31,  32,  34,  35,  45,  73,  75,
                       77, 84,  85,  87,  89,  90,  91,  92,  93,  94,  95,  96,  97,
                       98, 99, 128, 136, 146, 149};
    for (int n = 0; n <= 13; ++n)
        graphic << n;
    for (int line = 1; line <= 10; ++line)
        graphic << 51 + 2 * line;

    QTest::newRow("main") << int(tlMain) << main;
    QTest::newRow("graphic") << int(tlGraphic) << graphic;
    QTest::newRow("setup") << int(tlSetup) << QList<int>{0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11};
    QTest::newRow("step") << int(tlStep) << QList<int>{0, 1, 2, 3, 4};
    QTest::newRow("change") << int(tlChange) << QList<int>{0, 1, 2, 3, 4};
    QTest::newRow("changepassword") << int(tlChangePassword) << QList<int>{0, 1};
    QTest::newRow("fileinformation")
        << int(tlFileInformation) << QList<int>{0, 1, 2, 3, 4, 6, 7, 8};
    QTest::newRow("gaussgraphoption")
        << int(tlGaussGraphOption)
        << QList<int>{0, 1, 2, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
    QTest::newRow("printstatus") << int(tlPrintStatus) << QList<int>{0, 1, 2, 3, 4, 5, 6};
    QTest::newRow("inputbox") << int(tlInputBox) << QList<int>{0};
    QTest::newRow("inputnumber") << int(tlInputNumber) << QList<int>{0, 1};
    QTest::newRow("graphsetup") << int(tlGraphSetup) << QList<int>{0, 1, 5};
}

void TestLanguageCatalogue::citedTextsHaveWords()
{
    QFETCH(int, list);
    QFETCH(QList<int>, numbers);
    QStringList lacking;
    // Every number is checked in every language column, and all gaps are gathered so one failure
    // reports them all.
    for (int column = 0; column < LanguageColumnCount; ++column) {
        SetLanguageColumn(column);
        for (int number : numbers) {
            const QString text = MessageText(list, number);
            if (text.trimmed().isEmpty() || text == filler)
                lacking << QStringLiteral("%1 text %2 column %3")
                               .arg(TextListName(list))
                               .arg(number)
                               .arg(column);
        }
    }
    QVERIFY2(lacking.isEmpty(), qPrintable(lacking.join(QLatin1Char('\n'))));
}

void TestLanguageCatalogue::wordsTheRunLogicCompares()
{
    // These equalities must hold in each language column, not only in the first.
    for (int column = 0; column < LanguageColumnCount; ++column) {
        SetLanguageColumn(column);
        // The test-file loader knows a header line by its first letter.
        QVERIFY(MessageText(tlMain, 82).startsWith(QLatin1Char('L')));
        // Store Data compares the test file label of a new program with main text 51.
        QCOMPARE(MessageText(tlMain, 45), MessageText(tlMain, 51));
        // The START caption carries the run state: ready (0, 38, 44) or stop (42, 43).
        QCOMPARE(MessageText(tlMain, 0), MessageText(tlMain, 38));
        QCOMPARE(MessageText(tlMain, 44), MessageText(tlMain, 38));
        QCOMPARE(MessageText(tlMain, 42), MessageText(tlMain, 43));
        QVERIFY(MessageText(tlMain, 38) != MessageText(tlMain, 43));
    }
}

void TestLanguageCatalogue::scannerFindsLiteralCalls()
{
    // Only two calls qualify. The others use a variable list, a variable number, or a longer
    // function name. The second call spans a line break and has spaces around its arguments.
    const QString source = QStringLiteral("x = MessageText(tlMain, 73);\n"
                                          "y = MessageText( tlGraphSetup ,\n 5 ) + z;\n"
                                          "MessageText(list, 3); MessageText(tlSetup, n);\n"
                                          "NotMessageText(tlMain, 1);");
    const QList<MessageCall> calls = messageCalls(source);
    QCOMPARE(calls.size(), 2);
    QCOMPARE(calls.at(0).list, QStringLiteral("tlMain"));
    QCOMPARE(calls.at(0).number, 73);
    QCOMPARE(calls.at(0).line, 1);
    QCOMPARE(calls.at(1).list, QStringLiteral("tlGraphSetup"));
    QCOMPARE(calls.at(1).number, 5);
    // Also checks the enum-name mapping for a two-word name and for a name that no list has.
    QCOMPARE(listOfEnumName(calls.at(1).list), int(tlGraphSetup));
    QCOMPARE(listOfEnumName(QStringLiteral("tlGaussGraphOption")), int(tlGaussGraphOption));
    QCOMPARE(listOfEnumName(QStringLiteral("tlNoSuchList")), -1);
}

void TestLanguageCatalogue::everyCallInTheSourcesHasAnEntry()
{
    // RAVIK_SOURCE_DIR comes from the build as a string literal; every .cpp and .h file below it
    // is scanned.
    const QString root = QStringLiteral(RAVIK_SOURCE_DIR);
    QStringList problems;
    QDirIterator it(root,
                    {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                    QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Strips the root and the separator after it, giving the path relative to the root.
        const QString relative = path.mid(root.size() + 1);
        // Build folders hold generated copies; tests read their own fixture catalogues.
        if (relative.startsWith(QLatin1String("build")) || relative.startsWith(QLatin1String("."))
            || relative.startsWith(QLatin1String("tests/")))
            continue;
        QFile file(path);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
        // Sources are read as UTF-8, and each literal call is looked up in the tables that init
        // loaded in column 0.
        for (const MessageCall &call : messageCalls(QString::fromUtf8(file.readAll()))) {
            const int list = listOfEnumName(call.list);
            const QString text = MessageText(list, call.number);
            // An unknown enum name gives list -1. MessageText is still called for it, and the list
            // < 0 test reports it whatever text comes back.
            if (list < 0 || text.trimmed().isEmpty() || text == filler)
                problems << QStringLiteral("%1:%2: MessageText(%3, %4) has no text in ravik.lt")
                                .arg(relative)
                                .arg(call.line)
                                .arg(call.list)
                                .arg(call.number);
        }
    }
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

// Runs the tests with a non-GUI application object.
QTEST_GUILESS_MAIN(TestLanguageCatalogue)
#include "tst_languagecatalogue.moc"

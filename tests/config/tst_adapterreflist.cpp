/*
 * Tests the adapter reference list: a text file whose first line is a header, followed by up to
 * fifteen "contact-channel;" records that map contacts 1 to 15 onto channels. The list is one
 * shared object reached through AdapterRefList(), so init rebuilds the station, resets the list
 * and clears its name before each test. Each test writes bytes to the station's Ziz folder through
 * write, loads them with LoadAdapterList and then checks adapterContacts(), channel lookups,
 * refused files, or the name and caption shown for a list.
 */
#include "config/adapterreflist.h"

#include "testprogram/testprogram.h"
#include "tests/support/adaptercontacts.h"
#include "tests/support/testfiles.h"
#include "tests/support/teststation.h"

#include <QSignalSpy>
#include <QTest>

class TestAdapterRefList : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void load_data();
    void load();
    void unusableListsAreRefusedAndChangeNothing_data();
    void unusableListsAreRefusedAndChangeNothing();
    void channelOfAContactNumber();
    void namesAndCaptions();
    void plainNameOfAHeaderEntry_data();
    void plainNameOfAHeaderEntry();

private:
    QString write(const QByteArray &bytes);
    std::optional<TestStation> m_station;
};

// The list is global state, so without this reset a load or name from an earlier test would show
// up in the next one.
void TestAdapterRefList::init()
{
    m_station.emplace();
    ResetAdapterList();
    AdapterRefList().clearName();
}

void TestAdapterRefList::cleanup()
{
    m_station.reset();
}

// Every call overwrites the same Ziz/Test.ada, which is why the error checks below look for
// "Test.ada" in the message.
QString TestAdapterRefList::write(const QByteArray &bytes)
{
    const QString path = m_station->path(QStringLiteral("Ziz/Test.ada"));
    writeBytes(path, bytes);
    return path;
}

void TestAdapterRefList::load_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("expected");
    // The loader does not parse the header line as a record; the refusal tests show that a bare
    // "h" is enough as a header.
    const QByteArray header = "Jan 15, 2024;10:30:00 AM;X.ziz;Test.ada;\r\n";

    QByteArray full = header;
    QStringList shifted;
    // For k = 1 this writes "1-30;", so contact 1 maps to channel 30; for k = 15 it writes
    // "15-16;".
    for (int k = 1; k <= 15; ++k) {
        full += QByteArray::number(k) + '-' + QByteArray::number(31 - k) + ";\r\n";
        shifted << QString::number(31 - k);
    }
    QTest::newRow("all fifteen contacts") << full << shifted;

    QStringList partial = identityContacts();
    partial[0] = "12";
    partial[1] = "3";
    // The first record fills contact 1 and the second fills contact 2, whatever number each record
    // starts with, so "3-12" gives contact 1 channel 12. Contacts without a record keep their
    // identity channel.
    QTest::newRow("records count by position, not by their number") << header + "3-12;\r\n1-3;\r\n"
                                                                    << partial;

    partial = identityContacts();
    partial[0] = "12";
    // In "1-12-5" the text after the second dash is dropped, so the channel is 12.
    QTest::newRow("a second dash cuts the channel") << header + "1-12-5;\r\n" << partial;
    QTest::newRow("only the header line") << header << identityContacts();

    QByteArray extra = full + "16-4;\r\n17-x;\r\n";
    // Record 17 has a channel that is not a number, yet the load still succeeds, because records
    // past the fifteenth are never parsed.
    QTest::newRow("records after the fifteenth are not read") << extra << shifted;
}

void TestAdapterRefList::load()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, expected);
    QSignalSpy changed(&AdapterRefList(), &TAdapterRefList::contactsChanged);
    // An empty string means success, and each successful load emits contactsChanged exactly once.
    QCOMPARE(LoadAdapterList(write(bytes)), QString());
    QCOMPARE(adapterContacts(), expected);
    QCOMPARE(changed.size(), 1);
    ResetAdapterList();
    QCOMPARE(adapterContacts(), identityContacts());
}

void TestAdapterRefList::unusableListsAreRefusedAndChangeNothing_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("mention");
    QTest::newRow("channel that is no number")
        << QByteArray("h\r\n1-2;\r\n2-two;\r\n") << "contact 2";
    QTest::newRow("record without a channel")
        << QByteArray("h\r\n1-2;\r\n2;\r\n3-4;\r\n") << "contact 2";
    // The length of 11 is passed explicitly because the bytes contain NULs, which would otherwise
    // end the literal early.
    QTest::newRow("binary junk") << QByteArray("\x01\x02\r\n\x7f\0\0-\x03;", 11) << "contact 1";
}

void TestAdapterRefList::unusableListsAreRefusedAndChangeNothing()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, mention);
    // A good list is loaded first, so that the "unchanged" check can tell a kept list apart from a
    // reset to identity.
    const QString good = write("h\r\n1-9;\r\n");
    QCOMPARE(LoadAdapterList(good), QString());
    const QStringList before = adapterContacts();
    const QString error = LoadAdapterList(write(bytes));
    QVERIFY2(error.contains(QStringLiteral("Test.ada")) && error.contains(mention),
             qPrintable(error));
    QCOMPARE(adapterContacts(), before);

    // A file that does not exist is also refused, with its name in the message, and it leaves the
    // list as it was.
    const QString missing = LoadAdapterList(m_station->path(QStringLiteral("Ziz/None.ada")));
    QVERIFY(missing.contains(QStringLiteral("None.ada")));
    QCOMPARE(adapterContacts(), before);
}

void TestAdapterRefList::channelOfAContactNumber()
{
    QCOMPARE(LoadAdapterList(write("h\r\n1-9;\r\n2-0;\r\n3-12;\r\n")), QString());
    bool ok = false;
    QCOMPARE(AdapterRefList().channel(3, &ok), 12);
    QVERIFY(ok);
    QCOMPARE(AdapterRefList().channel(2), 0);
    // Contact 15 has no record here, so it keeps channel 15.
    QCOMPARE(AdapterRefList().channel(15), 15);
    // Numbers outside the fifteen contacts are channels already.
    QCOMPARE(AdapterRefList().channel(0), 0);
    QCOMPARE(AdapterRefList().channel(20), 20);
}

void TestAdapterRefList::namesAndCaptions()
{
    QSignalSpy named(&AdapterRefList(), &TAdapterRefList::nameChanged);
    QCOMPARE(AdapterRefList().labelText(), QStringLiteral("None"));
    QCOMPARE(AdapterRefList().caption(), QStringLiteral("Adapter Reference List"));
    ShowAdapterName(QStringLiteral("Line 3.v2.ada"));
    QCOMPARE(AdapterRefList().shownName(), QStringLiteral("Line 3.v2"));
    QCOMPARE(AdapterRefList().labelText(), QStringLiteral("Line 3.v2"));
    QCOMPARE(AdapterRefList().caption(), QStringLiteral("Adapter Reference List - Line 3.v2"));

    TTestProgram program;
    program.AdapterFileName = QStringLiteral("Line 3.v2.ada");
    program.AdapterFilePath = QStringLiteral("/ada/Line 3.v2.ada");
    ClearAdapterName(program);
    QVERIFY(program.AdapterFileName.isEmpty() && program.AdapterFilePath.isEmpty());
    QCOMPARE(AdapterRefList().labelText(), QStringLiteral("None"));
    // Two signals are expected: one from ShowAdapterName and one from ClearAdapterName.
    QCOMPARE(named.size(), 2);
}

void TestAdapterRefList::plainNameOfAHeaderEntry_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("path");
    // AdapterFilePathFor trims the name and keeps only its file part after either '/' or '\\',
    // then joins that part to the folder. When no file part is left, as with a trailing slash,
    // "..", or an empty name, the result is an empty path.
    QTest::newRow("plain") << " Demo.ada "
                           << "/ada/Demo.ada";
    QTest::newRow("parent folder") << "../Demo.ada"
                                   << "/ada/Demo.ada";
    QTest::newRow("windows path") << "C:\\lists\\Demo.ada"
                                  << "/ada/Demo.ada";
    QTest::newRow("folder only") << "lists/"
                                 << "";
    QTest::newRow("dot dot") << "a/.."
                             << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TestAdapterRefList::plainNameOfAHeaderEntry()
{
    QFETCH(QString, name);
    QFETCH(QString, path);
    QCOMPARE(AdapterFilePathFor(QStringLiteral("/ada"), name), path);
}

QTEST_GUILESS_MAIN(TestAdapterRefList)
#include "tst_adapterreflist.moc"

/*
 * Tests the station settings file ravik.dsf: ParseSettings turns semicolon-terminated text into a
 * TSystemSettings, ReadSettings does the same from the file in the test station's folder, and
 * WriteSettings and SettingsFileText produce the text again. sampleRecords gives 28 records in
 * file order, fileText joins them into file text, and verifySample checks the values parsed from
 * that sample. Each test gets a fresh TestStation from init, which also loads the message texts
 * that error messages are built from, and cleanup drops it. The parse and read calls return an
 * empty result on success, and otherwise an error naming the record, key, value, file and message.
 */
#include "config/systemsettings.h"

#include "base/stationfolder.h"
#include "language/translations.h"
#include "tests/support/testfiles.h"
#include "tests/support/teststation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <optional>

namespace {

// The shipped record order with one sample value each.
QList<QPair<QString, QString>> sampleRecords()
{
    return {
        {"automodetime=", "2500"},
        {"automodetimeUnit=", "Seconds"},
        {"storeflag=", "2"},
        {"AutoOpenDatafileFlag=", "1"},
        {"InputNumberFlag=", "1"},
        {"chrDecimalSymbol=", ",,CN"},
        {"ZIZFiles=", "/srv/ziz"},
        {"DataFiles=", "/srv/data"},
        {"AdapterFiles=", "/srv/ada"},
        {"IEEE=", "17"},
        {"cvdisplay=", "1"},
        {"ALCflag=", "0"},
        {"PASSBeep=", "2"},
        {"FAILBeep=", "3"},
        {"Passwordprotect=", "1"},
        {"Terminalflag=", "1"},
        {"PCI-Address=", "956"},
        {"DCFixtureAdjust=", "-1.25"},
        {"GraphicFile=", "/srv/gdata"},
        {"GraphicBitmap=", "/srv/gbmp"},
        {"Lan-IPAdresse=", "10.0.0.7"},
        {"LAN-Port=", "1234"},
        {"Interface=", "LAN"},
        {"Control=", "15"},
        {"ControllerSerial=", "PX4U2A1"},
        {"LinkTiming=", "Fast"},
        {"CentralDatabase=", "host=db.line port=5433 dbname=results user=station7"},
        {"DriftWatch=", "Stop"},
    };
}

// Ends every record with ";\r\n", so the sample starts "automodetime=2500;\r\n". Record order is
// kept, which matters because records are read by position.
QString fileText(const QList<QPair<QString, QString>> &records)
{
    QString text;
    for (const auto &[key, value] : records)
        text += key + value + QStringLiteral(";\r\n");
    return text;
}

// Also checks derived fields: ",,CN" gives DecimalSymbol ',' and CharacterSet "CN", Control 15
// gives ControlKind 5 with DataFormat DatFormat, and IEEE fills GpibAddress.
void verifySample(const TSystemSettings &s)
{
    QCOMPARE(s.automodetime, 2500);
    QCOMPARE(s.automodetimeUnit, QStringLiteral("Seconds"));
    QCOMPARE(s.storeflag, 2);
    QCOMPARE(s.AutoOpenDatafileFlag, 1);
    QCOMPARE(s.InputNumberFlag, 1);
    QCOMPARE(s.DecimalSymbol, QLatin1Char(','));
    QCOMPARE(s.CharacterSet, QStringLiteral("CN"));
    QCOMPARE(s.ZIZFiles, QStringLiteral("/srv/ziz"));
    QCOMPARE(s.DataFiles, QStringLiteral("/srv/data"));
    QCOMPARE(s.AdapterFiles, QStringLiteral("/srv/ada"));
    QCOMPARE(s.GpibAddress, 17);
    QCOMPARE(s.cvdisplay, 1);
    QCOMPARE(s.ALCflag, 0);
    QCOMPARE(s.PASSBeep, 2);
    QCOMPARE(s.FAILBeep, 3);
    QCOMPARE(s.Passwordprotect, 1);
    QCOMPARE(s.Terminalflag, 1);
    QCOMPARE(s.PCIAddress, 956);
    QCOMPARE(s.DCFixtureAdjust, -1.25);
    QCOMPARE(s.GraphicFile, QStringLiteral("/srv/gdata"));
    QCOMPARE(s.GraphicBitmap, QStringLiteral("/srv/gbmp"));
    QCOMPARE(s.LanIPAdresse, QStringLiteral("10.0.0.7"));
    QCOMPARE(s.LANPort, QStringLiteral("1234"));
    QCOMPARE(s.Interface, QStringLiteral("LAN"));
    QCOMPARE(s.ControlKind, 5);
    QCOMPARE(s.DataFormat, TSystemSettings::DatFormat);
    QCOMPARE(s.ControllerSerial, QStringLiteral("PX4U2A1"));
    QCOMPARE(s.linkTiming, LinkTiming::Fast);
    QCOMPARE(s.CentralDatabase, QStringLiteral("host=db.line port=5433 dbname=results user=station7"));
    QCOMPARE(s.driftWatch, DriftWatchMode::Stop);
}

} // namespace

class tst_SystemSettings : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test, so each one starts with a fresh station folder and loaded message
    // texts.
    void init()
    {
        m_station.emplace();
        QVERIFY(m_station->isValid());
        CreateTranslationTables();
        LoadMessageTexts();
    }

    void cleanup() { m_station.reset(); }

    // Each row keeps the sample values but changes the keys or line ends. All rows must give the
    // same values, which shows values are taken by position: an uppercased key with "x" in front,
    // or a bare "=", reads the same.
    void readsEveryRecordByPosition_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("keys of the table") << fileText(sampleRecords());
        auto other = sampleRecords();
        for (auto &record : other)
            record.first = QStringLiteral("x") + record.first.toUpper();
        QTest::newRow("other keys") << fileText(other);
        auto none = sampleRecords();
        for (auto &record : none)
            record.first = QStringLiteral("=");
        QTest::newRow("no keys") << fileText(none);
        QString lf = fileText(sampleRecords());
        lf.remove(QLatin1Char('\r'));
        QTest::newRow("LF line ends") << lf;
    }

    void readsEveryRecordByPosition()
    {
        QFETCH(QString, text);
        TestStation &station = *m_station;
        QVERIFY(writeBytes(station.path("ravik.dsf"), text.toUtf8()));
        TSystemSettings s;
        // ReadSettings reads ravik.dsf from the station folder, and an empty result means no
        // error.
        QVERIFY(!ReadSettings(s));
        verifySample(s);
    }

    void writtenSettingsReadBackWithEveryValue()
    {
        TestStation &station = *m_station;
        TSystemSettings written;
        QVERIFY(!ParseSettings(fileText(sampleRecords()), "sample", written));
        // A non-ASCII path checks that the text survives the write and read encoding.
        written.ZIZFiles = QStringLiteral("/home/op/Prüfprogramme");
        QCOMPARE(WriteSettings(written), QString());

        TSystemSettings read;
        QVERIFY(!ReadSettings(read));
        QCOMPARE(read.ZIZFiles, QStringLiteral("/home/op/Prüfprogramme"));
        // Restored so that verifySample can check every other record unchanged.
        read.ZIZFiles = QStringLiteral("/srv/ziz");
        verifySample(read);
        // A clean write and read shows no message to the operator.
        QVERIFY(station.op.asked.isEmpty());
    }

    void controlValueSplitsIntoKindAndFormat_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("dat");
        // Values from 11 up mark the dat format and lose 10 from the kind, so 15 gives kind 5 and
        // 11 gives 1. A value of 10 itself stays kind 10 with csv.
        QTest::newRow("15") << "15" << 5 << true;
        QTest::newRow("11") << "11" << 1 << true;
        QTest::newRow("10 is no format flag") << "10" << 10 << false;
        QTest::newRow("5") << "5" << 5 << false;
        QTest::newRow("0") << "0" << 0 << false;
    }

    void controlValueSplitsIntoKindAndFormat()
    {
        QFETCH(QString, stored);
        QFETCH(int, kind);
        QFETCH(bool, dat);
        auto records = sampleRecords();
        records[23].second = stored;
        TSystemSettings s;
        QVERIFY(!ParseSettings(fileText(records), "sample", s));
        QCOMPARE(s.ControlKind, kind);
        QCOMPARE(s.dataFileExtension(), dat ? QStringLiteral(".dat") : QStringLiteral(".csv"));
        // SettingsFileText writes back the stored form, so 15 stays 15 rather than becoming the
        // kind 5.
        QVERIFY(QString::fromUtf8(SettingsFileText(s)).contains("\r\nControl=" + stored + ";\r\n"));
    }

    void emptyTestFolderResetsAllFiveFolders()
    {
        TestStation &station = *m_station;
        auto records = sampleRecords();
        // An empty test folder (ZIZFiles) replaces all five folders with the station's defaults,
        // even the ones the file gives.
        records[6].second.clear();
        TSystemSettings s;
        QVERIFY(!ParseSettings(fileText(records), "sample", s));
        QCOMPARE(s.ZIZFiles, station.path("Ziz"));
        QCOMPARE(s.DataFiles, station.path("Apgdata"));
        QCOMPARE(s.AdapterFiles, station.path("Ziz"));
        QCOMPARE(s.GraphicFile, station.path("Graphic/Datafiles"));
        QCOMPARE(s.GraphicBitmap, station.path("Graphic/Bitmaps"));
    }

    void equalsSignCutsItsValue()
    {
        auto records = sampleRecords();
        // Only the text before the second '=' becomes the value; the "=80" part is dropped and
        // later records keep their places.
        records[20].second = QStringLiteral("10.0.0.7=80");
        TSystemSettings s;
        QVERIFY(!ParseSettings(fileText(records), "sample", s));
        QCOMPARE(s.LanIPAdresse, QStringLiteral("10.0.0.7"));
        QCOMPARE(s.LANPort, QStringLiteral("1234"));
    }

    void semicolonShiftsEveryLaterRecord()
    {
        auto records = sampleRecords();
        // "LAN-Port" gets "3", "Interface" the port, and "Control" the interface name.
        records[20].second = QStringLiteral("10.0.0.7;x=3");
        TSystemSettings s;
        const auto error = ParseSettings(fileText(records), "sample", s);
        QVERIFY(error);
        // Record numbers count from 1, so index 23 is record 24, and the shifted "LAN" is not a
        // valid Control value.
        QCOMPARE(error->record, 24);
        QCOMPARE(error->key, QStringLiteral("Control="));
        QCOMPARE(error->value, QStringLiteral("LAN"));
        QCOMPARE(s.LANPort, QStringLiteral("3"));
        QCOMPARE(s.Interface, QStringLiteral("1234"));
    }

    void badValueNamesRecordAndValue_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("record");
        QTest::addColumn<QString>("value");

        // Builds the sample with one value replaced, so the expected record is the index plus one.
        const auto with = [](int index, const QString &value) {
            auto records = sampleRecords();
            records[index].second = value;
            return fileText(records).toUtf8();
        };
        QTest::newRow("empty automode time") << with(0, "") << 1 << "";
        QTest::newRow("address not a whole number") << with(9, "6a") << 10 << "6a";
        QTest::newRow("decimal comma in the adjustment") << with(17, "1,5") << 18 << "1,5";
        QTest::newRow("adjustment not finite") << with(17, "nan") << 18 << "nan";
        QTest::newRow("control out of range") << with(23, "200") << 24 << "200";
        // Names are matched case-sensitively: "fast" and "stop" fail where the sample's "Fast" and
        // "Stop" pass.
        QTest::newRow("unknown link timing") << with(25, "fast") << 26 << "fast";
        QTest::newRow("unknown drift watch") << with(27, "stop") << 28 << "stop";
        // Both the largest int and -1 are rejected as addresses, while the sample's 17 passes.
        QTest::newRow("address beyond the bus") << with(9, "2147483647") << 10 << "2147483647";
        QTest::newRow("negative address") << with(9, "-1") << 10 << "-1";
        // storeflag 2 passes but 3 fails, and the adjustment passes at -1.25 but fails at 250 and
        // -100.
        QTest::newRow("unknown store option") << with(2, "3") << 3 << "3";
        QTest::newRow("adjustment beyond a doubling") << with(17, "250") << 18 << "250";
        QTest::newRow("adjustment wiping every result") << with(17, "-100") << 18 << "-100";
        // Twelve whole records, then a key cut short with no '=' or ';', so record 13 fails with
        // an empty value.
        const QString truncated = fileText(sampleRecords().mid(0, 12)) + "PASSBe";
        QTest::newRow("truncated file") << truncated.toUtf8() << 13 << "";
        QTest::newRow("empty file") << QByteArray() << 1 << "";
        // The length is given because the bytes hold a zero. Only the text between its '=' and ';'
        // comes back as the value of record 1.
        QTest::newRow("binary garbage") << QByteArray("\x00\xff\x10=\x01;\xfe", 7) << 1 << "\x01";
    }

    void badValueNamesRecordAndValue()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, record);
        QFETCH(QString, value);
        TestStation &station = *m_station;
        QVERIFY(writeBytes(station.path("ravik.dsf"), content));
        TSystemSettings s;
        const auto error = ReadSettings(s);
        QVERIFY(error);
        QCOMPARE(error->record, record);
        QCOMPARE(error->value, value);
        QCOMPARE(error->file, station.path("ravik.dsf"));
        // The message starts with main-table text 73 and a line break, then names the record, its
        // key and the file with native separators.
        QVERIFY(error->message.startsWith(MessageText(tlMain, 73) + "\n"));
        QVERIFY(
            error->message.contains(QStringLiteral("record %1 (%2)").arg(record).arg(error->key)));
        QVERIFY(error->message.contains(QDir::toNativeSeparators(station.path("ravik.dsf"))));
    }

    void extraRecordsAndFieldsAreIgnored()
    {
        auto records = sampleRecords();
        // The thirty "=x" fields after 17 are dropped, and the ten records after the last known
        // one are ignored.
        records[9].second = QStringLiteral("17") + QString("=x").repeated(30);
        QString text = fileText(records);
        for (int i = 0; i < 10; ++i)
            text += QStringLiteral("extra=abc;\r\n");
        TSystemSettings s;
        QVERIFY(!ParseSettings(text, "sample", s));
        verifySample(s);
    }

    void olderFilesReadWithTheNewerRecordsDefaults_data()
    {
        QTest::addColumn<int>("records");
        // Row values are record counts: 24 ends after Control, so files that lack the later
        // records must still parse.
        QTest::newRow("without controller serial and link timing") << 24;
        QTest::newRow("without link timing") << 25;
        QTest::newRow("without central database") << 26;
        QTest::newRow("without drift watch") << 27;
    }

    void olderFilesReadWithTheNewerRecordsDefaults()
    {
        QFETCH(int, records);
        TSystemSettings s;
        // Non-default starting values show that missing records are reset, not left as they were.
        // driftWatch ends Off in every row because no row includes the drift record.
        s.ControllerSerial = QStringLiteral("stale");
        s.linkTiming = LinkTiming::Fast;
        s.driftWatch = DriftWatchMode::Warn;
        QVERIFY(!ParseSettings(fileText(sampleRecords().mid(0, records)), "sample", s));
        QCOMPARE(s.driftWatch, DriftWatchMode::Off);
        QCOMPARE(s.ControllerSerial, records > 24 ? QStringLiteral("PX4U2A1") : QString());
        QCOMPARE(s.linkTiming, records > 25 ? LinkTiming::Fast : LinkTiming::Standard);
        QCOMPARE(s.CentralDatabase, records > 26 ? QStringLiteral("host=db.line port=5433 dbname=results user=station7") : QString());
        QCOMPARE(s.ControlKind, 5);
    }

    void missingFileUsesAndWritesShippedDefaults()
    {
        TestStation &station = *m_station;
        // Without the file, ReadSettings fills the shipped defaults (SIMULATOR, address 6, the
        // station's Ziz folder), writes the file, and tells the operator once with an information
        // message naming its path.
        QVERIFY(QFile::remove(station.path("ravik.dsf")));
        TSystemSettings s;
        s.Interface = QStringLiteral("GPIB");
        QVERIFY(!ReadSettings(s));
        QCOMPARE(s.Interface, QStringLiteral("SIMULATOR"));
        QCOMPARE(s.GpibAddress, 6);
        QCOMPARE(s.ZIZFiles, station.path("Ziz"));
        QVERIFY(QFile::exists(station.path("ravik.dsf")));
        QCOMPARE(station.op.asked.size(), 1);
        QCOMPARE(station.op.asked.first().kind, int(mkInformation));
        QVERIFY(station.op.asked.first().text.contains(station.path("ravik.dsf")));

        station.op.clear();
        TSystemSettings again;
        // The second read finds the file just written, so it gives the same values without a
        // message.
        QVERIFY(!ReadSettings(again));
        QCOMPARE(again.Interface, QStringLiteral("SIMULATOR"));
        QVERIFY(station.op.asked.isEmpty());
    }

    void failedWriteKeepsTheOldFile()
    {
        TestStation &station = *m_station;
        const QString blocked = station.path("blocked");
        // A folder named ravik.dsf makes the write fail. WriteSettings returns text naming the
        // path and leaves the folder in place.
        QVERIFY(QDir().mkpath(blocked + "/ravik.dsf"));
        StationFolder::setRoot(blocked);
        const QString problem = WriteSettings(TSystemSettings{});
        QVERIFY(problem.contains(QDir::toNativeSeparators(blocked + "/ravik.dsf")));
        QVERIFY(QFileInfo(blocked + "/ravik.dsf").isDir());
    }

private:
    // Optional so that init can build a fresh station for each test and cleanup can destroy it.
    std::optional<TestStation> m_station;
};

QTEST_GUILESS_MAIN(tst_SystemSettings)
#include "tst_systemsettings.moc"

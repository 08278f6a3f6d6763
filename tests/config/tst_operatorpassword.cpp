#include "config/operatorpassword.h"

#include "tests/support/testfiles.h"
#include "tests/support/teststation.h"

#include <QFile>
#include <QTest>

#include <optional>

class tst_OperatorPassword : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_station.emplace();
        QVERIFY(m_station->isValid());
        QFile::remove(OperatorPassword::filePath());
    }

    void cleanup() { m_station.reset(); }

    void setPasswordIsAcceptedExactly()
    {
        QCOMPARE(OperatorPassword::set(QStringLiteral("Ravik7180")), QString());
        QCOMPARE(OperatorPassword::state(), OperatorPassword::State::Set);
        QVERIFY(OperatorPassword::verify(QStringLiteral("Ravik7180")));
        QVERIFY(!OperatorPassword::verify(QStringLiteral("ravik7180")));
        QVERIFY(!OperatorPassword::verify(QStringLiteral("Ravik718")));
        QVERIFY(!OperatorPassword::verify(QString()));
    }

    void fileHoldsOnlyAHash()
    {
        QCOMPARE(OperatorPassword::set(QStringLiteral("Geheim-42")), QString());
        const QByteArray content = readBytes(OperatorPassword::filePath());
        QVERIFY(content.startsWith("$argon2id$"));
        QVERIFY(!content.contains("Geheim"));
        QVERIFY(!content.contains('\n'));
        // A salted hash: setting the same password again gives another text.
        QCOMPARE(OperatorPassword::set(QStringLiteral("Geheim-42")), QString());
        QVERIFY(readBytes(OperatorPassword::filePath()) != content);
    }

    void blanksAtTheEndsAreNotStored_data()
    {
        QTest::addColumn<QString>("entered");
        QTest::addColumn<QString>("accepted");
        QTest::addColumn<QString>("refused");
        QTest::newRow("blanks") << "  open sesame "
                                << "open sesame"
                                << "  open sesame ";
        QTest::newRow("tab and line break") << "\tkey\r\n"
                                            << "key"
                                            << "\tkey";
        QTest::newRow("only inner blank") << "a b"
                                          << "a b"
                                          << "ab";
    }

    void blanksAtTheEndsAreNotStored()
    {
        QFETCH(QString, entered);
        QFETCH(QString, accepted);
        QFETCH(QString, refused);
        QCOMPARE(OperatorPassword::set(entered), QString());
        QVERIFY(OperatorPassword::verify(accepted));
        QVERIFY(!OperatorPassword::verify(refused));
    }

    void lastLineWins()
    {
        QCOMPARE(OperatorPassword::set(QStringLiteral("first")), QString());
        const QByteArray firstHash = readBytes(OperatorPassword::filePath());
        QVERIFY(!firstHash.isEmpty());
        QCOMPARE(OperatorPassword::set(QStringLiteral("second")), QString());
        const QByteArray secondHash = readBytes(OperatorPassword::filePath());
        QVERIFY(!secondHash.isEmpty());
        QVERIFY(
            writeBytes(OperatorPassword::filePath(), firstHash + "\r\n  " + secondHash + " \r\n"));

        QVERIFY(OperatorPassword::verify(QStringLiteral("second")));
        QVERIFY(!OperatorPassword::verify(QStringLiteral("first")));
    }

    void missingFileAcceptsNothing()
    {
        QString problem;
        QCOMPARE(OperatorPassword::state(&problem), OperatorPassword::State::Missing);
        QVERIFY(problem.contains(OperatorPassword::filePath()));
        QVERIFY(!OperatorPassword::verify(QString()));
    }

    void malformedFileAcceptsNothing_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("plain password") << QByteArray("secret");
        QTest::newRow("truncated hash") << QByteArray("$argon2id$v=19$m=65536,t=2,p=1$c2FsdA");
        QTest::newRow("garbage") << QByteArray("\x01\xff\x00$argon2id$", 13);
        QTest::newRow("hash then empty line") << QByteArray("$argon2id$v=19\r\n\r\n");
    }

    void malformedFileAcceptsNothing()
    {
        QFETCH(QByteArray, content);
        QVERIFY(writeBytes(OperatorPassword::filePath(), content));
        QString problem;
        QCOMPARE(OperatorPassword::state(&problem), OperatorPassword::State::Unreadable);
        QVERIFY(problem.contains(OperatorPassword::filePath()));
        QVERIFY(!OperatorPassword::verify(QString::fromLatin1(content).trimmed()));
        QVERIFY(!OperatorPassword::verify(QString()));
    }

private:
    std::optional<TestStation> m_station;
};

QTEST_GUILESS_MAIN(tst_OperatorPassword)
#include "tst_operatorpassword.moc"

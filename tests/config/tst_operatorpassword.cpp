#include "config/operatorpassword.h"

#include "tests/support/testfiles.h"
#include "tests/support/teststation.h"

#include <QFile>
#include <QTest>

#include <sodium.h>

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

    void emptyPasswordIsRefused_data()
    {
        QTest::addColumn<QString>("entered");
        QTest::newRow("empty") << "";
        QTest::newRow("blanks only") << "   ";
        QTest::newRow("tab and line break only") << "\t\r\n";
    }

    void emptyPasswordIsRefused()
    {
        QFETCH(QString, entered);
        QCOMPARE(OperatorPassword::set(QStringLiteral("old one")), QString());
        const QByteArray before = readBytes(OperatorPassword::filePath());
        const QString problem = OperatorPassword::set(entered);
        QVERIFY2(problem.contains(QStringLiteral("empty")), qPrintable(problem));
        QCOMPARE(readBytes(OperatorPassword::filePath()), before);
        QVERIFY(OperatorPassword::verify(QStringLiteral("old one")));
        QVERIFY(!OperatorPassword::verify(entered));
    }

    // A hash whose own cost parameters exceed what the station writes would let a crafted
    // file make every password check take minutes or exhaust the memory.
    void costlierHashIsAMalformedFile_data()
    {
        QTest::addColumn<QByteArray>("parameters"); // replaces "m=65536,t=2,p=1"
        QTest::addColumn<bool>("genuine"); // the hash was really made with them
        const QByteArray m = QByteArray::number(crypto_pwhash_MEMLIMIT_INTERACTIVE / 1024);
        const QByteArray t = QByteArray::number(crypto_pwhash_OPSLIMIT_INTERACTIVE);
        QTest::newRow("one more pass") << "m=" + m + ",t=" + QByteArray::number(
                                              crypto_pwhash_OPSLIMIT_INTERACTIVE + 1)
                                              + ",p=1"
                                       << true;
        QTest::newRow("twice the memory")
            << "m=" + QByteArray::number(2 * crypto_pwhash_MEMLIMIT_INTERACTIVE / 1024) + ",t="
                   + t + ",p=1"
            << true;
        QTest::newRow("a thousand passes") << "m=" + m + ",t=1000,p=1" << false;
        QTest::newRow("a terabyte of memory") << "m=1073741824,t=" + t + ",p=1" << false;
        QTest::newRow("more lanes") << "m=" + m + ",t=" + t + ",p=4" << false;
    }

    void costlierHashIsAMalformedFile()
    {
        QFETCH(QByteArray, parameters);
        QFETCH(bool, genuine);
        QVERIFY(sodium_init() >= 0);
        const QByteArray password = "secret";
        char hash[crypto_pwhash_STRBYTES];
        const QList<QByteArray> wanted = parameters.split(',');
        const quint64 ops = genuine ? wanted.at(1).mid(2).toULongLong()
                                    : crypto_pwhash_OPSLIMIT_INTERACTIVE;
        const size_t mem = genuine ? size_t(wanted.at(0).mid(2).toULongLong()) * 1024
                                   : crypto_pwhash_MEMLIMIT_INTERACTIVE;
        QCOMPARE(crypto_pwhash_str(hash, password.constData(), quint64(password.size()), ops, mem),
                 0);
        QByteArray stored(hash);
        const qsizetype start = stored.indexOf("$m=") + 1;
        stored.replace(start, stored.indexOf('$', start) - start, parameters);
        QVERIFY2(stored.contains(parameters), stored.constData());
        QVERIFY(writeBytes(OperatorPassword::filePath(), stored));

        QString problem;
        QCOMPARE(OperatorPassword::state(&problem), OperatorPassword::State::Unreadable);
        QVERIFY(problem.contains(OperatorPassword::filePath()));
        QVERIFY(!OperatorPassword::verify(QString::fromLatin1(password)));
    }

    void hashOfTheStationsOwnCostIsAccepted()
    {
        // What the station writes, and what an older file with cheaper parameters holds.
        QVERIFY(sodium_init() >= 0);
        using Cost = std::pair<quint64, size_t>;
        for (const auto &[ops, mem] :
             {Cost{crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE},
              Cost{crypto_pwhash_OPSLIMIT_MIN, 8192 * 1024}}) {
            char hash[crypto_pwhash_STRBYTES];
            QCOMPARE(crypto_pwhash_str(hash, "secret", 6, ops, mem), 0);
            QVERIFY(writeBytes(OperatorPassword::filePath(), QByteArray(hash)));
            QCOMPARE(OperatorPassword::state(), OperatorPassword::State::Set);
            QVERIFY(OperatorPassword::verify(QStringLiteral("secret")));
        }
    }

private:
    std::optional<TestStation> m_station;
};

QTEST_GUILESS_MAIN(tst_OperatorPassword)
#include "tst_operatorpassword.moc"

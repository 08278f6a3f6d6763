#include "config/changepasswordwindow.h"
#include "config/passwordwindow.h"

#include "app/passwordgate.h"
#include "base/mainstate.h"
#include "base/waitservice.h"
#include "config/operatorpassword.h"
#include "language/translations.h"
#include "tests/app/modaldriver.h"
#include "tests/support/testfiles.h"
#include "tests/support/teststation.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <optional>

namespace {

// Answers the password window: types `text`, then ends it with `key`.
void answerPassword(const QString &text, Qt::Key key = Qt::Key_Return)
{
    onNextModal([text, key](QWidget *modal) {
        auto *field = modal->findChild<QLineEdit *>("EditPassword");
        // A field left filled from the last question would spoil the answer.
        if (!field || !field->text().isEmpty()) {
            modal->close();
            return;
        }
        QTest::keyClicks(field, text);
        QTest::keyClick(field, key);
    });
}

QByteArray passwordFile()
{
    return readBytes(OperatorPassword::filePath());
}

} // namespace

class tst_PasswordWindows : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_station.emplace();
        QVERIFY(m_station->isValid());
        QFile::remove(OperatorPassword::filePath());
        CreateTranslationTables();
        LoadMessageTexts();
        LoadControlTexts();
        m_change.emplace();
        m_change->show();
        QVERIFY(QTest::qWaitForWindowExposed(&*m_change));
        m_new = m_change->findChild<QLineEdit *>("EditNewPassword");
        m_confirm = m_change->findChild<QLineEdit *>("EditConfirmPassword");
        m_ok = m_change->findChild<QPushButton *>("BtnOk");
        QVERIFY(m_new && m_confirm && m_ok);
    }

    void cleanup()
    {
        m_change.reset();
        m_station.reset();
    }

    void firstPasswordIsSetAndAccepted()
    {
        QCOMPARE(OperatorPassword::state(), OperatorPassword::State::Missing);
        QCOMPARE(QApplication::focusWidget(), m_new);
        QTest::keyClicks(m_new, "  Line 7 ");
        QTest::keyClick(m_new, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), m_confirm);
        QTest::keyClicks(m_confirm, "  Line 7 ");
        QTest::keyClick(m_confirm, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), m_ok);
        QTest::mouseClick(m_ok, Qt::LeftButton);

        QVERIFY(!m_change->isVisible());
        QCOMPARE(m_station->op.texts(), QStringList{MessageText(tlChangePassword, 1)});
        QCOMPARE(m_station->op.asked.first().kind, int(mkInformation));
        QVERIFY(OperatorPassword::verify("Line 7"));
        QVERIFY(!OperatorPassword::verify("  Line 7 "));
    }

    void mismatchIsRefusedAndStoresNothing_data()
    {
        QTest::addColumn<bool>("byEnter");
        QTest::newRow("Enter in the confirmation") << true;
        QTest::newRow("Ok") << false;
    }

    void mismatchIsRefusedAndStoresNothing()
    {
        QFETCH(bool, byEnter);
        QCOMPARE(OperatorPassword::set("old"), QString());
        const QByteArray before = passwordFile();
        QTest::keyClicks(m_new, "alpha");
        QTest::keyClicks(m_confirm, "alpho");
        if (byEnter)
            QTest::keyClick(m_confirm, Qt::Key_Return);
        else
            QTest::mouseClick(m_ok, Qt::LeftButton);

        QCOMPARE(m_station->op.texts(), QStringList{MessageText(tlChangePassword, 0)});
        QCOMPARE(m_station->op.asked.first().kind, int(mkWarning));
        QVERIFY(m_new->text().isEmpty());
        QVERIFY(m_confirm->text().isEmpty());
        QCOMPARE(QApplication::focusWidget(), m_new);
        QVERIFY(m_change->isVisible());
        QCOMPARE(passwordFile(), before);
        QVERIFY(OperatorPassword::verify("old"));
    }

    void emptyPasswordIsRefused_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("byEnter");
        QTest::newRow("two empty fields, Ok") << "" << false;
        QTest::newRow("two empty fields, Enter") << "" << true;
        QTest::newRow("blanks only, Ok") << "   " << false;
    }

    void emptyPasswordIsRefused()
    {
        QFETCH(QString, typed);
        QFETCH(bool, byEnter);
        QCOMPARE(OperatorPassword::set("old"), QString());
        const QByteArray before = passwordFile();
        QTest::keyClicks(m_new, typed);
        QTest::keyClicks(m_confirm, typed);
        if (byEnter)
            QTest::keyClick(m_confirm, Qt::Key_Return);
        else
            QTest::mouseClick(m_ok, Qt::LeftButton);

        QCOMPARE(m_station->op.asked.size(), 1);
        QCOMPARE(m_station->op.asked.first().kind, int(mkWarning));
        QVERIFY2(m_station->op.asked.first().text.contains("empty"),
                 qPrintable(m_station->op.asked.first().text));
        QVERIFY(m_change->isVisible());
        QCOMPARE(QApplication::focusWidget(), m_new);
        QCOMPARE(passwordFile(), before);
        QVERIFY(OperatorPassword::verify("old"));
        QVERIFY(!OperatorPassword::verify(typed));
    }

    void cancelStoresNothing()
    {
        QTest::keyClicks(m_new, "beta");
        QTest::keyClicks(m_confirm, "beta");
        QTest::mouseClick(m_change->findChild<QPushButton *>("BtnCancel"), Qt::LeftButton);
        QVERIFY(!m_change->isVisible());
        QCOMPARE(OperatorPassword::state(), OperatorPassword::State::Missing);
        QVERIFY(m_station->op.asked.isEmpty());
    }

    void showingAgainEmptiesTheFields()
    {
        QTest::keyClicks(m_new, "gamma");
        m_change->hide();
        m_change->show();
        QVERIFY(m_new->text().isEmpty());
    }

    void passwordWindowHandsBackTheTypedText_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("Escape") << int(Qt::Key_Escape);
    }

    void passwordWindowHandsBackTheTypedText()
    {
        QFETCH(int, key);
        PasswordWindow window;
        answerPassword("Secret", Qt::Key(key));
        QCOMPARE(window.ask(), QStringLiteral("Secret"));
        answerPassword("again");
        QCOMPARE(window.ask(), QStringLiteral("again"));
    }

    void gateKeepsAnAcceptedPasswordForFiftySeconds()
    {
        QCOMPARE(OperatorPassword::set("Ravik"), QString());
        MainState state;
        PasswordWindow window;
        int asked = 0;
        const auto ask = [&] {
            ++asked;
            return OperatorPassword::verify(window.ask());
        };
        ServiceTimer tick;
        tick.setInterval(500);
        connect(&tick, &ServiceTimer::timeout, &state, [&] {
            state.systemTick(QDateTime::currentDateTime());
        });
        tick.start();

        answerPassword("ravik");
        QVERIFY(!PasswordGate(true, state, ask));
        QCOMPARE(m_station->op.texts(), QStringList{"No Password"});

        answerPassword("Ravik");
        QVERIFY(PasswordGate(true, state, ask));
        QCOMPARE(asked, 2);
        // 99 ticks of 500 ms later the password still stands; the 100th ends it.
        m_station->clock.advance(49999);
        QVERIFY(PasswordGate(true, state, ask));
        QCOMPARE(asked, 2);
        m_station->clock.advance(1);
        answerPassword("Ravik");
        QVERIFY(PasswordGate(true, state, ask));
        QCOMPARE(asked, 3);
    }

private:
    std::optional<TestStation> m_station;
    std::optional<ChangePasswordWindow> m_change;
    QLineEdit *m_new = nullptr;
    QLineEdit *m_confirm = nullptr;
    QPushButton *m_ok = nullptr;
};

QTEST_MAIN(tst_PasswordWindows)
#include "tst_passwordwindows.moc"

#include "app/mainwindowgeometry.h"
#include "app/passwordgate.h"
#include "base/mainstate.h"
#include "tests/support/teststation.h"

#include <QTest>

class TestMainState : public QObject
{
    Q_OBJECT
private slots:
    void systemTickTexts_data();
    void systemTickTexts();
    void passwordValidFor100Ticks();
    void passwordRefusedSaysNoPassword();
    void passwordGateOpenWithoutProtection();
    void restoreGeometry_data();
    void restoreGeometry();
};

void TestMainState::systemTickTexts_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QString>("pane");
    QTest::addColumn<QString>("prefix");
    QTest::newRow("evening") << QDateTime(QDate(2026, 12, 12), QTime(21, 5, 7))
                             << "Dec 12, 2026  09:05:07 PM" << "121226";
    QTest::newRow("morning") << QDateTime(QDate(2027, 3, 1), QTime(0, 0, 59))
                             << "Mar 01, 2027  12:00:59 AM" << "010327";
    QTest::newRow("noon") << QDateTime(QDate(2027, 7, 4), QTime(12, 30, 0))
                          << "Jul 04, 2027  12:30:00 PM" << "040727";
}

void TestMainState::systemTickTexts()
{
    QFETCH(QDateTime, now);
    QFETCH(QString, pane);
    QFETCH(QString, prefix);
    // The texts must not follow the system locale.
    QLocale::setDefault(QLocale(QLocale::German));
    MainState state;
    QString shown;
    connect(&state, &MainState::datePaneChanged, this, [&](const QString &t) { shown = t; });
    int polls = 0;
    state.startInputPoll = [&] { ++polls; };
    state.systemTick(now);
    QLocale::setDefault(QLocale::c());
    QCOMPARE(shown, pane);
    QCOMPARE(state.fileDatePrefix, prefix);
    QCOMPARE(polls, 1);
}

void TestMainState::passwordValidFor100Ticks()
{
    TestStation station;
    MainState state;
    int prompts = 0;
    const auto ask = [&] {
        ++prompts;
        return true;
    };
    QVERIFY(PasswordGate(true, state, ask));
    QCOMPARE(prompts, 1);
    const QDateTime now = QDateTime::currentDateTime();
    for (int tick = 1; tick < 100; ++tick) {
        state.systemTick(now);
        QVERIFY(PasswordGate(true, state, ask));
    }
    QCOMPARE(prompts, 1);
    state.systemTick(now); // the 100th tick uses up the accepted password
    QVERIFY(PasswordGate(true, state, ask));
    QCOMPARE(prompts, 2);
    QVERIFY(station.op.asked.isEmpty());
}

void TestMainState::passwordRefusedSaysNoPassword()
{
    TestStation station;
    MainState state;
    QVERIFY(!PasswordGate(true, state, [] { return false; }));
    QCOMPARE(state.passwordValidTicks, 0);
    QCOMPARE(station.op.texts(), QStringList{"No Password"});
}

void TestMainState::passwordGateOpenWithoutProtection()
{
    TestStation station;
    MainState state;
    bool asked = false;
    QVERIFY(PasswordGate(false, state, [&] { return asked = true; }));
    QVERIFY(!asked);
    QCOMPARE(state.passwordValidTicks, 0);
}

void TestMainState::restoreGeometry_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QRect>("expected");
    QTest::newRow("1024x768") << QSize(1024, 768) << QRect(-17, 96, 1058, 575);
    QTest::newRow("1920x1080") << QSize(1920, 1080) << QRect(431, 252, 1058, 575);
    QTest::newRow("odd") << QSize(1059, 576) << QRect(0, 0, 1058, 575);
    QTest::newRow("tiny") << QSize(800, 600) << QRect(-129, 12, 1058, 575);
}

void TestMainState::restoreGeometry()
{
    QFETCH(QSize, screen);
    QFETCH(QRect, expected);
    QCOMPARE(RestoredMainGeometry(screen), expected);
}

QTEST_GUILESS_MAIN(TestMainState)
#include "tst_mainstate.moc"

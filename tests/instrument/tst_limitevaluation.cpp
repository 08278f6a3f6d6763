/*
 * Tests how EvaluateLimits turns an instrument reply into a pass or fail verdict and the texts
 * that are shown and stored. Each case writes one step into a TTestProgram through the driver test
 * helpers and puts the raw reply into a TStepResult. It then calls EvaluateLimits for the major or
 * minor result and checks the fail flag, the display text, the reading expressed in the limit unit
 * and the stored value text. Every case builds a TestStation so that messages told to the operator
 * during evaluation can be read back from station.op. The minor case evaluates the major result
 * first and the minor one second on the same TStepResult, and it checks that the second call
 * leaves the major fields alone.
 */
#include "instrument/stepresult.h"
#include "testprogram/testprogram.h"
#include "tests/instrument/drivertestsupport.h"
#include "tests/support/teststation.h"

#include <QTest>

// A measured reply against the step's limits: pass or fail, the texts shown and stored.
class TestLimitEvaluation : public QObject
{
    Q_OBJECT
private slots:
    void normalMajor_data();
    void normalMajor();
    void normalMinor_data();
    void normalMinor();
    void limitEntryErrorIsToldAndReadUpToTheComma();
    void transformer_data();
    void transformer();
    void sweepConvertsIntoTheLimitUnit_data();
    void sweepConvertsIntoTheLimitUnit();
};

// Each row gives a major kind, limits as typed text, a limit unit and a reply in base units with
// an exponent. The expected display picks its unit prefix from the reply, limitValue is the
// reading in the limit unit with four decimals, and valueText is the same reading with trailing
// zeros dropped.
void TestLimitEvaluation::normalMajor_data()
{
    QTest::addColumn<QString>("major");
    QTest::addColumn<QString>("low");
    QTest::addColumn<QString>("high");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("fail");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("limitValue");
    QTest::addColumn<QString>("valueText");

    // 15.0000E-3 H is 15 mH, which lies between 10 and 20 and passes. In the limit unit it is
    // written 15.0000, and the value text is 15.
    QTest::newRow("inside mH limits") << "L"
                                      << "10"
                                      << "20"
                                      << "mH"
                                      << "15.0000E-3" << false << "15.0000 mH"
                                      << "15.0000"
                                      << "15";
    QTest::newRow("above mH limits") << "L"
                                     << "10"
                                     << "20"
                                     << "mH"
                                     << "25.0000E-3" << true << "25.0000 mH"
                                     << "25.0000"
                                     << "25";
    // 9.99 mH is below the low limit of 10 and fails. Its limit value text has four decimals, so
    // it reads 9.9900.
    QTest::newRow("below mH limits") << "L"
                                     << "10"
                                     << "20"
                                     << "mH"
                                     << "9.99000E-3" << true << "9.99000 mH"
                                     << "9.9900"
                                     << "9.99";
    QTest::newRow("on the low limit") << "L"
                                      << "1"
                                      << "2"
                                      << "mH"
                                      << "1E-3" << false << "1 mH"
                                      << "1.0000"
                                      << "1";
    QTest::newRow("on the high limit") << "L"
                                       << "1"
                                       << "2"
                                       << "mH"
                                       << "2E-3" << false << "2 mH"
                                       << "2.0000"
                                       << "2";
    // A reading equal to a limit as it was typed passes, whatever the binary rounding of
    // the limit times its unit factor would give.
    QTest::newRow("on the low limit 0.9 mH") << "L"
                                             << "0.9"
                                             << "1.1"
                                             << "mH"
                                             << "0.90000E-3" << false << "0.90000 mH"
                                             << "0.9000"
                                             << "0.9";
    // 1.3 is another limit value that has no exact binary form, so this row checks the same
    // equality rule as the 0.9 row above.
    QTest::newRow("on the low limit 1.3 mH") << "L"
                                             << "1.3"
                                             << "1.5"
                                             << "mH"
                                             << "1.30000E-3" << false << "1.30000 mH"
                                             << "1.3000"
                                             << "1.3";
    // With a micro unit the display writes the reply's prefix as the micro sign, and the limit
    // value is expressed in uH.
    QTest::newRow("on the high limit 12.5 uH") << "L"
                                               << "10"
                                               << "12.5"
                                               << "uH"
                                               << "12.5000E-6" << false << "12.5000 \u00B5H"
                                               << "12.5000"
                                               << "12.5";
    // The reply has a two-digit exponent, 900.000E-06 H, so the display follows it in µH. The
    // limit value text is still in the step's mH, which gives 0.9000, and the reading sits on the
    // low limit and passes.
    QTest::newRow("on the low limit, two-digit exponent") << "L"
                                                          << "0.9"
                                                          << "1.1"
                                                          << "mH"
                                                          << "900.000E-06" << false
                                                          << "900.000 \u00B5H"
                                                          << "0.9000"
                                                          << "0.9";
    // 0.89999 mH fails against 0.9 even though its four-decimal limit text rounds to 0.9000. The
    // verdict uses the full value, and the value text keeps all five digits.
    QTest::newRow("just below the low limit 0.9 mH") << "L"
                                                     << "0.9"
                                                     << "1.1"
                                                     << "mH"
                                                     << "0.89999E-3" << true << "0.89999 mH"
                                                     << "0.9000"
                                                     << "0.89999";
    // When low and high are both 0 the step has no limit. 123E+3 H is shown as 123 KH and, in mH,
    // becomes 123000000.0000.
    QTest::newRow("no limit passes anything") << "L"
                                              << "0"
                                              << "0"
                                              << "mH"
                                              << "123E+3" << false << "123 KH"
                                              << "123000000.0000"
                                              << "123000000";
    // The display of this reply becomes 99999999, yet with no limit set the step still passes. The
    // stored value text is in exponent form, 9.99E17.
    QTest::newRow("no limit passes a not-a-number reply") << "L"
                                                          << "0"
                                                          << "0"
                                                          << "H"
                                                          << "999E+15" << false << "99999999"
                                                          << "999000000000000000.0000"
                                                          << "9.99E17";
    // The only difference from the row above is the reply, 999.9E+15, and this one fails even
    // though the step has no limits.
    QTest::newRow("over range fails even without limit") << "L"
                                                         << "0"
                                                         << "0"
                                                         << "H"
                                                         << "999.9E+15" << true << "99999999"
                                                         << "999900000000000000.0000"
                                                         << "9.999E17";
    // With KOhm the limits are 0.9 to 1.1 kΩ, so a reply of 1000 Ω is 1 kΩ and passes. The display
    // uses the Kohm spelling.
    QTest::newRow("kilo-ohm limits") << "R"
                                     << "0.9"
                                     << "1.1"
                                     << "KOhm"
                                     << "1.00000E+3" << false << "1.00000 Kohm"
                                     << "1.0000"
                                     << "1";
    // A lower-case k gives no factor, so the limits stay 0.9 to 1.1 Ω and a reply of 1000 Ω fails.
    // The limit value text shows 1000.0000 while the display still uses the reply's Kohm.
    QTest::newRow("lower-case k is no kilo") << "R"
                                             << "0.9"
                                             << "1.1"
                                             << "kOhm"
                                             << "1.00000E+3" << true << "1.00000 Kohm"
                                             << "1000.0000"
                                             << "1000";
    // For RATIO with unit N the reply is shown as it came, with no unit suffix.
    QTest::newRow("ratio without unit") << "RATIO"
                                        << "0.42"
                                        << "0.52"
                                        << "N"
                                        << "0.500" << false << "0.500"
                                        << "0.5000"
                                        << "0.5";
    // +10 % is outside -5 to 5 and fails. The display appends the % unit after a space.
    QTest::newRow("delta in percent") << "DELTA"
                                      << "-5"
                                      << "5"
                                      << "%"
                                      << "10.000" << true << "10.000 %"
                                      << "10.0000"
                                      << "10";
    // Both limits may be negative: -2.5 lies inside -5 to -1 and passes.
    QTest::newRow("negative limits") << "DELTA"
                                     << "-5"
                                     << "-1"
                                     << "%"
                                     << "-2.500" << false << "-2.500 %"
                                     << "-2.5000"
                                     << "-2.5";
}

// Runs one table row for the major result of step 1, with the sweep flag off.
void TestLimitEvaluation::normalMajor()
{
    QFETCH(QString, major);
    QFETCH(QString, low);
    QFETCH(QString, high);
    QFETCH(QString, unit);
    QFETCH(QString, reply);
    TestStation station;
    TTestProgram program;
    // Fields 7 to 10 of the step take the major kind, the low limit, the high limit and the limit
    // unit.
    setNormalStep(program, 1, {{7, major}, {8, low}, {9, high}, {10, unit}});
    TStepResult result;
    result.MajorReply = reply;
    EvaluateLimits(result, rkMajor, program, 1, QStringLiteral("UK"), false);
    QTEST(result.MajorFail, "fail");
    QTEST(result.MajorDisplay, "display");
    QTEST(result.LimitValueText, "limitValue");
    QTEST(result.MajorValueText, "valueText");
    // Reading the stored value text back as a number must give exactly MeasuredValue, so the text
    // and the number can never disagree.
    QCOMPARE(ReadNumberText(result.MajorValueText).value, result.MeasuredValue);
    QVERIFY(result.MinorFail); // untouched
    // Well-formed limits and replies raise no question to the operator.
    QVERIFY(station.op.asked.isEmpty());
}

// Unlike the major table there is no limitValue column. The display and the value text here are in
// the minor limit unit.
void TestLimitEvaluation::normalMinor_data()
{
    QTest::addColumn<QString>("minor");
    QTest::addColumn<QString>("low");
    QTest::addColumn<QString>("high");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("fail");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("valueText");
    QTest::newRow("resistance in ohm") << "R"
                                       << "1.5"
                                       << "2.5"
                                       << "Ohm"
                                       << "2.00000" << false << "2.00000 Ohm"
                                       << "2";
    // 350.000E-3 Ω is 350 mΩ, above 300 mΩ, so the step fails.
    QTest::newRow("resistance in mOhm") << "R"
                                        << "100"
                                        << "300"
                                        << "mOhm"
                                        << "350.000E-3" << true << "350.000 mOhm"
                                        << "350";
    // The reply 0.00123 is rewritten in the limit unit as 1.230 mD, and the value text becomes
    // 1.23. Both lie inside 1 to 2.
    QTest::newRow("dissipation in mD") << "D"
                                       << "1"
                                       << "2"
                                       << "mD"
                                       << "0.00123" << false << "1.230 mD"
                                       << "1.23";
    QTest::newRow("quality") << "Q"
                             << "3"
                             << "4"
                             << "Q"
                             << "3.1416" << false << "3.1416"
                             << "3.1416";
    // A minor kind of OFF with zero limits passes, and the reply is shown unchanged with no unit.
    QTest::newRow("no second result, no limit") << "OFF"
                                                << "0"
                                                << "0"
                                                << "Ohm"
                                                << "3.1416" << false << "3.1416"
                                                << "3.1416";
}

// Fields 11 to 14 hold the minor kind, the minor limits and the minor unit. Nothing is set in the
// major limit fields.
void TestLimitEvaluation::normalMinor()
{
    QFETCH(QString, minor);
    QFETCH(QString, low);
    QFETCH(QString, high);
    QFETCH(QString, unit);
    QFETCH(QString, reply);
    TestStation station;
    TTestProgram program;
    setNormalStep(program, 1, {{11, minor}, {12, low}, {13, high}, {14, unit}});
    TStepResult result;
    // The major result is evaluated first so that the minor call runs on a result that already
    // holds major texts. Its 1 mH must survive the minor call.
    result.MajorReply = QStringLiteral("1.00000E-3");
    EvaluateLimits(result, rkMajor, program, 1, QStringLiteral("UK"), false);
    result.MinorReply = reply;
    EvaluateLimits(result, rkMinor, program, 1, QStringLiteral("UK"), false);
    QTEST(result.MinorFail, "fail");
    QTEST(result.MinorDisplay, "display");
    QTEST(result.MinorValueText, "valueText");
    // The major texts stay those of the major evaluation.
    QCOMPARE(result.MajorDisplay, QStringLiteral("1.00000 mH"));
    QCOMPARE(result.MajorValueText, QStringLiteral("1"));
    QVERIFY(!result.MajorFail);
}

// The low limit is typed with a comma, as 1,5. Evaluation reads it only up to the comma and tells
// the operator about the text.
void TestLimitEvaluation::limitEntryErrorIsToldAndReadUpToTheComma()
{
    TestStation station;
    TTestProgram program;
    setNormalStep(program, 1, {{8, "1,5"}, {9, "2"}, {10, "mH"}});
    TStepResult result;
    result.MajorReply = QStringLiteral("1.20000E-3");
    EvaluateLimits(result, rkMajor, program, 1, QStringLiteral("UK"), false);
    // Read as 1 mH, so 1.2 mH passes.
    QVERIFY(!result.MajorFail);
    // The offending text is quoted between > and < on a new line after the message.
    QCOMPARE(station.op.texts(),
             QStringList{QStringLiteral("Limit test entry value error:>\n1,5<")});

    // Once per offending text and evaluation: a garbage reply is told as well.
    station.op.clear();
    // The trailing x makes the reply unreadable. The list below shows that its report comes after
    // the limit's report.
    result.MajorReply = QStringLiteral("1.2E-3x");
    EvaluateLimits(result, rkMajor, program, 1, QStringLiteral("UK"), false);
    QCOMPARE(station.op.texts(),
             (QStringList{QStringLiteral("Limit test entry value error:>\n1,5<"),
                          QStringLiteral("Limit test entry value error:>\n1.2E-3x<")}));
}

// A transformer step keeps its low limit, high limit and unit in fields 9 to 11.
void TestLimitEvaluation::transformer_data()
{
    QTest::addColumn<QString>("low");
    QTest::addColumn<QString>("high");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("fail");
    QTest::newRow("ratio inside") << "0.09"
                                  << "0.11"
                                  << "N"
                                  << "0.100000" << false;
    QTest::newRow("ratio outside") << "0.09"
                                   << "0.11"
                                   << "N"
                                   << "0.120000" << true;
    // With limits 9 to 11 mTurns, a reply of 10 passes, so the m prefix is not applied to a
    // transformer limit.
    QTest::newRow("turns, unit factor ignored") << "9"
                                                << "11"
                                                << "mTurns"
                                                << "10.0000" << false;
    QTest::newRow("no limit") << "0"
                              << "0"
                              << "N"
                              << "5.00000" << false;
    // As with a normal step, this over-range reply fails even when the step has no limits.
    QTest::newRow("over range") << "0"
                                << "0"
                                << "N"
                                << "999.9E+15" << true;
}

// The minor fields are filled with stale text beforehand so that the checks can see a transformer
// evaluation clear them.
void TestLimitEvaluation::transformer()
{
    QFETCH(QString, low);
    QFETCH(QString, high);
    QFETCH(QString, unit);
    QFETCH(QString, reply);
    TestStation station;
    TTestProgram program;
    setTransformerStep(program, 1, {{9, low}, {10, high}, {11, unit}});
    TStepResult result;
    result.MajorReply = reply;
    result.MinorReply = QStringLiteral("99999999");
    result.MinorMantissa = QStringLiteral("old");
    result.MinorUnit = QStringLiteral("old");
    result.MinorDisplay = QStringLiteral("old");
    result.MinorValueText = QStringLiteral("old");
    EvaluateLimits(result, rkMajor, program, 1, QStringLiteral("UK"), false);
    QTEST(result.MajorFail, "fail");
    // The reply itself is shown, with the step's limit unit.
    QCOMPARE(result.MajorMantissa, reply);
    QCOMPARE(result.MajorDisplay, reply);
    QCOMPARE(result.MajorUnit, unit);
    // The stored number is the reply read as it is, with no unit factor.
    QCOMPARE(result.MeasuredValue, ReadNumberText(reply).value);
    QVERIFY(result.MinorMantissa.isEmpty());
    QVERIFY(result.MinorUnit.isEmpty());
    QVERIFY(result.MinorDisplay.isEmpty());
    QVERIFY(result.MinorValueText.isEmpty());
}

// Each row gives the step's limit unit, a reply in henry and the mantissa and unit expected after
// the sweep conversion.
void TestLimitEvaluation::sweepConvertsIntoTheLimitUnit_data()
{
    QTest::addColumn<QString>("limitUnit");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("mantissa");
    QTest::addColumn<QString>("unit");
    // 1.50000E-3 H is 1500 µH, written with four decimals as 1500.0000.
    QTest::newRow("other prefix") << "\u00B5H"
                                  << "1.50000E-3"
                                  << "1500.0000"
                                  << "\u00B5H";
    // When the limit unit already matches the reply's own prefix, the reply's digits are kept as
    // 1.50000 and are not reformatted.
    QTest::newRow("same unit") << "mH"
                               << "1.50000E-3"
                               << "1.50000"
                               << "mH";
    // With an empty limit unit the reply's own prefix is used: 150.000E-6 H stays 150.000 µH.
    QTest::newRow("no limit unit takes the reply's") << ""
                                                     << "150.000E-6"
                                                     << "150.000"
                                                     << "\u00B5H";
    // Converting to the base unit H gives 0.0015, with no trailing zeros.
    QTest::newRow("into the base unit") << "H"
                                        << "1.50000E-3"
                                        << "0.0015"
                                        << "H";
}

// Only field 10, the limit unit, is set. The last EvaluateLimits argument switches the sweep
// conversion on.
void TestLimitEvaluation::sweepConvertsIntoTheLimitUnit()
{
    QFETCH(QString, limitUnit);
    QFETCH(QString, reply);
    TestStation station;
    TTestProgram program;
    setNormalStep(program, 1, {{10, limitUnit}});
    TStepResult result;
    result.MajorReply = reply;
    EvaluateLimits(result, rkMajor, program, 1, QStringLiteral("UK"), true);
    QTEST(result.MajorMantissa, "mantissa");
    QTEST(result.MajorUnit, "unit");

    // Without a sweep the reply's own unit stays.
    TStepResult plain;
    plain.MajorReply = reply;
    EvaluateLimits(plain, rkMajor, program, 1, QStringLiteral("UK"), false);
    // Without the sweep, the mantissa equals the reply split by SplitReply with
    // MajorMantissaLimit, so the limit unit plays no part.
    QCOMPARE(plain.MajorMantissa, SplitReply(reply, MajorMantissaLimit).mantissa);
}

QTEST_GUILESS_MAIN(TestLimitEvaluation)
#include "tst_limitevaluation.moc"

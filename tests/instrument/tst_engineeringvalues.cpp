/*
 * Table-driven tests of the numeric text helpers. ReadNumberText parses numbers with a point
 * whatever the locale, reports whether the whole text was used, and can shift the value by a power
 * of ten. SplitReply cuts an instrument reply into mantissa and exponent. NameResultUnit turns the
 * measurement code, exponent and keyboard into a unit text and may rewrite the mantissa, and
 * DisplayText joins the two. FormatEngineering, LimitUnitFactor, CheckNumberText and
 * ShortestFloatText cover engineering notation, unit prefixes, warning the operator, and short
 * float text.
 */
#include "instrument/engineeringvalues.h"
#include "tests/support/teststation.h"

#include <QLocale>
#include <QTest>

#include <cmath>
#include <limits>

// Number texts, reply splitting, unit naming, engineering notation and limit-unit factors.
class TestEngineeringValues : public QObject
{
    Q_OBJECT
private slots:
    void readNumberText_data();
    void readNumberText();
    void numberSyntaxIgnoresTheLocale();
    void scaledNumberTextIsScaledInDecimal_data();
    void scaledNumberTextIsScaledInDecimal();
    void splitReply_data();
    void splitReply();
    void nameResultUnit_data();
    void nameResultUnit();
    void displayText_data();
    void displayText();
    void formatEngineering_data();
    void formatEngineering();
    void limitUnitFactor_data();
    void limitUnitFactor();
    void checkNumberText_data();
    void checkNumberText();
    void shortestFloatText_data();
    void shortestFloatText();
};

// "value" is the leading number that could be read: "1,5" gives 1, "10mH" gives 10, and text with
// no number gives 0. "complete" is true only when the whole text is that number, so leading blanks
// pass but a trailing blank fails. 1E400 reads as infinity and 1E-400 as 0, and both still count
// as complete.
void TestEngineeringValues::readNumberText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("complete");
    QTest::newRow("plain") << "1.5" << 1.5 << true;
    QTest::newRow("blanks, sign, exponent") << "  -2.5E-3" << -2.5e-3 << true;
    QTest::newRow("plus sign") << "+4" << 4.0 << true;
    QTest::newRow("lower-case exponent") << "1e3" << 1000.0 << true;
    QTest::newRow("exponent with plus") << "999.9E+15" << 999.9e15 << true;
    QTest::newRow("point first") << ".5" << 0.5 << true;
    QTest::newRow("point last") << "7." << 7.0 << true;
    QTest::newRow("decimal comma") << "1,5" << 1.0 << false;
    QTest::newRow("exponent without digits") << "1.5E" << 1.5 << false;
    QTest::newRow("trailing blank") << "2 " << 2.0 << false;
    QTest::newRow("unit after number") << "10mH" << 10.0 << false;
    QTest::newRow("letters") << "abc" << 0.0 << false;
    QTest::newRow("sign alone") << "-" << 0.0 << false;
    QTest::newRow("point alone") << "." << 0.0 << false;
    QTest::newRow("empty") << "" << 0.0 << false;
    QTest::newRow("beyond a double") << "1E400" << std::numeric_limits<double>::infinity() << true;
    QTest::newRow("below a double") << "1E-400" << 0.0 << true;
}

void TestEngineeringValues::readNumberText()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    QFETCH(bool, complete);
    const TNumberRead read = ReadNumberText(text);
    QCOMPARE(read.value, value);
    QCOMPARE(read.complete, complete);
    // NumberOrZero drops partial reads, so "10mH" gives 0 there rather than 10.
    QCOMPARE(IsNumberText(text), complete);
    QCOMPARE(NumberOrZero(text), complete ? value : 0.0);
}

void TestEngineeringValues::numberSyntaxIgnoresTheLocale()
{
    // The German default locale uses a comma as the decimal mark, yet the reader still takes the
    // point and stops at the comma. The previous default is restored before any check can fail.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const TNumberRead point = ReadNumberText(u"1.25E-3");
    const TNumberRead comma = ReadNumberText(u"1,25");
    QLocale::setDefault(previous);
    QCOMPARE(point.value, 1.25e-3);
    QVERIFY(point.complete);
    QCOMPARE(comma.value, 1.0);
    QVERIFY(!comma.complete);
}

// The shift is applied to the decimal text before conversion, and the result must equal exactly
// the double read from the written form. For example, "1.5E2" with -3 combines into 1.5E-1, which
// is 0.15. The comma row reads 1 and shifts it to 1E-3 but stays incomplete. 1E300 shifted by 100
// overflows just as 1E400 does.
void TestEngineeringValues::scaledNumberTextIsScaledInDecimal_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("shift");
    QTest::addColumn<QString>("written");
    QTest::addColumn<bool>("complete");
    // A limit typed in a unit reads as the same double as the reply that names it.
    QTest::newRow("0.9 mH") << "0.9" << -3 << "0.90000E-3" << true;
    QTest::newRow("1.3 mH") << "1.3" << -3 << "1.30000E-3" << true;
    QTest::newRow("12.5 uH") << "12.5" << -6 << "12.5000E-6" << true;
    QTest::newRow("exponent of its own") << "1.5E2" << -3 << "0.15" << true;
    QTest::newRow("negative kilo") << "-2.2" << 3 << "-2200" << true;
    QTest::newRow("into the limit unit") << "1.23450E-03" << 3 << "1.2345" << true;
    QTest::newRow("read up to the comma") << "1,5" << -3 << "1E-3" << false;
    QTest::newRow("beyond a double") << "1E300" << 100 << "1E400" << true;
}

void TestEngineeringValues::scaledNumberTextIsScaledInDecimal()
{
    QFETCH(QString, text);
    QFETCH(int, shift);
    QFETCH(QString, written);
    const TNumberRead read = ReadNumberText(text, shift);
    QCOMPARE(read.value, ReadNumberText(written).value);
    QTEST(read.complete, "complete");
}

// "limit" is the number of characters the mantissa keeps, and the rest joins the exponent.
// "1.23456789012E-3" at 11 keeps "1.234567890" and leaves "12E-3". "0.001234567" at 8 gives
// "0.001234" and "567". Blanks are trimmed around both parts, a reply without E has an empty
// exponent, and the text from '*' on is dropped.
void TestEngineeringValues::splitReply_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("mantissa");
    QTest::addColumn<QString>("exponent");
    QTest::newRow("two-digit exponent") << "1.2345E-03" << 11 << "1.2345"
                                        << "E-03";
    QTest::newRow("one-digit exponent") << "4.7E-6" << 11 << "4.7"
                                        << "E-6";
    QTest::newRow("no exponent") << "1000.00" << 11 << "1000.00"
                                 << "";
    QTest::newRow("blanks trimmed") << " 12.5 E3" << 11 << "12.5"
                                    << "E3";
    QTest::newRow("over range") << "999.9E+15" << 11 << "999.9"
                                << "E+15";
    QTest::newRow("major limit cuts the mantissa") << "1.23456789012E-3" << 11 << "1.234567890"
                                                   << "12E-3";
    QTest::newRow("minor limit") << "0.001234567" << 8 << "0.001234"
                                 << "567";
    QTest::newRow("end mark in the text") << "1.5*E-3" << 11 << "1.5"
                                          << "";
}

void TestEngineeringValues::splitReply()
{
    QFETCH(QString, reply);
    QFETCH(int, limit);
    const TSplitReply split = SplitReply(reply, limit);
    QTEST(split.mantissa, "mantissa");
    QTEST(split.exponent, "exponent");
}

void TestEngineeringValues::nameResultUnit_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<QString>("major");
    QTest::addColumn<QString>("minor");
    QTest::addColumn<QString>("exponent");
    QTest::addColumn<QString>("keyboard");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("mantissa"); // "1.5" goes in

    const QString uk = QStringLiteral("UK");
    const QString cn = QStringLiteral("CN");
    const QString micro(MicroSign);
    // A major row: the result uses the major code, minor OFF, the UK keyboard, and the mantissa
    // 1.5 stays as it is.
    const auto major = [&](const char *code, const char *exponent, const QString &unit) {
        QTest::addRow("major %s %s", code, exponent)
            << int(rkMajor) << code << "OFF" << exponent << uk << unit << "1.5";
    };
    for (const char *code : {"Z", "R", "RDC"}) {
        // The exponent must be one of the listed values; for resistance E-12 is not, and the unit
        // comes back empty. A leading zero or a plus sign in the exponent does not change the
        // unit.
        major(code, "E-9", "nOhm");
        major(code, "E-6", micro + "Ohm");
        major(code, "E-06", micro + "Ohm");
        major(code, "E-3", "mOhm");
        major(code, "E-03", "mOhm");
        major(code, "", "Ohm");
        major(code, "E+3", "Kohm");
        major(code, "E3", "Kohm");
        major(code, "E+6", "MOhm");
        major(code, "E6", "MOhm");
        major(code, "E-12", "");
    }
    major("C", "E-15", "ff");
    major("C", "E-12", "pF");
    major("C", "E-9", "nF");
    major("C", "E-6", micro + "F");
    major("C", "E-06", micro + "F");
    major("C", "E-3", "mF");
    major("C", "E-03", "mF");
    major("C", "", "F");
    major("C", "E+3", "KF");
    major("C", "E3", "KF");
    major("C", "E+6", "");
    // Inductance also accepts three-digit and zero exponents ("E-012", "E-0"), but trailing
    // characters ("E-3x") or a bare "E" give no unit.
    for (const char *code : {"L", "DIFF"}) {
        major(code, "E-12", "pH");
        major(code, "E-9", "nH");
        major(code, "E-6", micro + "H");
        major(code, "E-3", "mH");
        major(code, "E-03", "mH");
        major(code, "E-012", "pH");
        major(code, "E+06", "MH");
        major(code, "E-0", "H");
        major(code, "", "H");
        major(code, "E+3", "KH");
        major(code, "E3", "KH");
        major(code, "E+6", "MH");
        major(code, "E6", "MH");
        major(code, "E-15", "");
        major(code, "E-3x", "");
        major(code, "E", "");
    }
    // DELTA is always percent and RATIO never has a unit, whatever the exponent.
    major("DELTA", "E-3", "%");
    major("DELTA", "", "%");
    major("RATIO", "", "");
    major("RATIO", "E-3", "");

    // An exponent of 15 in any of these three forms makes the mantissa OverrangeText and the unit
    // empty.
    for (const char *code : {"Z", "R", "C", "L", "DIFF"}) {
        for (const char *exponent : {"E+15", "E15", "E+015"}) {
            QTest::addRow("major %s over range %s", code, exponent)
                << int(rkMajor) << code << "OFF" << exponent << uk << "" << OverrangeText;
        }
    }
    QTest::newRow("RATIO never over range") << int(rkMajor) << "RATIO"
                                            << "OFF"
                                            << "E+15" << uk << ""
                                            << "1.5";
    // The CN keyboard writes micro as "u" instead of the micro sign.
    QTest::newRow("micro with CN") << int(rkMajor) << "C"
                                   << "OFF"
                                   << "E-6" << cn << "uF"
                                   << "1.5";
    // Any keyboard other than UK or CN loses the micro unit completely, while milli still works.
    QTest::newRow("micro with another keyboard") << int(rkMajor) << "L"
                                                 << "OFF"
                                                 << "E-6"
                                                 << "DE"
                                                 << ""
                                                 << "1.5";
    QTest::newRow("milli with another keyboard") << int(rkMajor) << "L"
                                                 << "OFF"
                                                 << "E-3"
                                                 << "DE"
                                                 << "mH"
                                                 << "1.5";

    // A minor row: the major code is L and the minor code decides the unit.
    const auto minor = [&](const char *code, const char *exponent, const QString &unit) {
        QTest::addRow("minor %s %s", code, exponent)
            << int(rkMinor) << "L" << code << exponent << uk << unit << "1.5";
    };
    minor("R", "E-6", micro + "Ohm");
    minor("R", "E-06", micro + "Ohm");
    minor("R", "E-3", "mOhm");
    minor("R", "E-03", "mOhm");
    minor("R", "", "Ohm");
    // The minor resistance kilo unit is spelt "KOhm", unlike the major "Kohm".
    minor("R", "E+3", "KOhm");
    minor("R", "E3", "KOhm");
    minor("R", "E+6", "MOhm");
    minor("R", "E6", "MOhm");
    minor("R", "E-9", "");
    minor("R", "E+03", "KOhm");
    minor("R", "E06", "MOhm");
    // Quality gives a single blank as its unit, with or without an exponent.
    minor("Q", "", " ");
    minor("Q", "E-3", " ");
    minor("OFF", "", "");
    QTest::newRow("minor R with CN") << int(rkMinor) << "C"
                                     << "R"
                                     << "E-6" << cn << "uOhm"
                                     << "1.5";
    QTest::newRow("minor R over range") << int(rkMinor) << "L"
                                        << "R"
                                        << "E+15" << uk << "" << OverrangeText;
    QTest::newRow("minor R over range, two digits") << int(rkMinor) << "L"
                                                    << "R"
                                                    << "E+015" << uk << "" << OverrangeText;
    // Dissipation without an exponent multiplies the mantissa by 1000 and writes three decimals:
    // 1.5 becomes "1500.000 mD".
    QTest::newRow("minor D in milli") << int(rkMinor) << "L"
                                      << "D"
                                      << "" << uk << "mD"
                                      << "1500.000";
    // Under major Z, every minor code gives the degree sign and leaves the mantissa as it is,
    // whatever the exponent.
    for (const char *code : {"R", "D", "Q", "Angle", "OFF"}) {
        QTest::addRow("minor %s of major Z", code)
            << int(rkMinor) << "Z" << code << "E-3" << uk << QString(DegreeSign) << "1.5";
    }
}

void TestEngineeringValues::nameResultUnit()
{
    QFETCH(int, which);
    QFETCH(QString, major);
    QFETCH(QString, minor);
    QFETCH(QString, exponent);
    QFETCH(QString, keyboard);
    // The mantissa is passed by pointer because NameResultUnit may replace it, as in the
    // over-range and dissipation rows.
    QString mantissa = QStringLiteral("1.5");
    const QString unit
        = NameResultUnit(TResultKind(which), major, minor, exponent, keyboard, &mantissa);
    QTEST(unit, "unit");
    QTEST(mantissa, "mantissa");
}

// The whole display path runs here: the reply is split, the unit is named, and DisplayText joins
// them with a blank. With an empty unit no blank is added, as the ratio and over-range rows show.
// For example, "0.00123" as minor D has no exponent, so it becomes "1.230 mD".
void TestEngineeringValues::displayText_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<int>("which");
    QTest::addColumn<QString>("major");
    QTest::addColumn<QString>("minor");
    QTest::addColumn<QString>("keyboard");
    QTest::addColumn<QString>("display");
    QTest::newRow("inductance") << "1.2345E-3" << int(rkMajor) << "L"
                                << "OFF"
                                << "UK"
                                << "1.2345 mH";
    QTest::newRow("resistance, two-digit exponent") << "1.2345E-03" << int(rkMajor) << "R"
                                                    << "OFF"
                                                    << "UK"
                                                    << "1.2345 mOhm";
    QTest::newRow("inductance, two-digit exponent")
        << "1.2345E-03" << int(rkMajor) << "L"
        << "OFF"
        << "UK"
        << "1.2345 mH";
    QTest::newRow("capacitance UK") << "4.7E-6" << int(rkMajor) << "C"
                                    << "OFF"
                                    << "UK"
                                    << "4.7 \u00B5F";
    QTest::newRow("capacitance CN") << "4.7E-6" << int(rkMajor) << "C"
                                    << "OFF"
                                    << "CN"
                                    << "4.7 uF";
    QTest::newRow("capacitance, two-digit exponent") << "4.7E-06" << int(rkMajor) << "C"
                                                     << "OFF"
                                                     << "UK"
                                                     << "4.7 \u00B5F";
    QTest::newRow("dissipation without exponent") << "0.00123" << int(rkMinor) << "L"
                                                  << "D"
                                                  << "UK"
                                                  << "1.230 mD";
    QTest::newRow("quality") << "3.1416" << int(rkMinor) << "L"
                             << "Q"
                             << "UK"
                             << "3.1416";
    QTest::newRow("phase angle") << "-12.500" << int(rkMinor) << "Z"
                                 << "Angle"
                                 << "UK"
                                 << "-12.500 \u00B0";
    QTest::newRow("ratio") << "1.234" << int(rkMajor) << "RATIO"
                           << "OFF"
                           << "UK"
                           << "1.234";
    QTest::newRow("over range") << "999.9E+15" << int(rkMajor) << "L"
                                << "OFF"
                                << "UK"
                                << "99999999";
}

void TestEngineeringValues::displayText()
{
    QFETCH(QString, reply);
    QFETCH(int, which);
    QFETCH(QString, major);
    QFETCH(QString, minor);
    QFETCH(QString, keyboard);
    const TSplitReply split
        = SplitReply(reply, which == rkMajor ? MajorMantissaLimit : MinorMantissaLimit);
    QString mantissa = split.mantissa;
    const QString unit
        = NameResultUnit(TResultKind(which), major, minor, split.exponent, keyboard, &mantissa);
    QTEST(DisplayText(mantissa, unit), "display");
}

// The output always has three decimals and an exponent that is a multiple of 3, from E-15 up to
// E12, with no exponent written at E0. A mantissa stops only when it is strictly above 1: exactly
// 1 gives "1000.000E-3", and the difference 2E-3 - 1E-3 also drops one step further, to E-6. Zero
// falls to the bottom step, and 1E15 stays at E12 as "1000.000E12".
void TestEngineeringValues::formatEngineering_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<QString>("text");
    QTest::newRow("1500") << 1500.0 << "1.500E3";
    QTest::newRow("500") << 500.0 << "500.000";
    QTest::newRow("999.9") << 999.9 << "999.900";
    QTest::newRow("1000") << 1000.0 << "1.000E3";
    QTest::newRow("1E6") << 1e6 << "1.000E6";
    QTest::newRow("1E15 stops at E12") << 1e15 << "1000.000E12";
    QTest::newRow("1") << 1.0 << "1000.000E-3";
    QTest::newRow("0.5") << 0.5 << "500.000E-3";
    QTest::newRow("5E-4") << 5e-4 << "500.000E-6";
    QTest::newRow("0") << 0.0 << "0.000E-15";
    QTest::newRow("-2E-3") << -2e-3 << "-2.000E-3";
    QTest::newRow("-1500") << -1500.0 << "-1.500E3";
    QTest::newRow("1E-3 is not above 1 after one step") << 2e-3 - 1e-3 << "1000.000E-6";
    QTest::newRow("1.02E-3") << 1.0e-3 * 102 / 100 << "1.020E-3";
}

void TestEngineeringValues::formatEngineering()
{
    QFETCH(double, x);
    QTEST(FormatEngineering(x), "text");
}

void TestEngineeringValues::limitUnitFactor_data()
{
    // The factor comes from the unit's prefix letter: a, f, p, n, the micro sign or u, m, K and M.
    // Lower-case k and G are not prefixes and give 1, as do units without a prefix and the empty
    // text. "mD" counts as milli.
    QTest::addColumn<QString>("unit");
    QTest::addColumn<double>("factor");
    QTest::newRow("atto") << "aH" << 1e-18;
    QTest::newRow("femto") << "fF" << 1e-15;
    QTest::newRow("pico") << "pF" << 1e-12;
    QTest::newRow("nano") << "nH" << 1e-9;
    QTest::newRow("micro sign") << "\u00B5H" << 1e-6;
    QTest::newRow("micro u") << "uOhm" << 1e-6;
    QTest::newRow("milli") << "mH" << 1e-3;
    QTest::newRow("mD") << "mD" << 1e-3;
    QTest::newRow("KOhm") << "KOhm" << 1e3;
    QTest::newRow("kOhm is no kilo") << "kOhm" << 1.0;
    QTest::newRow("mega") << "MOhm" << 1e6;
    QTest::newRow("giga is not listed") << "GOhm" << 1.0;
    QTest::newRow("Ohm") << "Ohm" << 1.0;
    QTest::newRow("H") << "H" << 1.0;
    QTest::newRow("F") << "F" << 1.0;
    QTest::newRow("percent") << "%" << 1.0;
    QTest::newRow("degree") << "\u00B0" << 1.0;
    QTest::newRow("empty") << "" << 1.0;
}

void TestEngineeringValues::limitUnitFactor()
{
    QFETCH(QString, unit);
    QTEST(LimitUnitFactor(unit), "factor");
}

void TestEngineeringValues::checkNumberText_data()
{
    // CheckNumberText returns the same leading value as ReadNumberText, and "told" says whether
    // the operator is warned: any incomplete text, the empty text included, gives one warning.
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("told");
    QTest::newRow("number") << "10.5" << 10.5 << false;
    QTest::newRow("exponent") << "2E-3" << 2e-3 << false;
    QTest::newRow("decimal comma") << "1,5" << 1.0 << true;
    QTest::newRow("unit typed") << "20mH" << 20.0 << true;
    QTest::newRow("empty") << "" << 0.0 << true;
}

void TestEngineeringValues::checkNumberText()
{
    QFETCH(QString, text);
    QFETCH(bool, told);
    // The TestStation records each operator prompt in op.asked.
    TestStation station;
    QTEST(CheckNumberText(text), "value");
    if (!told) {
        QVERIFY(station.op.asked.isEmpty());
        return;
    }
    QCOMPARE(station.op.asked.size(), 1);
    QCOMPARE(station.op.asked.first().what, QStringLiteral("standard"));
    // The warning quotes the typed text between ">" and "<", after a line break.
    QCOMPARE(station.op.asked.first().text,
             QStringLiteral("Limit test entry value error:>\n") + text + QStringLiteral("<"));
}

void TestEngineeringValues::shortestFloatText_data()
{
    // Values are rounded to 15 significant digits, so the quotient 0.015/0.001 prints as 15. Fixed
    // notation runs from 1E-5 up to 15 integer digits; outside it the text is a mantissa, E and an
    // exponent with no plus sign and no leading zeros. Trailing zeros and a trailing point never
    // appear.
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole") << 15.0 << "15";
    QTest::newRow("quotient rounds to 15 digits") << 0.015 / 0.001 << "15";
    QTest::newRow("decimals") << 123.456 << "123.456";
    QTest::newRow("negative") << -0.25 << "-0.25";
    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("1E-5 still fixed") << 1e-5 << "0.00001";
    QTest::newRow("below 1E-5") << 1.5e-6 << "1.5E-6";
    QTest::newRow("15 digits before the point") << 1e14 << "100000000000000";
    QTest::newRow("16 digits before the point") << 1e15 << "1E15";
    QTest::newRow("large with decimals") << 2.5e20 << "2.5E20";
    QTest::newRow("ten thousandths") << 1.0004 << "1.0004";
}

void TestEngineeringValues::shortestFloatText()
{
    QFETCH(double, value);
    QTEST(ShortestFloatText(value), "text");
}

QTEST_GUILESS_MAIN(TestEngineeringValues)
#include "tst_engineeringvalues.moc"

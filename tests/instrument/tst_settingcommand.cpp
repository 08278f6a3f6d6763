/*
 * Checks how a test step's field texts become the analyser's command texts and which of them may
 * be sent. SplitSettingText separates a text into its number and its unit; BuildSettingValue picks
 * a rule by field number and by whether the step is a transformer step, sometimes steered by
 * tranArt1; and SettingRangeProblem returns an empty string for a sendable text or else a message
 * quoting it. Each check is data-driven: the _data method lists the rows and the test method calls
 * one function per row. The bias field is checked apart, since it also returns a bias source and
 * an external flag.
 */
#include "instrument/settingcommand.h"
#include "instrument/settingranges.h"

#include <QTest>

// Step field texts into the analyser's value texts.
class TestSettingCommand : public QObject
{
    Q_OBJECT
private slots:
    void splitSettingText_data();
    void splitSettingText();
    void valueText_data();
    void valueText();
    void biasField_data();
    void biasField();
    void analyserRanges_data();
    void analyserRanges();
};

// The rows show that digits and the decimal point go to number and every other character except
// spaces goes to unit, each in its original order: "A1B2" gives "12" and "AB", and "INT ON" gives
// an empty number and "INTON".
void TestSettingCommand::splitSettingText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("unit");
    QTest::newRow("frequency") << "1 KHz"
                               << "1"
                               << "KHz";
    QTest::newRow("bias on") << "INT ON"
                             << ""
                             << "INTON";
    QTest::newRow("decimal") << "0.5 mAdc"
                             << "0.5"
                             << "mAdc";
    QTest::newRow("digits inside the unit") << "A1B2"
                                            << "12"
                                            << "AB";
    QTest::newRow("empty") << ""
                           << ""
                           << "";
}

void TestSettingCommand::splitSettingText()
{
    QFETCH(QString, text);
    const TSettingText split = SplitSettingText(text);
    QTEST(split.number, "number");
    QTEST(split.unit, "unit");
}

// Each row gives the field number, the transformer flag, the step's text, tranArt1 and the
// expected value text.
void TestSettingCommand::valueText_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<bool>("transformer");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("tranArt1");
    QTest::addColumn<QString>("value");

    // Frequencies join number and unit as written, with a closing ';': "1 KHz" becomes "1KHz;".
    QTest::newRow("frequency kHz") << 3 << false << "1 KHz"
                                   << ""
                                   << "1KHz;";
    QTest::newRow("frequency Hz") << 3 << false << "120 Hz"
                                  << ""
                                  << "120Hz;";
    QTest::newRow("frequency MHz") << 3 << false << "1 MHz"
                                   << ""
                                   << "1MHz;";
    QTest::newRow("transformer frequency") << 3 << true << "10 KHz"
                                           << "RATIO"
                                           << "10KHz;";

    // Levels turn the milli prefix into E-03 and drop "ac": "100 mVac" becomes "100E-03V;".
    QTest::newRow("level mV") << 4 << false << "100 mVac"
                              << ""
                              << "100E-03V;";
    QTest::newRow("level V") << 4 << false << "1 Vac"
                             << ""
                             << "1V;";
    QTest::newRow("level mA") << 4 << false << "10 mAac"
                              << ""
                              << "10E-03A;";
    QTest::newRow("level A") << 4 << false << "1 A"
                             << ""
                             << "1A;";
    // With neither V nor A in the unit, only the number and exponent remain, without ';'.
    QTest::newRow("level without V or A") << 4 << false << "50 mX"
                                          << ""
                                          << "50E-03";
    QTest::newRow("transformer level") << 4 << true << "50 mVac"
                                       << "RATIO"
                                       << "50E-03V;";

    // Bias values are given in amperes with three decimals: "100 mAdc" becomes "BIAS 0.100;" and
    // "25 Adc" becomes "BIAS 25.000;".
    QTest::newRow("bias 100 mA") << 5 << false << "100 mAdc"
                                 << ""
                                 << "BIAS 0.100;";
    QTest::newRow("bias 1 A") << 5 << false << "1 Adc"
                              << ""
                              << "BIAS 1.000;";
    QTest::newRow("bias 0 mA") << 5 << false << "0 mAdc"
                               << ""
                               << "BIAS 0.000;";
    QTest::newRow("bias 25 A") << 5 << false << "25 Adc"
                               << ""
                               << "BIAS 25.000;";

    // In a transformer step field 5 holds the quantity; here text and tranArt1 are equal, and both
    // RATIO and NS give "TEST:RATIO;" while any other gives an empty text.
    QTest::newRow("tranArt1 RATIO") << 5 << true << "RATIO"
                                    << "RATIO"
                                    << "TEST:RATIO;";
    QTest::newRow("tranArt1 NS") << 5 << true << "NS"
                                 << "NS"
                                 << "TEST:RATIO;";
    QTest::newRow("tranArt1 other") << 5 << true << "LP"
                                    << "LP"
                                    << "";

    // Field 6 of a transformer step chooses the ratio form, but tranArt1 NS gives "FUNC:NS;"
    // whatever the text.
    QTest::newRow("NS/NP") << 6 << true << "NS/NP"
                           << "RATIO"
                           << "FUNC:NS/NP;";
    QTest::newRow("NP/NS") << 6 << true << "NP/NS"
                           << "RATIO"
                           << "FUNC:NP/NS;";
    QTest::newRow("winding function with NS") << 6 << true << "NS/NP"
                                              << "NS"
                                              << "FUNC:NS;";
    QTest::newRow("winding function wins over NP/NS") << 6 << true << "NP/NS"
                                                      << "NS"
                                                      << "FUNC:NS;";
    QTest::newRow("other quantity form") << 6 << true << "XY"
                                         << "RATIO"
                                         << "";

    // Field 7 is the major quantity: L, C and Z become "FUNC:" commands, RDC gives nothing.
    QTest::newRow("major L") << 7 << false << "L"
                             << ""
                             << "FUNC:L;";
    QTest::newRow("major C") << 7 << false << "C"
                             << ""
                             << "FUNC:C;";
    QTest::newRow("major Z") << 7 << false << "Z"
                             << ""
                             << "FUNC:Z;";
    QTest::newRow("major RDC has no function") << 7 << false << "RDC"
                                               << ""
                                               << "";

    // Field 16 is the speed; "Med" and "Medium" both give "SPEED MED;" and an unknown word gives
    // an empty text.
    QTest::newRow("speed Max") << 16 << false << "Max"
                               << ""
                               << "SPEED MAX;";
    QTest::newRow("speed Fast") << 16 << false << "Fast"
                                << ""
                                << "SPEED FAST;";
    QTest::newRow("speed Med") << 16 << false << "Med"
                               << ""
                               << "SPEED MED;";
    QTest::newRow("speed Medium") << 16 << false << "Medium"
                                  << ""
                                  << "SPEED MED;";
    QTest::newRow("speed Slow") << 16 << false << "Slow"
                                << ""
                                << "SPEED SLOW;";
    // As the row's name says, when more than one speed word matches the last one wins, so "Sex"
    // must come out as "SPEED SLOW;".
    QTest::newRow("speed, last match wins") << 16 << false << "Sex"
                                            << ""
                                            << "SPEED SLOW;";
    QTest::newRow("speed unknown") << 16 << false << "Turbo"
                                   << ""
                                   << "";
    // In a transformer step the speed is field 7, not 16.
    QTest::newRow("transformer speed Max") << 7 << true << "Max"
                                           << "RATIO"
                                           << "SPEED MAX;";
    QTest::newRow("transformer speed Slow") << 7 << true << "Slow"
                                            << "RATIO"
                                            << "SPEED SLOW;";

    QTest::newRow("minor Q") << 11 << false << "Q"
                             << ""
                             << "FUNC:Q;";
    QTest::newRow("minor R") << 11 << false << "R"
                             << ""
                             << "FUNC:R;";
    QTest::newRow("minor D") << 11 << false << "D"
                             << ""
                             << "FUNC:D;";
    QTest::newRow("minor Angle has no function") << 11 << false << "Angle"
                                                 << ""
                                                 << "";

    QTest::newRow("series") << 15 << false << "Series"
                            << ""
                            << "EQU-CCT SER;";
    QTest::newRow("parallel") << 15 << false << "Parallel"
                              << ""
                              << "EQU-CCT PAR;";

    // A field with no rule hands the text back unchanged, with no ';' added.
    QTest::newRow("field without a rule keeps the number") << 17 << false << "12"
                                                           << ""
                                                           << "12";
    // Field 11 is the minor quantity only in a normal step; the transformer step has no rule for
    // it.
    QTest::newRow("transformer field 11 has no rule") << 11 << true << "N"
                                                      << "RATIO"
                                                      << "";
}

void TestSettingCommand::valueText()
{
    QFETCH(int, field);
    QFETCH(bool, transformer);
    QFETCH(QString, text);
    QFETCH(QString, tranArt1);
    const TSettingValue value = BuildSettingValue(field, transformer, text, tranArt1);
    QTEST(value.text, "value");
    // None of these rows is the bias field, so the flag must stay clear.
    QVERIFY(!value.biasField);
}

void TestSettingCommand::biasField_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("source");
    QTest::addColumn<bool>("external");
    // BIAS OFF and INT OFF give the same command; INT texts go with source 2 and EXT texts with
    // source 3 and the external flag.
    QTest::newRow("BIAS OFF") << "BIAS OFF"
                              << "BIAS OFF;" << 2 << false;
    QTest::newRow("INT OFF") << "INT OFF"
                             << "BIAS OFF;" << 2 << false;
    QTest::newRow("INT ON") << "INT ON"
                            << "BIAS ON;" << 2 << false;
    QTest::newRow("EXT OFF") << "EXT OFF"
                             << "BIAS OFF;" << 3 << true;
    QTest::newRow("EXT ON") << "EXT ON"
                            << "BIAS ON;" << 3 << true;
    // Unknown text: the source stays as it was, the external flag is cleared.
    QTest::newRow("unknown") << "AUX ON"
                             << "" << 0 << false;
}

void TestSettingCommand::biasField()
{
    QFETCH(QString, text);
    // Field 6 of a normal step is the bias field; tranArt1 plays no part here.
    const TSettingValue value = BuildSettingValue(6, false, text, QString());
    QVERIFY(value.biasField);
    QTEST(value.text, "value");
    QTEST(value.biasSource, "source");
    QTEST(value.externalBias, "external");
}

void TestSettingCommand::analyserRanges_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<bool>("transformer");
    QTest::addColumn<QString>("text");
    // The range texts below must appear in refusals, so a change to the wording in the ranges
    // changes these rows as well.
    QTest::addColumn<QString>("refusal"); // a part of the message; empty: it may be sent
    const QString frequencies = QStringLiteral("20 Hz to 3 MHz");
    const QString volts = QStringLiteral("1 mV to 10 V");
    const QString amperes = QStringLiteral("10 uA to 1 A");
    const QString bias = QStringLiteral("0 to 25 A in steps of 1 mA");

    // Frequencies: the list's ends are sent, a hair beyond is not.
    QTest::newRow("20 Hz") << 3 << false << "20 Hz"
                           << "";
    QTest::newRow("3 MHz") << 3 << false << "3 MHz"
                           << "";
    QTest::newRow("1.5 kHz") << 3 << false << "1.5 kHz"
                             << "";
    QTest::newRow("transformer 300 KHz") << 3 << true << "300KHz"
                                         << "";
    // Just below 20 Hz and just above 3 MHz are refused, and the message names the frequency
    // range.
    QTest::newRow("19.9 Hz") << 3 << false << "19.9 Hz" << frequencies;
    QTest::newRow("3001 KHz") << 3 << false << "3001 KHz" << frequencies;
    // Only digits with at most one point count as a plain number; NaN, exponents, a minus sign and
    // a second point are all refused before any range is checked.
    QTest::newRow("NaN KHz, sent as NaNKHz") << 3 << false << "NaN KHz"
                                             << "no plain number";
    QTest::newRow("1e308 KHz, sent as 1308eKHz") << 3 << false << "1e308 KHz"
                                                 << "no plain number";
    QTest::newRow("1e3 Hz") << 3 << true << "1e3 Hz"
                            << "no plain number";
    QTest::newRow("negative") << 3 << false << "-1 KHz"
                              << "no plain number";
    QTest::newRow("two points") << 3 << false << "1.2.3 KHz"
                                << "no plain number";
    // "mHz" is not taken as a known unit, and a number with no unit is refused in the same way.
    QTest::newRow("milli-hertz read as mega-hertz") << 3 << false << "1 mHz"
                                                    << "unknown unit";
    QTest::newRow("no unit") << 3 << false << "1000"
                             << "unknown unit";
    // Plain digits too many to be sendable are still a plain number and are refused by range, not
    // as malformed.
    QTest::newRow("huge digits") << 3 << true << "1234567890123456789012345 KHz" << frequencies;

    // Levels in volts or amperes, with or without "ac".
    QTest::newRow("1 mVac") << 4 << false << "1 mVac"
                            << "";
    QTest::newRow("10 V") << 4 << true << "10 V"
                          << "";
    // 0.01 mA is 10 uA, exactly the lower end of the ampere range, and is accepted.
    QTest::newRow("0.01 mAac") << 4 << false << "0.01 mAac"
                               << "";
    QTest::newRow("1 Aac") << 4 << false << "1 Aac"
                           << "";
    QTest::newRow("0.5 mVac") << 4 << false << "0.5 mVac" << volts;
    QTest::newRow("20 Vac") << 4 << true << "20 Vac" << volts;
    QTest::newRow("2 A") << 4 << false << "2 A" << amperes;
    // The micro prefix is not a known unit for levels.
    QTest::newRow("micro-amperes, sent as amperes") << 4 << false << "5 uAac"
                                                    << "unknown unit";
    QTest::newRow("inf mVac") << 4 << false << "inf mVac"
                              << "no plain number";

    // Bias values in whole milli-units up to 25 A.
    QTest::newRow("0 mAdc") << 5 << false << "0 mAdc"
                            << "";
    QTest::newRow("25 Adc") << 5 << false << "25 Adc"
                            << "";
    // A bias in millivolts is accepted in this field as well.
    QTest::newRow("100 mVdc") << 5 << false << "100 mVdc"
                              << "";
    QTest::newRow("30 Adc") << 5 << false << "30 Adc" << bias;
    // Half a milli-unit falls between two sendable steps and is refused with the bias range.
    QTest::newRow("0.5 mAdc, sent as 0.000 or 0.001") << 5 << false << "0.5 mAdc" << bias;
    QTest::newRow("negative bias") << 5 << false << "-1 mAdc"
                                   << "no plain number";
    // A transformer step's field 5 is its quantity, not a bias, and is never refused by range.
    QTest::newRow("bias field of a transformer is its quantity") << 5 << true << "RATIO"
                                                                 << "";

    // The primary winding of an "NS" transformer step: a plain number of turns.
    QTest::newRow("100 turns") << 8 << true << "100"
                               << "";
    QTest::newRow("no turns") << 8 << true << "0"
                              << "above 0 up to 100000 turns";
    QTest::newRow("NaN turns") << 8 << true << "NaN"
                               << "no plain number";
    QTest::newRow("turns with a unit") << 8 << true << "100 N"
                                       << "unknown unit";
    // Field 8 of a normal step is not checked at all, so even NaN passes.
    QTest::newRow("a normal step's field 8 is a limit") << 8 << false << "NaN"
                                                        << "";
}

void TestSettingCommand::analyserRanges()
{
    QFETCH(int, field);
    QFETCH(bool, transformer);
    QFETCH(QString, text);
    QFETCH(QString, refusal);
    const QString problem = SettingRangeProblem(field, transformer, text);
    // An empty refusal means the text may be sent, so no message at all is allowed.
    if (refusal.isEmpty()) {
        QCOMPARE(problem, QString());
        return;
    }
    QVERIFY2(problem.contains(refusal), qPrintable(problem));
    // The refused text must appear in double quotes, for example "19.9 Hz" within the frequency
    // message.
    QVERIFY2(problem.contains(QStringLiteral("\"%1\"").arg(text)), qPrintable(problem));
}

QTEST_GUILESS_MAIN(TestSettingCommand)
#include "tst_settingcommand.moc"

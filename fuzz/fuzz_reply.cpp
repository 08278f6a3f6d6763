// The analyser's replies: splitting, reading numbers, result units, derived texts.
#include "fuzz/fuzzsupport.h"
#include "instrument/engineeringvalues.h"
#include "instrument/resultreply.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::init();
    const QString reply = QString::fromLatin1(FuzzSupport::bytes(data, size));
    for (bool single : {false, true}) {
        const TResultReply parsed = ParseResultReply(reply, single);
        Q_UNUSED(parsed);
    }
    ReadingText(reply);
    FixtureAdjusted(reply, 1.5);
    for (int limit : {0, 5, 7, 12}) {
        const TSplitReply split = SplitReply(reply, limit);
        for (const char *major : {"L", "C", "Z", "R", "Rdc", "N"}) {
            QString mantissa = split.mantissa;
            const QString unit = NameResultUnit(rkMajor, QString::fromLatin1(major),
                                                QStringLiteral("Q"), split.exponent,
                                                QString(), &mantissa);
            DisplayText(mantissa, unit);
            mantissa = split.mantissa;
            NameResultUnit(rkMinor, QString::fromLatin1(major), QStringLiteral("R"),
                           split.exponent, QString(), &mantissa);
        }
    }
    const TNumberRead number = ReadNumberText(reply);
    if (number.complete) {
        FormatEngineering(NumberOrZero(reply));
        ShortestFloatText(NumberOrZero(reply));
        FixedText(NumberOrZero(reply), 6);
    }
    LimitUnitFactor(reply);
    return 0;
}

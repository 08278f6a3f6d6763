#pragma once

#include <QString>

// A step field's text split for the analyser: digits and "." in order form the number
// part, blanks are dropped, every other character goes to the unit part
// ("1 KHz": "1" and "KHz"; "INT ON": "" and "INTON").
struct TSettingText
{
    QString number;
    QString unit;
};
TSettingText SplitSettingText(const QString &text);

// The value text of one setting and what its translation does to the bias state.
struct TSettingValue
{
    QString text; // follows a command prefix such as "IMP:FREQ " or "IMP:"
    // The bias on/off field of a normal step: ExternalBias takes `externalBias`, and
    // BiasSource takes `biasSource` unless that is 0.
    bool biasField = false;
    bool externalBias = false;
    int biasSource = 0;
};

// The value text for field `field` of a step with the text `text` (field 5, `tranArt1`,
// is needed for the winding function of a transformer step). A field without a matching
// rule gives the number part alone.
TSettingValue
BuildSettingValue(int field, bool transformer, const QString &text, const QString &tranArt1);

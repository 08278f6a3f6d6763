#pragma once

#include <QList>
#include <QString>

// What the two step editor pages of the main window show, control by control. The window
// binds each control to the value of its name; the step commands read and change these
// values, never the controls.
struct TLcrPage
{
    QString norFrequency;
    QString norLevel;
    QString norBiasValue;
    QString norBiasOnOff;
    QString norMajorResult;
    QString norMajorLowLimit;
    QString norMajorHighLimit;
    QString norMajorLimitUnit;
    QString norMinorResult;
    QString norMinorLowLimit;
    QString norMinorHighLimit;
    QString norMinorLimitUnit;
    QString norArt;
    QString norSpeed;
    QString norContact1a;
    QString norContact1b;
    QString norContact2a;
    QString norContact2b;
    QString NorDescription;
    QString nordcdelay;
};

struct TTransformerPage
{
    QString TranFrequency;
    QString TranLevel;
    QString tranArt1;
    QString tranArt2;
    QString tranSpeed;
    QString tranPrimWinding;
    QString TranLowLimit;
    QString TranHighLimit;
    QString tranLimitUnit;
    QString tranPrimary1;
    QString tranPrimary2;
    QString tranSecondary1;
    QString tranSecondary2;
    QString tranDescription;
};

enum class EditorPage { Lcr, Transformer };

// One control of an editor page and the step field it shows.
struct TEditorControl
{
    QString name;
    EditorPage page;
    int field;
    // A drop-down list filled from the model folder; otherwise a text field.
    bool isList;
    // The operator may type a text that is not in the list.
    bool acceptsTypedText;
    // Showing a step puts the field text in unchanged instead of choosing a list entry.
    bool showsFieldText;
    // The step default, put in when a new program is made.
    QString defaultText;
};

// Every control of both pages, LCR first, each page in field order.
const QList<TEditorControl> &EditorControls();
// nullptr for a name that is no editor control.
const TEditorControl *FindEditorControl(const QString &name);

struct TEditorPages
{
    TLcrPage lcr;
    TTransformerPage transformer;

    // By control name; an unknown name reads empty and is not written.
    QString text(const QString &name) const;
    void setText(const QString &name, const QString &text);
};

/*
 * Keeps one table binding every step editor control to its step field, its flags and the TLcrPage
 * or TTransformerPage member holding its text. The table is built once on first use.
 * EditorControls copies its control parts in table order, and findBinding indexes it by name so
 * TEditorPages::text and setText reach the right page member through a member pointer.
 */
#include "testprogram/editorpages.h"

#include <QHash>

namespace {

// Exactly one of the two member pointers is set: a null `lcr` marks a Transformer control, which
// text() and setText() rely on.
struct Binding
{
    TEditorControl control;
    QString TLcrPage::*lcr = nullptr;
    QString TTransformerPage::*transformer = nullptr;
};

// Turned into the three flags of TEditorControl by lcr(): Text is a plain field; List a fixed
// list; TypedList also takes typed text and is shown with the field text; TypedListShownAsEntry
// takes typed text but is shown by choosing a list entry.
enum Kind { Text, List, TypedList, TypedListShownAsEntry };

Binding lcr(const char *name, int field, Kind kind, const char *defaultText, QString TLcrPage::*m)
{
    const bool list = kind != Text;
    const bool typed = kind == TypedList || kind == TypedListShownAsEntry;
    const bool showsText = kind == Text || kind == TypedList;
    return {{QString::fromLatin1(name),
             EditorPage::Lcr,
             field,
             list,
             typed,
             showsText,
             QString::fromLatin1(defaultText)},
            m,
            nullptr};
}

Binding
tran(const char *name, int field, Kind kind, const char *defaultText, QString TTransformerPage::*m)
{
    // Builds the control as lcr() does with no LCR member, then moves it to the Transformer page
    // and sets the member there.
    Binding b = lcr(name, field, kind, defaultText, nullptr);
    b.control.page = EditorPage::Transformer;
    b.transformer = m;
    return b;
}

const QList<Binding> &bindings()
{
    using L = TLcrPage;
    using T = TTransformerPage;
    // Built once and never changed, so the element addresses findBinding keeps stay valid; each
    // page lists its fields in increasing order, as EditorControls promises, and field 22 has no
    // control.
    static const QList<Binding> table = {
        lcr("norFrequency", 3, TypedList, "1 KHz", &L::norFrequency),
        lcr("norLevel", 4, TypedList, "50 mVac", &L::norLevel),
        lcr("norBiasValue", 5, TypedList, "0 mAdc", &L::norBiasValue),
        lcr("norBiasOnOff", 6, List, "BIAS OFF", &L::norBiasOnOff),
        lcr("norMajorResult", 7, List, "L", &L::norMajorResult),
        lcr("norMajorLowLimit", 8, Text, "0", &L::norMajorLowLimit),
        lcr("norMajorHighLimit", 9, Text, "0", &L::norMajorHighLimit),
        lcr("norMajorLimitUnit", 10, List, "mH", &L::norMajorLimitUnit),
        lcr("norMinorResult", 11, List, "OFF", &L::norMinorResult),
        lcr("norMinorLowLimit", 12, Text, "0", &L::norMinorLowLimit),
        lcr("norMinorHighLimit", 13, Text, "0", &L::norMinorHighLimit),
        lcr("norMinorLimitUnit", 14, List, "Ohm", &L::norMinorLimitUnit),
        lcr("norArt", 15, List, "Series", &L::norArt),
        lcr("norSpeed", 16, List, "Medium", &L::norSpeed),
        lcr("norContact1a", 17, List, "8", &L::norContact1a),
        lcr("norContact1b", 18, List, "0", &L::norContact1b),
        lcr("norContact2a", 19, List, "8", &L::norContact2a),
        lcr("norContact2b", 20, List, "0", &L::norContact2b),
        lcr("NorDescription", 21, Text, "", &L::NorDescription),
        lcr("nordcdelay", 23, TypedList, "0 Sec.", &L::nordcdelay),
        tran("TranFrequency", 3, TypedListShownAsEntry, "1 KHz", &T::TranFrequency),
        tran("TranLevel", 4, TypedListShownAsEntry, "50 mVac", &T::TranLevel),
        tran("tranArt1", 5, List, "RATIO", &T::tranArt1),
        tran("tranArt2", 6, List, "NS/NP", &T::tranArt2),
        tran("tranSpeed", 7, List, "Medium", &T::tranSpeed),
        tran("tranPrimWinding", 8, Text, "", &T::tranPrimWinding),
        tran("TranLowLimit", 9, Text, "0", &T::TranLowLimit),
        tran("TranHighLimit", 10, Text, "0", &T::TranHighLimit),
        tran("tranLimitUnit", 11, List, "N", &T::tranLimitUnit),
        tran("tranPrimary1", 12, List, "8", &T::tranPrimary1),
        tran("tranPrimary2", 13, List, "8", &T::tranPrimary2),
        tran("tranSecondary1", 14, List, "8", &T::tranSecondary1),
        tran("tranSecondary2", 15, List, "8", &T::tranSecondary2),
        tran("tranDescription", 16, Text, "", &T::tranDescription),
    };
    return table;
}

const Binding *findBinding(const QString &name)
{
    static const QHash<QString, const Binding *> byName = [] {
        QHash<QString, const Binding *> map;
        // QHash::insert replaces an earlier entry, so a repeated name would resolve to its last
        // binding.
        for (const Binding &b : bindings())
            map.insert(b.control.name, &b);
        return map;
    }();
    return byName.value(name, nullptr);
}

} // namespace

const QList<TEditorControl> &EditorControls()
{
    static const QList<TEditorControl> controls = [] {
        QList<TEditorControl> list;
        // Copied once; the order is the table's, LCR first.
        for (const Binding &b : bindings())
            list.append(b.control);
        return list;
    }();
    return controls;
}

const TEditorControl *FindEditorControl(const QString &name)
{
    const Binding *b = findBinding(name);
    return b ? &b->control : nullptr;
}

QString TEditorPages::text(const QString &name) const
{
    const Binding *b = findBinding(name);
    if (!b)
        return {};
    // A binding with no LCR member is read from the Transformer page.
    return b->lcr ? lcr.*(b->lcr) : transformer.*(b->transformer);
}

void TEditorPages::setText(const QString &name, const QString &value)
{
    const Binding *b = findBinding(name);
    if (!b)
        return;
    if (b->lcr)
        lcr.*(b->lcr) = value;
    else
        transformer.*(b->transformer) = value;
}

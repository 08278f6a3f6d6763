/*
 * Maps Qt widgets to the control kinds and names used by the station's translation files, reads
 * and writes their captions and item texts, applies the texts for the operator's language to a
 * window, writes a template when no list file exists, and reports controls that the shipped files
 * lack. Each pass walks the window through windowComponents in one fixed order, skipping Qt's
 * helper objects and child windows other than menus. ControlKind decides which objects count. The
 * caption and item accessors decide where a text lives: a tab or tool box page, a writable
 * caption, title or text property, an "items" property, actions, or child buttons.
 */
#include "language/controltexts.h"

#include "base/operator.h"
#include "base/stationfile.h"
#include "base/stationfolder.h"
#include "language/translations.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMetaProperty>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBox>
#include <QToolButton>
#include <QWidget>

#include <algorithm>

namespace {

// The kinds an entry may carry; a stored entry or declared controlKind outside this list is
// ignored.
const char *const translatableKinds[] = {
    "TBUTTON",   "TBITBTN",       "TSPEEDBUTTON", "TMENUITEM",      "TLABEL",         "TRZPANEL",
    "TRZGROUP",  "TPANEL",        "TVRMATRIX",    "TVRMATRIXLABEL", "TVRPOWERBUTTON", "TRZBUTTON",
    "TRZBITBTN", "TCXLABEL",      "TRZTABSHEET",  "TCXBUTTON",      "TRZSTATUSPANE",  "TRADIOGROUP",
    "TCHECKBOX", "TRZMENUBUTTON", "TRZGROUPBOX",  "TRZRADIOGROUP",  "TRZEDIT",        "TRZCHECKBOX",
};

bool isTranslatableKind(const QString &kind)
{
    for (const char *known : translatableKinds) {
        if (kind == QLatin1String(known))
            return true;
    }
    return false;
}

// Only these kinds carry item texts after '#' in their line.
bool hasItems(const QString &kind)
{
    return kind == QLatin1String("TRZGROUP") || kind == QLatin1String("TRADIOGROUP")
           || kind == QLatin1String("TRZRADIOGROUP");
}

// A page of a tab widget or a tool box: its caption is its tab or item text.
struct PageOwner
{
    QTabWidget *tabs = nullptr;
    QToolBox *toolBox = nullptr;
    int index = -1;
};

PageOwner pageOwner(const QObject *object)
{
    PageOwner owner;
    auto *widget = qobject_cast<QWidget *>(const_cast<QObject *>(object));
    if (!widget)
        return owner;
    // Tab and tool box pages sit a few levels below their owner (stack, scroll area).
    QWidget *ancestor = widget->parentWidget();
    // The search goes at most four parents up, and the widget must itself be a page of the owner
    // found; a widget nested deeper inside a page is not taken for the page.
    for (int depth = 0; ancestor && depth < 4; ++depth, ancestor = ancestor->parentWidget()) {
        if (auto *tabs = qobject_cast<QTabWidget *>(ancestor); tabs && tabs->indexOf(widget) >= 0)
            return {tabs, nullptr, tabs->indexOf(widget)};
        if (auto *box = qobject_cast<QToolBox *>(ancestor); box && box->indexOf(widget) >= 0)
            return {nullptr, box, box->indexOf(widget)};
    }
    return owner;
}

QMetaProperty captionProperty(const QObject *object)
{
    const QMetaObject *meta = object->metaObject();
    // Takes the first writable property among caption, title and text, in that order; for example,
    // a QGroupBox matches on title and a QLabel on text. When none matches, the result is an
    // invalid property.
    for (const char *name : {"caption", "title", "text"}) {
        const int index = meta->indexOfProperty(name);
        if (index >= 0 && meta->property(index).isWritable())
            return meta->property(index);
    }
    return {};
}

// Key and text line of one entry of the control lists.
struct ControlEntry
{
    QString kind;
    QString name;
    QStringList caption;      // language columns
    QList<QStringList> items; // language columns of each item
};

ControlEntry parseEntry(const QString &storedKey, const QString &textLine)
{
    ControlEntry entry;
    // The stored key goes through ComplementKey before it is split at ';' into kind and name.
    const QStringList key = SplitTranslationFields(ComplementKey(storedKey), QLatin1Char(';'));
    entry.kind = key.value(0).toUpper();
    entry.name = key.value(1);
    // With a '#', captions come before it and '|'-separated items after it, each split at ';' into
    // language columns. For example, "Start;Go;#A;B|C;D|#" gives caption columns Start and Go and
    // items {A,B} and {C,D}.
    if (textLine.contains(QLatin1Char('#'))) {
        const QStringList parts = SplitTranslationFields(textLine, QLatin1Char('#'));
        entry.caption = SplitTranslationFields(parts.value(0), QLatin1Char(';'));
        for (const QString &item : SplitTranslationFields(parts.value(1), QLatin1Char('|')))
            entry.items.append(SplitTranslationFields(item, QLatin1Char(';')));
    } else {
        entry.caption = SplitTranslationFields(textLine, QLatin1Char(';'));
    }
    return entry;
}

// The columns of a template text: the design text and two markers for the translator.
// An empty text is written as blanks, since the reader drops empty fields; a line break
// would split the line and shift every later key, so it becomes a blank.
QString templateColumns(QString text)
{
    if (text.isEmpty())
        return QStringLiteral(" ; ; ;");
    text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    // For example, "Start\nTrim" becomes "Start Trim;germany;french;".
    return text + QStringLiteral(";germany;french;");
}

bool fitsSingleByte(const QString &text)
{
    // True only when every code point is 0xFF or below, the range a single-byte file can hold.
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() <= 0xFF; });
}

bool writeLatin1Lines(const QString &path, const QStringList &lines)
{
    // An empty reason means success; otherwise a warning dialog names the path and the reason, and
    // the result is false.
    const QString reason = ReplaceFileContent(path, StationTextBytes(lines));
    if (reason.isEmpty())
        return true;
    ShowMessageDialog(QStringLiteral("The control text template %1 cannot be written: %2")
                          .arg(QDir::toNativeSeparators(path), reason),
                      mkWarning,
                      mbOk);
    return false;
}

bool isQtHelper(const QObject *object)
{
    const QString name = object->objectName();
    // Qt names its own helper objects "qt_..." or "_q_..."; the scroll buttons of a tab
    // bar are its own too.
    return name.startsWith(QLatin1String("qt_")) || name.startsWith(QLatin1String("_q_"))
           || qobject_cast<const QTabBar *>(object->parent());
}

void collectComponents(const QObject *parent, QList<QObject *> &components)
{
    // Depth-first in child order, with a parent listed before its children; this order decides
    // which control wins when names repeat.
    for (QObject *child : parent->children()) {
        // Dialogs parented to a window are windows of their own with their own texts;
        // pop-up menus still belong to the window that owns them.
        if (child->isWidgetType() && static_cast<QWidget *>(child)->isWindow()
            && !qobject_cast<QMenu *>(child))
            continue;
        // A helper's children may still be the window's: the pages of a tab widget sit
        // in its "qt_tabwidget_stackedwidget".
        if (!isQtHelper(child))
            components.append(child);
        collectComponents(child, components);
    }
}

// The objects below `window` in the window's component order, without Qt's helpers.
QList<QObject *> windowComponents(const QWidget *window)
{
    QList<QObject *> components;
    if (window)
        collectComponents(window, components);
    return components;
}

QList<QAbstractButton *> itemButtons(const QWidget *widget)
{
    QList<QAbstractButton *> buttons;
    // Every abstract button anywhere below the widget counts, in component order, including nested
    // ones.
    for (QObject *object : windowComponents(widget)) {
        if (auto *button = qobject_cast<QAbstractButton *>(object))
            buttons.append(button);
    }
    return buttons;
}

QString plainKey(const QString &kind, const QString &name)
{
    // For example, kind TBUTTON and name BtnOk give "TBUTTON;BTNOK;", so names compare without
    // regard to case.
    return kind + QLatin1Char(';') + name.toUpper() + QLatin1Char(';');
}

} // namespace

QString ControlKind(const QObject *object)
{
    if (!object)
        return {};
    // A declared kind wins: an empty or unknown declared kind gives an empty result, and no
    // mapping by class is tried.
    const QVariant declared = object->property("controlKind");
    if (declared.isValid()) {
        const QString kind = declared.toString().toUpper();
        return isTranslatableKind(kind) ? kind : QString();
    }
    if (qobject_cast<const QAction *>(object) || qobject_cast<const QMenu *>(object))
        return QStringLiteral("TMENUITEM");
    if (qobject_cast<const QCheckBox *>(object))
        return QStringLiteral("TCHECKBOX");
    if (qobject_cast<const QPushButton *>(object))
        return QStringLiteral("TBUTTON");
    if (qobject_cast<const QToolButton *>(object))
        return QStringLiteral("TSPEEDBUTTON");
    if (qobject_cast<const QLabel *>(object))
        return QStringLiteral("TLABEL");
    if (qobject_cast<const QGroupBox *>(object))
        return QStringLiteral("TRZGROUPBOX");
    if (qobject_cast<const QLineEdit *>(object))
        return QStringLiteral("TRZEDIT");
    // The page test comes last, so a QLabel used as a tab page stays TLABEL.
    if (pageOwner(object).tabs)
        return QStringLiteral("TRZTABSHEET");
    return {};
}

QList<QObject *> TranslatableControls(const QWidget *window)
{
    QList<QObject *> controls;
    for (QObject *object : windowComponents(window)) {
        // An unnamed control cannot be matched to an entry, so it is left out even when it has a
        // kind.
        if (!object->objectName().isEmpty() && !ControlKind(object).isEmpty())
            controls.append(object);
    }
    return controls;
}

QString ControlCaption(const QObject *object)
{
    if (!object)
        return {};
    const PageOwner page = pageOwner(object);
    // A page's caption lives in its owner's tab or item text, not in the page widget.
    if (page.tabs)
        return page.tabs->tabText(page.index);
    if (page.toolBox)
        return page.toolBox->itemText(page.index);
    const QMetaProperty property = captionProperty(object);
    return property.isValid() ? property.read(object).toString() : QString();
}

void SetControlCaption(QObject *object, const QString &caption)
{
    if (!object)
        return;
    const PageOwner page = pageOwner(object);
    if (page.tabs) {
        page.tabs->setTabText(page.index, caption);
    } else if (page.toolBox) {
        page.toolBox->setItemText(page.index, caption);
    } else if (const QMetaProperty property = captionProperty(object); property.isValid()) {
        property.write(object, caption);
    }
}

QStringList ControlItems(const QObject *object)
{
    if (!object)
        return {};
    // The first source present wins: an "items" property, then the widget's actions, then its
    // buttons; a widget with any action never reports its buttons.
    const QVariant items = object->property("items");
    if (items.isValid())
        return items.toStringList();
    const auto *widget = qobject_cast<const QWidget *>(object);
    if (!widget)
        return {};
    QStringList texts;
    if (!widget->actions().isEmpty()) {
        for (const QAction *action : widget->actions())
            texts.append(action->text());
        return texts;
    }
    for (const QAbstractButton *button : itemButtons(widget))
        texts.append(button->text());
    return texts;
}

void SetControlItem(QObject *object, int index, const QString &text)
{
    if (!object || index < 0)
        return;
    // Uses the same source order as ControlItems, so index j names the same item in both; an index
    // past the end changes nothing.
    const QVariant items = object->property("items");
    if (items.isValid()) {
        QStringList list = items.toStringList();
        if (index < list.size()) {
            list[index] = text;
            object->setProperty("items", list);
        }
        return;
    }
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget)
        return;
    if (const QList<QAction *> actions = widget->actions(); !actions.isEmpty()) {
        if (index < actions.size())
            actions.at(index)->setText(text);
        return;
    }
    const QList<QAbstractButton *> buttons = itemButtons(widget);
    if (index < buttons.size())
        buttons.at(index)->setText(text);
}

void ApplyControlTexts(QWidget *window, const QString &windowName)
{
    // Without a station folder there are no texts, and no place for a template.
    if (!window || StationFolder::root().isEmpty())
        return;
    // Whether this list file exists decides between applying texts and writing a template for this
    // window.
    if (!QFileInfo::exists(StationFolder::filePath(QStringLiteral("Language/ravik.lst")))) {
        WriteControlTextTemplate(window, windowName);
        return;
    }
    const QString section = ControlSectionForWindow(windowName);
    // A window name without a section, or a section that is not loaded, leaves the design texts as
    // they are.
    const ControlTextSection *entries = section.isEmpty() ? nullptr : LoadedControlTexts(section);
    if (!entries)
        return;

    // The first control of each name, the way the window's components are found by name.
    QHash<QString, QObject *> byName;
    for (QObject *object : windowComponents(window)) {
        const QString name = object->objectName().toLower();
        if (!name.isEmpty() && !byName.contains(name))
            byName.insert(name, object);
    }

    // An entry with fewer columns than this language column leaves that text unchanged.
    const int column = LanguageColumn();
    for (qsizetype i = 0; i < entries->texts.size(); ++i) {
        const ControlEntry entry = parseEntry(entries->keys.value(i), entries->texts.at(i));
        // Entries whose kind is empty or not translatable are skipped, even when a control of that
        // name exists.
        if (entry.kind.isEmpty() || !isTranslatableKind(entry.kind))
            continue;
        QObject *control = byName.value(entry.name.toLower());
        if (!control)
            continue;
        if (column < entry.caption.size())
            SetControlCaption(control, entry.caption.at(column));
        if (!hasItems(entry.kind))
            continue;
        // Items are applied by position, so entry item j goes to the control's item j.
        for (int j = 0; j < entry.items.size(); ++j) {
            if (column < entry.items.at(j).size())
                SetControlItem(control, j, entry.items.at(j).at(column));
        }
    }
}

void WriteControlTextTemplate(QWidget *window, const QString &windowName)
{
    if (!window || StationFolder::root().isEmpty())
        return;
    QStringList keys;
    QStringList texts;
    // The two files are written line by line in parallel: line i of the .lst holds the texts and
    // line i of the .dt holds the key, so a skipped control leaves a line out of both.
    for (const QObject *control : TranslatableControls(window)) {
        const QString kind = ControlKind(control);
        const QString caption = ControlCaption(control);
        const QStringList items = hasItems(kind) ? ControlItems(control) : QStringList();
        // A text the single-byte files cannot hold would come back as "?" on every show.
        if (!fitsSingleByte(caption) || !std::all_of(items.cbegin(), items.cend(), fitsSingleByte))
            continue;
        // The key is stored through ComplementKey, and parseEntry passes stored keys through
        // ComplementKey again before splitting them.
        keys.append(ComplementKey(plainKey(kind, control->objectName())));
        QString text = templateColumns(caption);
        // For example, caption "Mode" with items "A" and "B" gives
        // "Mode;germany;french;#A;germany;french;|B;germany;french;|#".
        if (!items.isEmpty()) {
            text += QLatin1Char('#');
            for (const QString &item : items)
                text += templateColumns(item) + QLatin1Char('|');
            text += QLatin1Char('#');
        }
        texts.append(text);
    }
    // The .lst goes into the Language folder, which is created here if needed, while the .dt goes
    // into the station folder itself.
    QDir().mkpath(StationFolder::filePath(QStringLiteral("Language")));
    writeLatin1Lines(StationFolder::filePath(QStringLiteral("Language/%1.lst").arg(windowName)),
                     texts);
    writeLatin1Lines(StationFolder::filePath(QStringLiteral("%1.dt").arg(windowName)), keys);
}

QStringList MissingControlTexts(const QWidget *window, const QString &windowName)
{
    // Checks the window against the list files built into the application's resources.
    return MissingControlTexts(window,
                               windowName,
                               QStringLiteral(":/station/Language/ravik.lst"),
                               QStringLiteral(":/station/Language/ravik.dt"));
}

QStringList MissingControlTexts(const QWidget *window,
                                const QString &windowName,
                                const QString &lstPath,
                                const QString &dtPath)
{
    const QString section = ControlSectionForWindow(windowName);
    if (!window || section.isEmpty())
        return {};
    const ControlTextTable shipped = ReadControlTextFiles(lstPath, dtPath);
    // Item counts per plain key let the check report a control that has more items than its
    // shipped entry.
    QHash<QString, qsizetype> itemCounts; // by plain key
    const ControlTextSection entries = shipped.value(section);
    for (qsizetype i = 0; i < entries.texts.size(); ++i) {
        const ControlEntry entry = parseEntry(entries.keys.value(i), entries.texts.at(i));
        // When a key repeats within the section, the count of its last entry is kept.
        itemCounts.insert(plainKey(entry.kind, entry.name), entry.items.size());
    }

    QStringList missing;
    for (const QObject *control : TranslatableControls(window)) {
        const QString kind = ControlKind(control);
        const QString caption = ControlCaption(control);
        const QStringList items = hasItems(kind) ? ControlItems(control) : QStringList();
        // Nothing to translate, or nothing the single-byte files can hold.
        if ((caption.trimmed().isEmpty() && items.isEmpty()) || !fitsSingleByte(caption)
            || !std::all_of(items.cbegin(), items.cend(), fitsSingleByte))
            continue;
        const QString key = plainKey(kind, control->objectName());
        const QString label = kind + QLatin1Char(' ') + control->objectName();
        // The label is the kind and the object name, for example "TBUTTON BtnOk". " (items)" is
        // added when the control has more items than its shipped entry; fewer items are not
        // reported.
        if (!itemCounts.contains(key))
            missing.append(label);
        else if (items.size() > itemCounts.value(key))
            missing.append(label + QStringLiteral(" (items)"));
    }
    return missing;
}

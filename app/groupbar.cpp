/*
 * GroupBarGroup builds a caption label and one flat button per item, and re-emits each button's
 * click as itemClicked carrying the item's index. GroupBar stacks these groups in a vertical
 * layout above a trailing stretch. The number of buttons in a group is fixed by the item list
 * given at construction; setItems only changes their text and visibility. Keyboard shortcuts are
 * stored per index, so each re-text can apply them again and refresh the tooltip that names them.
 */
#include "app/groupbar.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

GroupBarGroup::GroupBarGroup(const QString &name,
                             const QString &caption,
                             const QStringList &items,
                             QWidget *parent)
    : QFrame(parent)
{
    setObjectName(name);
    setProperty("controlKind", QStringLiteral("TRZGROUP"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 6);
    layout->setSpacing(1);
    m_caption = new QLabel(caption, this);
    m_caption->setObjectName(name + QStringLiteral("Caption"));
    // The caption and the items are translated through the group, not one by one.
    m_caption->setProperty("controlKind", QString());
    layout->addWidget(m_caption);
    // One button is made per initial item; later lists never add or remove buttons.
    for (int i = 0; i < items.size(); ++i) {
        auto *button = new QPushButton(this);
        button->setObjectName(name + QStringLiteral("Items") + QString::number(i));
        button->setFlat(true);
        button->setMinimumHeight(20);
        button->setProperty("controlKind", QString());
        // The index is captured by value, so each button reports its own position.
        connect(button, &QPushButton::clicked, this, [this, i] { emit itemClicked(i); });
        layout->addWidget(button);
        m_items.append(button);
    }
    // Setting the first texts here also hides any item whose text is blank.
    setItems(items);
}

QString GroupBarGroup::caption() const
{
    return m_caption->text();
}

void GroupBarGroup::setCaption(const QString &caption)
{
    m_caption->setText(caption);
}

QStringList GroupBarGroup::items() const
{
    QStringList texts;
    for (const QPushButton *button : m_items)
        texts << button->text();
    return texts;
}

void GroupBarGroup::setItems(const QStringList &texts)
{
    // Only the shorter of the two lists is applied. With 9 buttons and 7 texts, buttons 7 and 8
    // keep their previous text and visibility.
    for (int i = 0; i < m_items.size() && i < texts.size(); ++i) {
        m_items[i]->setText(texts[i]);
        // A blank or whitespace-only text hides the button but keeps its index, so the index-based
        // handlers still line up.
        m_items[i]->setVisible(!texts[i].trimmed().isEmpty());
        // A stored shortcut is applied again after setText, because the new text's mnemonic
        // replaces it.
        if (m_shortcuts.contains(i))
            m_items[i]->setShortcut(m_shortcuts.value(i));
        showShortcutTip(i);
    }
}

void GroupBarGroup::setShortcut(int index, const QKeySequence &key)
{
    // An index outside the buttons gives null from item(), and then nothing is stored.
    if (QPushButton *button = item(index)) {
        m_shortcuts.insert(index, key);
        button->setShortcut(key);
        showShortcutTip(index);
    }
}

void GroupBarGroup::showShortcutTip(int index)
{
    QPushButton *button = m_items.at(index);
    const QKeySequence key = button->shortcut();
    // The caption may carry a mnemonic's "&"; the tip shows the plain text.
    QString text = button->text();
    text.remove(QLatin1Char('&'));
    // For example, "&Save" with Ctrl+S gives the tooltip "Save (Ctrl+S)"; with no key there is no
    // tooltip.
    button->setToolTip(key.isEmpty() ? QString()
                                     : QStringLiteral("%1 (%2)").arg(
                                         text, key.toString(QKeySequence::NativeText)));
}

QPushButton *GroupBarGroup::item(int index) const
{
    return m_items.value(index);
}

GroupBar::GroupBar(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("RzGroupBar1"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(4, 4, 4, 4);
    m_layout->setSpacing(4);
    m_layout->addStretch(1);
}

GroupBarGroup *GroupBar::addGroup(const QString &name, const QString &caption, const QStringList &items)
{
    auto *group = new GroupBarGroup(name, caption, items, this);
    // Inserting before the last layout item keeps the stretch at the bottom, so groups stack from
    // the top in the order they are added.
    m_layout->insertWidget(m_layout->count() - 1, group);
    return group;
}

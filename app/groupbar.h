#pragma once

#include <QFrame>
#include <QHash>
#include <QKeySequence>
#include <QStringList>

class QLabel;
class QPushButton;
class QVBoxLayout;

// One group of the main window's group bar: a caption and a column of command items.
// Item j of the group is the button named "<group name>Items<j>"; an empty item text
// keeps its number but shows nothing, so translated item lists stay aligned. The items
// take the focus in the Tab order; Enter or Space runs the focused one.
class GroupBarGroup final : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(QString caption READ caption WRITE setCaption)
    Q_PROPERTY(QStringList items READ items WRITE setItems)
public:
    GroupBarGroup(const QString &name,
                  const QString &caption,
                  const QStringList &items,
                  QWidget *parent = nullptr);

    QString caption() const;
    void setCaption(const QString &caption);
    QStringList items() const;
    void setItems(const QStringList &texts);
    QPushButton *item(int index) const;
    // The key that runs item `index`; its tooltip names it beside the item's text.
    void setShortcut(int index, const QKeySequence &key);

signals:
    void itemClicked(int index);

private:
    void showShortcutTip(int index);

    QLabel *m_caption = nullptr;
    QList<QPushButton *> m_items;
    // A button's text replaces its shortcut by the text's mnemonic: kept to set again.
    QHash<int, QKeySequence> m_shortcuts;
};

// The column of command groups at the left of the main window.
class GroupBar final : public QFrame
{
    Q_OBJECT
public:
    explicit GroupBar(QWidget *parent = nullptr);
    GroupBarGroup *addGroup(const QString &name, const QString &caption, const QStringList &items);

private:
    QVBoxLayout *m_layout = nullptr;
};

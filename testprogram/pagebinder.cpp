#include "testprogram/pagebinder.h"

#include "testprogram/stepeditor.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QTextCursor>
#include <QVBoxLayout>

#include <algorithm>

namespace PageControls {

QGridLayout *groupGrid(QWidget *page, const QString &groupName, const QString &title)
{
    auto *outer = new QVBoxLayout(page);
    auto *group = new QGroupBox(title, page);
    group->setObjectName(groupName);
    outer->addWidget(group);
    outer->addStretch(1);
    auto *grid = new QGridLayout(group);
    grid->setHorizontalSpacing(8);
    return grid;
}

QLabel *caption(QWidget *parent, const QString &name, const QString &text, QWidget *buddy)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setBuddy(buddy);
    return label;
}

QComboBox *list(QWidget *parent, const QString &name, const QString &hint)
{
    auto *list = new QComboBox(parent);
    list->setObjectName(name);
    list->setToolTip(hint);
    list->setMinimumContentsLength(10);
    list->setMaxVisibleItems(16);
    return list;
}

QLineEdit *field(QWidget *parent, const QString &name)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setProperty("controlKind", QString());
    return field;
}

} // namespace PageControls

PageBinder::PageBinder(TPageBinding binding, EditorPage page, QWidget *root)
    : QObject(root)
    , m_binding(std::move(binding))
    , m_root(root)
{
    for (const TEditorControl &control : EditorControls()) {
        if (control.page != page)
            continue;
        if (auto *widget = root->findChild<QWidget *>(control.name))
            bind(control, widget);
    }
    fillLists();
    showValues();
}

PageBinder *PageBinder::forEditor(TStepEditor &editor, EditorPage page, QWidget *root)
{
    TPageBinding binding;
    binding.text = [&editor](const QString &name) { return editor.pages().text(name); };
    binding.entries
        = [&editor](const QString &name) { return editor.choiceLists().entries(name); };
    binding.edited = [&editor](const QString &name, const QString &text) {
        editor.editControl(name, text);
    };
    binding.clicked = [&editor](const QString &name) { editor.clickControl(name); };
    binding.enter = &TStepEditor::NextControlOnEnter;
    auto *binder = new PageBinder(std::move(binding), page, root);
    connect(&editor, &TStepEditor::choiceListsChanged, binder, [binder] {
        binder->fillLists();
        binder->showValues();
    });
    connect(&editor, &TStepEditor::stepShown, binder, &PageBinder::showValues);
    connect(&editor, &TStepEditor::controlTextChanged, binder, &PageBinder::showValue);
    return binder;
}

void PageBinder::bind(const TEditorControl &control, QWidget *widget)
{
    const QString name = control.name;
    m_controls.insert(name, widget);
    m_watched.insert(widget, name);
    widget->installEventFilter(this);
    if (auto *list = qobject_cast<QComboBox *>(widget)) {
        list->setEditable(control.acceptsTypedText);
        if (QLineEdit *typed = list->lineEdit()) {
            // What the operator types is the value: no entry is added, nothing completed.
            list->setInsertPolicy(QComboBox::NoInsert);
            list->setCompleter(nullptr);
            m_watched.insert(typed, name);
            typed->installEventFilter(this);
        }
        connect(list, &QComboBox::currentTextChanged, this, [this, name](const QString &text) {
            edited(name, text);
        });
        // A chosen entry is the list's click: its value is in place before the reaction.
        connect(list, &QComboBox::activated, this, [this, name, list] {
            edited(name, list->currentText());
            if (!m_showing)
                clicked(name);
        });
    } else if (auto *field = qobject_cast<QLineEdit *>(widget)) {
        connect(field, &QLineEdit::textEdited, this, [this, name](const QString &text) {
            edited(name, text);
        });
    } else if (auto *text = qobject_cast<QPlainTextEdit *>(widget)) {
        connect(text, &QPlainTextEdit::textChanged, this, [this, name, text] {
            edited(name, text->toPlainText());
        });
    }
}

void PageBinder::fillLists()
{
    const QScopedValueRollback guard(m_showing, true);
    for (auto it = m_controls.cbegin(); it != m_controls.cend(); ++it) {
        if (auto *list = qobject_cast<QComboBox *>(it.value())) {
            list->clear();
            list->addItems(m_binding.entries(it.key()));
        }
    }
}

void PageBinder::showValues()
{
    for (auto it = m_controls.cbegin(); it != m_controls.cend(); ++it)
        showValue(it.key(), m_binding.text(it.key()));
}

void PageBinder::showValue(const QString &name, const QString &text)
{
    QWidget *widget = m_controls.value(name);
    if (!widget)
        return;
    const QScopedValueRollback guard(m_showing, true);
    if (auto *list = qobject_cast<QComboBox *>(widget)) {
        if (list->isEditable()) {
            if (list->currentText() != text)
                list->setEditText(text);
        } else {
            // A value that is no entry shows as an empty list.
            list->setCurrentIndex(text.isEmpty() ? -1 : list->findText(text));
        }
    } else if (auto *field = qobject_cast<QLineEdit *>(widget)) {
        if (field->text() != text)
            field->setText(text);
    } else if (auto *edit = qobject_cast<QPlainTextEdit *>(widget)) {
        if (edit->toPlainText() != text) {
            // The caret stays where the operator was typing.
            const int position = edit->textCursor().position();
            edit->setPlainText(text);
            QTextCursor cursor = edit->textCursor();
            cursor.setPosition(std::min(position, int(text.size())));
            edit->setTextCursor(cursor);
        }
    }
}

void PageBinder::edited(const QString &name, const QString &text)
{
    if (!m_showing)
        m_binding.edited(name, text);
}

void PageBinder::clicked(const QString &name)
{
    if (m_binding.clicked)
        m_binding.clicked(name);
}

void PageBinder::moveFocusOn(const QString &name)
{
    if (QWidget *next = m_root->findChild<QWidget *>(name))
        next->setFocus(Qt::TabFocusReason);
}

bool PageBinder::eventFilter(QObject *watched, QEvent *event)
{
    const auto it = m_watched.constFind(watched);
    if (it == m_watched.cend())
        return QObject::eventFilter(watched, event);
    const QString &name = it.value();
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            const QString next = m_binding.enter(name);
            if (!next.isEmpty()) {
                moveFocusOn(next);
                return true;
            }
            // A description is one line of the test file: Enter starts no new line.
            if (qobject_cast<QPlainTextEdit *>(m_controls.value(name)))
                return true;
        }
    } else if (event->type() == QEvent::MouseButtonRelease) {
        // Only the text fields react to a click; a list reacts to a chosen entry.
        if (qobject_cast<QLineEdit *>(m_controls.value(name)) == watched
            && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            clicked(name);
    }
    return QObject::eventFilter(watched, event);
}

#pragma once

#include "testprogram/editorpages.h"

#include <QHash>
#include <QObject>
#include <QStringList>

#include <functional>

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QWidget;
class TStepEditor;

// The controls the two editor pages are built of.
namespace PageControls {
// Lays `page` out as one titled group box at its top; the returned grid, on that box, takes
// the page's controls.
QGridLayout *groupGrid(QWidget *page, const QString &groupName, const QString &title);
// A caption label naming `buddy`; its text is translated with the main window's control
// texts.
QLabel *caption(QWidget *parent, const QString &name, const QString &text, QWidget *buddy);
// A drop-down list named after its step field's control.
QComboBox *list(QWidget *parent, const QString &name, const QString &hint = QString());
// A one-line text field; its text is step data and takes no translated caption.
QLineEdit *field(QWidget *parent, const QString &name);
} // namespace PageControls

// What a page's controls are bound to: the values and list entries they show, and where
// the operator's edits, clicks and Enter keys go.
struct TPageBinding
{
    std::function<QString(const QString &name)> text;
    std::function<QStringList(const QString &name)> entries;
    std::function<void(const QString &name, const QString &text)> edited;
    // A click into a text field or a chosen list entry; may be left empty.
    std::function<void(const QString &name)> clicked;
    // The control Enter moves the focus to; the control itself keeps it; empty for none.
    std::function<QString(const QString &name)> enter;
};

// Ties the named controls of one editor page to their values: the controls show the
// values, the operator's edits, choices, clicks and Enter keys go to the binding, and
// changed values come back to the controls through the slots. The page only lays out its
// controls.
class PageBinder final : public QObject
{
    Q_OBJECT
public:
    // Binds every control of `page` that `root` holds under the control's name.
    PageBinder(TPageBinding binding, EditorPage page, QWidget *root);
    // Bound to the main window's step editor and following its signals.
    static PageBinder *forEditor(TStepEditor &editor, EditorPage page, QWidget *root);

    // Fills every list with its entries anew.
    void fillLists();
    // Shows the value of every bound control.
    void showValues();
    void showValue(const QString &name, const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void bind(const TEditorControl &control, QWidget *widget);
    void edited(const QString &name, const QString &text);
    void clicked(const QString &name);
    void moveFocusOn(const QString &name);

    TPageBinding m_binding;
    QWidget *m_root;
    // Bound controls by name; the watched objects (an editable list's line edit too) by
    // the control they belong to.
    QHash<QString, QWidget *> m_controls;
    QHash<QObject *, QString> m_watched;
    // Set while the binder itself writes into a control, so that this is no operator edit.
    bool m_showing = false;
};

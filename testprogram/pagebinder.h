#pragma once

#include "testprogram/editorpages.h"

#include <QHash>
#include <QObject>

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

// Ties the named controls of one editor page to a step editor: the controls show the
// editor's page values, the operator's edits, choices, clicks and Enter keys go to the
// editor, and the editor's reactions come back to the controls. Drop-down lists take their
// entries from the editor's choice lists. The page only lays out its controls.
class PageBinder final : public QObject
{
    Q_OBJECT
public:
    // Binds every control of `page` that `root` holds under the control's name.
    PageBinder(TStepEditor &editor, EditorPage page, QWidget *root);

    // Shows the editor's value of every bound control.
    void showValues();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void bind(const TEditorControl &control, QWidget *widget);
    void fillLists();
    void showValue(const QString &name, const QString &text);
    void edited(const QString &name, const QString &text);
    void moveFocusOn(const QString &name);

    TStepEditor &m_editor;
    QWidget *m_root;
    // Bound controls by name; the watched objects (an editable list's line edit too) by
    // the control they belong to.
    QHash<QString, QWidget *> m_controls;
    QHash<QObject *, QString> m_watched;
    // Set while the binder itself writes into a control, so that this is no operator edit.
    bool m_showing = false;
};

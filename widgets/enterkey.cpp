#include "widgets/enterkey.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

namespace {

class EnterPressesButton final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            || (key->modifiers() & ~Qt::KeypadModifier))
            return false;
        // Key events go to the focus widget: only a focused button is pressed, so that Enter
        // in a field keeps what that field's window makes of it.
        auto *button = qobject_cast<QAbstractButton *>(watched);
        if (!button || !button->isEnabled()
            || !(qobject_cast<QPushButton *>(button) || qobject_cast<QToolButton *>(button)))
            return false;
        // A held key presses once.
        if (!key->isAutoRepeat())
            button->click();
        return true;
    }
};

} // namespace

void PressFocusedButtonsOnEnter()
{
    static QPointer<EnterPressesButton> filter;
    if (filter || !qApp)
        return;
    filter = new EnterPressesButton(qApp);
    qApp->installEventFilter(filter);
}

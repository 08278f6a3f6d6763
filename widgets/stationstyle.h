#pragma once

#include <QColor>
#include <QFont>
#include <QFrame>
#include <QPoint>

#include <functional>

class QAbstractButton;
class QDialog;
class QHBoxLayout;
class QLabel;
class QToolButton;
class QVBoxLayout;

// The look every station window shares: colours, font, button roles and centring.
namespace StationStyle {

inline const QColor headerColor{0xC5, 0xAE, 0x8D};
inline const QColor bodyColor{0xDB, 0xCC, 0xB7};
inline const QColor frameColor{0xE8, 0xE0, 0xD2};
inline const QColor affirmativeColor{0x59, 0xFF, 0x59};
inline const QColor negativeColor{0xFF, 0x79, 0x79};
inline const QColor closeColor{0xFF, 0x5E, 0x5E};
// The edge of a borderless dialog.
inline const QColor outlineColor{0x7A, 0x68, 0x4E};
// The frame of the control that has the keyboard focus: dark on every colour of the look.
inline const QColor focusColor{0x1F, 0x3A, 0x93};

enum class ButtonRole { Plain, Affirmative, Negative };

// Tahoma at 13 pixels; fontconfig substitutes a sans font where Tahoma is missing.
QFont stationFont();

// Borderless, body colour, station font and the station's button and frame rules; Enter
// presses the focused button (PressFocusedButtonsOnEnter).
void applyWindowLook(QWidget *window);

// "Yes", "Open", "Save" are affirmative; "No" and the file dialogs' "Cancel" negative.
void setButtonRole(QAbstractButton *button, ButtonRole role);

// Gives every push button in `window` at least the width its caption needs. The station's
// minimum button width replaces a button's own minimum, so a layout short of room would
// squeeze a long caption; call after the window's texts are set.
void fitButtonCaptions(QWidget *window);

// Places `window` in the middle of `anchor`, or of the screen when `anchor` is null.
void centreOn(QWidget *window, const QWidget *anchor);
// Centres `window` on its parent, or else on the window the operator is working in.
void centreOnMainWindow(QWidget *window);

// The row of "Ok" (BtnOk, accepts) and "Cancel" (BtnCancel, rejects) at the right of a
// dialog's bottom.
QHBoxLayout *okCancelRow(QDialog *dialog);

} // namespace StationStyle

// The header bar of a borderless station window: title text, drag handle and an optional
// "X" at its right end. Each bar keeps the drag state of its own window.
class HeaderBar final : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(QString caption READ text WRITE setText)
public:
    enum class DragRule {
        LeftButtonOnly, // the move counts only with exactly the left button and no modifier
        AnyButtons,     // every move after a press counts
    };
    enum class CloseButton { None, Text, Picture };

    HeaderBar(DragRule rule, CloseButton close, QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    // Further header buttons, placed left of the "X".
    void addButton(QAbstractButton *button);
    QToolButton *closeButton() const { return m_close; }
    bool isDragging() const { return m_dragging; }

signals:
    void closeClicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    DragRule m_rule;
    QLabel *m_title = nullptr;
    QHBoxLayout *m_buttons = nullptr;
    QToolButton *m_close = nullptr;
    bool m_dragging = false;
    QPoint m_pressPos;
};

namespace StationStyle {

struct DialogFrame
{
    QVBoxLayout *root = nullptr; // no margins, no spacing; the header bar is its first item
    HeaderBar *header = nullptr;
};

// Gives `dialog` the station look and the header bar every borderless dialog starts with.
// A `caption` is the header's fixed design text, which the language file may replace; it
// stays empty where the dialog writes its header itself. `onClose` is what the "X" does:
// rejecting the dialog when not given.
DialogFrame buildDialogFrame(QDialog *dialog,
                             HeaderBar::DragRule drag,
                             const QString &caption = {},
                             const std::function<void()> &onClose = {},
                             HeaderBar::CloseButton close = HeaderBar::CloseButton::Text);

// The row of "Ok" (BtnOk, accepts) and "Cancel" (BtnCancel, rejects) at the right of a
// dialog's bottom.
QHBoxLayout *okCancelRow(QDialog *dialog);

} // namespace StationStyle

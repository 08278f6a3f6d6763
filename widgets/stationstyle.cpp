#include "widgets/stationstyle.h"

#include "widgets/enterkey.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const char roleProperty[] = "stationRole";
const char outlineProperty[] = "stationOutline";

QString styleSheet()
{
    using namespace StationStyle;
    return QStringLiteral(
               "HeaderBar { background-color: %3; }"
               "QPushButton { background-color: %1; border: 1px solid %2; padding: 3px 10px;"
               " min-width: 60px; }"
               "QPushButton:hover { border-color: %3; }"
               "QPushButton:disabled { color: gray; }"
               "QPushButton[stationRole=\"affirmative\"] { background-color: %4; }"
               "QPushButton[stationRole=\"negative\"] { background-color: %5; }"
               "QToolButton#btclose { background-color: %6; color: black; border: none;"
               " font-weight: bold; min-width: 20px; min-height: 18px; }"
               "QToolButton#btclose:hover { color: white; }"
               "QToolButton#btclose:pressed { background-color: red; color: white; }"
               "QLineEdit, QComboBox, QAbstractItemView { border: 1px solid %2;"
               " background-color: white; }"
               // A white list would otherwise take the platform's highlight for its current
               // entry and draw white text on it.
               "QAbstractItemView { selection-background-color: %3; selection-color: black; }"
               // The focused control, of any kind, is framed for the keyboard's operator.
               "QCheckBox, QRadioButton { border: 2px solid transparent; }"
               "QPushButton:focus, QToolButton:focus, QLineEdit:focus, QComboBox:focus,"
               " QAbstractItemView:focus, QTextEdit:focus, QPlainTextEdit:focus,"
               " QCheckBox:focus, QRadioButton:focus, QAbstractSpinBox:focus"
               " { border: 2px solid %7; }")
        .arg(bodyColor.name(),
             frameColor.name(),
             headerColor.name(),
             affirmativeColor.name(),
             negativeColor.name(),
             closeColor.name(),
             focusColor.name());
}
// Draws a thin line round a borderless dialog: its body colour is the main window's, so
// without it the dialog has no edge where it lies over the main window.
class DialogOutline final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The background is filled before the paint event and the children are drawn after
        // it, so the line stays on the edges the children leave free.
        if (event->type() == QEvent::Paint) {
            auto *dialog = static_cast<QWidget *>(watched);
            QPainter painter(dialog);
            painter.setPen(StationStyle::outlineColor);
            painter.drawRect(dialog->rect().adjusted(0, 0, -1, -1));
        }
        return false;
    }
};
} // namespace

namespace StationStyle {

QFont stationFont()
{
    QFont font(QStringLiteral("Tahoma"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(13);
    return font;
}

void applyWindowLook(QWidget *window)
{
    window->setWindowFlags(window->windowFlags() | Qt::FramelessWindowHint);
    window->setFont(stationFont());
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, bodyColor);
    window->setPalette(palette);
    window->setAutoFillBackground(true);
    window->setStyleSheet(styleSheet());
    PressFocusedButtonsOnEnter();
    if (qobject_cast<QDialog *>(window) && !window->property(outlineProperty).toBool()) {
        window->setProperty(outlineProperty, true);
        window->installEventFilter(new DialogOutline(window));
    }
}

void setButtonRole(QAbstractButton *button, ButtonRole role)
{
    const char *name = role == ButtonRole::Affirmative ? "affirmative"
                       : role == ButtonRole::Negative  ? "negative"
                                                       : "plain";
    button->setProperty(roleProperty, QString::fromLatin1(name));
    // Property selectors are evaluated at polish time.
    button->style()->unpolish(button);
    button->style()->polish(button);
}

void fitButtonCaptions(QWidget *window)
{
    for (QPushButton *button : window->findChildren<QPushButton *>()) {
        button->setMinimumWidth(0);
        button->setMinimumWidth(button->sizeHint().width());
    }
}

void centreOn(QWidget *window, const QWidget *anchor)
{
    QRect area;
    if (anchor && anchor->isVisible())
        area = anchor->frameGeometry();
    else if (const QScreen *screen = QGuiApplication::primaryScreen())
        area = screen->geometry();
    else
        return;
    const QSize size = window->size();
    window->move(area.x() + (area.width() - size.width()) / 2,
                 area.y() + (area.height() - size.height()) / 2);
}

void centreOnMainWindow(QWidget *window)
{
    const QWidget *anchor = window->parentWidget();
    if (!anchor && QApplication::activeWindow() != window)
        anchor = QApplication::activeWindow();
    centreOn(window, anchor);
}

DialogFrame buildDialogFrame(QDialog *dialog,
                             HeaderBar::DragRule drag,
                             const QString &caption,
                             const std::function<void()> &onClose,
                             HeaderBar::CloseButton close)
{
    applyWindowLook(dialog);
    DialogFrame frame;
    frame.root = new QVBoxLayout(dialog);
    frame.root->setContentsMargins(0, 0, 0, 0);
    frame.root->setSpacing(0);
    frame.header = new HeaderBar(drag, close, dialog);
    if (!caption.isEmpty()) {
        frame.header->setText(caption);
        // A panel caption is translated like any other control text.
        frame.header->setProperty("controlKind", QStringLiteral("TRZPANEL"));
    }
    if (onClose)
        QObject::connect(frame.header, &HeaderBar::closeClicked, dialog, onClose);
    else
        QObject::connect(frame.header, &HeaderBar::closeClicked, dialog, &QDialog::reject);
    frame.root->addWidget(frame.header);
    return frame;
}

QHBoxLayout *okCancelRow(QDialog *dialog)
{
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    auto *ok = new QPushButton(QStringLiteral("Ok"), dialog);
    ok->setObjectName(QStringLiteral("BtnOk"));
    setButtonRole(ok, ButtonRole::Affirmative);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
    cancel->setObjectName(QStringLiteral("BtnCancel"));
    setButtonRole(cancel, ButtonRole::Negative);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

} // namespace StationStyle

HeaderBar::HeaderBar(DragRule rule, CloseButton close, QWidget *parent)
    : QFrame(parent)
    , m_rule(rule)
{
    setObjectName(QStringLiteral("PanelHeader"));
    setFixedHeight(26);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, StationStyle::headerColor);
    setPalette(palette);
    setAutoFillBackground(true);

    auto layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 2, 3, 2);
    layout->setSpacing(2);
    m_title = new QLabel(this);
    m_title->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont titleFont = m_title->font();
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    layout->addWidget(m_title, 1);
    m_buttons = new QHBoxLayout;
    m_buttons->setSpacing(2);
    layout->addLayout(m_buttons);

    if (close != CloseButton::None) {
        m_close = new QToolButton(this);
        m_close->setObjectName(QStringLiteral("btclose"));
        m_close->setFocusPolicy(Qt::NoFocus);
        if (close == CloseButton::Text)
            m_close->setText(QStringLiteral("X"));
        else
            m_close->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
        layout->addWidget(m_close);
        connect(m_close, &QToolButton::clicked, this, &HeaderBar::closeClicked);
    }
}

QString HeaderBar::text() const
{
    return m_title->text();
}

void HeaderBar::setText(const QString &text)
{
    m_title->setText(text);
}

void HeaderBar::addButton(QAbstractButton *button)
{
    button->setParent(this);
    button->setFocusPolicy(Qt::NoFocus);
    m_buttons->addWidget(button);
}

void HeaderBar::mousePressEvent(QMouseEvent *event)
{
    m_dragging = true;
    m_pressPos = event->position().toPoint();
    event->accept();
}

void HeaderBar::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging)
        return;
    if (m_rule == DragRule::LeftButtonOnly
        && (event->buttons() != Qt::LeftButton || event->modifiers() != Qt::NoModifier))
        return;
    // The press point stays under the pointer: move by how far the pointer left it.
    QWidget *top = window();
    top->move(top->pos() + event->position().toPoint() - m_pressPos);
    event->accept();
}

void HeaderBar::mouseReleaseEvent(QMouseEvent *event)
{
    m_dragging = false;
    event->accept();
}

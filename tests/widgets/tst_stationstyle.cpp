/*
 * Checks the shared window look from StationStyle. This covers the HeaderBar that moves frameless
 * windows when dragged, button and header colours, the frame built by buildDialogFrame, centring
 * on the main window, Enter handling, the highlight in open lists and focus frames. Mouse events
 * are delivered directly with sendEvent, so header drags need no real pointer, and dragBy reports
 * how far the window moved between press and release. makeWindow builds each station window by
 * name for the table-driven rows. Many checks compare pixels of grabbed widgets with the colours
 * that StationStyle exports.
 */
#include "language/controltexts.h"
#include "tests/app/modaldriver.h"
#include "tests/support/teststation.h"
#include "widgets/inputboxwindow.h"
#include "widgets/inputnumberwindow.h"
#include "widgets/messagedialog.h"
#include "widgets/openfiledialog.h"
#include "widgets/savefiledialog.h"
#include "widgets/selectdirectorydialog.h"
#include "widgets/stationstyle.h"
#include "widgets/widgetoperator.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

class TestStationStyle : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void headerDragRule_data();
    void headerDragRule();
    void releaseEndsDrag();
    void windowsUseTheirRule_data();
    void windowsUseTheirRule();
    void buttonColours_data();
    void buttonColours();
    void headerAndFont();
    void dialogFrame_data();
    void dialogFrame();
    void inputWindowsCentreOnMainWindow_data();
    void inputWindowsCentreOnMainWindow();
    void standardBoxIsAsWideAsItsTitle();
    void enterPressesTheFocusedButton_data();
    void enterPressesTheFocusedButton();
    void currentEntryOfAnOpenListIsReadable();
    void focusedControlsAreFramed_data();
    void focusedControlsAreFramed();

private:
    TestStation *m_station = nullptr;
};

namespace {
// Builds a mouse event with both the local position and its global position, taken from
// mapToGlobal, and delivers it synchronously, so its effect can be checked as soon as the call
// returns.
void send(QWidget *target,
          QEvent::Type type,
          QPoint at,
          Qt::MouseButton button,
          Qt::MouseButtons buttons,
          Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QMouseEvent event(type, at, target->mapToGlobal(at), button, buttons, modifiers);
    QCoreApplication::sendEvent(target, &event);
}

// Presses on the header at (10, 10) and moves to (40, 25) with `buttons` and `modifiers`.
QPoint dragBy(HeaderBar *header, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    QWidget *window = header->window();
    // The window starts at a known position, so the movement is its new position minus (100, 100).
    // A successful drag moves it by (40 - 10, 25 - 10) = (30, 15).
    window->move(100, 100);
    // The pressed button is Left whenever Left is among the held buttons, otherwise Right if it is
    // held. With no button held, Left is used.
    const Qt::MouseButton pressed = buttons.testFlag(Qt::LeftButton)    ? Qt::LeftButton
                                    : buttons.testFlag(Qt::RightButton) ? Qt::RightButton
                                                                        : Qt::LeftButton;
    send(header, QEvent::MouseButtonPress, QPoint(10, 10), pressed, pressed);
    send(header, QEvent::MouseMove, QPoint(40, 25), Qt::NoButton, buttons, modifiers);
    // The movement is measured before the release, so the release event has no part in the result.
    const QPoint moved = window->pos() - QPoint(100, 100);
    send(header, QEvent::MouseButtonRelease, QPoint(40, 25), pressed, Qt::NoButton);
    return moved;
}

// Any name not listed falls through to the directory dialog, which is how the "select directory"
// rows get their window.
std::unique_ptr<QWidget> makeWindow(const QString &name)
{
    if (name == QLatin1String("message"))
        return std::make_unique<TfMessageDlg>();
    if (name == QLatin1String("open"))
        return std::make_unique<TfOpenDialog>();
    if (name == QLatin1String("save"))
        return std::make_unique<TfSaveDialog>();
    if (name == QLatin1String("input box"))
        return std::make_unique<TInputBoxForm>();
    if (name == QLatin1String("input number"))
        return std::make_unique<TInputNumberForm>();
    return std::make_unique<TSelectDirectoryForm>();
}

// Samples one pixel four pixels in from the left edge, at half height, of the widget rendered by
// grab. grab works even when the widget has not been shown.
QColor middleLeft(QWidget *widget)
{
    return widget->grab().toImage().pixelColor(4, widget->height() / 2);
}
} // namespace

void TestStationStyle::init()
{
    m_station = new TestStation;
}

void TestStationStyle::cleanup()
{
    delete m_station;
}

void TestStationStyle::headerDragRule_data()
{
    // A header set to left-button-only moves only for Left alone without modifiers. A header set
    // to any-buttons moves for Left, for Right, and for both with Shift.
    QTest::addColumn<bool>("leftOnly");
    QTest::addColumn<Qt::MouseButtons>("buttons");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QPoint>("moved");
    const QPoint by(30, 15);
    const QPoint still(0, 0);
    const Qt::MouseButtons left = Qt::LeftButton;
    const Qt::MouseButtons both = Qt::LeftButton | Qt::RightButton;
    const Qt::MouseButtons right = Qt::RightButton;
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    QTest::newRow("left only: left") << true << left << none << by;
    QTest::newRow("left only: left and right") << true << both << none << still;
    QTest::newRow("left only: right") << true << right << none << still;
    QTest::newRow("left only: left with Shift") << true << left << shift << still;
    QTest::newRow("any: left") << false << left << none << by;
    QTest::newRow("any: right") << false << right << none << by;
    QTest::newRow("any: left and right with Shift") << false << both << shift << by;
}

void TestStationStyle::headerDragRule()
{
    QFETCH(bool, leftOnly);
    QFETCH(Qt::MouseButtons, buttons);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QPoint, moved);
    QWidget window;
    StationStyle::applyWindowLook(&window);
    auto header = new HeaderBar(leftOnly ? HeaderBar::DragRule::LeftButtonOnly
                                         : HeaderBar::DragRule::AnyButtons,
                                HeaderBar::CloseButton::Text,
                                &window);
    (new QVBoxLayout(&window))->addWidget(header);
    window.resize(300, 100);
    window.show();
    QCOMPARE(dragBy(header, buttons, modifiers), moved);
}

void TestStationStyle::releaseEndsDrag()
{
    QWidget window;
    auto header
        = new HeaderBar(HeaderBar::DragRule::AnyButtons, HeaderBar::CloseButton::None, &window);
    window.show();
    window.move(50, 50);
    send(header, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton, Qt::LeftButton);
    // The press alone starts a drag. A move of 10 pixels to the right then moves the window from
    // (50, 50) to (60, 50).
    QVERIFY(header->isDragging());
    send(header, QEvent::MouseMove, QPoint(15, 5), Qt::NoButton, Qt::LeftButton);
    QCOMPARE(window.pos(), QPoint(60, 50));
    send(header, QEvent::MouseButtonRelease, QPoint(15, 5), Qt::LeftButton, Qt::NoButton);
    QVERIFY(!header->isDragging());
    // After the release, a move reported with Left held must not move the window, because the
    // release ended the drag.
    send(header, QEvent::MouseMove, QPoint(45, 25), Qt::NoButton, Qt::LeftButton);
    QCOMPARE(window.pos(), QPoint(60, 50));
    // A header built with CloseButton::None has no close button, so closeButton() returns null.
    QVERIFY(!header->closeButton());
}

void TestStationStyle::windowsUseTheirRule_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("movesWithRightButton");
    QTest::newRow("message dialog") << "message" << false;
    QTest::newRow("open dialog") << "open" << true;
    QTest::newRow("save dialog") << "save" << true;
    QTest::newRow("input box") << "input box" << true;
    QTest::newRow("input number") << "input number" << true;
    QTest::newRow("select directory") << "select directory" << true;
}

void TestStationStyle::windowsUseTheirRule()
{
    QFETCH(QString, window);
    QFETCH(bool, movesWithRightButton);
    const std::unique_ptr<QWidget> shown = makeWindow(window);
    shown->show();
    auto header = control<HeaderBar>(shown.get(), "PanelHeader");
    QVERIFY(header);
    QVERIFY(shown->windowFlags().testFlag(Qt::FramelessWindowHint));
    // Every window moves with the left button. Only the message dialog ignores a drag with the
    // right button, and every window has a close button.
    QCOMPARE(dragBy(header, Qt::LeftButton, Qt::NoModifier), QPoint(30, 15));
    QCOMPARE(dragBy(header, Qt::RightButton, Qt::NoModifier),
             movesWithRightButton ? QPoint(30, 15) : QPoint(0, 0));
    QVERIFY(header->closeButton());
}

void TestStationStyle::buttonColours_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QColor>("colour");
    using namespace StationStyle;
    // In the message dialog, only Yes and No carry the affirmative and negative colours, while Ok
    // and Cancel keep the body colour. The Cancel button of the open and save dialogs is negative,
    // but the Cancel of the input box keeps the body colour.
    QTest::newRow("message Yes") << "message"
                                 << "btnYes" << affirmativeColor;
    QTest::newRow("message No") << "message"
                                << "btnNo" << negativeColor;
    QTest::newRow("message Ok") << "message"
                                << "btnOk" << bodyColor;
    QTest::newRow("message Cancel") << "message"
                                    << "btnCancel" << bodyColor;
    QTest::newRow("open Open") << "open"
                               << "btnOpen" << affirmativeColor;
    QTest::newRow("open Cancel") << "open"
                                 << "btnCancel" << negativeColor;
    QTest::newRow("save Save") << "save"
                               << "btnSave" << affirmativeColor;
    QTest::newRow("save Cancel") << "save"
                                 << "btnCancel" << negativeColor;
    QTest::newRow("input box Cancel") << "input box"
                                      << "btnCancel" << bodyColor;
    QTest::newRow("select directory Open") << "select directory"
                                           << "btnOpen" << affirmativeColor;
}

void TestStationStyle::buttonColours()
{
    QFETCH(QString, window);
    QFETCH(QString, button);
    QFETCH(QColor, colour);
    const std::unique_ptr<QWidget> shown = makeWindow(window);
    // The window is never shown. The button is found by object name and sampled from its own
    // rendering.
    auto pushButton = shown->findChild<QPushButton *>(button);
    QVERIFY(pushButton);
    QCOMPARE(middleLeft(pushButton), colour);
}

void TestStationStyle::headerAndFont()
{
    TInputBoxForm box;
    auto header = control<HeaderBar>(&box, "PanelHeader");
    QCOMPARE(header->text(), QStringLiteral("Input Box"));
    QCOMPARE(header->grab().toImage().pixelColor(2, 2), StationStyle::headerColor);
    QToolButton *close = header->closeButton();
    QCOMPARE(close->text(), QStringLiteral("X"));
    QCOMPARE(middleLeft(close), StationStyle::closeColor);
    // While the close button is held down, it must turn red instead of showing its normal colour.
    close->setDown(true);
    QCOMPARE(middleLeft(close), QColor(Qt::red));
    QCOMPARE(box.font().pixelSize(), 13);
    QCOMPARE(box.font().family(), QStringLiteral("Tahoma"));
    QCOMPARE(box.palette().color(QPalette::Window), StationStyle::bodyColor);
}

void TestStationStyle::dialogFrame_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("ownCloseAction");
    // A design caption goes with a dialog whose X rejects it. An empty caption goes with its own
    // close action, which X runs in place of rejecting.
    QTest::newRow("design caption, X rejects") << "Go to Step..." << false;
    QTest::newRow("caption written later, X runs the dialog's action") << QString() << true;
}

void TestStationStyle::dialogFrame()
{
    QFETCH(QString, caption);
    QFETCH(bool, ownCloseAction);
    QDialog dialog;
    int ownCloses = 0;
    std::function<void()> onClose;
    if (ownCloseAction)
        onClose = [&ownCloses] { ++ownCloses; };
    const StationStyle::DialogFrame frame = StationStyle::buildDialogFrame(
        &dialog, HeaderBar::DragRule::AnyButtons, caption, onClose);
    // The frame owns the dialog's layout, with the header as its first item and no margins or
    // spacing, so the header meets the dialog's edges.
    QCOMPARE(dialog.layout(), frame.root);
    QCOMPARE(frame.root->itemAt(0)->widget(), frame.header);
    QCOMPARE(frame.root->contentsMargins(), QMargins());
    QCOMPARE(frame.root->spacing(), 0);
    QVERIFY(dialog.windowFlags().testFlag(Qt::FramelessWindowHint));
    QCOMPARE(frame.header->text(), caption);
    // Only a design caption is the language file's to replace.
    QCOMPARE(ControlKind(frame.header), caption.isEmpty() ? QString() : QStringLiteral("TRZPANEL"));

    QSignalSpy rejected(&dialog, &QDialog::rejected);
    dialog.resize(300, 200);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Its body colour is the main window's: a line marks its edges over it.
    const QImage shot = dialog.grab().toImage();
    // For a 300 by 200 dialog, the points sampled are mid-height on the left and right edges and
    // mid-width on the bottom edge. Each must show the outline colour, while the centre shows the
    // body colour.
    for (const QPoint edge : {QPoint(0, 150), QPoint(299, 150), QPoint(150, 199)})
        QCOMPARE(shot.pixelColor(edge), StationStyle::outlineColor);
    QCOMPARE(shot.pixelColor(QPoint(150, 150)), StationStyle::bodyColor);
    frame.header->closeButton()->click();
    // With its own close action, clicking X runs that action exactly once, does not reject the
    // dialog and leaves it visible. Without one, X rejects and hides the dialog.
    QCOMPARE(rejected.count(), ownCloseAction ? 0 : 1);
    QCOMPARE(ownCloses, ownCloseAction ? 1 : 0);
    QCOMPARE(dialog.isVisible(), ownCloseAction);
}

void TestStationStyle::inputWindowsCentreOnMainWindow_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("parented");
    QTest::newRow("input box, child of the main window") << "input box" << true;
    QTest::newRow("input box, made before the main window") << "input box" << false;
    QTest::newRow("input number, child of the main window") << "input number" << true;
    QTest::newRow("input number, made before the main window") << "input number" << false;
}

void TestStationStyle::inputWindowsCentreOnMainWindow()
{
    QFETCH(QString, window);
    QFETCH(bool, parented);
    QWidget main;
    // The main window's centre is (200 + 400, 100 + 250) = (600, 350), and the input window's
    // shown geometry must have the same centre.
    main.setGeometry(200, 100, 800, 500);
    main.show();
    QApplication::setActiveWindow(&main);
    std::unique_ptr<QWidget> input = makeWindow(window);
    // Passing the window's own flags to setParent keeps it a separate top-level window rather than
    // turning it into a child widget inside main.
    if (parented)
        input->setParent(&main, input->windowFlags());
    QRect shownAt;
    whenModal([&shownAt](QWidget *shown) { shownAt = shown->geometry(); });
    static_cast<QDialog *>(input.get())->exec();
    // The window is unparented again, so that only the unique_ptr owns it when the window and main
    // go out of scope.
    if (parented)
        input->setParent(nullptr);
    QCOMPARE(shownAt.center(), main.geometry().center());
}

// "No Password" is shorter than the box's title: the box still shows the whole title
// beside a window manager's buttons.
void TestStationStyle::standardBoxIsAsWideAsItsTitle()
{
    const QString name = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(QStringLiteral("Ravik View station program"));
    WidgetOperator op;
    int width = 0;
    QString title;
    whenModal([&](QWidget *box) {
        width = box->width();
        title = box->windowTitle();
    });
    op.showStandardMessage(QStringLiteral("No Password"), mkWarning);
    // The original application name is restored before any comparison, because a failing QCOMPARE
    // returns at once and would otherwise leave the name changed.
    QCoreApplication::setApplicationName(name);
    QCOMPARE(title, QStringLiteral("Ravik View station program"));
    const QFontMetrics metrics(QApplication::font("QMdiSubWindowTitleBar"));
    // The box must be wider than its title text, measured in the title-bar font, by at least 100
    // pixels of room.
    QVERIFY2(width >= metrics.horizontalAdvance(title) + 100, qPrintable(QString::number(width)));
}

void TestStationStyle::enterPressesTheFocusedButton_data()
{
    QTest::addColumn<bool>("dialog");
    QTest::addColumn<QString>("focused");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    // Two window types times three focused buttons times two keys gives 12 rows. Keypad Enter is
    // sent with KeypadModifier, as a real keypad key would carry it.
    for (const bool dialog : {true, false}) {
        for (const char *focused : {"plain", "default", "tool"}) {
            const char *window = dialog ? "dialog" : "window";
            QTest::addRow("%s, %s button, Return", window, focused)
                << dialog << focused << int(Qt::Key_Return) << int(Qt::NoModifier);
            QTest::addRow("%s, %s button, keypad Enter", window, focused)
                << dialog << focused << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
        }
    }
}

// Buttons with auto-default off beside a default one, in a dialog and in a plain window:
// Enter presses the focused one, and only it; in a field it presses nothing of the kind.
void TestStationStyle::enterPressesTheFocusedButton()
{
    QFETCH(bool, dialog);
    QFETCH(QString, focused);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    std::unique_ptr<QWidget> window(dialog ? new QDialog : new QWidget);
    StationStyle::applyWindowLook(window.get());
    auto layout = new QVBoxLayout(window.get());
    auto field = new QLineEdit(window.get());
    auto plain = new QPushButton(QStringLiteral("Plain"), window.get());
    // With auto-default off, the plain button is only pressed by Enter if the focus itself decides
    // it. Having the default button beside it checks that the default does not take the key.
    plain->setAutoDefault(false);
    auto byDefault = new QPushButton(QStringLiteral("Default"), window.get());
    byDefault->setDefault(true);
    auto tool = new QToolButton(window.get());
    for (QWidget *w : {static_cast<QWidget *>(field), static_cast<QWidget *>(plain),
                       static_cast<QWidget *>(byDefault), static_cast<QWidget *>(tool)})
        layout->addWidget(w);
    tool->setFocusPolicy(Qt::StrongFocus);
    QSignalSpy plainClicks(plain, &QAbstractButton::clicked);
    QSignalSpy defaultClicks(byDefault, &QAbstractButton::clicked);
    QSignalSpy toolClicks(tool, &QAbstractButton::clicked);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QAbstractButton *target = focused == "plain" ? static_cast<QAbstractButton *>(plain)
                              : focused == "tool" ? static_cast<QAbstractButton *>(tool)
                                                  : byDefault;
    // In the "default" row, the default button also has auto-default turned off, so it is tested
    // on the same terms as the plain button.
    if (focused == "default")
        byDefault->setAutoDefault(false);
    window->activateWindow();
    target->setFocus();
    QVERIFY(target->hasFocus());
    // For each row, exactly one of the three spies must have counted a click, and only the spy of
    // the focused button.
    QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(plainClicks.size(), focused == "plain" ? 1 : 0);
    QCOMPARE(defaultClicks.size(), focused == "default" ? 1 : 0);
    QCOMPARE(toolClicks.size(), focused == "tool" ? 1 : 0);

    // A held key presses once.
    QKeyEvent repeat(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), QString(), true);
    QCoreApplication::sendEvent(target, &repeat);
    QCOMPARE(plainClicks.size() + defaultClicks.size() + toolClicks.size(), 1);
}

void TestStationStyle::currentEntryOfAnOpenListIsReadable()
{
    // The open list of a drop-down shows its current entry highlighted and legible: the
    // highlight is not the list's white and its text is not the highlight's colour.
    QWidget window;
    StationStyle::applyWindowLook(&window);
    auto *layout = new QVBoxLayout(&window);
    auto *combo = new QComboBox(&window);
    combo->addItems({QStringLiteral("Hz"), QStringLiteral("KHz"), QStringLiteral("MHz")});
    // Index 1, "KHz", becomes the current entry, and only its row rectangle is grabbed from the
    // open list.
    combo->setCurrentIndex(1);
    layout->addWidget(combo);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    combo->showPopup();
    QAbstractItemView *view = combo->view();
    QTRY_VERIFY(view->isVisible());
    const QRect current = view->visualRect(view->model()->index(1, 0));
    const QImage image = view->viewport()->grab(current).toImage();
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
    // The row fails the first check only if every pixel in it is pure white.
    QVERIFY2(!colours.contains(qRgb(255, 255, 255)) || colours.size() > 1,
             "the current entry is drawn as an empty white row");
    // The highlight colour is taken one pixel in from the left at mid-height. The row counts as
    // legible if some colour in it differs from that pixel by more than 100 in lightness.
    const QColor background = image.pixelColor(1, image.height() / 2);
    int legible = 0;
    for (const QRgb colour : colours) {
        const QColor c = QColor::fromRgb(colour);
        if (qAbs(c.lightness() - background.lightness()) > 100)
            ++legible;
    }
    QVERIFY2(legible > 0, "the current entry's text does not stand out from its highlight");
    combo->hidePopup();
}

void TestStationStyle::focusedControlsAreFramed_data()
{
    QTest::addColumn<QString>("kind");
    for (const char *kind : {"drop-down list", "button", "flat button", "field", "check box"})
        QTest::newRow(kind) << QString::fromLatin1(kind);
}

// The control with the keyboard focus shows a clear frame: a ring of two pixels round it,
// most of it at least, changes to a colour far from the one it had.
void TestStationStyle::focusedControlsAreFramed()
{
    QFETCH(QString, kind);
    QDialog window;
    StationStyle::applyWindowLook(&window);
    auto *layout = new QVBoxLayout(&window);
    auto *other = new QPushButton(QStringLiteral("Other"), &window);
    layout->addWidget(other);
    QWidget *control = nullptr;
    if (kind == QLatin1String("drop-down list")) {
        auto *list = new QComboBox(&window);
        list->addItems({QStringLiteral("BIAS OFF"), QStringLiteral("INT ON")});
        control = list;
    } else if (kind.endsWith(QLatin1String("button"))) {
        auto *button = new QPushButton(QStringLiteral("Store Data"), &window);
        button->setFlat(kind.startsWith(QLatin1String("flat")));
        control = button;
    } else if (kind == QLatin1String("field")) {
        control = new QLineEdit(QStringLiteral("1 KHz"), &window);
    } else {
        control = new QCheckBox(QStringLiteral("Automode"), &window);
    }
    layout->addWidget(control);
    window.resize(240, 120);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // The focus is first placed on the other button, so the "before" image shows the control
    // without focus.
    other->setFocus();
    QTRY_VERIFY(other->hasFocus());
    const QImage before = control->grab().toImage();
    control->setFocus();
    QTRY_VERIFY(control->hasFocus());
    const QImage after = control->grab().toImage();
    QCOMPARE(after.size(), before.size());
    int changed = 0;
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x) {
            const QColor a = after.pixelColor(x, y);
            const QColor b = before.pixelColor(x, y);
            // A pixel counts as changed when the differences in its red, green and blue values add
            // up to more than 150.
            if (qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue())
                > 150)
                ++changed;
        }
    // The value 2 * (width + height) is the length of a one-pixel ring round the control, so 1.5
    // times it is most of a two-pixel ring. For a 200 by 30 control, the ring is 460 and at least
    // 690 pixels must change.
    const int ring = 2 * (after.width() + after.height());
    QVERIFY2(changed >= ring * 3 / 2,
             qPrintable(QStringLiteral("%1 pixels changed, a ring is %2").arg(changed).arg(ring)));
}

QTEST_MAIN(TestStationStyle)
#include "tst_stationstyle.moc"

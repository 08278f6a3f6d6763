/*
 * Checks TfMessageDlg and the way WidgetOperator routes messages to it and to a standard message
 * box. One dialog, m_dialog, serves every test, so several tests first show it with a larger
 * button set or another kind, to catch anything left over from an earlier show. showMessage takes
 * a text, a kind and a button set and returns the answer. The rows pair 1 with Ok, 2 with Cancel,
 * 6 with Yes and 7 with No. Closing without a button gives Cancel where the set has Cancel,
 * otherwise No. Two helpers read which buttons and which pictures are visible.
 */
#include "base/operator.h"
#include "tests/app/modaldriver.h"
#include "widgets/messagedialog.h"
#include "widgets/messagelabel.h"
#include "widgets/stationstyle.h"
#include "widgets/widgetoperator.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

class TestMessageDialog : public QObject
{
    Q_OBJECT
private slots:
    void buttonGivesResult_data();
    void buttonGivesResult();
    void escapeClosesWithTheCloseAnswer_data();
    void escapeClosesWithTheCloseAnswer();
    void buttonSetsInOrder_data();
    void buttonSetsInOrder();
    void pictureOfKind_data();
    void pictureOfKind();
    void resultStartsAsNoOnEveryShow();
    void messageAreaFitsItsText_data();
    void messageAreaFitsItsText();
    void operatorAsksThroughTheDialogs();
    void messageWhileOneIsOpenGetsItsOwnDialog();

private:
    TfMessageDlg m_dialog; // one dialog for the whole run, as in the station
};

namespace {
// findChildren does not return the buttons in screen order, so the visible buttons are sorted by
// their x position within the window, and their texts are returned from left to right.
QStringList visibleButtons(const QWidget *dialog)
{
    QList<QPushButton *> shown;
    for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
        if (button->isVisible())
            shown << button;
    }
    std::sort(shown.begin(), shown.end(), [](QPushButton *a, QPushButton *b) {
        return a->mapTo(a->window(), QPoint()).x() < b->mapTo(b->window(), QPoint()).x();
    });
    QStringList texts;
    for (QPushButton *button : shown)
        texts << button->text();
    return texts;
}

// Checks the four picture labels in a fixed order and returns the names of the visible ones, so
// the result lists at most one name per kind.
QStringList visiblePictures(const QWidget *dialog)
{
    QStringList names;
    for (const char *name : {"imWarning", "Imerror", "imInfo", "imconfirm"}) {
        if (control<QLabel>(dialog, name)->isVisible())
            names << QString::fromLatin1(name);
    }
    return names;
}
} // namespace

void TestMessageDialog::buttonGivesResult_data()
{
    QTest::addColumn<int>("buttons");
    QTest::addColumn<QString>("press");
    QTest::addColumn<int>("result");
    QTest::newRow("Ok") << int(mbOk) << "btnOk" << 1;
    // The Ok set has no No button, yet closing it by X gives 7, the No answer.
    QTest::newRow("Ok set closed by X") << int(mbOk) << "btclose" << 7;
    QTest::newRow("Yes") << int(mbYesNo) << "btnYes" << 6;
    QTest::newRow("No") << int(mbYesNo) << "btnNo" << 7;
    QTest::newRow("Yes/No closed by X") << int(mbYesNo) << "btclose" << 7;
    QTest::newRow("Ok of Ok/Cancel") << int(mbOkCancel) << "btnOk" << 1;
    QTest::newRow("Cancel of Ok/Cancel") << int(mbOkCancel) << "btnCancel" << 2;
    QTest::newRow("Cancel of Yes/No/Cancel") << int(mbYesNoCancel) << "btnCancel" << 2;
    // Where the set offers Cancel, closing the dialog is Cancel: the cautious answer.
    QTest::newRow("Ok/Cancel closed by X") << int(mbOkCancel) << "btclose" << 2;
    QTest::newRow("Yes/No/Cancel closed by X") << int(mbYesNoCancel) << "btclose" << 2;
}

void TestMessageDialog::escapeClosesWithTheCloseAnswer_data()
{
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("result");
    // Escape is expected to give the same answer as the X button: No for sets without Cancel,
    // Cancel for sets with it.
    QTest::newRow("Ok") << int(mbOk) << 7;
    QTest::newRow("Yes/No") << int(mbYesNo) << 7;
    QTest::newRow("Ok/Cancel") << int(mbOkCancel) << 2;
    QTest::newRow("Yes/No/Cancel") << int(mbYesNoCancel) << 2;
}

void TestMessageDialog::escapeClosesWithTheCloseAnswer()
{
    QFETCH(int, buttons);
    QFETCH(int, result);
    // The key goes to the dialog itself rather than to a button, so no button click is involved.
    whenModal([](QWidget *dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
    QCOMPARE(m_dialog.showMessage(QStringLiteral("Save the test file?"), mkWarning, buttons),
             result);
    QVERIFY(!m_dialog.isVisible());
}

void TestMessageDialog::buttonGivesResult()
{
    QFETCH(int, buttons);
    QFETCH(QString, press);
    QFETCH(int, result);
    whenModal([press](QWidget *dialog) {
        auto button = dialog->findChild<QAbstractButton *>(press);
        QVERIFY(button && button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton);
    });
    QCOMPARE(m_dialog.showMessage(QStringLiteral("Save the test file?"), mkWarning, buttons),
             result);
    // The answer returned is also kept in the dialog's state as DialogResult.
    QCOMPARE(m_dialog.state().DialogResult, result);
    QVERIFY(!m_dialog.isVisible());
}

void TestMessageDialog::buttonSetsInOrder_data()
{
    QTest::addColumn<int>("buttons");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("0") << 0 << QStringList{"Ok"};
    QTest::newRow("1") << 1 << QStringList{"Yes", "No"};
    QTest::newRow("2") << 2 << QStringList{"Ok", "Cancel"};
    QTest::newRow("3") << 3 << QStringList{"Yes", "No", "Cancel"};
    // The value 4 lies beyond the four sets and is expected to show no button at all. Because that
    // set has no Cancel, closing it gives 7.
    QTest::newRow("outside the table") << 4 << QStringList{};
}

void TestMessageDialog::buttonSetsInOrder()
{
    QFETCH(int, buttons);
    QFETCH(QStringList, shown);
    // A set with more buttons first, so leftovers of an earlier use would show.
    whenModal([](QWidget *) {});
    // The three-button set is shown first, so any button still visible from it would appear in the
    // second show.
    m_dialog.showMessage(QStringLiteral("before"), mkError, mbYesNoCancel);

    whenModal([shown](QWidget *dialog) {
        QCOMPARE(visibleButtons(dialog), shown);
        const QList<QPushButton *> all = dialog->findChildren<QPushButton *>();
        for (QPushButton *button : all) {
            if (!button->isVisible())
                continue;
            // Right-aligned: the rightmost shown button ends near the right edge.
            if (button->text() == shown.last()) {
                const int right = button->mapTo(dialog, QPoint(button->width(), 0)).x();
                QVERIFY2(dialog->width() - right < 30, qPrintable(QString::number(right)));
            }
        }
    });
    // Closed without a button: Cancel where the set has it, otherwise No.
    const bool hasCancel = shown.contains(QStringLiteral("Cancel"));
    QCOMPARE(m_dialog.showMessage(QStringLiteral("Which?"), mkConfirmation, buttons),
             hasCancel ? 2 : 7);
}

void TestMessageDialog::pictureOfKind_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("pictures");
    QTest::newRow("warning") << 0 << QStringList{"imWarning"};
    QTest::newRow("error") << 1 << QStringList{"Imerror"};
    QTest::newRow("information") << 2 << QStringList{"imInfo"};
    QTest::newRow("confirmation") << 3 << QStringList{"imconfirm"};
    // Kinds outside 0 to 3, such as 5 or -1, show no picture.
    QTest::newRow("kind 5") << 5 << QStringList{};
    QTest::newRow("negative kind") << -1 << QStringList{};
}

void TestMessageDialog::pictureOfKind()
{
    QFETCH(int, kind);
    QFETCH(QStringList, pictures);
    whenModal([](QWidget *) {});
    m_dialog.showMessage(QStringLiteral("before"), mkWarning, mbOk);

    whenModal([pictures](QWidget *dialog) { QCOMPARE(visiblePictures(dialog), pictures); });
    m_dialog.showMessage(QStringLiteral("Picture?"), kind, mbOk);
    // The state keeps the kind exactly as it was given, even when the kind is out of range and
    // shows no picture.
    QCOMPARE(m_dialog.state().DialogKind, kind);
}

void TestMessageDialog::resultStartsAsNoOnEveryShow()
{
    whenModal([](QWidget *dialog) {
        // The first show ends with Yes (6). The second show, closed by Escape, must return 7,
        // which shows that the answer is reset when the dialog is shown again rather than kept at
        // 6.
        QTest::mouseClick(control<QPushButton>(dialog, "btnYes"), Qt::LeftButton);
    });
    QCOMPARE(m_dialog.showMessage(QStringLiteral("first"), mkWarning, mbYesNoCancel), 6);
    // Escape leaves without a button: the answer is the one set on show.
    whenModal([](QWidget *dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
    QCOMPARE(m_dialog.showMessage(QStringLiteral("second"), mkWarning, mbYesNo), 7);
}

void TestMessageDialog::messageAreaFitsItsText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("designSize");
    QTest::addColumn<bool>("scrolls");

    // Only the short text keeps the design size. Longer texts grow the area instead of scrolling,
    // until the text no longer fits on the screen.
    QTest::newRow("short: the design area") << QStringLiteral("Save the changes?") << true
                                            << false;
    QTest::newRow("long: grows") << QStringLiteral("word ").repeated(200) << false << false;
    // The record, key and value after an unreadable settings value.
    QTest::newRow("record after the main text")
        << QStringLiteral("The settings file cannot be used; check the values in the setup "
                          "dialog.\nFile /home/operator/.local/share/ravik-view/ravik.dsf, "
                          "record 18 \"DCFixtureAdjust=\": \"0,25\" is not a number.")
        << false << false;
    // A long path has no blank at which to break. It must still fit within the label's width.
    QTest::newRow("path without blanks")
        << QStringLiteral("The test file cannot be written: /srv/station/line-2/programs/"
                          "customer-a/transformer-series-b/EFD20-primary-secondary-"
                          "shielded-rev17-final.ziz (No space left on device)")
        << false << false;
    QTest::newRow("longer than the screen") << QStringLiteral("word ").repeated(20000) << false
                                            << true;
}

void TestMessageDialog::messageAreaFitsItsText()
{
    QFETCH(QString, text);
    QFETCH(bool, designSize);
    QFETCH(bool, scrolls);
    bool checked = false;
    whenModal([&](QWidget *dialog) {
        auto label = control<MessageLabel>(dialog, "lTitle");
        QVERIFY(label);
        QCOMPARE(label->text(), text);
        QVERIFY(label->wordWrap());
        // The picture stands left of the message.
        QVERIFY(control<QLabel>(dialog, "imInfo")->mapTo(dialog, QPoint()).x()
                < label->mapTo(dialog, QPoint()).x());
        QVERIFY(dialog->windowFlags().testFlag(Qt::FramelessWindowHint));
        if (designSize) {
            QCOMPARE(dialog->size(), QSize(441, 146));
            QCOMPARE(label->size(), QSize(328, 52));
        }
        // Every line fits the area's width, and the area holds every line.
        const QSize needed = label->textSize(label->width());
        QVERIFY2(needed.width() <= label->width(), qPrintable(QString::number(needed.width())));
        QVERIFY(needed.height() <= label->height());
        // The label never shrinks below its design size, whatever the text.
        QVERIFY(label->width() >= 328 && label->height() >= 52);
        // Up to the screen, and scrolled beyond it.
        const QRect screen = dialog->screen()->availableGeometry();
        QVERIFY(dialog->width() <= screen.width() && dialog->height() <= screen.height());
        auto area = control<QScrollArea>(dialog, "MessageArea");
        QCOMPARE(area->verticalScrollBar()->isVisible(), scrolls);
        // Without a scroll bar, the viewport height equals the label height, so no empty space is
        // left below the text.
        if (!scrolls)
            QCOMPARE(area->viewport()->height(), label->height());
        checked = true;
    });
    m_dialog.showMessage(text, mkInformation, mbOk);
    QVERIFY(checked);
}

void TestMessageDialog::operatorAsksThroughTheDialogs()
{
    WidgetOperator op;
    // Installing the operator routes the free function ShowMessageDialog through op. The handler
    // confirms that op's own dialog is the one shown.
    Operator::install(&op);
    whenModal([&op](QWidget *dialog) {
        QCOMPARE(dialog, static_cast<QWidget *>(op.messageDialog()));
        QCOMPARE(control<QLabel>(dialog, "lTitle")->text(), QStringLiteral("Overwrite?"));
        QVERIFY(control<QLabel>(dialog, "imWarning")->isVisible());
        QTest::mouseClick(control<QPushButton>(dialog, "btnYes"), Qt::LeftButton);
    });
    QCOMPARE(ShowMessageDialog(QStringLiteral("Overwrite?"), mkWarning, mbYesNo), 6);

    bool answered = false;
    whenModal([&answered](QWidget *window) {
        auto box = qobject_cast<QMessageBox *>(window);
        QVERIFY(box);
        // showStandardMessage uses a QMessageBox. An error gets the Critical icon and only an Ok
        // button.
        QCOMPARE(box->text(), QStringLiteral("No Password"));
        QCOMPARE(box->icon(), QMessageBox::Critical);
        QCOMPARE(box->buttons().size(), 1);
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        answered = !box->isVisible();
    });
    op.showStandardMessage(QStringLiteral("No Password"), mkError);
    QVERIFY(answered);
    // The installation is undone before op, a local variable, goes out of scope, so no later call
    // reaches a destroyed operator.
    Operator::install(nullptr);
}

void TestMessageDialog::messageWhileOneIsOpenGetsItsOwnDialog()
{
    WidgetOperator op;
    int innerAnswer = 0;
    QString innerText;
    whenModal([&](QWidget *outer) {
        // The inner handler is registered from inside the outer handler, before the second message
        // is shown. The second message therefore gets its own handler, and the dialog it shows
        // must differ from the outer one.
        whenModal([&](QWidget *inner) {
            QVERIFY(inner != outer);
            innerText = control<QLabel>(inner, "lTitle")->text();
            QTest::mouseClick(control<QPushButton>(inner, "btnCancel"), Qt::LeftButton);
        });
        innerAnswer = op.showMessageDialog(QStringLiteral("Scanner lost"), mkError, mbOkCancel);
        // Once the inner dialog has returned Cancel, the outer dialog must still be open with its
        // own text, and it then answers Yes.
        QVERIFY(outer->isVisible());
        QCOMPARE(control<QLabel>(outer, "lTitle")->text(), QStringLiteral("Close the program?"));
        QTest::mouseClick(control<QPushButton>(outer, "btnYes"), Qt::LeftButton);
    });
    QCOMPARE(op.showMessageDialog(QStringLiteral("Close the program?"), mkConfirmation, mbYesNo),
             int(mrYes));
    QCOMPARE(innerText, QStringLiteral("Scanner lost"));
    QCOMPARE(innerAnswer, int(mrCancel));
}

QTEST_MAIN(TestMessageDialog)
#include "tst_messagedialog.moc"

#include "config/graphsettings.h"
#include "language/controltexts.h"
#include "language/translations.h"
#include "statistics/gaussgraphoptionwindow.h"
#include "sweep/graphicwindow.h"
#include "sweep/graphsetupwindow.h"
#include "tests/instrument/drivertestsupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

// Captions and titles in their real windows, shown offscreen at the size the windows open
// with: each control is wide enough for its whole text.
class TestCaptionRoom : public QObject
{
    Q_OBJECT
private slots:
    void controlsHoldTheirText_data();
    void controlsHoldTheirText();
};

namespace {
struct Windows
{
    Windows()
    {
        CreateTranslationTables();
        LoadMessageTexts();
        LoadControlTexts();
        GraphSettings() = TGraphSettings();
        sweep.prepare(0);
        sweep.show();
        sweep.graphSetup()->prepare(QStringLiteral("Graph"),
                                    sweep.model().chartTitle(),
                                    sweep.model().leftTitle(),
                                    sweep.model().bottomTitle());
        sweep.graphSetup()->show();
        gauss.show();
        QApplication::sendPostedEvents();
        QApplication::processEvents();
    }
    ~Windows() { FreeTranslationTables(); }

    QWidget *window(const QString &name)
    {
        if (name == QLatin1String("Graphic"))
            return &sweep;
        if (name == QLatin1String("GraphSetup"))
            return sweep.graphSetup();
        return &gauss;
    }

    DriverTestStation s;
    GraphicWindow sweep{s.program, s.driver};
    TGaussGraphOptionForm gauss{nullptr};
};

// The width inside the control's frame, padding and margins, where its text is drawn.
int textRoom(QWidget *control)
{
    if (auto *button = qobject_cast<QPushButton *>(control)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        return button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button)
            .width();
    }
    auto *edit = qobject_cast<QLineEdit *>(control);
    constexpr int textMargin = 2; // QLineEdit's fixed gap on each side of its text
    const int frame = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit);
    const QMargins text = edit->textMargins();
    const QMargins contents = edit->contentsMargins();
    return edit->width() - 2 * frame - 2 * textMargin - text.left() - text.right()
           - contents.left() - contents.right();
}

QString textOf(QWidget *control)
{
    if (auto *button = qobject_cast<QPushButton *>(control))
        return button->text();
    return qobject_cast<QLineEdit *>(control)->text();
}
} // namespace

void TestCaptionRoom::controlsHoldTheirText_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    QTest::newRow("Reset Zoom") << "Graphic" << "BtnResetZoom";
    QTest::newRow("Parameter") << "Graphic" << "BtnChange";
    QTest::newRow("Save to Datafile") << "Graphic" << "BtnSave2";
    QTest::newRow("Go to step..") << "GaussGraphOption" << "BtnStepx";
    QTest::newRow("Change limit...") << "GaussGraphOption" << "BtnChangeLimit";
    QTest::newRow("top title") << "GraphSetup" << "TextTop";
    QTest::newRow("left title") << "GraphSetup" << "Textleft";
    QTest::newRow("bottom title") << "GraphSetup" << "Textbottom";
}

void TestCaptionRoom::controlsHoldTheirText()
{
    QFETCH(QString, window);
    QFETCH(QString, control);
    Windows windows;
    auto *widget = windows.window(window)->findChild<QWidget *>(control);
    QVERIFY(widget);
    const QString text = textOf(widget);
    QVERIFY(!text.isEmpty());
    const int needed = widget->fontMetrics().horizontalAdvance(text);
    QVERIFY2(textRoom(widget) >= needed,
             qPrintable(QStringLiteral("\"%1\" needs %2 pixels, has %3 (control %4 wide)")
                            .arg(text)
                            .arg(needed)
                            .arg(textRoom(widget))
                            .arg(widget->width())));
}

QTEST_MAIN(TestCaptionRoom)
#include "tst_captionroom.moc"

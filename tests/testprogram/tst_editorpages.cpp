#include "programfixture.h"

#include "language/controltexts.h"
#include "testprogram/lcrpage.h"
#include "testprogram/testfile.h"
#include "testprogram/transformerpage.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QTest>

#include <optional>

namespace {

// The text a control shows the operator.
QString shownText(const QWidget *control)
{
    if (auto *list = qobject_cast<const QComboBox *>(control))
        return list->currentText();
    if (auto *field = qobject_cast<const QLineEdit *>(control))
        return field->text();
    if (auto *edit = qobject_cast<const QPlainTextEdit *>(control))
        return edit->toPlainText();
    return QStringLiteral("<no editor control>");
}

// Chooses `entry` the way the operator does on a closed list: with the arrow keys, passing
// the entries in between.
void choose(QComboBox *list, const QString &entry)
{
    QVERIFY2(!list->isEditable(), qPrintable(list->objectName()));
    const int target = list->findText(entry);
    QVERIFY2(target >= 0, qPrintable(entry));
    while (list->currentIndex() != target) {
        const int before = list->currentIndex();
        QTest::keyClick(list, target > before ? Qt::Key_Down : Qt::Key_Up);
        QVERIFY(list->currentIndex() != before);
    }
}

// Types `text` over what an editable list or a text field holds.
void typeOver(QWidget *control, const QString &text)
{
    QLineEdit *field = qobject_cast<QLineEdit *>(control);
    if (auto *list = qobject_cast<QComboBox *>(control))
        field = list->lineEdit();
    QVERIFY2(field, qPrintable(control->objectName()));
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
}

} // namespace

class TestEditorPages : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void newProgramShowsItsDefaults_data();
    void newProgramShowsItsDefaults();
    void stepValuesShowOnThePage();
    void captionsAndHints_data();
    void captionsAndHints();
    void everyCaptionHasAControlText();
    void limitFieldZeroClearsOnClick();
    void firstResultZSetsAngle();
    void secondResultOffClickResetsMinorLimits();
    void descriptionIsNoStepEdit();
    void dcDelayPanelFollowsTheBias();
    void rowsStayPutWhenTheDelayPanelAppears();
    void enterMovesTheFocus_data();
    void enterMovesTheFocus();
    void contactListsOfTheScanner_data();
    void contactListsOfTheScanner();
    void multiLineDescriptionBecomesOneLine();

private:
    template<typename T = QWidget>
    T *control(const QString &name) const;
    TStepEditor &editor() { return m_fx->editor; }

    std::optional<ProgramFixture> m_fx;
    std::optional<LcrPage> m_lcr;
    std::optional<TransformerPage> m_transformer;
};

void TestEditorPages::init()
{
    m_fx.emplace();
    QVERIFY(m_fx->station.isValid());
    m_lcr.emplace(editor());
    m_transformer.emplace(editor());
    // Shown, so that visibility and focus behave as on the main window.
    m_lcr->show();
    m_transformer->show();
}

void TestEditorPages::cleanup()
{
    m_lcr.reset();
    m_transformer.reset();
    m_fx.reset();
}

template<typename T>
T *TestEditorPages::control(const QString &name) const
{
    if (T *found = m_lcr->findChild<T *>(name))
        return found;
    return m_transformer->findChild<T *>(name);
}

void TestEditorPages::newProgramShowsItsDefaults_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("typedText");
    const auto row = [](const char *name, const char *shown, bool typed = false) {
        QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(shown) << typed;
    };
    row("norFrequency", "1 KHz", true);
    row("norLevel", "50 mVac", true);
    row("norBiasValue", "0 mAdc", true);
    row("norBiasOnOff", "BIAS OFF");
    row("norMajorResult", "L");
    row("norMajorLowLimit", "0");
    row("norMajorHighLimit", "0");
    row("norMajorLimitUnit", "mH");
    row("norMinorResult", "OFF");
    row("norMinorLowLimit", "0");
    row("norMinorHighLimit", "0");
    row("norMinorLimitUnit", "Ohm");
    row("norArt", "Series");
    row("norSpeed", "Medium");
    row("norContact1a", "8");
    row("norContact1b", "0");
    row("norContact2a", "8");
    row("norContact2b", "0");
    row("NorDescription", "");
    // The list's entry as the model folder writes it; the step keeps it trimmed.
    row("nordcdelay", "  0 Sec.", true);
    row("TranFrequency", "1 KHz", true);
    row("TranLevel", "50 mVac", true);
    row("tranArt1", "RATIO");
    row("tranArt2", "NS/NP");
    row("tranSpeed", "Medium");
    row("tranPrimWinding", "");
    row("TranLowLimit", "0");
    row("TranHighLimit", "0");
    row("tranLimitUnit", "N");
    row("tranPrimary1", "8");
    row("tranPrimary2", "8");
    row("tranSecondary1", "8");
    row("tranSecondary2", "8");
    row("tranDescription", "");
}

void TestEditorPages::newProgramShowsItsDefaults()
{
    QFETCH(QString, name);
    QFETCH(QString, shown);
    QFETCH(bool, typedText);
    // A page made before the program shows it as well as one made after.
    editor().newTestProgram();
    const QWidget *widget = control(name);
    QVERIFY2(widget, qPrintable(name));
    QCOMPARE(shownText(widget), shown);
    if (auto *list = qobject_cast<const QComboBox *>(widget))
        QCOMPARE(list->isEditable(), typedText);

    const TEditorControl *field = FindEditorControl(name);
    QVERIFY(field);
    if (field->page == EditorPage::Lcr)
        QCOMPARE(m_fx->program.GetField(field->field, 1), TrimField(shown));
    QVERIFY(!m_fx->state.stepEdited);
}

void TestEditorPages::stepValuesShowOnThePage()
{
    TTestProgram &program = m_fx->program;
    program.CopyStep(1, 2);
    program.SetField(3, 2, QStringLiteral("12.5 KHz"));  // typed, no entry
    program.SetField(15, 2, QStringLiteral("parallel")); // an entry in other letters
    program.SetField(16, 2, QStringLiteral("Turbo"));    // no entry at all
    program.SetField(21, 2, QStringLiteral("choke B"));
    program.StepCount = 2;
    editor().nextStep();

    QCOMPARE(control<QComboBox>("norFrequency")->currentText(), QStringLiteral("12.5 KHz"));
    QCOMPARE(control<QComboBox>("norArt")->currentText(), QStringLiteral("Parallel"));
    QCOMPARE(control<QComboBox>("norSpeed")->currentIndex(), -1);
    QCOMPARE(control<QLineEdit>("NorDescription")->text(), QStringLiteral("choke B"));
    QVERIFY(!m_fx->state.stepEdited);
}

void TestEditorPages::captionsAndHints_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("hint");
    const auto row = [](const char *name, const char *caption, const char *hint = "") {
        QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(caption)
                            << QString::fromLatin1(hint);
    };
    row("GroupBoxNormal", "     Corvane LCR");
    row("GroupBoxTransformer", "Corvane Transformer");
    row("dcdelay", "DC-Bias Delay");
    row("norFrequency", "Frequency :");
    row("norLevel", "Level (A/V) :");
    row("norBiasValue", "Bias Value (A) :");
    row("norBiasOnOff", "Bias On/Off :");
    row("norMajorResult", "First Result :");
    row("norMinorResult", "Second Result :");
    row("norArt", "Equivalent Circuit :");
    row("norSpeed", "Speed :");
    row("norContact1a", "High Terminal :");
    row("norContact1b", "Low Terminal :");
    row("norContact2a", "High Terminal :");
    row("norContact2b", "Low Terminal :");
    row("NorDescription", "Description :");
    row("tranArt1", "Art :");
    row("tranPrimWinding", "Primary Winding :");
    row("tranPrimary1", "High Terminal (I) :", "Primary contact (Input)");
    row("tranSecondary1", "", "Secondary contact (Input)");
    row("tranPrimary2", "Low Terminal (O) :", "Primary contact (Output)");
    row("tranSecondary2", "", "Secondary contact (Output)");
}

void TestEditorPages::captionsAndHints()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, hint);
    QWidget *widget = control(name);
    QVERIFY2(widget, qPrintable(name));
    if (auto *group = qobject_cast<QGroupBox *>(widget)) {
        QCOMPARE(group->title(), caption);
    } else if (!caption.isEmpty()) {
        // The caption is a label that names the control.
        QStringList captions;
        for (const QLabel *label : widget->window()->findChildren<QLabel *>()) {
            if (label->buddy() == widget)
                captions << label->text();
        }
        QVERIFY2(captions.contains(caption), qPrintable(captions.join(QLatin1Char('|'))));
    }
    QCOMPARE(widget->toolTip(), hint);
}

void TestEditorPages::everyCaptionHasAControlText()
{
    // The pages stand on the main window and take its control texts.
    QCOMPARE(MissingControlTexts(&*m_lcr, QStringLiteral("Main")), QStringList());
    QCOMPARE(MissingControlTexts(&*m_transformer, QStringLiteral("Main")), QStringList());
}

void TestEditorPages::limitFieldZeroClearsOnClick()
{
    QLineEdit *low = control<QLineEdit>("norMajorLowLimit");
    QTest::mouseClick(low, Qt::LeftButton);
    QCOMPARE(low->text(), QString());
    QCOMPARE(editor().pages().lcr.norMajorLowLimit, QString());
    QVERIFY(m_fx->state.stepEdited);

    QTest::keyClicks(low, QStringLiteral("1.5"));
    QCOMPARE(editor().pages().lcr.norMajorLowLimit, QStringLiteral("1.5"));
    // A value other than "0" stays when clicked again.
    QTest::mouseClick(low, Qt::LeftButton);
    QCOMPARE(low->text(), QStringLiteral("1.5"));

    QLineEdit *high = control<QLineEdit>("TranHighLimit");
    QTest::mouseClick(high, Qt::LeftButton);
    QCOMPARE(high->text(), QString());
    QCOMPARE(editor().pages().transformer.TranHighLimit, QString());
}

void TestEditorPages::firstResultZSetsAngle()
{
    choose(control<QComboBox>("norMajorResult"), QStringLiteral("Z"));
    QCOMPARE(editor().pages().lcr.norMajorResult, QStringLiteral("Z"));
    QCOMPARE(control<QComboBox>("norMinorResult")->currentText(), QStringLiteral("Angle"));
    QCOMPARE(editor().pages().lcr.norMinorResult, QStringLiteral("Angle"));
    QVERIFY(m_fx->state.stepEdited);

    editor().changeStep();
    QCOMPARE(m_fx->program.GetField(7, 1), QStringLiteral("Z"));
    QCOMPARE(m_fx->program.GetField(11, 1), QStringLiteral("Angle"));
}

void TestEditorPages::secondResultOffClickResetsMinorLimits()
{
    typeOver(control("norMinorLowLimit"), QStringLiteral("2"));
    typeOver(control("norMinorHighLimit"), QStringLiteral("9"));
    QComboBox *minor = control<QComboBox>("norMinorResult");
    choose(minor, QStringLiteral("Q"));
    QCOMPARE(control<QLineEdit>("norMinorHighLimit")->text(), QStringLiteral("9"));

    choose(minor, QStringLiteral("OFF"));
    QCOMPARE(control<QLineEdit>("norMinorLowLimit")->text(), QStringLiteral("0"));
    QCOMPARE(control<QLineEdit>("norMinorHighLimit")->text(), QStringLiteral("0"));
    QCOMPARE(editor().pages().lcr.norMinorHighLimit, QStringLiteral("0"));
}

void TestEditorPages::descriptionIsNoStepEdit()
{
    QTest::keyClicks(control<QLineEdit>("NorDescription"), QStringLiteral("choke"));
    QTest::keyClicks(control<QPlainTextEdit>("tranDescription"), QStringLiteral("pair"));
    QCOMPARE(editor().pages().lcr.NorDescription, QStringLiteral("choke"));
    QCOMPARE(editor().pages().transformer.tranDescription, QStringLiteral("pair"));
    QVERIFY(!m_fx->state.stepEdited);

    typeOver(control("tranPrimWinding"), QStringLiteral("40"));
    QCOMPARE(editor().pages().transformer.tranPrimWinding, QStringLiteral("40"));
    QVERIFY(m_fx->state.stepEdited);
}

void TestEditorPages::dcDelayPanelFollowsTheBias()
{
    QWidget *panel = control("dcdelay");
    QVERIFY(panel->isHidden());

    typeOver(control("norBiasValue"), QStringLiteral("100 mAdc"));
    QVERIFY(!panel->isHidden());
    typeOver(control("norBiasValue"), QStringLiteral("0 mAdc"));
    QVERIFY(panel->isHidden());

    QComboBox *onOff = control<QComboBox>("norBiasOnOff");
    choose(onOff, QStringLiteral("INT ON"));
    QVERIFY(!panel->isHidden());
    choose(onOff, QStringLiteral("INT OFF"));
    QVERIFY(panel->isHidden());

    // A typed delay is the step's delay.
    typeOver(control("nordcdelay"), QStringLiteral("7 Sec."));
    QCOMPARE(editor().pages().lcr.nordcdelay, QStringLiteral("7 Sec."));
    QVERIFY(m_fx->state.stepEdited);
}

// Where every field of the LCR page stands, by name.
static QMap<QString, QRect> fieldPlaces(QWidget *page)
{
    QMap<QString, QRect> places;
    for (QWidget *w : page->findChildren<QWidget *>()) {
        if ((qobject_cast<QComboBox *>(w) || qobject_cast<QLineEdit *>(w)
             || qobject_cast<QPlainTextEdit *>(w))
            && w->objectName().startsWith("nor", Qt::CaseInsensitive) && w->isVisible())
            places.insert(w->objectName(), QRect(w->mapTo(page, QPoint()), w->size()));
    }
    return places;
}

// A click aimed at a field lands on it: no field moves when the delay panel appears, and
// the panel covers none.
void TestEditorPages::rowsStayPutWhenTheDelayPanelAppears()
{
    QWidget *panel = control("dcdelay");
    m_lcr->resize(760, 420);
    QCoreApplication::processEvents();
    const QMap<QString, QRect> before = fieldPlaces(&*m_lcr);
    QVERIFY(before.contains("NorDescription"));
    QVERIFY(before.contains("norMajorHighLimit"));

    typeOver(control("norBiasValue"), QStringLiteral("100 mAdc"));
    QVERIFY(panel->isVisible());
    QCoreApplication::processEvents();
    QMap<QString, QRect> after = fieldPlaces(&*m_lcr);
    const QRect delay = after.take("nordcdelay");
    QCOMPARE(after, before);
    const QRect panelPlace(panel->mapTo(&*m_lcr, QPoint()), panel->size());
    QVERIFY(panelPlace.contains(delay));
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        QVERIFY2(!panelPlace.intersects(it.value()), qPrintable(it.key()));
}

void TestEditorPages::enterMovesTheFocus_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::newRow("typed list") << "TranFrequency"
                                << "TranLevel";
    QTest::newRow("list") << "tranArt2"
                          << "tranSpeed";
    QTest::newRow("field to field") << "tranPrimWinding"
                                    << "TranLowLimit";
    QTest::newRow("last terminal") << "tranSecondary2"
                                   << "tranDescription";
    QTest::newRow("high before low") << "norMajorHighLimit"
                                     << "norMajorLowLimit";
    QTest::newRow("contacts end at the description") << "norContact2b"
                                                     << "NorDescription";
    QTest::newRow("off the chain") << "nordcdelay"
                                   << "nordcdelay";
}

void TestEditorPages::enterMovesTheFocus()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QWidget *source = control(from);
    QWidget *target = control(to);
    QVERIFY(source && target);
    QWidget *page = source->window();
    source->setFocus();
    QWidget *focused = page->focusWidget();
    QVERIFY(focused == source || source->isAncestorOf(focused));

    QTest::keyClick(focused, Qt::Key_Return);
    focused = page->focusWidget();
    QVERIFY2(focused == target || target->isAncestorOf(focused),
             qPrintable(focused ? focused->objectName() : QStringLiteral("nothing")));
}

void TestEditorPages::contactListsOfTheScanner_data()
{
    QTest::addColumn<int>("controlType");
    QTest::addColumn<int>("entries");
    QTest::newRow("parallel port scanner") << 0 << 16;
    QTest::newRow("SCAN-517") << 5 << 31;
}

void TestEditorPages::contactListsOfTheScanner()
{
    QFETCH(int, controlType);
    QFETCH(int, entries);
    TChoiceLists lists;
    LoadChoiceLists(
        lists, m_fx->station.path(QStringLiteral("fd7180")), controlType, QStringLiteral("UK"));
    editor().setChoiceLists(lists);
    for (const char *name : {"norContact1a",
                             "norContact1b",
                             "norContact2a",
                             "norContact2b",
                             "tranPrimary1",
                             "tranPrimary2",
                             "tranSecondary1",
                             "tranSecondary2"}) {
        const QComboBox *list = control<QComboBox>(QString::fromLatin1(name));
        QCOMPARE(list->count(), entries);
        QCOMPARE(list->itemText(entries - 1), QString::number(entries - 1));
        // Filling the lists anew keeps what the page shows.
        QCOMPARE(list->currentText(), editor().pages().text(QString::fromLatin1(name)));
        QVERIFY(!list->currentText().isEmpty());
    }
    QVERIFY(!m_fx->state.stepEdited);
}

void TestEditorPages::multiLineDescriptionBecomesOneLine()
{
    editor().selectMode(TransformerMode);
    QPlainTextEdit *description = control<QPlainTextEdit>("tranDescription");
    QTest::keyClicks(description, QStringLiteral("core A"));
    // Enter starts no second line; a pasted line break becomes a blank where it stands.
    QTest::keyClick(description, Qt::Key_Return);
    QTest::keyClicks(description, QStringLiteral(", core B"));
    description->insertPlainText(QStringLiteral("\ncore C"));
    QTest::keyClicks(description, QStringLiteral("!"));
    QCOMPARE(description->toPlainText(), QStringLiteral("core A, core B core C!"));
    editor().changeStep();
    QCOMPARE(m_fx->program.GetField(16, 1), QStringLiteral("core A, core B core C!"));

    const QString path = m_fx->station.path(QStringLiteral("Ziz/two lines.ziz"));
    QCOMPARE(WriteTestFile(m_fx->program, path, "Jan 02, 2025", "10:00:00 AM"), QString());
    QVERIFY(readBytes(path).contains(";core A, core B core C!;"));
}

QTEST_MAIN(TestEditorPages)
#include "tst_editorpages.moc"

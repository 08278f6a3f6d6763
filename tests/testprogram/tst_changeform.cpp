#include "programfixture.h"

#include "base/stationfolder.h"
#include "language/controltexts.h"
#include "testprogram/changeform.h"
#include "testprogram/stepstore.h"
#include "tests/app/modaldriver.h"

#include <QComboBox>
#include <QLCDNumber>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <optional>

// The change window on a program of Normal and Transformer steps, driven
// through its controls.
class TestChangeForm : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void navigatorSkipsAtMostOneStep_data();
    void navigatorSkipsAtMostOneStep();
    void okChecksTheLimits_data();
    void okChecksTheLimits();
    void okNeverStoresOverAStepThatIsNotNormal_data();
    void okNeverStoresOverAStepThatIsNotNormal();
    void okStoresANormalStepWithoutBreakText();
    void showingSelectsEntriesAndKeepsTypedValues();
    void enterWalksTheFieldsAndStopsAtALowHighLimit();
    void shippedControlTexts();

private:
    // Steps with the modes of `modes` ('N' Normal, 'T' Transformer); step k describes
    // itself as "step k". The window shows `current`.
    void makeProgram(const QString &modes, int current);
    void show();
    // The texts meant by "text N" and "step N" (see the navigator's cases).
    static QStringList messages(const QStringList &told);
    QString shown(const char *name) const;
    void type(const char *name, const QString &text);
    void click(const char *name) { control<QPushButton>(&*m_window, name)->click(); }
    int position() const { return control<QLCDNumber>(&*m_window, "LabPosition")->intValue(); }
    ScriptedOperator &op() { return m_fx->station.op; }
    TTestProgram &program() { return m_fx->program; }

    std::optional<ProgramFixture> m_fx;
    std::optional<TChangeForm> m_window;
};

void TestChangeForm::init()
{
    m_fx.emplace();
    QVERIFY(m_fx->station.isValid());
    CreateTranslationTables();
    LoadMessageTexts();
    LoadControlTexts();
    m_window.emplace(m_fx->program);
}

void TestChangeForm::cleanup()
{
    m_window.reset();
    m_fx.reset();
}

void TestChangeForm::makeProgram(const QString &modes, int current)
{
    for (int step = 1; step <= modes.size(); ++step) {
        if (step > 1)
            program().CopyStep(1, step);
        program().SetField(1, step, QStringLiteral("S%1").arg(step));
        program().SetField(2, step, modes.at(step - 1) == 'T' ? TransformerMode : NormalMode);
        program().SetField(21, step, QStringLiteral("step %1").arg(step));
    }
    program().StepCount = int(modes.size());
    program().CurrentStep = current;
}

void TestChangeForm::show()
{
    m_window->setHeader(QStringLiteral("Change"));
    m_window->show();
    op().clear();
}

QString TestChangeForm::shown(const char *name) const
{
    if (auto *list = control<QComboBox>(&*m_window, name))
        return list->currentText();
    if (auto *text = control<QPlainTextEdit>(&*m_window, name))
        return text->toPlainText();
    return control<QLineEdit>(&*m_window, name)->text();
}

void TestChangeForm::type(const char *name, const QString &text)
{
    auto *edit = control<QLineEdit>(&*m_window, name);
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

QStringList TestChangeForm::messages(const QStringList &told)
{
    QStringList texts;
    for (const QString &entry : told) {
        const int number = entry.section(QLatin1Char(' '), 1).toInt();
        if (entry.startsWith(QLatin1String("text ")))
            texts << MessageText(tlChange, number);
        else if (entry.startsWith(QLatin1String("step ")))
            texts << MessageText(tlChange, 2) + QString::number(number) + MessageText(tlChange, 3);
        else
            texts << entry;
    }
    return texts;
}

void TestChangeForm::navigatorSkipsAtMostOneStep_data()
{
    QTest::addColumn<QString>("modes");
    QTest::addColumn<int>("from");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("to");
    // The description the controls show afterwards: the step they were filled from.
    QTest::addColumn<QString>("description");
    // What the operator is told: "text N" for text N of the window's list, "step N" for the message that
    // step N is no Normal step.
    QTest::addColumn<QStringList>("told");
    const auto notNormal = QStringLiteral("step %1");
    const QString first = QStringLiteral("text 4");
    const QString last = QStringLiteral("text 1");

    QTest::newRow("next over a transformer step")
        << "NNTN" << 2 << "BtnNextStep" << 4 << "step 4" << QStringList{notNormal.arg(3)};
    QTest::newRow("next onto a transformer last step turns back")
        << "NNT" << 2 << "BtnNextStep" << 2 << "step 2" << QStringList{notNormal.arg(3)};
    QTest::newRow("next at the last step")
        << "NN" << 2 << "BtnNextStep" << 2 << "step 2" << QStringList{last};
    QTest::newRow("back onto a transformer first step stays")
        << "TNN" << 2 << "BtnBackStep" << 2 << "step 2" << QStringList{notNormal.arg(1)};
    QTest::newRow("back over a transformer step")
        << "NTN" << 3 << "BtnBackStep" << 1 << "step 1" << QStringList{notNormal.arg(2)};
    QTest::newRow("back at the first step")
        << "NN" << 1 << "BtnBackStep" << 1 << "step 1" << QStringList{first};
    QTest::newRow("back skips one step only")
        << "NTTN" << 4 << "BtnBackStep" << 2 << "step 2" << QStringList{notNormal.arg(3)};
    QTest::newRow("first step") << "NNN" << 3 << "BtnFirstStep" << 1 << "step 1"
                                << QStringList{first};
    QTest::newRow("first step that is no Normal step keeps the controls")
        << "TNN" << 3 << "BtnFirstStep" << 1 << "step 3" << QStringList{notNormal.arg(1)};
    QTest::newRow("last step") << "NNN" << 1 << "BtnLastStep" << 3 << "step 3"
                               << QStringList{last};
    QTest::newRow("last step that is no Normal step keeps the controls")
        << "NNT" << 1 << "BtnLastStep" << 3 << "step 1" << QStringList{notNormal.arg(3)};
}

void TestChangeForm::navigatorSkipsAtMostOneStep()
{
    QFETCH(QString, modes);
    QFETCH(int, from);
    QFETCH(QString, button);
    QFETCH(int, to);
    QFETCH(QString, description);
    QFETCH(QStringList, told);
    makeProgram(modes, from);
    const QStringList before = stepFields(program(), from);
    show();
    QCOMPARE(position(), from);
    QCOMPARE(control<QLCDNumber>(&*m_window, "LabLast")->intValue(), int(modes.size()));

    click(qPrintable(button));
    QCOMPARE(program().CurrentStep, to);
    QCOMPARE(position(), to);
    QCOMPARE(shown("NorDescription"), description);
    QCOMPARE(op().texts(), messages(told));
    // Moving stores nothing.
    QCOMPARE(stepFields(program(), from), before);
}

void TestChangeForm::okChecksTheLimits_data()
{
    QTest::addColumn<QStringList>("limits"); // major low, high, minor low, high
    QTest::addColumn<bool>("stored");
    QTest::addColumn<QString>("told");
    QTest::addColumn<QString>("focus");
    const QString below = QStringLiteral("text 0");
    QTest::newRow("equal limits") << QStringList{"2", "2", "-1", "-1"} << true << "" << "";
    QTest::newRow("major high below low")
        << QStringList{"2", "1.5", "0", "1"} << false << below << "norMajorHighLimit";
    QTest::newRow("minor high below low")
        << QStringList{"1", "2", "0.5", "0.25"} << false << below << "norMinorHighLimit";
    QTest::newRow("exponents compared as numbers")
        << QStringList{"9E-3", "1E-2", "0", "0"} << true << "" << "";
    QTest::newRow("a limit that is no number")
        << QStringList{"1", "2x", "0", "1"} << false
        << "'2x' is not a valid floating point value" << "";
}

void TestChangeForm::okChecksTheLimits()
{
    QFETCH(QStringList, limits);
    QFETCH(bool, stored);
    QFETCH(QString, told);
    QFETCH(QString, focus);
    makeProgram("NN", 2);
    show();
    const QStringList before = stepFields(program(), 2);
    const char *names[]
        = {"norMajorLowLimit", "norMajorHighLimit", "norMinorLowLimit", "norMinorHighLimit"};
    for (int i = 0; i < 4; ++i)
        type(names[i], limits.at(i));
    QSignalSpy storedSpy(&m_window->model(), &TChangeFormModel::stepStored);

    click("BtnOk");
    QCOMPARE(!storedSpy.isEmpty(), stored);
    QCOMPARE(m_window->isVisible(), !stored);
    QCOMPARE(op().texts(), messages(told.isEmpty() ? QStringList() : QStringList{told}));
    if (stored) {
        QCOMPARE(program().GetField(8, 2), limits.at(0));
        QCOMPARE(program().GetField(13, 2), limits.at(3));
    } else {
        QCOMPARE(stepFields(program(), 2), before);
    }
    if (!focus.isEmpty())
        QCOMPARE(m_window->focusWidget()->objectName(), focus);
}

void TestChangeForm::okNeverStoresOverAStepThatIsNotNormal_data()
{
    QTest::addColumn<QString>("modes");
    QTest::addColumn<int>("from");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("to");
    QTest::newRow("first step") << "TNN" << 3 << "BtnFirstStep" << 1;
    QTest::newRow("last step") << "NNT" << 1 << "BtnLastStep" << 3;
    QTest::newRow("next onto a second transformer step") << "NTTN" << 1 << "BtnNextStep" << 3;
    QTest::newRow("back onto a second transformer step") << "NTTN" << 4 << "BtnBackStep" << 2;
}

void TestChangeForm::okNeverStoresOverAStepThatIsNotNormal()
{
    QFETCH(QString, modes);
    QFETCH(int, from);
    QFETCH(QString, button);
    QFETCH(int, to);
    makeProgram(modes, from);
    show();
    click(qPrintable(button));
    QCOMPARE(program().CurrentStep, to);
    const QStringList before = stepFields(program(), to);
    QSignalSpy storedSpy(&m_window->model(), &TChangeFormModel::stepStored);
    op().clear();
    click("BtnOk");
    QVERIFY(storedSpy.isEmpty());
    QVERIFY(m_window->isVisible());
    QCOMPARE(stepFields(program(), to), before);
    QCOMPARE(program().GetField(2, to), TransformerMode);
    QCOMPARE(op().texts().size(), 1);
    QVERIFY2(op().texts().at(0).startsWith(messages({QStringLiteral("step %1").arg(to)}).at(0)),
             qPrintable(op().texts().at(0)));
}

void TestChangeForm::okStoresANormalStepWithoutBreakText()
{
    makeProgram("NNN", 2);
    program().SetField(22, 2, QStringLiteral("check the core"));
    program().SetField(3, 3, QStringLiteral("untouched"));
    show();
    control<QComboBox>(&*m_window, "norSpeed")->setCurrentText(QStringLiteral("Fast"));
    control<QPlainTextEdit>(&*m_window, "NorDescription")->setPlainText("  new text ");
    click("BtnOk");

    QVERIFY(!m_window->isVisible());
    QCOMPARE(program().GetField(1, 2), QStringLiteral("S2"));
    QCOMPARE(program().GetField(2, 2), NormalMode);
    QCOMPARE(program().GetField(16, 2), QStringLiteral("Fast"));
    QCOMPARE(program().GetField(21, 2), QStringLiteral("new text"));
    QCOMPARE(program().GetField(22, 2), QString());
    // The sweep takes its settings from the step stored last.
    QCOMPARE(program().TemplateField(16), QStringLiteral("Fast"));
    QCOMPARE(program().GetField(3, 3), QStringLiteral("untouched"));

    // "Cancel" leaves the step as it is.
    m_window->show();
    control<QComboBox>(&*m_window, "norSpeed")->setCurrentText(QStringLiteral("Slow"));
    click("BtnCancel");
    QCOMPARE(program().GetField(16, 2), QStringLiteral("Fast"));
}

void TestChangeForm::showingSelectsEntriesAndKeepsTypedValues()
{
    makeProgram("N", 1);
    program().SetField(3, 1, QStringLiteral("1234 Hz"));      // typed, in no list
    program().SetField(16, 1, QStringLiteral("fast"));        // an entry in other letters
    program().SetField(10, 1, QStringLiteral("furlong"));     // no entry of a fixed list
    program().SetField(23, 1, QStringLiteral("2 sec."));      // the padded delay list
    show();
    QCOMPARE(shown("norFrequency"), QStringLiteral("1234 Hz"));
    QCOMPARE(shown("norSpeed"), QStringLiteral("Fast"));
    QCOMPARE(shown("norMajorLimitUnit"), QString());
    QCOMPARE(shown("nordcdelay"), QStringLiteral("2 Sec."));
    QCOMPARE(control<QComboBox>(&*m_window, "nordcdelay")->itemText(0), QStringLiteral("0 Sec."));

    // A ";" would end the field in the test file: it is refused and the text stays.
    type("norMajorLowLimit", QStringLiteral("1;2"));
    QCOMPARE(op().texts().size(), 1);
    QVERIFY(op().texts().at(0).contains(QStringLiteral("holds \";\"")));
    QVERIFY(!shown("norMajorLowLimit").contains(QLatin1Char(';')));
    // So is a limit that is no finite number: "Ok" would compare nothing with it.
    type("norMajorHighLimit", QStringLiteral("NaN"));
    QCOMPARE(op().texts().size(), 2);
    QVERIFY2(op().texts().at(1).contains(QStringLiteral("no finite number")),
             qPrintable(op().texts().at(1)));
    QVERIFY(!shown("norMajorHighLimit").contains(QStringLiteral("NaN")));
}

void TestChangeForm::enterWalksTheFieldsAndStopsAtALowHighLimit()
{
    makeProgram("N", 1);
    show();
    const QStringList chain{"norFrequency",     "norLevel",          "norBiasValue",
                            "norBiasOnOff",     "norMajorResult",    "norMajorLowLimit",
                            "norMajorHighLimit", "norMajorLimitUnit", "norMinorResult",
                            "norMinorLowLimit", "norMinorHighLimit", "norMinorLimitUnit",
                            "norArt",           "norSpeed",          "norContact1a",
                            "norContact1b",     "norContact2a",      "norContact2b",
                            "NorDescription"};
    for (int i = 0; i + 1 < chain.size(); ++i)
        QCOMPARE(m_window->model().enterPressed(chain.at(i)), chain.at(i + 1));
    QCOMPARE(m_window->model().enterPressed("NorDescription"), QString());
    QVERIFY(op().texts().isEmpty());

    type("norMinorLowLimit", "5");
    type("norMinorHighLimit", "4");
    auto *high = control<QLineEdit>(&*m_window, "norMinorHighLimit");
    high->setFocus();
    QTest::keyClick(high, Qt::Key_Return);
    QCOMPARE(op().texts(), QStringList{MessageText(tlChange, 0)});
    QCOMPARE(m_window->focusWidget(), high);
}

void TestChangeForm::shippedControlTexts()
{
    makeProgram("N", 1);
    show();
    if (!qEnvironmentVariableIsEmpty("RAVIK_WRITE_TEMPLATES")) {
        StationFolder::setRoot(qEnvironmentVariable("RAVIK_WRITE_TEMPLATES"));
        WriteControlTextTemplate(&*m_window, QStringLiteral("Change"));
        StationFolder::setRoot(m_fx->station.path());
    }
    QCOMPARE(MissingControlTexts(&*m_window, QStringLiteral("Change")), QStringList());
}

QTEST_MAIN(TestChangeForm)
#include "tst_changeform.moc"

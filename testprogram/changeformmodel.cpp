#include "testprogram/changeformmodel.h"

#include "base/operator.h"
#include "language/translations.h"
#include "testprogram/stepstore.h"
#include "testprogram/testprogram.h"

#include <QHash>
#include <QLocale>

#include <optional>

namespace {

QString changeText(int number)
{
    return MessageText(tlChange, number);
}

// A limit read as a number, blanks at the ends aside; the operator is told when the text
// is none.
std::optional<double> limitValue(const QString &text)
{
    bool ok = false;
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok) {
        Operator::instance().showStandardMessage(
            QStringLiteral("'%1' is not a valid floating point value").arg(text), mkError);
        return std::nullopt;
    }
    return value;
}

} // namespace

TChangeFormModel::TChangeFormModel(TTestProgram &program, QObject *parent)
    : QObject(parent)
    , m_program(program)
{
}

void TChangeFormModel::open(const QString &modelFolder, int controlType, const QString &characterSet)
{
    m_lists = {};
    LoadChoiceLists(m_lists, modelFolder, controlType, characterSet);
    // The delay list's file pads its entries.
    QStringList &delays = m_lists.lists[QStringLiteral("nordcdelay")];
    for (QString &entry : delays)
        entry = entry.trimmed();
    emit listsChanged();
    setPosition(m_program.CurrentStep);
    showStep();
    emit focusRequested(QStringLiteral("norFrequency"));
}

void TChangeFormModel::setText(const QString &name, const QString &typed)
{
    const TEditorControl *control = FindEditorControl(name);
    if (!control || control->page != EditorPage::Lcr)
        return;
    if (RefusesTypedText(QStringLiteral("The text"), NormalMode, control->field, typed)) {
        emit controlTextChanged(name, m_pages.text(name));
        return;
    }
    m_pages.setText(name, WithoutLineBreaks(typed));
}

bool TChangeFormModel::okClick()
{
    // The navigator may stand on a step the controls were not filled from: it stays what
    // it is.
    if (!isNormal(m_program.CurrentStep)) {
        Operator::instance().showStandardMessage(
            changeText(2) + QString::number(m_program.CurrentStep) + changeText(3)
                + QStringLiteral(" It cannot be changed here."),
            mkWarning);
        return false;
    }
    for (const QString &kind : {QStringLiteral("Major"), QStringLiteral("Minor")}) {
        if (!limitsInOrder(kind)) {
            emit focusRequested(QStringLiteral("nor%1HighLimit").arg(kind));
            return false;
        }
    }
    StoreStepAs(m_program, m_pages, m_program.CurrentStep, NormalMode, QString());
    emit stepStored();
    return true;
}

bool TChangeFormModel::limitsInOrder(const QString &kind) const
{
    const std::optional<double> high = limitValue(text(QStringLiteral("nor%1HighLimit").arg(kind)));
    if (!high)
        return false;
    const std::optional<double> low = limitValue(text(QStringLiteral("nor%1LowLimit").arg(kind)));
    if (!low)
        return false;
    if (*high < *low) {
        Operator::instance().showStandardMessage(changeText(0), mkWarning);
        return false;
    }
    return true;
}

void TChangeFormModel::firstStepClick()
{
    setPosition(1);
    if (!isNormal(1)) {
        tellNotNormal(1);
        return;
    }
    showStep();
    Operator::instance().showStandardMessage(changeText(4), mkWarning);
}

void TChangeFormModel::lastStepClick()
{
    const int last = m_program.StepCount;
    setPosition(last);
    if (!isNormal(last)) {
        tellNotNormal(last);
        return;
    }
    showStep();
    Operator::instance().showStandardMessage(changeText(1), mkWarning);
}

void TChangeFormModel::backStepClick()
{
    if (m_program.CurrentStep <= 1) {
        Operator::instance().showStandardMessage(changeText(4), mkWarning);
        return;
    }
    const int step = m_program.CurrentStep - 1;
    setPosition(step);
    if (!isNormal(step)) {
        tellNotNormal(step);
        // At most one step is skipped: past it, or back where the move began from step 1.
        setPosition(step == 1 ? step + 1 : step - 1);
    }
    showStep();
}

void TChangeFormModel::nextStepClick()
{
    if (m_program.CurrentStep >= m_program.StepCount) {
        Operator::instance().showStandardMessage(changeText(1), mkWarning);
        return;
    }
    const int step = m_program.CurrentStep + 1;
    setPosition(step);
    if (!isNormal(step)) {
        tellNotNormal(step);
        setPosition(step == m_program.StepCount ? step - 1 : step + 1);
    }
    showStep();
}

QString TChangeFormModel::enterPressed(const QString &name)
{
    static const QHash<QString, QString> chain{
        {"norFrequency", "norLevel"},
        {"norLevel", "norBiasValue"},
        {"norBiasValue", "norBiasOnOff"},
        {"norBiasOnOff", "norMajorResult"},
        {"norMajorResult", "norMajorLowLimit"},
        {"norMajorLowLimit", "norMajorHighLimit"},
        {"norMajorHighLimit", "norMajorLimitUnit"},
        {"norMajorLimitUnit", "norMinorResult"},
        {"norMinorResult", "norMinorLowLimit"},
        {"norMinorLowLimit", "norMinorHighLimit"},
        {"norMinorHighLimit", "norMinorLimitUnit"},
        {"norMinorLimitUnit", "norArt"},
        {"norArt", "norSpeed"},
        {"norSpeed", "norContact1a"},
        {"norContact1a", "norContact1b"},
        {"norContact1b", "norContact2a"},
        {"norContact2a", "norContact2b"},
        {"norContact2b", "NorDescription"},
    };
    if (name == QLatin1String("norMajorHighLimit") && !limitsInOrder(QStringLiteral("Major")))
        return name;
    if (name == QLatin1String("norMinorHighLimit") && !limitsInOrder(QStringLiteral("Minor")))
        return name;
    return chain.value(name);
}

void TChangeFormModel::showStep()
{
    const int step = m_program.CurrentStep;
    for (const TEditorControl &control : EditorControls()) {
        if (control.page != EditorPage::Lcr)
            continue;
        const QString field = m_program.GetField(control.field, step);
        QString shown = field;
        if (control.isList) {
            shown = m_lists.matchingEntry(control.name, field);
            // A list that takes typed text keeps a value that is not among its entries, so
            // that "Ok" does not blank it.
            if (shown.isEmpty() && control.acceptsTypedText)
                shown = field;
        }
        m_pages.setText(control.name, shown);
    }
    emit controlsChanged();
}

void TChangeFormModel::setPosition(int step)
{
    m_program.CurrentStep = step;
    m_position = step;
    m_last = m_program.StepCount;
    emit positionChanged(m_position, m_last);
}

void TChangeFormModel::tellNotNormal(int step)
{
    Operator::instance().showStandardMessage(changeText(2) + QString::number(step) + changeText(3),
                                             mkInformation);
}

bool TChangeFormModel::isNormal(int step) const
{
    return TrimField(m_program.GetField(2, step)) == NormalMode;
}

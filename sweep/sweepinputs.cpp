// The inputs of the sweep window's three pages: their names, texts and defaults, and the
// editing rules of the Start, Stop and Step edits.

#include "sweep/sweepmodel.h"

#include "base/operator.h"
#include "instrument/engineeringvalues.h"
#include "sweep/sweepcontrols.h"

using namespace SweepControls;

QString TSweepModel::InputName(int page, InputField field)
{
    static const std::array<QString, 4> kinds{"EditStart", "EditStop", "EditUnit", "EditStep"};
    static const std::array<QString, SweepKindCount> pages{"Freq", "Level", "Bias"};
    return kinds.at(size_t(field)) + pages.at(size_t(qBound(0, page, 2)));
}

const QStringList &TSweepModel::InputNames()
{
    static const QStringList names = [] {
        QStringList list;
        for (int page = 0; page < SweepKindCount; ++page)
            for (InputField field : {ifStart, ifStop, ifUnit, ifStep})
                list << InputName(page, field);
        return list;
    }();
    return names;
}

const TSweepInputs &TSweepModel::inputs(int page) const
{
    return m_inputs.at(size_t(qBound(0, page, SweepKindCount - 1)));
}

void TSweepModel::setInputText(int page, InputField field, const QString &text)
{
    TSweepInputs &in = m_inputs[size_t(qBound(0, page, SweepKindCount - 1))];
    QString &target = field == ifStart  ? in.start
                      : field == ifStop ? in.stop
                      : field == ifUnit ? in.unit
                                        : in.step;
    if (target == text)
        return;
    target = text;
    emit inputChanged(page, field, text);
}

void TSweepModel::setPageDefaults(int page)
{
    const TSweepInputs defaults = SweepDefaultInputs(page);
    setInputText(page, ifStart, defaults.start);
    setInputText(page, ifStop, defaults.stop);
    setInputText(page, ifUnit, defaults.unit);
    setInputText(page, ifStep, defaults.step);
}

bool TSweepModel::AcceptsKey(const QString &text, int cursor, QChar key)
{
    if (key.isDigit() || key == QChar(8))
        return true;
    if (key != QLatin1Char('.') && key != QLatin1Char(','))
        return false;
    return !text.isEmpty() && cursor > 0 && !text.contains(QLatin1Char('.'))
           && !text.contains(QLatin1Char(','));
}

std::optional<double> TSweepModel::InputNumber(const QString &text)
{
    return ReadDecimalCommaNumber(text);
}

void TSweepModel::EditClicked(int page, InputField field)
{
    if (field != ifUnit)
        setInputText(page, field, QString());
}

void TSweepModel::EditEnter(int page, InputField field)
{
    if (field == ifUnit) {
        emit focusRequested(InputName(page, ifStep));
        return;
    }
    const TSweepInputs &in = inputs(page);
    const QString &text = field == ifStart ? in.start : field == ifStop ? in.stop : in.step;
    const std::optional<double> value = InputNumber(text);
    if (!value) {
        setInputText(page, field, QStringLiteral("0"));
        emit focusRequested(InputName(page, field));
        return;
    }
    if (*value > 0) {
        if (field == ifStart)
            emit focusRequested(InputName(page, ifStop));
        else if (field == ifStop && page != skFrequency)
            emit focusRequested(InputName(page, ifUnit));
        else
            emit focusRequested(btnStart);
        return;
    }
    const int warning = page == skFrequency && field == ifStep ? 99 : 149;
    ShowMessageDialog(graphicText(warning), mkWarning, mbOk);
    emit focusRequested(InputName(page, field));
}

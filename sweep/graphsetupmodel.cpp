#include "sweep/graphsetupmodel.h"

#include "base/operator.h"
#include "instrument/engineeringvalues.h"
#include "language/translations.h"

TGraphSetupModel::TGraphSetupModel(TGraphSettings &settings, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
{
}

bool TGraphSetupModel::AcceptsScaleKey(QChar key)
{
    const char16_t c = key.unicode();
    return !((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'));
}

std::optional<double> TGraphSetupModel::ScaleValue() const
{
    const TNumberRead read = ReadNumberText(scaleText.trimmed());
    if (!read.complete)
        return std::nullopt;
    return read.value;
}

void TGraphSetupModel::xlsboxClick(bool ticked)
{
    m_settings.LogLeftAxis = ticked ? 1 : 0;
    ApplyGraphSettings();
}

void TGraphSetupModel::ylsboxClick(bool ticked)
{
    m_settings.LogBottomAxis = ticked ? 1 : 0;
    ApplyGraphSettings();
}

bool TGraphSetupModel::ClineChosen(int line, std::optional<int> number)
{
    bool taken = false;
    if (number && *number != 0 && line >= 1 && line <= TGraphSettings::LineCount) {
        m_settings.LineColors[size_t(line - 1)] = *number;
        taken = true;
    } else if (number) {
        ShowMessageDialog(MessageText(tlGraphSetup, line == 5 ? 5 : 1), mkWarning, mbOk);
    }
    ApplyGraphSettings();
    return taken;
}

void TGraphSetupModel::WlineChanged(const std::array<int, TGraphSettings::LineCount> &widths)
{
    m_settings.LineWidths = widths;
    ApplyGraphSettings();
}

QString TGraphSetupModel::btcancelClick()
{
    const QString problem = WriteGraphSettings(m_settings);
    if (!problem.isEmpty())
        Operator::instance().showStandardMessage(problem, mkError);
    ApplyGraphSettings();
    return problem;
}

void TGraphSetupModel::ApplyGraphSettings()
{
    if (!ScaleValue())
        Operator::instance().showStandardMessage(MessageText(tlGraphSetup, 0), mkWarning);
    emit applyRequested();
}

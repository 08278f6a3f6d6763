#include "run/resultdisplay.h"

#include "language/translations.h"

void TResultDisplay::reset()
{
    m_panel = Black;
    m_numbersVisible = false;
    m_unitsVisible = false;
    m_verdictVisible = false;
    emit changed();
}

void TResultDisplay::hideResults(bool units)
{
    m_numbersVisible = false;
    if (units)
        m_unitsVisible = false;
    m_verdictVisible = false;
    m_panel = Black;
    emit changed();
}

void TResultDisplay::showVerdict(bool passed)
{
    m_panel = Black;
    m_verdict = passed ? MessageText(tlMain, 16) : MessageText(tlMain, 17);
    m_verdictColour = passed ? Lime : Red;
    m_verdictOutline = m_verdictColour;
    m_verdictVisible = true;
    emit changed();
}

void TResultDisplay::hideVerdict()
{
    m_verdictVisible = false;
    emit changed();
}

void TResultDisplay::showTestResult(bool failed,
                                    const QString &majorMantissa,
                                    const QString &majorUnit,
                                    const QString &minorMantissa,
                                    const QString &minorUnit)
{
    m_panel = failed ? Red : Lime;
    m_number = m_panel;
    m_majorText = majorMantissa;
    m_majorUnit = majorUnit;
    m_minorText = minorMantissa;
    m_minorUnit = minorUnit;
    m_numbersVisible = true;
    m_unitsVisible = true;
    emit changed();
}

void TResultDisplay::setDcDelay(bool active)
{
    m_dcDelayVisible = active;
    emit changed();
}

void TResultDisplay::setDcDelayText(const QString &text)
{
    m_dcDelayText = text;
    emit changed();
}

/*
 * Reports fixture device failures to the operator, keeping in m_told each device already reported
 * so that repeats stay silent until recovered removes it. Input failures are logged only on their
 * first report.
 */
#include "instrument/fixturetrouble.h"

#include "base/operator.h"
#include "instrument/instrumentlogging.h"

void FixtureTrouble::switchingFailed(const QString &device, const QString &text)
{
    qCWarning(lcInstrument).noquote() << text;
    // A switching failure that stopped a running pass is reported even for a device already told,
    // since that piece goes uncounted.
    const bool passStopped = stopPass && stopPass();
    if (!passStopped && m_told.contains(device))
        return;
    m_told.insert(device);
    tell(text + QStringLiteral(" A test pass in progress ends without counting the piece."));
}

void FixtureTrouble::inputFailed(const QString &device, const QString &text)
{
    if (m_told.contains(device))
        return;
    qCWarning(lcInstrument).noquote() << text;
    m_told.insert(device);
    tell(text + QStringLiteral(" The start input starts no pass until it answers again."));
}

void FixtureTrouble::recovered(const QString &device)
{
    if (m_told.remove(device))
        qCInfo(lcInstrument).noquote() << device << "answers again";
}

void FixtureTrouble::tell(const QString &text)
{
    ShowMessageDialog(text, mkError, mbOk);
}

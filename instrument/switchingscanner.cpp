#include "instrument/switchingscanner.h"

#include "config/adapterreflist.h"
#include "instrument/instrumentlogging.h"

void SwitchingScanner::ConnectTerminal(int terminal, int contact)
{
    if (terminal < 1 || terminal > 4) {
        qCWarning(lcInstrument) << "no measuring terminal" << terminal << "to switch";
        return;
    }
    // The adapter list refuses a list that does not give every contact a channel number.
    switchTerminal(terminal, AdapterRefList().channel(contact));
}

void SwitchingScanner::noSuchChannel(const QString &scanner, int terminal, int channel)
{
    qCWarning(lcInstrument).noquote()
        << scanner << "has no channel" << channel << "- terminal" << terminal << "is opened";
}

#pragma once

#include "instrument/scanner.h"

#include <QString>

// A scanner that switches terminals: maps a contact through the adapter list in force
// and switches the terminal to the channel on its hardware.
class SwitchingScanner : public Scanner
{
public:
    void ConnectTerminal(int terminal, int contact) final;

protected:
    // Terminal 1 to 4 to `channel`. A channel the hardware does not have opens the
    // terminal instead: left on the channel of the step before, it would measure the
    // wrong part.
    virtual void switchTerminal(int terminal, int channel) = 0;
    // Logs a channel the hardware does not have.
    static void noSuchChannel(const QString &scanner, int terminal, int channel);
};

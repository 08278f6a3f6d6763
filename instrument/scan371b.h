#pragma once

#include "instrument/scannerbox.h"
#include "instrument/startinput.h"
#include "instrument/switchingscanner.h"

// The SCAN-371B (FTDI description "DORA862"): sixteen channels per terminal and the
// start input. Terminal 3 uses latch group 0x40 and terminal 4 group 0x50.
class Scan371B final : public SwitchingScanner, public StartInput
{
public:
    static constexpr const char *Description = "DORA862";

    Scan371B(ScannerBox::Opener opener, FixtureTrouble &trouble);

    void StartScannerBox() override;
    void MaintainScannerBox() override {}
    void ResetSwitchingCounter() override {}
    void SetRelayRest(RelayRest state) override;
    State readStartInput() override;

protected:
    void switchTerminal(int terminal, int channel) override;

private:
    ScannerBox m_box;
};

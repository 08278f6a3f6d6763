#pragma once

#include "instrument/scannerbox.h"
#include "instrument/scannercodes.h"
#include "instrument/startinput.h"
#include "instrument/switchingscanner.h"

// The SCAN-517, driven through the FTDI box "DIV24": two banks of fifteen channels per
// terminal (channels 1 to 30) and the start input. The box is opened again after every
// 18001 terminal switchings.
class Scan517 final : public SwitchingScanner, public StartInput
{
public:
    static constexpr const char *Description = "DIV24";
    static constexpr int ReopenAfterSwitchings = 18001;

    Scan517(ScannerBox::Opener opener, FixtureTrouble &trouble);

    void StartScannerBox() override;
    void MaintainScannerBox() override;
    void ResetSwitchingCounter() override { m_switchings = 0; }
    void SetRelayRest(RelayRest state) override;
    State readStartInput() override;

    int switchingCounter() const { return m_switchings; }

protected:
    void switchTerminal(int terminal, int channel) override;

private:
    void setLatch(ScannerCodes::Bank bank, int latch, quint8 value);

    ScannerBox m_box;
    int m_switchings = 0;
};

#pragma once

#include "instrument/parallelportaccess.h"
#include "instrument/switchingscanner.h"

// The parallel-port scanner: sixteen channels per terminal through the port's data
// register. It has no relay groups, no box to start and no start input.
class ParallelScanner final : public SwitchingScanner
{
public:
    ParallelScanner(ParallelPort::Opener opener, FixtureTrouble &trouble);

    void StartScannerBox() override {}
    void MaintainScannerBox() override {}
    void ResetSwitchingCounter() override {}
    void SetRelayRest(RelayRest) override {}

protected:
    void switchTerminal(int terminal, int channel) override;

private:
    ParallelPortAccess m_port;
};

#pragma once

#include "instrument/scannerbox.h"
#include "instrument/startinput.h"

// The vacuum test-controller box (FTDI description "KOR-VAC-TC") as start input: CBUS
// bit-bang with mask 0x50, released while pin bit 3 is set. It is opened at the first
// poll and again after a read that failed.
class VacuumBox final : public StartInput
{
public:
    static constexpr const char *Description = "KOR-VAC-TC";

    VacuumBox(ScannerBox::Opener opener, FixtureTrouble &trouble);

    State readStartInput() override;

private:
    ScannerBox m_box;
};

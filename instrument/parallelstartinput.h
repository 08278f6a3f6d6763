#pragma once

#include "instrument/parallelportaccess.h"
#include "instrument/startinput.h"

// The start input on the parallel port's status register (port address + 1): released
// while bit 6 is set.
class ParallelStartInput final : public StartInput
{
public:
    ParallelStartInput(ParallelPort::Opener opener, FixtureTrouble &trouble);

    State readStartInput() override;

private:
    ParallelPortAccess m_port;
};

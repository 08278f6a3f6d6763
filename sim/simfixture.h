#pragma once

#include "sim/simcomponent.h"

#include <QList>

#include <array>
#include <complex>

// The simulated test fixture: parts wired between numbered channels, and the channels
// that the analyser's four measuring terminals reach. Channel 0 is no channel.
//
// Which channel a terminal reaches is set from outside: a simulated scanner switches it
// with setTerminalChannel(); without one the fixture keeps the fixed channels it was
// loaded with.
class SimFixture
{
public:
    // What the analyser applies to the part.
    struct Drive
    {
        double frequency = 1000;
        double level = 1; // volts or amperes, r.m.s.
        bool levelIsCurrent = false;
        double dcCurrent = 0; // DC bias through the part
    };

    static constexpr int terminalCount = 4;

    void addComponent(const SimComponent &component) { m_components.append(component); }
    const QList<SimComponent> &components() const { return m_components; }

    // Terminals are numbered 1 to 4: 1 and 2 measure (high and low side), a transformer's
    // secondary sits on 3 and 4.
    void setTerminalChannel(int terminal, int channel);
    int terminalChannel(int terminal) const;

    // The impedance between two channels; false when nothing conducts between them.
    bool impedance(int x, int y, const Drive &drive, std::complex<double> *z) const;
    // The resistance to direct current between two channels; false when open.
    bool dcResistance(int x, int y, double *ohms) const;
    // Secondary over primary voltage of a transformer driven on (p1, p2) and read on
    // (s1, s2); 0 when nothing couples them, false when the primary is open.
    bool voltageRatio(int p1, int p2, int s1, int s2, double frequency, double *ratio) const;
    // A measurement between two channels (the primary's, for a turns ratio) was taken: the
    // parts wired there take their drift step, after the measurement.
    void measured(int x, int y);

private:
    std::array<int, terminalCount> m_terminals{1, 2, 0, 0};
    QList<SimComponent> m_components;
};

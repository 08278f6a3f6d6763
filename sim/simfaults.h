#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

// A fault the simulated station injects, chosen per command or per trigger count.
struct SimFault
{
    enum Kind {
        NoAnswer,   // the analyser keeps its answer to itself
        Garbage,    // the answer is replaced by `text`
        Split,      // the answer reaches the computer in two parts, `gapMs` apart
        Slow,       // the answer is ready `delayMs` later than usual
        DeviceGone, // the controller disappears from the computer for good
    };

    Kind kind = NoAnswer;
    QByteArray command; // upper-case command header, e.g. "IMP:TRIG"; empty: by trigger
    int occurrence = 0; // with a command: only its n-th arrival (0: every one)
    int trigger = 0;    // without a command: the n-th measurement trigger
    int gapMs = 20;
    int delayMs = 1000;
    QByteArray text = "#?garbage?#";
};

// Parses the kind names of the fixture file: "noAnswer", "garbage", "split", "slow",
// "deviceGone".
bool SimFaultKindFromName(const QString &name, SimFault::Kind *kind);

class SimFaults
{
public:
    void add(const SimFault &fault) { m_faults.append(fault); }
    bool isEmpty() const { return m_faults.isEmpty(); }

    // Counts the command (and the trigger when it is one) and returns the faults that
    // strike this arrival.
    QList<SimFault> strike(const QByteArray &header, bool isTrigger);

private:
    QList<SimFault> m_faults;
    QHash<QByteArray, int> m_arrivals;
    int m_triggers = 0;
};

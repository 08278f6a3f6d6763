/*
 * Runs one entry of a fixed table of analyser trim procedures over the controller link and records
 * whether the analyser reported a pass. RunTrim blocks from start to finish: it sends a common
 * preamble, then each step's command followed by its WaitMs, then queries the operation status and
 * the calibration result, and finally restores the internal bias where it was changed. The running
 * flag and the bar position change only through setRunning and setBarPosition, so every change is
 * emitted. ProcedureNames reads the same table, so a name's position is the index that RunTrim
 * takes.
 */
#include "instrument/trimprocedure.h"

#include "instrument/instrumentlogging.h"
#include "link/controllerlink.h"

#include <QList>

namespace {
// One command, then a wait; an empty command is a wait alone.
struct TrimStep
{
    const char *command;
    int waitMs;
};

struct Procedure
{
    const char *name;
    QList<TrimStep> steps;
    // Trims against the external bias source: the internal one is chosen again after.
    bool bias = false;
};

const QList<Procedure> &procedures()
{
    // The order of this table is its contract: the position of an entry is the procedure index
    // callers pass and the position of its name in ProcedureNames.
    static const QList<Procedure> table{
        {"Self Calbration", {{"CAL:SELF-CAL;", 50000}}},
        {"S/C Spot Trim (Pri)", {{"CAL:SC-TRIM-P 1;", 10000}}},
        {"O/C Trim (Pri)", {{"CAL:OC-TRIM-P 4;", 20000}}},
        {"S/C Trim (Pri)", {{"CAL:SC-TRIM-P 4;", 17000}}},
        {"S/C Trim (BIAS)",
         {{"IMP;", 100},
          {"IMP:TEST:AC;", 200},
          {"IMP:BIAS EEXT;", 1000},
          {"CAL:SC-TRIM-P 4;", 500}},
         true},
        {"HF Lead Comp. (BIAS)",
         {{"IMP;", 50}, {"IMP:TEST:AC;", 100}, {"IMP:BIAS EEXT;", 1000}, {"CAL:HF-CAL;", 10000}},
         true},
        {"HF Lead Comp. (3MHZ)", {{"CAL:HF-CAL;", 30000}}},
        {"O/C Spot Trim (Pri)", {{"CAL:OC-TRIM-P 1;", 10000}}},
        {"O/C Trim (Sec)", {{"CAL:OC-TRIM-PS 4;", 15000}}},
        {"S/C Trim (Sec)", {{"CAL:SC-TRIM-S 4;", 15000}}},
        {"O/C Trim (BIAS)",
         {{"IMP;", 100},
          {"IMP:TEST:AC;", 100},
          {"IMP:BIAS EEXT;", 1000},
          {"CAL:OC-TRIM-P 4;", 10000}},
         true},
    };
    return table;
}
} // namespace

QStringList TrimProcedure::ProcedureNames()
{
    QStringList names;
    for (const Procedure &procedure : procedures())
        names.append(QString::fromLatin1(procedure.name));
    return names;
}

TrimProcedure::TrimProcedure(ControllerLink &link, QObject *parent)
    : QObject(parent)
    , m_link(link)
{
    m_barTimer.setInterval(BarTimerIntervalMs);
    // The timer ticks during the waits of a running trim and drives the bar through BarTimerTimer.
    connect(&m_barTimer, &ServiceTimer::timeout, this, &TrimProcedure::BarTimerTimer);
}

void TrimProcedure::send(const QString &command)
{
    m_link.SendCommand(command);
}

void TrimProcedure::RunTrim(int index)
{
    // m_running stays true until the very end of the run, so a start request that arrives while a
    // trim runs does nothing.
    if (m_running)
        return;
    m_barTimer.start();
    setRunning(true);
    // These three commands open every procedure, so a trim always begins with the internal bias
    // selected.
    send(QStringLiteral("IMP;"));
    send(QStringLiteral("IMP:BIAS INT;"));
    send(QStringLiteral("CAL;"));
    m_barCounter = 1;
    setBarPosition(BarMinimum);

    // An index outside the table runs no steps, but the preamble and closing commands are still
    // sent and a verdict is still read.
    const Procedure *procedure
        = index >= 0 && index < procedures().size() ? &procedures().at(index) : nullptr;
    if (procedure) {
        qCInfo(lcInstrument) << "trim" << procedure->name;
        for (const TrimStep &step : procedure->steps) {
            send(QString::fromLatin1(step.command));
            WaitMs(step.waitMs);
        }
    }

    send(QStringLiteral("STAT:OPER:ENAB 1;"));
    send(QStringLiteral("STAT:OPER:CON?;"));
    // Each query is followed by ReadReply; only the reply to "cal:res?", which is left in
    // ReplyBuffer, is judged.
    m_link.ReadReply();
    send(QStringLiteral("cal:res?;"));
    m_link.ReadReply();
    // "0" is the analyser's failed trim; a trim it did not answer for has not passed
    // either.
    const QString verdict = m_link.ReplyBuffer().trimmed();
    // For example, "1" passes, while "0" and an empty reply both fail.
    m_trimFailed = verdict.isEmpty() || verdict.startsWith(QLatin1Char('0'));
    qCInfo(lcInstrument) << "trim result" << verdict << (m_trimFailed ? "FAIL" : "PASS");

    // Only procedures that selected the external bias switch back; the final "IMP;" is sent after
    // every procedure.
    if (procedure && procedure->bias) {
        send(QStringLiteral("IMP;"));
        send(QStringLiteral("IMP:BIAS INT;"));
    }
    send(QStringLiteral("IMP;"));
    m_barTimer.stop();
    setRunning(false);
}

void TrimProcedure::BarTimerTimer()
{
    // The bar shows the counter plus one, so it runs from 2 to 101. Once the counter passes 100 it
    // wraps to 1, and the next tick shows 2 again.
    setBarPosition(m_barCounter + 1);
    ++m_barCounter;
    if (m_barCounter > 100)
        m_barCounter = 1;
}

void TrimProcedure::setBarPosition(int position)
{
    m_barPosition = position;
    emit barPositionChanged(position);
}

void TrimProcedure::setRunning(bool running)
{
    m_running = running;
    emit runningChanged(running);
}

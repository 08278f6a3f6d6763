#pragma once

#include "sim/simfaults.h"
#include "sim/simmeasurement.h"

#include <QByteArray>
#include <QList>

#include <optional>

class SimFixture;

// The simulated 7180 analyser on the GPIB bus: it takes the driver's, the measurement's and
// the trim's command texts, keeps its settings, answers the queries and measures the
// fixture on a trigger. Time is given by the caller in milliseconds, so the same analyser
// runs on the virtual clock of the tests and on the real one of the simulator server.
//
// Messages end with EOI on their last character; the controller adds the line feed.
class SimAnalyser
{
public:
    enum Mode { Impedance, Transformer, Calibration };

    struct Reply
    {
        QByteArray text;
        qint64 readyAt = 0;
        int splitGapMs = 0; // > 0: reaches the computer in two parts
    };

    SimAnalyser(SimFixture *fixture, SimFaults *faults, const SimNoise &noise);

    int address() const { return m_address; }
    void setAddress(int address) { m_address = address; }
    // What "cal:res?" answers: 1 passed, 0 failed.
    void setTrimResult(int result) { m_trimResult = result; }
    // Exponents are written with at least this many digits: 1 "E-3", 2 "E-03".
    void setExponentDigits(int digits) { m_exponentDigits = digits; }

    // One message from the bus, received at `now`.
    void message(const QByteArray &line, qint64 now);

    // The answer waiting to be read, if any (it may not be ready yet).
    const std::optional<Reply> &output() const { return m_output; }
    void takeOutput() { m_output.reset(); }
    // Selected device clear: drops the answer and any measurement under way.
    void deviceClear() { m_output.reset(); }
    // The serial-poll status byte: 16 (message available) once an answer is ready.
    int statusByte(qint64 now) const;
    // True after a "device gone" fault: the controller has vanished with the analyser.
    bool deviceGone() const { return m_gone; }

    Mode mode() const { return m_mode; }
    const SimImpedanceSettings &impedance() const { return m_imp; }
    const SimTransformerSettings &transformer() const { return m_tran; }
    bool fourTerminal() const { return m_fourTerminal; }
    bool displayOn() const { return m_display; }
    bool alcOn() const { return m_alc; }
    // Commands the analyser did not understand, in order of arrival: at least the last
    // RejectedKept of them.
    static constexpr qsizetype RejectedKept = 100;
    const QList<QByteArray> &rejected() const { return m_rejected; }

private:
    using Handler = bool (*)(SimAnalyser &, const QByteArray &argument, qint64 now);
    static const QHash<QByteArray, Handler> &handlers();

    void answer(const QByteArray &text, qint64 readyAt);
    void trigger(qint64 now, bool transformer);
    void reset();
    static bool onOff(const QByteArray &argument, bool *value);
    static bool speed(const QByteArray &argument, SimSpeed *value);
    static bool frequency(const QByteArray &argument, double *value);
    static bool level(const QByteArray &argument, double *value, bool *isCurrent);

    SimFixture *m_fixture;
    SimFaults *m_faults;
    SimNoise m_noise;
    QList<SimFault> m_struck; // faults striking the message being handled

    int m_address = 6;
    int m_trimResult = 1;
    int m_exponentDigits = 1;
    Mode m_mode = Impedance;
    SimImpedanceSettings m_imp;
    SimTransformerSettings m_tran;
    bool m_fourTerminal = false;
    bool m_display = true;
    bool m_setupScreen = true;
    bool m_global = false;
    bool m_alc = false;
    int m_operationEnable = 0;
    std::optional<Reply> m_output;
    bool m_gone = false;
    QList<QByteArray> m_rejected;
};

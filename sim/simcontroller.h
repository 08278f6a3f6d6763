#pragma once

#include <QByteArray>
#include <QList>

class SimAnalyser;

// The simulated GPIB controller with the "++" command set, with one analyser on its bus.
// Lines from the computer end with a line feed or a carriage return. Time is given by the
// caller in milliseconds; what the controller sends back becomes due at a time of its own
// and is taken with takeOutput() once that time has come.
class SimController
{
public:
    // Longer lines are no command of the station: they are dropped, never buffered.
    static constexpr qsizetype MaxLineLength = 1024;
    // After "++rst" the controller takes no input for this long, as a real one restarting.
    static constexpr int RestartMs = 1000;

    explicit SimController(SimAnalyser *analyser);

    // Bytes from the computer, arriving at `now`.
    void receive(const QByteArray &bytes, qint64 now);
    // The bytes due to the computer by `now`.
    QByteArray takeOutput(qint64 now);
    // When the next bytes fall due; -1 when nothing waits.
    qint64 nextOutputDue() const;
    // How many times "++rst" was obeyed (the network variant drops its connection then).
    int resets() const { return m_resets; }
    // When the restart after the last "++rst" ends; -1 before any.
    qint64 restartEnds() const { return m_ignoreUntil; }
    // A controller met while it still restarts (a network one reconnected to early).
    void restartUntil(qint64 end) { m_ignoreUntil = end; }

    int address() const { return m_address; }
    int readTimeoutMs() const { return m_readTimeoutMs; }
    bool eotEnabled() const { return m_eotEnable; }
    // How many lines were dropped for their length.
    int overlongLines() const { return m_overlongLines; }

private:
    struct Chunk
    {
        qint64 due = 0;
        QByteArray bytes;
    };

    void line(const QByteArray &text, qint64 now);
    void command(const QByteArray &name, const QByteArray &argument, qint64 at);
    void readInstrument(qint64 at);
    void send(const QByteArray &bytes, qint64 due);
    void setDefaults();
    // "++name" alone asks for the value; "++name N" sets it within the range.
    void setting(int *value, const QByteArray &argument, int low, int high, qint64 at);

    SimAnalyser *m_analyser;
    QByteArray m_pending;
    bool m_overlong = false;
    int m_overlongLines = 0;
    QList<Chunk> m_output;
    qint64 m_busyUntil = 0;    // a bus read or poll under way
    qint64 m_ignoreUntil = -1; // after "++rst" the controller restarts
    int m_resets = 0;

    int m_address = 0;
    int m_mode = 1;
    int m_eos = 0;
    int m_eoi = 1;
    int m_eotChar = 0;
    int m_eotEnable = 0;
    int m_auto = 0;
    int m_readTimeoutMs = 500;
};

#include "sim/simcontroller.h"

#include "sim/simanalyser.h"
#include "sim/simlogging.h"

namespace {
constexpr int maximumReadTimeoutMs = 3000;
} // namespace

SimController::SimController(SimAnalyser *analyser)
    : m_analyser(analyser)
{
}

void SimController::setDefaults()
{
    m_address = 0;
    m_mode = 1;
    m_eos = 0;
    m_eoi = 1;
    m_eotChar = 0;
    m_eotEnable = 0;
    m_auto = 0;
    m_readTimeoutMs = 500;
}

void SimController::receive(const QByteArray &bytes, qint64 now)
{
    for (char c : bytes) {
        if (c != '\n' && c != '\r') {
            // A line longer than any command is dropped whole; its bytes are not kept.
            if (m_pending.size() < MaxLineLength)
                m_pending.append(c);
            else if (!m_overlong) {
                m_overlong = true;
                ++m_overlongLines;
                qCWarning(lcSim) << "controller drops a line longer than" << MaxLineLength
                                 << "bytes";
            }
            continue;
        }
        if (!m_pending.isEmpty() && !m_overlong)
            line(m_pending, now);
        m_pending.clear();
        m_overlong = false;
    }
}

void SimController::line(const QByteArray &text, qint64 now)
{
    if (now < m_ignoreUntil) {
        qCInfo(lcSim) << "controller restarting, ignores" << text;
        return;
    }
    // A read or poll on the bus finishes before the next line is taken.
    const qint64 at = qMax(now, m_busyUntil);
    if (!text.startsWith("++")) {
        if (m_mode != 1 || m_analyser->address() != m_address || m_analyser->deviceGone())
            return;
        m_analyser->message(text, at);
        if (m_auto)
            readInstrument(at);
        return;
    }
    const QByteArray body = text.mid(2).trimmed();
    const qsizetype blank = body.indexOf(' ');
    const QByteArray name = (blank < 0 ? body : body.left(blank)).toLower();
    const QByteArray argument = blank < 0 ? QByteArray() : body.mid(blank + 1).trimmed();
    command(name, argument, at);
}

void SimController::setting(int *value, const QByteArray &argument, int low, int high, qint64 at)
{
    if (argument.isEmpty()) {
        send(QByteArray::number(*value) + '\n', at);
        return;
    }
    bool ok = false;
    const int v = argument.toInt(&ok);
    if (ok)
        *value = qBound(low, v, high);
}

void SimController::command(const QByteArray &name, const QByteArray &argument, qint64 at)
{
    if (name == "addr") {
        setting(&m_address, argument, 0, 30, at);
    } else if (name == "mode") {
        setting(&m_mode, argument, 0, 1, at);
    } else if (name == "eos") {
        setting(&m_eos, argument, 0, 3, at);
    } else if (name == "eoi") {
        setting(&m_eoi, argument, 0, 1, at);
    } else if (name == "eot_char") {
        setting(&m_eotChar, argument, 0, 255, at);
    } else if (name == "eot_enable") {
        setting(&m_eotEnable, argument, 0, 1, at);
    } else if (name == "auto") {
        setting(&m_auto, argument, 0, 1, at);
    } else if (name == "read_tmo_ms") {
        setting(&m_readTimeoutMs, argument, 1, maximumReadTimeoutMs, at);
    } else if (name == "read") {
        readInstrument(at);
    } else if (name == "spoll") {
        bool ok = true;
        const int address = argument.isEmpty() ? m_address : argument.toInt(&ok);
        if (ok && address == m_analyser->address() && !m_analyser->deviceGone()) {
            send(QByteArray::number(m_analyser->statusByte(at)) + '\n', at);
        } else {
            // Nobody answers the poll: the bus times out and nothing is sent.
            m_busyUntil = at + m_readTimeoutMs;
        }
    } else if (name == "clr") {
        if (m_address == m_analyser->address())
            m_analyser->deviceClear();
    } else if (name == "rst") {
        ++m_resets;
        setDefaults();
        m_output.clear();
        m_pending.clear();
        m_busyUntil = 0;
        m_ignoreUntil = at + RestartMs;
    } else if (name == "ver") {
        send("Ravik View simulated GPIB-USB controller 1.0\n", at);
    } else if (name == "trg" || name == "loc" || name == "llo" || name == "ifc"
               || name == "savecfg") {
        // Accepted; nothing on the simulated bus depends on them.
    } else {
        qCWarning(lcSim) << "controller ignores unknown command ++" + name;
    }
}

void SimController::readInstrument(qint64 at)
{
    const auto &reply = m_analyser->output();
    if (m_address != m_analyser->address() || m_analyser->deviceGone() || !reply
        || reply->readyAt > at + m_readTimeoutMs) {
        // The read time-out passes without a byte; the read ends silently.
        m_busyUntil = at + m_readTimeoutMs;
        return;
    }
    const qint64 due = qMax(at, reply->readyAt);
    QByteArray bytes = reply->text;
    if (m_eotEnable)
        bytes.append(char(m_eotChar));
    const int gap = reply->splitGapMs;
    m_analyser->takeOutput();
    if (gap > 0 && bytes.size() > 1) {
        const qsizetype half = bytes.size() / 2;
        send(bytes.left(half), due);
        send(bytes.mid(half), due + gap);
        m_busyUntil = due + gap;
    } else {
        send(bytes, due);
        m_busyUntil = due;
    }
}

void SimController::send(const QByteArray &bytes, qint64 due)
{
    auto it = m_output.end();
    while (it != m_output.begin() && (it - 1)->due > due)
        --it;
    m_output.insert(it, Chunk{due, bytes});
}

QByteArray SimController::takeOutput(qint64 now)
{
    QByteArray bytes;
    while (!m_output.isEmpty() && m_output.first().due <= now)
        bytes += m_output.takeFirst().bytes;
    return bytes;
}

qint64 SimController::nextOutputDue() const
{
    return m_output.isEmpty() ? -1 : m_output.first().due;
}

#pragma once

#include "link/fthandle.h"
#include "link/linksettings.h"

#include <QString>

#include <functional>

// The GPIB controller link: command texts of the driver out, reply texts back, over the
// controller's "++" command set on whichever line transport "Interface=" chooses.
//
// Compared with the controller link of the original station, three things are sound here:
// an answer is collected up to the controller's end-of-transmission line feed, so an
// answer arriving in parts is one answer and nothing is left over for the next; every
// collection has a deadline (the controller's read time-out plus a margin), after which
// the operator is told which command got no answer and the reply reads as not a number;
// and the serial poll addresses the configured GPIB address.
//
// The settings choose the link's timing (see LinkTiming): the standard pauses, or none of
// the link's own, with a reply read once the analyser's status byte offers it.
class ControllerLink
{
public:
    static constexpr int ReplyBufferSize = 200;
    static constexpr int MessageLength = 30;
    static constexpr int ReadTimeoutMs = 3000;
    static constexpr int DeadlineMarginMs = 500;
    // The standard pause after the controller's reset; with fast timing the longest wait
    // for the restarted controller to answer.
    static constexpr int ControllerResetMs = 5000;
    // Fast timing: how long one "++ver" waits for its answer before it is asked again, and
    // the pause between two serial polls of an analyser that is still measuring.
    static constexpr int VersionPollMs = 50;
    static constexpr int StatusPollMs = 1;
    // The message-available bit of the analyser's status byte.
    static constexpr int MessageAvailable = 16;
    // The name the controller goes by in CurrentFtDevice and in the traffic log.
    static inline const QString ControllerName = QStringLiteral("Prologix");

    ControllerLink();
    ~ControllerLink();
    ControllerLink(const ControllerLink &) = delete;
    ControllerLink &operator=(const ControllerLink &) = delete;

    // The program-wide link that SendCommand, ReadReply and ReplyBuffer use.
    static ControllerLink &instance();

    void setSettings(const LinkSettings &settings);
    // Changes the timing alone, on an open link too: it applies from the next exchange.
    void setTiming(LinkTiming timing);
    // While a test pass runs, its run controller takes the link's failures: instead of
    // telling the operator, the link hands `handler` a text naming the device and what
    // failed, and then exchanges nothing more until it is opened again, so the pass ends
    // at once. nullptr: the link tells the operator itself.
    void setFailureHandler(std::function<void(const QString &text)> handler)
    {
        m_failureHandler = std::move(handler);
    }
    const LinkSettings &settings() const { return m_settings; }

    // Opens the controller that the settings name and sets it up. When it cannot be
    // opened the operator is told which interface and device, and false is returned; the
    // station stays usable for editing and every reply then reads as not a number.
    bool OpenGpibUsbController();
    // The set-up lines alone, on the device already open.
    void SetUpController();
    void close();

    // True while a controller is open and has not failed.
    bool isOpen() const { return m_handle.isOpen() && !m_lost; }
    FtHandle &handle() { return m_handle; }
    // Names interface and device, e.g. "interface \"LAN\", address 10.0.0.5 port 1234".
    QString deviceText() const { return m_deviceText; }

    // Sends the text before the first ";" of the first 30 characters as one line.
    void SendCommand(const QString &command);
    // Asks for the analyser's answer and leaves it in ReplyBuffer, followed by one added
    // line feed. Without an answer ReplyBuffer holds only that line feed.
    void ReadReply();
    const QString &ReplyBuffer() const { return m_replyBuffer; }
    // A pause of the link's own around an exchange, as the driver takes before reading a
    // reply: taken with standard timing, left out with fast timing, which waits for the
    // analyser's status byte instead.
    void LinkPause(int ms);
    bool fastTiming() const { return m_settings.timing == LinkTiming::Fast; }

private:
    enum class Collected { Line, Expired, Failed };

    bool CollectReply();
    // Gathers bytes up to the first line feed into `collected`; Expired with what came by
    // `deadline`; Failed when the device failed (the link is then lost).
    Collected collectLine(qint64 deadline, QByteArray *collected);
    // The line of `collected` up to its line feed; what follows is logged and dropped.
    static QByteArray firstLine(const QByteArray &collected);
    // Writes `text` and a line feed; false unless the whole line went out.
    bool writeLine(const QByteArray &text, bool logged = true);
    // The last command got no answer by its deadline (`partial` is what came of it): with
    // fast timing the analyser is cleared first, then the operator is told.
    void reportNoAnswer(const QByteArray &partial);
    // Fast timing: the restart after "++rst", and the serial polls until the analyser has
    // its answer (false, reported, when it has none within the standard deadline).
    void awaitControllerRestart();
    bool awaitMessageAvailable();
    bool requestAndCollect(const QString &command);
    bool discardWaiting(const char *why);
    void lose(const QString &reason);
    void tellLost();
    void handOver(const QString &text);
    // A failure goes to the failure handler when one is set, otherwise to the operator
    // with `advice` after the text.
    void reportFailure(const QString &text, const QString &advice = {});

    LinkSettings m_settings;
    std::function<void(const QString &)> m_failureHandler;
    FtHandle m_handle;
    QString m_deviceText;
    QString m_replyBuffer;
    QString m_lastMessage; // the driver's last command, named when it gets no answer
    QString m_lostReason;
    bool m_lost = false;
    bool m_lostTold = false;
    bool m_lastWriteFailed = false;
};

bool OpenGpibUsbController();
void SendCommand(const QString &command);
void ReadReply();
const QString &ReplyBuffer();

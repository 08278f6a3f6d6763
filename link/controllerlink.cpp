#include "link/controllerlink.h"

#include "base/operator.h"
#include "base/waitservice.h"
#include "link/controllerdevice.h"
#include "link/linklog.h"
#include "link/linklogging.h"

#include <QCoreApplication>

ControllerLink::ControllerLink()
{
    // The traffic log must outlive every link, which logs its close when destroyed:
    // statics die in reverse order of construction.
    LinkLog::instance();
}

ControllerLink::~ControllerLink()
{
    close();
}

ControllerLink &ControllerLink::instance()
{
    static ControllerLink link;
    static const bool closesOnQuit = [] {
        // Sockets must go while the application object still exists.
        if (QCoreApplication *app = QCoreApplication::instance())
            QObject::connect(app, &QCoreApplication::aboutToQuit, app, [] { link.close(); });
        return true;
    }();
    Q_UNUSED(closesOnQuit)
    return link;
}

void ControllerLink::setSettings(const LinkSettings &settings)
{
    m_settings = settings;
    LinkLog::instance().setTiming(settings.timing);
}

void ControllerLink::setTiming(LinkTiming timing)
{
    if (timing == m_settings.timing)
        return;
    m_settings.timing = timing;
    LinkLog::instance().setTiming(timing);
    LinkLog::instance().event(ControllerName,
                              QStringLiteral("link timing %1").arg(LinkTimingName(timing)));
}

bool ControllerLink::OpenGpibUsbController()
{
    close();
    m_lost = false;
    m_lostTold = false;
    QString error;
    const int status = OpenControllerDevice(m_settings, &m_handle, &m_deviceText, &error);
    if (status != FtOk) {
        LinkLog::instance().event(ControllerName,
                                  QStringLiteral("cannot open %1: %2").arg(m_deviceText, error));
        qCWarning(lcLink) << "controller cannot be opened:" << m_deviceText << error;
        reportFailure(QStringLiteral("The instrument controller cannot be opened (%1): %2.")
                          .arg(m_deviceText, error),
                      QStringLiteral("The station stays usable for editing; START tries to "
                                     "open it again."));
        return false;
    }
    CurrentFtDevice = ControllerName;
    LinkLog::instance().event(ControllerName,
                              QStringLiteral("opened %1, link timing %2")
                                  .arg(m_deviceText, LinkTimingName(m_settings.timing)));
    SetUpController();
    return true;
}

void ControllerLink::SetUpController()
{
    SendCommand(QStringLiteral("++rst;"));
    if (fastTiming())
        awaitControllerRestart();
    else
        WaitMs(ControllerResetMs);
    SendCommand(QStringLiteral("++clr;"));
    SendCommand(QStringLiteral("++addr %1;").arg(m_settings.gpibAddress));
    SendCommand(QStringLiteral("++mode 1;"));
    SendCommand(QStringLiteral("++eos 2;"));
    SendCommand(QStringLiteral("++eoi 1;"));
    SendCommand(QStringLiteral("++eot_char 10;"));
    SendCommand(QStringLiteral("++eot_enable 1;"));
    SendCommand(QStringLiteral("++auto 0;"));
    SendCommand(QStringLiteral("++read_tmo_ms %1;").arg(ReadTimeoutMs));
}

void ControllerLink::close()
{
    if (m_handle.isOpen()) {
        m_handle.close();
        LinkLog::instance().event(ControllerName, QStringLiteral("closed"));
    }
}

void ControllerLink::lose(const QString &reason)
{
    if (m_lost)
        return;
    m_lost = true;
    m_lostReason = reason;
    LinkLog::instance().event(ControllerName, QStringLiteral("lost: %1").arg(reason));
    qCWarning(lcLink) << "controller lost:" << reason;
}

void ControllerLink::tellLost()
{
    if (!m_lost || m_lostTold)
        return;
    // Told once: a controller that has gone would otherwise raise a dialog per command.
    m_lostTold = true;
    reportFailure(QStringLiteral("The instrument controller (%1) has stopped working: %2.")
                      .arg(m_deviceText, m_lostReason),
                  QStringLiteral("Measuring is not possible until it works again; START tries "
                                 "to open it again."));
}

void ControllerLink::reportFailure(const QString &text, const QString &advice)
{
    if (m_failureHandler)
        handOver(text);
    else
        ShowMessageDialog(
            advice.isEmpty() ? text : text + QLatin1Char(' ') + advice, mkError, mbOk);
}

void ControllerLink::handOver(const QString &text)
{
    // The handler tells the operator; the link stays failed until it is opened again.
    lose(text);
    m_lostTold = true;
    m_failureHandler(text);
}

void ControllerLink::LinkPause(int ms)
{
    if (!fastTiming())
        WaitMs(ms);
}

void ControllerLink::SendCommand(const QString &command)
{
    LinkPause(50);
    const QString head = command.left(MessageLength);
    const qsizetype end = head.indexOf(QLatin1Char(';'));
    const QString message = end < 0 ? head : head.left(end);
    m_replyBuffer = message;
    if (!message.startsWith(QLatin1String("++")))
        m_lastMessage = message;
    m_lastWriteFailed = true;
    if (!isOpen()) {
        if (m_lost)
            tellLost();
        else if (m_failureHandler)
            handOver(
                QStringLiteral("The instrument controller (%1) is not open.").arg(m_deviceText));
        return;
    }
    m_lastWriteFailed = !writeLine(message.toLatin1());
}

bool ControllerLink::writeLine(const QByteArray &text, bool logged)
{
    const QByteArray line = text + '\n';
    int written = 0;
    const int status = m_handle.write(line, &written);
    if (logged)
        LinkLog::instance().record(LinkLog::Sent, ControllerName, text);
    const bool whole = written == line.size();
    if (!whole) {
        LinkLog::instance().event(
            ControllerName,
            QStringLiteral("short write: %1 of %2 bytes").arg(written).arg(line.size()));
        Operator::instance().showStandardMessage(QStringLiteral("No send"), mkWarning);
    }
    if (status != FtOk)
        lose(m_handle.errorString());
    return whole;
}

void ControllerLink::ReadReply()
{
    LinkPause(10);
    bool answered = false;
    if (isOpen() && discardWaiting("before the serial poll")) {
        if (fastTiming()) {
            answered = awaitMessageAvailable() && requestAndCollect(QStringLiteral("++read eoi;"));
        } else {
            answered
                = requestAndCollect(QStringLiteral("++spoll %1;").arg(m_settings.gpibAddress));
            if (answered) {
                WaitMs(10);
                answered = requestAndCollect(QStringLiteral("++read eoi;"));
            }
        }
    }
    if (!answered)
        m_replyBuffer.clear();
    m_replyBuffer += QLatin1Char('\n');
    tellLost();
}

bool ControllerLink::requestAndCollect(const QString &command)
{
    SendCommand(command);
    // Nothing can come for a request that did not go out whole.
    return !m_lastWriteFailed && isOpen() && CollectReply();
}

bool ControllerLink::discardWaiting(const char *why)
{
    int waiting = 0;
    if (m_handle.getStatus(&waiting) != FtOk) {
        lose(m_handle.errorString());
        return false;
    }
    if (waiting == 0)
        return true;
    QByteArray stale;
    if (m_handle.read(waiting, &stale) != FtOk) {
        lose(m_handle.errorString());
        return false;
    }
    LinkLog::instance().event(
        ControllerName,
        QStringLiteral("discarded %1: %2").arg(QLatin1String(why), LinkLog::printable(stale)));
    return true;
}

ControllerLink::Collected ControllerLink::collectLine(qint64 deadline, QByteArray *collected)
{
    collected->clear();
    // Up to the controller's end-of-transmission line feed, however many parts the
    // answer comes in. Standard timing looks after a pause; fast timing looks at once and
    // pauses only while nothing has come.
    while (!collected->contains('\n')) {
        if (TickCount() >= deadline)
            return Collected::Expired;
        LinkPause(1);
        int waiting = 0;
        if (m_handle.getStatus(&waiting) != FtOk) {
            lose(m_handle.errorString());
            return Collected::Failed;
        }
        if (waiting == 0) {
            if (fastTiming())
                WaitMs(1);
            continue;
        }
        QByteArray part;
        if (m_handle.read(waiting, &part) != FtOk) {
            lose(m_handle.errorString());
            return Collected::Failed;
        }
        *collected += part;
    }
    return Collected::Line;
}

QByteArray ControllerLink::firstLine(const QByteArray &collected)
{
    const qsizetype end = collected.indexOf('\n') + 1;
    if (end < collected.size()) {
        LinkLog::instance().event(ControllerName,
                                  QStringLiteral("discarded after the answer: %1")
                                      .arg(LinkLog::printable(collected.mid(end))));
    }
    return collected.left(end);
}

void ControllerLink::reportNoAnswer(const QByteArray &partial)
{
    // With fast timing the next command follows at once: whatever is still under way (a
    // measurement, a poll's answer, the rest of a read) would be read as its reply, so the
    // analyser is cleared after every time-out.
    if (fastTiming() && isOpen())
        writeLine("++clr");
    discardWaiting("after the deadline");
    const QString incomplete
        = partial.isEmpty()
              ? QString()
              : QStringLiteral(" (incomplete: %1)").arg(LinkLog::printable(partial));
    LinkLog::instance().event(ControllerName,
                              QStringLiteral("no answer to \"%1\" within %2 ms%3")
                                  .arg(m_lastMessage)
                                  .arg(ReadTimeoutMs + DeadlineMarginMs)
                                  .arg(incomplete));
    reportFailure(QStringLiteral("No answer to \"%1\" from the analyser at GPIB "
                                 "address %2 within %3 ms (%4).")
                      .arg(m_lastMessage)
                      .arg(m_settings.gpibAddress)
                      .arg(ReadTimeoutMs + DeadlineMarginMs)
                      .arg(m_deviceText));
}

bool ControllerLink::CollectReply()
{
    const qint64 deadline = TickCount() + ReadTimeoutMs + DeadlineMarginMs;
    LinkPause(10);
    QByteArray collected;
    switch (collectLine(deadline, &collected)) {
    case Collected::Failed:
        return false;
    case Collected::Expired:
        reportNoAnswer(collected);
        return false;
    case Collected::Line:
        break;
    }
    LinkPause(1);
    const QByteArray answer = firstLine(collected);
    LinkLog::instance().record(LinkLog::Received, ControllerName, answer.chopped(1));
    m_replyBuffer.clear();
    LinkPause(1);
    // Room stays for the line feed that ReadReply adds.
    m_replyBuffer = QString::fromLatin1(answer.left(ReplyBufferSize - 1));
    return true;
}

bool OpenGpibUsbController()
{
    return ControllerLink::instance().OpenGpibUsbController();
}

void SendCommand(const QString &command)
{
    ControllerLink::instance().SendCommand(command);
}

void ReadReply()
{
    ControllerLink::instance().ReadReply();
}

const QString &ReplyBuffer()
{
    return ControllerLink::instance().ReplyBuffer();
}

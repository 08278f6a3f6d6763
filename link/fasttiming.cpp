// The controller link's exchanges with fast timing: no pause of its own, every wait bound
// by what the controller or the analyser says about itself, and by the standard totals.

#include "base/waitservice.h"
#include "link/controllerlink.h"
#include "link/linklog.h"

#include <QScopeGuard>
#include <QScopedValueRollback>

void ControllerLink::awaitControllerRestart()
{
    // A restarting controller drops its input, and a network controller its connection:
    // failed lines are expected until it answers and are no error to show.
    const QScopedValueRollback<bool> quiet(ShowFtErrors, false);
    const qint64 reset = TickCount();
    const qint64 deadline = reset + ControllerResetMs;
    // A network controller is connected to again inside a write, which has a deadline of
    // its own: the restart's bound is kept also while connecting.
    if (FtDevice *device = m_handle.device())
        device->limitReconnect(deadline);
    const auto unlimited = qScopeGuard([this] {
        if (FtDevice *device = m_handle.device())
            device->limitReconnect(-1);
    });
    int polls = 0;
    while (m_handle.isOpen() && TickCount() < deadline) {
        ++polls;
        int written = 0;
        const QByteArray ask("++ver\n");
        if (m_handle.write(ask, &written) != FtOk || written != ask.size()) {
            WaitMs(int(qBound<qint64>(0, deadline - TickCount(), qint64(VersionPollMs))));
            continue;
        }
        QByteArray collected;
        const Collected got = collectLine(qMin(deadline, TickCount() + VersionPollMs), &collected);
        if (got == Collected::Failed)
            return;
        if (got == Collected::Line) {
            LinkLog::instance().event(ControllerName,
                                      QStringLiteral("answered \"++ver\" %1 ms after the reset "
                                                     "(asked %2 times)")
                                          .arg(TickCount() - reset)
                                          .arg(polls));
            LinkLog::instance().record(LinkLog::Sent, ControllerName, ask.chopped(1));
            LinkLog::instance().record(
                LinkLog::Received, ControllerName, firstLine(collected).chopped(1));
            return;
        }
    }
    // The set-up goes on as after the standard pause; a controller still silent then
    // shows in the first reply.
    LinkLog::instance().event(ControllerName,
                              QStringLiteral("no answer to \"++ver\" within %1 ms of the reset "
                                             "(asked %2 times)")
                                  .arg(ControllerResetMs)
                                  .arg(polls));
}

bool ControllerLink::awaitMessageAvailable()
{
    const QByteArray poll = QStringLiteral("++spoll %1").arg(m_settings.gpibAddress).toLatin1();
    const qint64 start = TickCount();
    const qint64 deadline = start + ReadTimeoutMs + DeadlineMarginMs;
    int polls = 0;
    for (;;) {
        // The log keeps the first poll and the one that finds the answer; those between
        // are counted.
        const bool logged = polls == 0;
        ++polls;
        if (!writeLine(poll, logged) || !isOpen())
            return false;
        QByteArray collected;
        switch (collectLine(deadline, &collected)) {
        case Collected::Failed:
            return false;
        case Collected::Expired:
            // The analyser is still measuring, or the poll itself got no answer; either is
            // cleared before the operator is told (see reportNoAnswer).
            reportNoAnswer(polls > 1 ? QByteArray() : collected);
            return false;
        case Collected::Line:
            break;
        }
        const QByteArray answer = firstLine(collected).chopped(1);
        bool number = false;
        const int status = answer.trimmed().toInt(&number);
        const bool available = number && (status & MessageAvailable) != 0;
        if (available && polls > 2)
            LinkLog::instance().event(ControllerName,
                                      QStringLiteral("%1 more polls in %2 ms")
                                          .arg(polls - 2)
                                          .arg(TickCount() - start));
        if (available && !logged)
            LinkLog::instance().record(LinkLog::Sent, ControllerName, poll);
        if (available || logged)
            LinkLog::instance().record(LinkLog::Received, ControllerName, answer);
        if (available)
            return true;
        WaitMs(StatusPollMs);
    }
}

#include "base/mainstate.h"

#include <QLocale>

QString MainState::formatDate(const QDate &date)
{
    // Month names stay English whatever the system locale.
    return QLocale::c().toString(date, QStringLiteral("MMM dd, yyyy"));
}

QString MainState::formatFileDatePrefix(const QDate &date)
{
    return date.toString(QStringLiteral("ddMMyy"));
}

QString MainState::formatTime(const QTime &time)
{
    return QLocale::c().toString(time, QStringLiteral("hh:mm:ss AP"));
}

void MainState::systemTick(const QDateTime &now)
{
    dateText = formatDate(now.date());
    fileDatePrefix = formatFileDatePrefix(now.date());
    timeText = formatTime(now.time());
    emit datePaneChanged(datePaneText());
    if (startInputPoll)
        startInputPoll();
    if (passwordValidTicks > 0)
        --passwordValidTicks;
}

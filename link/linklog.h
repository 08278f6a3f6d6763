#pragma once

#include "link/linksettings.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>

// The traffic log of the instrument link (`--link-log FILE`): one line per line sent to or
// received from a device, with the station clock in milliseconds, the direction and the
// device. Service engineers read it; it also makes command sequences checkable.
//
//       5050 > Prologix ++clr
//       5233 < Prologix 1.00000E+3
//       9000 ! Prologix no answer to "IMP:TRIG" within 3500 ms
//
// ">" sent, "<" received, "!" an event of the link. Control characters are written as
// "\r" or "\xHH". A first line starting with "#" tells when the log was opened and the
// link's timing; it is written with the log's first entry, when the link has its settings.
class LinkLog
{
public:
    enum Direction { Sent, Received, Event };

    static LinkLog &instance();

    // Appends to `path` from now on; returns an empty text, or a message naming the file
    // and what is wrong.
    QString open(const QString &path);
    void close();
    bool isOpen() const { return m_file.isOpen(); }

    // The timing the first line names.
    void setTiming(LinkTiming timing) { m_timing = timing; }

    void record(Direction direction, const QString &device, const QByteArray &line);
    void event(const QString &device, const QString &text);

    // A byte text as the log writes it.
    static QString printable(const QByteArray &bytes);

private:
    void writeLine(const QString &line);

    QFile m_file;
    LinkTiming m_timing = LinkTiming::Standard;
    bool m_headerDue = false;
    QDateTime m_openedAt;
    qint64 m_openedTick = 0;
};

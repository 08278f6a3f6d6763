#include "link/linklog.h"

#include "base/stationfile.h"
#include "base/waitservice.h"
#include "link/linklogging.h"

LinkLog &LinkLog::instance()
{
    static LinkLog log;
    return log;
}

QString LinkLog::open(const QString &path)
{
    close();
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return QStringLiteral("The link log %1 cannot be written: %2")
            .arg(path, m_file.errorString());
    m_openedAt = QDateTime::currentDateTime();
    m_openedTick = TickCount();
    m_headerDue = true;
    return {};
}

void LinkLog::close()
{
    if (m_file.isOpen())
        m_file.close();
}

QString LinkLog::printable(const QByteArray &bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '\\')
            text += QStringLiteral("\\\\");
        else if (c == '\r')
            text += QStringLiteral("\\r");
        else if (c == '\n')
            text += QStringLiteral("\\n");
        else if (u < 32 || u == 127)
            text += QStringLiteral("\\x%1").arg(u, 2, 16, QLatin1Char('0'));
        else
            text += QChar(u);
    }
    return text;
}

void LinkLog::record(Direction direction, const QString &device, const QByteArray &line)
{
    if (!m_file.isOpen())
        return;
    static const char marks[] = {'>', '<', '!'};
    writeLine(QStringLiteral("%1 %2 %3 %4")
                  .arg(TickCount(), 10)
                  .arg(QLatin1Char(marks[direction]))
                  .arg(device, printable(line)));
}

void LinkLog::event(const QString &device, const QString &text)
{
    if (!m_file.isOpen())
        return;
    writeLine(QStringLiteral("%1 ! %2 %3").arg(TickCount(), 10).arg(device, text));
}

void LinkLog::writeLine(const QString &line)
{
    if (m_headerDue) {
        m_headerDue = false;
        writeLine(QStringLiteral("# Ravik View link log opened %1, station clock at %2 ms, "
                                 "link timing %3")
                      .arg(m_openedAt.toString(Qt::ISODateWithMs))
                      .arg(m_openedTick)
                      .arg(LinkTimingName(m_timing)));
        if (!m_file.isOpen())
            return;
    }
    // Whole lines only, so a reader never sees half a line.
    if (const QString reason = AppendWhole(m_file, (line + QLatin1Char('\n')).toUtf8());
        !reason.isEmpty()) {
        qCWarning(lcLink, "link log %s cannot be written: %s",
                  qPrintable(m_file.fileName()), qPrintable(reason));
        m_file.close();
    }
}

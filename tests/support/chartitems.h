#pragma once

#include <QChart>
#include <QFile>
#include <QGraphicsScene>

// What a chart has laid out: one item per tick line, grid line and label of its axes,
// beside the few of its titles, legend and plot area.
inline qsizetype chartItemCount(const QChart *chart)
{
    return chart->scene() ? chart->scene()->items().size() : chart->childItems().size();
}

// The resident memory of this process in kB, from the kernel's account of it.
inline qint64 residentKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

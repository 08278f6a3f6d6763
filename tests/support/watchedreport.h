#pragma once

#include <QByteArray>
#include <QIODevice>

#include <functional>

// The report of a headless run, with something done to the station as its lines arrive.
class WatchedReport final : public QIODevice
{
public:
    explicit WatchedReport(std::function<void(const QByteArray &text)> watch)
        : m_watch(std::move(watch))
    {
        open(QIODevice::WriteOnly);
    }
    QByteArray text;

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        text.append(data, size);
        m_watch(text);
        return size;
    }

private:
    std::function<void(const QByteArray &text)> m_watch;
};
